// Pictures from the web into UI images, against a small HTTP server on the loopback address:
// a picture, a missing one, a body that is not a picture, a picture too large, a body too
// long, a server too slow and an address that is not http or https.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "menu/ImageDownloader.h"
#include "platform/render/Image.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/web/WebRequest.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace {

std::string PngBytes(int width, int height) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "picture.png";
    platform::render::WritePngFile(platform::render::DecodedImage(width, height, {10, 200, 30, 255}), file);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A PNG header claiming a size, with nothing behind it.
std::string PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    std::string bytes = PngBytes(4, 4).substr(0, 33);
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(16 + i)] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
        bytes[static_cast<std::size_t>(20 + i)] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
    }
    return bytes;
}

// A JPEG header of a 5000 x 5000 picture behind a TEM marker (which has no length), with a 1 x 1
// frame header inside a comment where a marker walk that gives every marker a length lands.
std::string JpegWithDecoyFrame() {
    auto bytes = [](std::initializer_list<int> values) {
        std::string out;
        for (int v : values) out += static_cast<char>(v);
        return out;
    };
    const std::string components = bytes({3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    std::string jpeg = bytes({0xFF, 0xD8, 0xFF, 0x01});
    jpeg += bytes({0xFF, 0xC0, 0x00, 0x11, 8, 0x13, 0x88, 0x13, 0x88}) + components;  // the real frame
    const int commentLength = 65490;
    jpeg += bytes({0xFF, 0xFE, commentLength >> 8, commentLength & 0xFF});
    const std::size_t commentEnd = jpeg.size() + commentLength - 2;
    // Where a walk that read TEM's next two bytes (FF C0) as a length would go next.
    const std::size_t decoyAt = 2 + 2 + 0xFFC0;
    jpeg.resize(decoyAt, 'c');
    jpeg += bytes({0xFF, 0xC0, 0x00, 0x11, 8, 0, 1, 0, 1}) + components;
    jpeg.resize(commentEnd, 'c');
    jpeg += bytes({0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0x00, 0x3F, 0x00});
    jpeg += std::string(64, '\0') + bytes({0xFF, 0xD9});
    return jpeg;
}

// Answers every connection by its path, until stopped. Loopback only.
class TinyServer {
public:
    TinyServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 16);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        picture_ = PngBytes(48, 32);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TinyServer() {
        ReleaseSlowAnswers();
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Connections to "/stall" taken, and those the client has closed since.
    int StallsOpened() const { return stalls_->opened; }
    int StallsClosed() const { return stalls_->closed; }
    // "/slow.png" answers only once the test lets it: the requests waiting, and the answers sent.
    void ReleaseSlowAnswers() {
        {
            std::lock_guard lock(stalls_->gate);
            stalls_->slowReleased = true;
        }
        stalls_->slowOpened.notify_all();
    }
    int SlowAsked() const { return stalls_->slowAsked; }
    int SlowAnswered() const { return stalls_->slowAnswered; }

private:
    void Serve() {
        while (!stopping_) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            // Each answer owns what it sends: a slow one may outlive the server.
            std::thread([stalls = stalls_, picture = picture_, client] { Answer(client, picture, *stalls); }).detach();
        }
    }
    struct Stalls {
        std::atomic<int> opened{0};
        std::atomic<int> closed{0};
        std::mutex gate;
        std::condition_variable slowOpened;
        bool slowReleased = false;
        std::atomic<int> slowAsked{0};
        std::atomic<int> slowAnswered{0};
    };
    static void Answer(int client, const std::string& picture_, Stalls& stalls) {
        char buffer[2048] = {};
        const ssize_t got = recv(client, buffer, sizeof buffer - 1, 0);
        const std::string request(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
        const std::string path = request.substr(4, request.find(' ', 4) - 4);
        if (path == "/stall") {
            // No answer at all, until the client hangs up (or ten seconds pass).
            ++stalls.opened;
            timeval limit{10, 0};
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            while (recv(client, buffer, sizeof buffer, 0) > 0) {
            }
            ++stalls.closed;
            close(client);
            return;
        }
        std::string status = "200 OK", body;
        if (path == "/picture.png") {
            body = picture_;
        } else if (path == "/text") {
            body = "<html>not a picture</html>";
        } else if (path == "/decoy.jpg") {
            body = JpegWithDecoyFrame();
        } else if (path == "/huge.png") {
            body = PngHeaderClaiming(5000, 300);
        } else if (path == "/long") {
            body.assign(9u * 1024u * 1024u, 'x');
        } else if (path == "/slow.png") {
            ++stalls.slowAsked;
            std::unique_lock lock(stalls.gate);
            stalls.slowOpened.wait(lock, [&] { return stalls.slowReleased; });
            body = picture_;
        } else {
            status = "404 Not Found";
            body = "missing";
        }
        const std::string head = "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        send(client, head.data(), head.size(), MSG_NOSIGNAL);
        send(client, body.data(), body.size(), MSG_NOSIGNAL);
        close(client);
        if (path == "/slow.png") ++stalls.slowAnswered;
    }

    int listener_ = -1;
    int port_ = 0;
    std::string picture_;
    std::atomic<bool> stopping_{false};
    // Shared with the answers, which may outlive the server.
    std::shared_ptr<Stalls> stalls_ = std::make_shared<Stalls>();
    std::thread thread_;
};

class ImageDownload : public ::testing::Test {
protected:
    void SetUp() override {
        auto& object = game_.MakeObject("Downloader");
        downloader_ = &object.AddComponent<menu::ImageDownloader>();
        auto& imageObject = game_.MakeObject("Picture");
        imageObject.AddComponent<platform::RectTransform>().sizeDelta = {100, 100};
        image_ = &imageObject.AddComponent<platform::Image>();
        placeholder_ = std::make_shared<platform::render::Sprite>();
        image_->sprite = placeholder_;
        game_.StepFrames(1);
    }
    // Steps until the download has finished (in real time: the transfer runs on a thread).
    void Fetch(const std::string& url) {
        const int before = downloader_->Finished();
        downloader_->DownloadImgFromUrl(url, image_);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (downloader_->Finished() == before && std::chrono::steady_clock::now() < end) game_.StepFrames(1);
        ASSERT_GT(downloader_->Finished(), before) << url;
    }

    testing_support::HeadlessGame game_;
    TinyServer server_;
    menu::ImageDownloader* downloader_ = nullptr;
    platform::Image* image_ = nullptr;
    platform::SpritePtr placeholder_;
};

TEST_F(ImageDownload, APictureFillsTheImageAtItsOwnSize) {
    EXPECT_EQ(menu::ImageDownloader::instance.Get(), downloader_);
    Fetch(server_.Url("/picture.png"));
    EXPECT_EQ(downloader_->Failed(), 0);
    ASSERT_NE(image_->sprite, placeholder_);
    EXPECT_EQ(image_->sprite->PixelSize(), (platform::Vector2{48, 32}));
    EXPECT_EQ(image_->sprite->pivot, (platform::Vector2{0, 0}));
    EXPECT_EQ(image_->Rect()->sizeDelta, (platform::Vector2{48, 32}));
}

TEST_F(ImageDownload, FailuresLeaveThePictureAndSayWhy) {
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/missing.png", "404"},
        {"/text", "not a PNG or JPEG picture"},
        {"/huge.png", "5000 x 300"},
        {"/decoy.jpg", "5000 x 5000"},
        {"/long", "larger than 8388608 bytes"},
    };
    for (const auto& c : cases) {
        Fetch(server_.Url(c.path));
        EXPECT_EQ(image_->sprite, placeholder_) << c.path;
        const std::string expected = "There was an error downloading your image from " + server_.Url(c.path) + " \nError: ";
        EXPECT_NE(game_.LogText().find(expected), std::string::npos) << c.path << "\n" << game_.LogText();
        EXPECT_NE(game_.LogText().find(c.reason), std::string::npos) << c.path;
    }
    Fetch("ftp://127.0.0.1/picture.png");
    Fetch("file:///etc/passwd");
    EXPECT_NE(game_.LogText().find("only http and https addresses are fetched"), std::string::npos);
    EXPECT_EQ(image_->sprite, placeholder_);
    EXPECT_EQ(downloader_->Failed(), 7);
}

TEST_F(ImageDownload, ADownloadStoppedWithItsOwnerReleasesTheRequest) {
    downloader_->DownloadImgFromUrl(server_.Url("/slow.png"), image_);
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server_.SlowAsked() < 1 && std::chrono::steady_clock::now() < patience) game_.StepFrames(1);
    ASSERT_EQ(server_.SlowAsked(), 1) << "the request reached the server";
    game_.engine().Destroy(downloader_->gameObject());
    game_.StepFrames(1);  // the routine goes with its owner; the request's thread is joined
    server_.ReleaseSlowAnswers();
    while (server_.SlowAnswered() < 1 && std::chrono::steady_clock::now() < patience) std::this_thread::yield();
    ASSERT_EQ(server_.SlowAnswered(), 1);
    game_.StepFrames(2);
    EXPECT_EQ(image_->sprite, placeholder_) << "the answer came after its owner went";
}

TEST(WebRequest, ATimeLimitEndsASlowAnswer) {
    TinyServer server;
    auto request = platform::web::WebRequest::Get(server.Url("/slow.png"), {0.3, 1024 * 1024});
    while (!request->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(request->NetworkError());
    EXPECT_NE(request->Error().find("no complete answer within"), std::string::npos) << request->Error();
    EXPECT_TRUE(request->Body().empty());
}

// Leaving a screen releases its requests in one frame: a request the network stalls is let go at
// once (curl would notice a flag only at its next progress call, about a second later), and
// its transfer still ends, closing the connection, shortly after.
TEST(WebRequest, ReleasingStalledRequestsNeverWaitsForTheNetwork) {
    TinyServer server;
    std::vector<std::shared_ptr<platform::web::WebRequest>> requests;
    for (int i = 0; i < 12; ++i) requests.push_back(platform::web::WebRequest::Get(server.Url("/stall")));
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.StallsOpened() < 12 && std::chrono::steady_clock::now() < patience)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.StallsOpened(), 12);
    const auto start = std::chrono::steady_clock::now();
    for (const auto& request : requests) request->Release();
    requests.clear();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Twelve requests that each waited for curl's next look would take about twelve seconds.
    EXPECT_LT(seconds, 0.5) << "releasing 12 stalled requests took " << seconds << " s";
    while (server.StallsClosed() < 12 && std::chrono::steady_clock::now() < patience)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.StallsClosed(), 12) << "every cancelled transfer hangs up";
}

}  // namespace
