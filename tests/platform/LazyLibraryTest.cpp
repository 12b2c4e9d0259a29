// Libraries opened on first use: nothing is mapped before a function is asked for, and a library
// that cannot be had says which one and what for.
#include <gtest/gtest.h>

#include "platform/LazyLibrary.h"

namespace {

using platform::IsLibraryMapped;
using platform::LazyLibrary;
using platform::LibraryError;

// This test binary links no libcurl; the game's own runs open it the same way.
TEST(LazyLibrary, MapsTheLibraryOnlyOnceAFunctionIsAskedFor) {
    LazyLibrary curl("libcurl", "reach the network", {"libcurl.so.4"});
    ASSERT_FALSE(IsLibraryMapped("libcurl.so")) << "an earlier test in this process opened it";
    EXPECT_FALSE(curl.IsOpen());
    using Version = const char* (*)();
    const auto version = reinterpret_cast<Version>(curl.Function("curl_version"));
    EXPECT_TRUE(curl.IsOpen());
    EXPECT_TRUE(IsLibraryMapped("libcurl.so"));
    EXPECT_NE(std::string(version()).find("libcurl"), std::string::npos);
}

TEST(LazyLibrary, AMissingLibraryOrFunctionIsAnErrorNamingItAndWhatItIsFor) {
    struct Case {
        std::vector<std::string> files;
        const char* function;
        std::vector<std::string> inMessage;
    };
    const std::vector<Case> cases = {
        {{"libbeatduel-nonexistent.so.1"}, "anything", {"Lumen", "is needed to light the stage", "libbeatduel-nonexistent.so.1"}},
        {{"libc.so.6", "libbeatduel-nonexistent.so.1"}, "printf", {"libbeatduel-nonexistent.so.1"}},
        {{"libc.so.6"}, "beatduel_no_such_function", {"Lumen", "beatduel_no_such_function"}},
    };
    for (const Case& c : cases) {
        LazyLibrary library("Lumen", "light the stage", c.files);
        try {
            library.Function(c.function);
            ADD_FAILURE() << c.function << " was found";
        } catch (const LibraryError& error) {
            for (const std::string& part : c.inMessage)
                EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
        }
    }
}

}  // namespace
