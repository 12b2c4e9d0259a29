#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/LazyLibrary.h"

namespace platform::video {

// FFmpeg's libraries, of the major versions the game was built against, opened the first time a
// video plays or a sound is converted: a run that needs neither never maps them.
LazyLibrary& Ffmpeg();

}  // namespace platform::video

// An FFmpeg function by its name: FFMPEG(avcodec_open2)(context, codec, nullptr). Throws
// platform::LibraryError when FFmpeg cannot be loaded.
#define FFMPEG(symbol) LAZY_FUNCTION(::platform::video::Ffmpeg(), symbol)
