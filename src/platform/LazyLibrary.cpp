/*
 * Opens a set of shared libraries on the first request for a function and finds functions in them
 * by name. Function does both under the mutex, calling Open while handles_ is empty; that
 * emptiness is the only mark of "not opened yet". IsLibraryMapped stands apart and asks the
 * dynamic linker about the whole process.
 */
#include "platform/LazyLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace platform {

LazyLibrary::LazyLibrary(std::string name, std::string purpose, std::vector<std::string> files)
    : name_(std::move(name)), purpose_(std::move(purpose)), files_(std::move(files)) {}

void LazyLibrary::Open() {
    // Collected locally, so a throw halfway leaves handles_ empty and the next Function call tries
    // the whole set again.
    std::vector<void*> handles;
    for (const std::string& file : files_) {
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            // Read right after the failure, since a later dl call may replace the message.
            const char* why = dlerror();
            // Half a set is no use; what was opened stays mapped, harmlessly, until exit.
            throw LibraryError(name_ + " is needed to " + purpose_ + " but cannot be loaded: " +
                               (why ? why : file + " cannot be opened") + " (is " + name_ + " installed?)");
        }
        handles.push_back(handle);
    }
    handles_ = std::move(handles);
}

void* LazyLibrary::Function(const char* symbol) {
    std::lock_guard lock(mutex_);
    if (handles_.empty()) Open();
    for (void* handle : handles_) {
        dlerror();
        if (void* address = dlsym(handle, symbol)) return address;
    }
    throw LibraryError(name_ + " is needed to " + purpose_ + " but the installed version has no " + symbol);
}

bool LazyLibrary::IsOpen() const {
    std::lock_guard lock(mutex_);
    return !handles_.empty();
}

bool IsLibraryMapped(std::string_view fileNamePrefix) {
    struct Search {
        std::string_view prefix;
        bool found = false;
    } search{fileNamePrefix};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& search = *static_cast<Search*>(data);
            const char* path = info->dlpi_name;
            if (path == nullptr) return 0;
            const char* slash = std::strrchr(path, '/');
            const std::string_view name = slash ? slash + 1 : path;
            // Only the part after the last slash counts: "/usr/lib/libexample.so.1" matches the
            // prefix "libexample.so". A name shorter than the prefix simply compares unequal.
            if (name.substr(0, search.prefix.size()) == search.prefix) search.found = true;
            // A nonzero return ends the iteration at the first match.
            return search.found ? 1 : 0;
        },
        &search);
    return search.found;
}

}  // namespace platform
