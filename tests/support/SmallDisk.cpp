/*
 * Mounts a tmpfs over a folder for the life of the object and leaves the plain folder in place
 * afterwards.
 */
#include "support/SmallDisk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace testing_support {

SmallDisk::SmallDisk(const std::filesystem::path& where, const char* size) : path_(where) {
    std::filesystem::create_directories(path_);
    const std::string options = std::string("size=") + size;
    mounted_ = geteuid() == 0 && mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH lets the unmount succeed even while a file on the disk is still open.
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}

bool SmallDisk::SetReadOnly(bool readOnly) {
    return mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
}

}  // namespace testing_support
