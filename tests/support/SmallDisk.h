#pragma once

#include <filesystem>

namespace testing_support {

// A small filesystem of our own (tmpfs), so that "read-only" and "full" are real. Mounting needs
// root: without it Mounted() is false and `Path()` is a plain folder.
class SmallDisk {
public:
    // `size` as tmpfs takes it: "1m", "512k".
    SmallDisk(const std::filesystem::path& where, const char* size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    bool SetReadOnly(bool readOnly);
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};

}  // namespace testing_support
