/*
 * Downloads a picture and puts it on a UI image, with one routine per call. Download waits for the
 * request, then hands the body to a std::async worker that checks the declared size before
 * decoding. Once the worker is ready, the routine itself makes the texture and sets the sprite.
 * Each failure it handles logs a warning, counts in failed_ and leaves the target untouched;
 * finished_ goes up once per completed download, whatever the outcome.
 */
#include "menu/ImageDownloader.h"

#include <future>
#include <span>

#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/Image.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequest.h"

namespace menu {
namespace {

const platform::StaticResetRegistration resetInstance([] { ImageDownloader::instance.Reset(); });

// An empty error means the image was decoded.
struct Picture {
    platform::render::DecodedImage image;
    std::string error;
};

std::uint32_t BigEndian(std::span<const std::byte> bytes, std::size_t at) {
    return (std::to_integer<std::uint32_t>(bytes[at]) << 24) | (std::to_integer<std::uint32_t>(bytes[at + 1]) << 16) |
           (std::to_integer<std::uint32_t>(bytes[at + 2]) << 8) | std::to_integer<std::uint32_t>(bytes[at + 3]);
}

// The size a PNG or JPEG says it has, read before decoding so a small file cannot claim a
// huge picture; false when the bytes are neither.
bool PictureSize(std::span<const std::byte> bytes, std::uint32_t& width, std::uint32_t& height) {
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG opens with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type,
    // so the width is at 16, the height at 20, and 24 bytes are enough.
    if (bytes.size() >= 24 && std::equal(kPng, kPng + 8, bytes.begin(), [](unsigned char a, std::byte b) {
            return a == std::to_integer<unsigned char>(b);
        })) {
        width = BigEndian(bytes, 16);
        height = BigEndian(bytes, 20);
        return true;
    }
    auto at = [&](std::size_t i) { return std::to_integer<unsigned>(bytes[i]); };
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return false;
    std::size_t i = 2;
    // Keeps the reads below, up to i + 8, inside the buffer.
    while (i + 9 < bytes.size()) {
        if (at(i) != 0xFF) return false;
        const unsigned marker = at(i + 1);
        const std::size_t length = (at(i + 2) << 8) | at(i + 3);
        // Start-of-frame markers carry the size; C4, C8 and CC lie in the same range but are not
        // frames.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the marker, the length and a precision byte comes the height, then the width.
            height = (at(i + 5) << 8) | at(i + 6);
            width = (at(i + 7) << 8) | at(i + 8);
            return true;
        }
        // The length counts its own two bytes, so a smaller one is malformed. With length 16 at i
        // = 2, the next marker is at 20.
        if (length < 2) return false;
        i += 2 + length;
    }
    return false;
}

// Worker thread.
Picture DecodeBody(std::shared_ptr<platform::web::WebRequest> request) {
    Picture picture;
    const std::span<const std::byte> body(request->Body());
    std::uint32_t width = 0, height = 0;
    if (!PictureSize(body, width, height)) {
        picture.error = "the answer is not a PNG or JPEG picture";
        return picture;
    }
    if (width == 0 || height == 0 || width > ImageDownloader::kMaxPixels || height > ImageDownloader::kMaxPixels) {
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
    // A newer instance may have taken the place; it must not be cleared when an older one goes.
    if (instance.Get() == this) instance.Reset();
}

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
    // Declared after release, so destroyed before it: if the routine is stopped while waiting, the
    // future's destructor waits for the worker, and only then is the request whose body it reads
    // released.
    auto decoding = std::async(std::launch::async, DecodeBody, request);
    // A zero wait only polls, so the frame is not held up.
    co_await platform::WaitUntil([&decoding] {
        return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    Picture picture = decoding.get();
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
    // The image may have been destroyed during the waits, so the Ref is read only now, after the
    // last of them.
    if (platform::Image* target = image.Get()) {
        target->sprite = sprite;
        target->SetNativeSize();
    }
}

}  // namespace menu
