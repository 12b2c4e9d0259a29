/*
 * Draws the house advertisements with cairo and writes the JSON setup that lists them. WriteAdArt
 * turns each promo into a banner and a full-screen picture and then draws the frames of the
 * rewarded clip. WriteAdSetup builds the same paths again and checks that each picture exists, so
 * it has to run after the art is in place. The two halves share no data at run time, only the file
 * name patterns, the promo names and the frame count, which must be changed together.
 */
#include "AdArt.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Arrow.h"
#include "Canvas.h"
#include "Palette.h"

namespace contentgen::art {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
// Used for drawing, for the clip's timing and for the setup list. At the 4 frames per second set
// below, eight frames cover two seconds of motion.
constexpr int kRewardedFrames = 8;

// One promo feeds both picture sizes, so its texts must suit a 300 pixel column as well as a full
// screen. top and bottom are the ends of the background gradient.
struct Promo {
    std::string file;      // without folder and extension
    std::string headline;
    std::string line;
    Color top, bottom;
};

// What the house network promotes: the story weeks and the downloadable bundle.
std::vector<Promo> Promos(const ContentPlan& plan) {
    // The name stays as set here only when no bundle ships as a pack. The loop does not stop at
    // the first match, so with several packs the last one in the plan is advertised.
    std::string packed = "Lumara";
    for (const BundlePlan& bundle : plan.bundles)
        if (!bundle.packName.empty()) packed = bundle.plainName;
    // The first field becomes part of the file names and has to match the list in WriteAdSetup.
    // The week count follows the plan: eight weeks read "8 weeks of duels".
    return {
        {"story", "STORY MODE", std::to_string(plan.weeks.size()) + " weeks of duels, cutscenes and all", Hex(0x6a3fd0),
         Hex(0x1c1240)},
        {"pack", packed + " PACK", "New songs, free to download", Hex(0x0f8fb8), Hex(0x0b2240)},
    };
}

// Reads only the two colours of the promo and covers the whole surface, so it must be drawn before
// anything else.
void Backdrop(cairo_t* cr, double w, double h, const Promo& promo) {
    cairo_rectangle(cr, 0, 0, w, h);
    SetVerticalGradient(cr, 0, h, promo.top, promo.bottom);
    cairo_fill(cr);
    // Light rays from the lower left, for a poster's energy.
    cairo_save(cr);
    for (int i = 0; i < 9; ++i) {
        // Angles are negative because cairo's y axis points down. The rays start 10 degrees apart
        // and are 4.5 wide: the first spans -90 to -85.5, straight up, and the last -10 to -5.5,
        // almost flat.
        const double a0 = -kPi / 2 + i * kPi / 18, a1 = a0 + kPi / 40;
        // Longer than the diagonal, so the outer edge of each ray falls off the picture wherever
        // it points. For the 640 by 100 banner this is about 777 pixels.
        const double r = std::hypot(w, h) * 1.2;
        cairo_move_to(cr, w * 0.15, h);
        cairo_line_to(cr, w * 0.15 + r * std::cos(a0), h + r * std::sin(a0));
        cairo_line_to(cr, w * 0.15 + r * std::cos(a1), h + r * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Arrows(cairo_t* cr, double x, double cy, double size, double gap) {
    for (std::size_t i = 0; i < kLanes.size(); ++i)
        DrawArrow(cr, kLanes[i], x + static_cast<double>(i) * gap, cy, size, ArrowLook::Note);
}

// The columns are tight: the text starts at 240 and may take 300 pixels, which ends it at 540,
// just before the button at 548. Widening one part means moving the others.
void WriteBanner(const Promo& promo, const fs::path& root) {
    const int w = 640, h = 100;
    Surface surface = MakeSurface(w, h);
    Context context = MakeContext(surface);
    cairo_t* cr = context.get();
    Backdrop(cr, w, h, promo);
    Arrows(cr, 92, 50, 44, 40);
    TextStyle title{.sizePx = 34, .fillTop = kWhite, .fillBottom = kGold, .outlinePx = 3, .shadowPx = 2,
                    .maxWidthPx = 300, .skew = 0.15};
    DrawTextLeft(cr, promo.headline, 240, 38, title);
    TextStyle line{.sizePx = 18, .weight = FontWeight::Regular, .maxWidthPx = 300};
    DrawTextLeft(cr, promo.line, 240, 74, line);
    // The call to action, on the right like a store button.
    cairo_new_path(cr);
    RoundedRect(cr, 548, 28, 80, 44, 14);
    FillOutlined(cr, kGold, 3);
    TextStyle play{.sizePx = 22, .fillTop = kInk, .fillBottom = kInk};
    DrawText(cr, "PLAY", 588, 50, play);
    WritePng(surface.get(), root / ("art/ads/banner_" + promo.file + ".png"));
}

void WriteInterstitial(const Promo& promo, const fs::path& root) {
    const int w = 1280, h = 720;
    Surface surface = MakeSurface(w, h);
    Context context = MakeContext(surface);
    cairo_t* cr = context.get();
    Backdrop(cr, w, h, promo);
    Arrows(cr, 380, 250, 150, 175);
    TextStyle title{.sizePx = 110, .fillTop = kWhite, .fillBottom = kGold, .outlinePx = 8, .shadowPx = 6,
                    .maxWidthPx = 1100, .skew = 0.15};
    DrawText(cr, promo.headline, 640, 450, title);
    TextStyle line{.sizePx = 40, .weight = FontWeight::Regular, .shadowPx = 2, .maxWidthPx = 1100};
    DrawText(cr, promo.line, 640, 545, line);
    // Drops any path left by the text drawing, so that the fill covers the button alone.
    cairo_new_path(cr);
    // The label below is placed at the middle of this box: 490 + 300 / 2 = 640 and 600 + 84 / 2 =
    // 642.
    RoundedRect(cr, 490, 600, 300, 84, 26);
    FillOutlined(cr, kGold, 5);
    TextStyle play{.sizePx = 44, .fillTop = kInk, .fillBottom = kInk};
    DrawText(cr, "PLAY NOW", 640, 642, play);
    WritePng(surface.get(), root / ("art/ads/interstitial_" + promo.file + ".png"));
}

// One frame of the rewarded clip: the four arrows rise in turn over a sweeping stage light.
void WriteRewardedFrame(int frame, const fs::path& root) {
    const int w = 960, h = 540;
    Surface surface = MakeSurface(w, h);
    Context context = MakeContext(surface);
    cairo_t* cr = context.get();
    // Runs from 0 to 7/8 and does not reach 1, because a frame at 1 would repeat the colours and
    // arrow positions of frame 0.
    const double t = static_cast<double>(frame) / kRewardedFrames;
    // The sine is shifted into 0 to 1 as a mixing weight: 0.5 at frame 0, 1 at frame 2 and 0 at
    // frame 6. Backdrop ignores the text fields.
    Promo look{"", "", "", Mix(Hex(0x7a2fb8), Hex(0xd8345f), 0.5 + 0.5 * std::sin(2 * kPi * t)), Hex(0x120b2a)};
    Backdrop(cr, w, h, look);
    cairo_arc(cr, w * (0.2 + 0.6 * t), h * 0.2, 220, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 0.85, 0.12);
    cairo_fill(cr);
    for (std::size_t i = 0; i < kLanes.size(); ++i) {
        // Each lane runs a quarter of the cycle, two frames, behind the one before it. Cutting off
        // the negative half of the sine leaves an arrow at rest for half of the time. Lane 0 lifts
        // by 28 at frame 1, 40 at frame 2 and 28 at frame 3, so the limit of 30 lights it in frame
        // 2 only.
        const double phase = 2 * kPi * (t - static_cast<double>(i) / 4);
        const double lift = 40 * std::max(0.0, std::sin(phase));
        DrawArrow(cr, kLanes[i], 255 + static_cast<double>(i) * 150, 230 - lift, 120,
                  lift > 30 ? ArrowLook::Activated : ArrowLook::Note);
    }
    TextStyle title{.sizePx = 64, .fillTop = kWhite, .fillBottom = kGold, .outlinePx = 6, .shadowPx = 4,
                    .maxWidthPx = 860, .skew = 0.15};
    DrawText(cr, "BEAT DUEL", 480, 400, title);
    TextStyle line{.sizePx = 30, .weight = FontWeight::Regular, .shadowPx = 2, .maxWidthPx = 860};
    DrawText(cr, "Every week, a new rival. Sing them down!", 480, 470, line);
    WritePng(surface.get(), root / ("art/ads/rewarded_" + std::to_string(frame) + ".png"));
}

}  // namespace

void WriteAdArt(const ContentPlan& plan, const fs::path& contentRoot) {
    for (const Promo& promo : Promos(plan)) {
        WriteBanner(promo, contentRoot);
        WriteInterstitial(promo, contentRoot);
    }
    for (int frame = 0; frame < kRewardedFrames; ++frame) WriteRewardedFrame(frame, contentRoot);
}

void WriteAdSetup(const fs::path& contentRoot) {
    using Json = nlohmann::ordered_json;
    Json banners = Json::array(), interstitials = Json::array(), frames = Json::array();
    for (const char* file : {"story", "pack"}) {
        banners.push_back(std::string("art/ads/banner_") + file + ".png");
        interstitials.push_back(std::string("art/ads/interstitial_") + file + ".png");
    }
    for (int frame = 0; frame < kRewardedFrames; ++frame)
        frames.push_back("art/ads/rewarded_" + std::to_string(frame) + ".png");
    // The check comes before the output is opened, so a missing picture leaves an existing
    // setup.json as it was. The loop goes over pointers to avoid copying the lists.
    for (const Json* list : {&banners, &interstitials, &frames})
        for (const Json& path : *list)
            if (!fs::is_regular_file(contentRoot / path.get<std::string>()))
                throw std::runtime_error("missing " + path.get<std::string>() + " (the art step writes it)");
    // Application keys identify the game's account with the network; they are not secrets.
    const Json setup = {{"appKeyAndroid", "1f3a9c07"},
                        {"appKeyIos", "7be20d54"},
                        {"interstitialIntervalSeconds", 180},
                        {"firstInterstitialAfterSeconds", 60},
                        {"interstitialCloseAfterSeconds", 5},
                        {"rewardedSeconds", 15},
                        {"rewardedFramesPerSecond", 4},
                        {"banners", banners},
                        // The pack's banner says "free to download": not once it is installed.
                        {"bannerPacks", {{"art/ads/banner_pack.png", "lumara"}}},
                        {"interstitials", interstitials},
                        {"rewardedFrames", frames}};
    const fs::path file = contentRoot / "ads" / "setup.json";
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << setup.dump(2) << "\n";
    // Closing before the test flushes the last bytes, so a full disk is noticed here as well as a
    // file that could not be opened.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace contentgen::art
