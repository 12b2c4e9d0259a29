/*
 * Downloads a picture, checks and decodes it, and puts it on a UI image as a sprite.
 * DownloadImgFromUrl starts one routine per call; the routine waits for the transfer, hands the
 * body to DecodeBody on another thread, polls until that ends, then makes the texture itself.
 * Failures end in Warn and the failure count, and leave the image untouched. The worker handles
 * only the request and its own Picture; the counters, the sprite and the image belong to the
 * routine.
 */
#include "menu/ImageDownloader.h"

#include <future>
#include <optional>
#include <span>

#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/Image.h"
#include "platform/render/PictureHeader.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequest.h"

namespace menu {
namespace {

const platform::StaticResetRegistration resetInstance([] { ImageDownloader::instance.Reset(); });

// An empty error means that image holds the decoded picture.
struct Picture {
    platform::render::DecodedImage image;
    std::string error;
};

// Worker thread.
Picture DecodeBody(std::shared_ptr<platform::web::WebRequest> request) {
    Picture picture;
    const std::span<const std::byte> body(request->Body());
    // The size the decoder will use, read before it allocates: a small file cannot claim a huge
    // picture past this check.
    const std::optional<platform::render::ImageSize> size = platform::render::ReadPictureSize(body);
    if (!size) {
        picture.error = "the answer is not a PNG or JPEG picture";
        return picture;
    }
    const int width = size->width, height = size->height;
    // Each side is checked by itself: 4096 x 4096 passes, 4097 x 10 is refused.
    if (width <= 0 || height <= 0 || width > ImageDownloader::kMaxPixels || height > ImageDownloader::kMaxPixels) {
        picture.error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels; at most 4096 x 4096 are shown";
        return picture;
    }
    try {
        picture.image = platform::render::DecodeImageMemory(body, request->Url());
    } catch (const std::exception& error) {
        picture.error = error.what();
    }
    return picture;
}

void Warn(const std::string& url, const std::string& error) {
    platform::Log::Warning("There was an error downloading your image from " + url + " \nError: " + error);
}

}  // namespace

void ImageDownloader::OnFirstActive() { instance = this; }

void ImageDownloader::OnDestroy() {
    // Another downloader may have become the instance since; only the current one clears it.
    if (instance.Get() == this) instance.Reset();
}

// The routine outlives this call, so it gets its own copy of the url and a Ref that it checks once
// the picture is ready.
void ImageDownloader::DownloadImgFromUrl(std::string url, platform::Image* image) {
    StartRoutine(Download(std::move(url), platform::Ref<platform::Image>(image)), "ImageDownloader.Download");
}

platform::Routine ImageDownloader::Download(std::string url, platform::Ref<platform::Image> image) {
    // The request is a local of the routine: it is released when the routine ends, is stopped or
    // its owner goes, whichever comes first.
    auto request = platform::web::WebRequest::Get(url);
    struct Release {
        std::shared_ptr<platform::web::WebRequest> request;
        ~Release() { request->Release(); }
    } release{request};
    if (!request->IsDone()) co_await platform::WaitFor(request);
    if (request->HttpError() || request->NetworkError()) {
        Warn(request->Url(), request->Error());
        ++finished_;
        ++failed_;
        co_return;
    }
    // Locals go in reverse order, and the future of std::async waits for its thread when
    // destroyed. So even a routine stopped while waiting below releases the request only after
    // DecodeBody has finished with it.
    auto decoding = std::async(std::launch::async, DecodeBody, request);
    co_await platform::WaitUntil([&decoding] {
        return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    Picture picture = decoding.get();
    // Counted before the texture is made, so a failure there adds to failed_ only.
    ++finished_;
    if (!picture.error.empty()) {
        Warn(request->Url(), picture.error);
        ++failed_;
        co_return;
    }
    auto sprite = std::make_shared<platform::render::Sprite>();
    sprite->pivot = {0, 0};
    if (platform::media::MediaBackend* backend = platform::media::MediaBackend::Current()) {
        try {
            sprite->texture = backend->Device().CreateTexture(picture.image);
        } catch (const std::exception& error) {
            Warn(request->Url(), error.what());
            ++failed_;
            co_return;
        }
    }
    sprite->region = {0, 0, picture.image.width, picture.image.height};
    if (platform::Image* target = image.Get()) {
        target->sprite = sprite;
        target->SetNativeSize();
    }
}

}  // namespace menu
