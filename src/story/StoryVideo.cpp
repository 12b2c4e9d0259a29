/*
 * Keeps one process-wide video starter in a function-local static and passes every request to
 * start a video on to it.
 */
#include "story/StoryVideo.h"

namespace story {
namespace {
VideoStarter& Starter() {
    static VideoStarter starter;
    return starter;
}
}  // namespace

void SetVideoStarter(VideoStarter starter) { Starter() = std::move(starter); }

std::shared_ptr<const platform::AsyncOperation> StartVideo(const std::string& file) {
    return Starter() ? Starter()(file) : nullptr;
}

}  // namespace story
