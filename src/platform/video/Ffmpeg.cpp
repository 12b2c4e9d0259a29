/*
 * Creates the one shared handle to FFmpeg's libraries on the first call, naming each by the major
 * version in the headers compiled against.
 */
#include "platform/video/Ffmpeg.h"

namespace platform::video {
namespace {

// With a major version of 58, "avutil" would give "libavutil.so.58".
#define BEATDUEL_SONAME(library, major) "lib" library ".so." AV_STRINGIFY(major)

}  // namespace

LazyLibrary& Ffmpeg() {
    static LazyLibrary library("FFmpeg", "play videos and convert sound files",
                               {BEATDUEL_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                                BEATDUEL_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
                                BEATDUEL_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
                                BEATDUEL_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                                BEATDUEL_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)});
    return library;
}

}  // namespace platform::video
