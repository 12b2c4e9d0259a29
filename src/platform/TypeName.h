#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>

namespace platform::detail {

// A type's readable name for logs and errors, e.g. "gameplay::Song". Made once per type.
template <class T>
std::string_view TypeNameOf() {
    static const std::string name = [] {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string result = status == 0 && demangled ? demangled : typeid(T).name();
        std::free(demangled);
        return result;
    }();
    return name;
}

}  // namespace platform::detail
