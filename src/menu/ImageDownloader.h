#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {
class Image;
}

namespace menu {

// Fills a UI image with a picture from the web. The transfer and the decoding run on a worker;
// the texture is made on the main thread. Only http and https, 15 s, 8 MB and 4096 x 4096
// pixels at most; anything else leaves the image as it was, with a warning in the log.
class ImageDownloader : public platform::Component {
public:
    ImageDownloader() = default;
    ImageDownloader(const ImageDownloader& other) : Component(other) {}

    static inline platform::Ref<ImageDownloader> instance;
    static constexpr int kMaxPixels = 4096;

    void DownloadImgFromUrl(std::string url, platform::Image* image);
    // Downloads finished so far, and how many of them failed (tests and the credits screen).
    int Finished() const { return finished_; }
    int Failed() const { return failed_; }

protected:
    void OnFirstActive() override;
    void OnDestroy() override;

private:
    platform::Routine Download(std::string url, platform::Ref<platform::Image> image);
    int finished_ = 0;
    int failed_ = 0;
};

}  // namespace menu
