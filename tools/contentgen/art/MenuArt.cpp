/*
 * Paints the menu's pictures with cairo and registers each one in the ArtIndex under the key the
 * game looks it up by. The small helpers draw into a context whose origin is the top-left of their
 * own region. The public functions wrap those helpers in callbacks: for sheets, Add only queues a
 * callback and returns the sprite reference, and the drawing happens in Write, so Write has to
 * follow the last Add. The menu backdrop and the covers bypass the sheets and become whole
 * pictures through WritePicture.
 */
#include "MenuArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "Arrow.h"
#include "Characters.h"
#include "Interface.h"
#include "Palette.h"
#include "Sheet.h"

namespace contentgen::art {

namespace {

// Works byte by byte. The cast to unsigned char matters because std::toupper is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Linear search in which the first match wins if an id occurs twice. The result indexes both
// plan.characters and the parallel styles vector, so callers must test for -1 before using it.
int FindCharacter(const ContentPlan& plan, const std::string& id) {
    for (std::size_t i = 0; i < plan.characters.size(); ++i)
        if (plan.characters[i].id == id) return static_cast<int>(i);
    return -1;
}

// A capsule button with an ink rim, a two-tone body and a shine, filling the region.
void Capsule(cairo_t* cr, double w, double h, double radius, const Color& top, const Color& bottom,
             const Color& rim, double gloss = 0.18) {
    cairo_new_path(cr);
    RoundedRect(cr, 4, 4, w - 8, h - 8, radius);
    // The path sits 4 px inside the region, so the 8 px stroke centred on it just reaches the
    // region's edge. The body filled next covers the inner half, leaving 4 px of ink outside.
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    SetVerticalGradient(cr, 4, h - 4, top, bottom);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // Clipping to the shape cuts the outer half off the next 8 px stroke, so the rim shows as 4 px
    // inside the body and never paints over the ink. The path is preserved because the stroke
    // still needs it.
    cairo_clip_preserve(cr);
    SetColor(cr, rim);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    if (gloss <= 0) return;
    // The shine covers the upper part of the face: at h = 130 it runs from y = 10 to y = 54.
    RoundedRect(cr, 14, 10, w - 28, (h - 20) * 0.4, radius * 0.6);
    cairo_set_source_rgba(cr, 1, 1, 1, gloss);
    cairo_fill(cr);
}

enum class MenuIcon { Play, Book, Gear };

// Each case only builds a path; the shared tail strokes it in ink and then fills it white. The
// fill hides the inner half of the 8 px line, so every icon grows by 4 px beyond its path.
void DrawMenuIcon(cairo_t* cr, MenuIcon icon, double cx, double cy, double r) {
    cairo_new_path(cr);
    switch (icon) {
        case MenuIcon::Play:
            cairo_move_to(cr, cx - r * 0.6, cy - r);
            cairo_line_to(cr, cx + r, cy);
            cairo_line_to(cr, cx - r * 0.6, cy + r);
            cairo_close_path(cr);
            break;
        case MenuIcon::Book:
            // An open book: two pages bowing from the spine.
            cairo_move_to(cr, cx, cy - r * 0.55);
            cairo_curve_to(cr, cx - r * 0.4, cy - r * 0.85, cx - r * 0.8, cy - r * 0.8, cx - r * 1.1, cy - r * 0.6);
            cairo_line_to(cr, cx - r * 1.1, cy + r * 0.75);
            cairo_curve_to(cr, cx - r * 0.8, cy + r * 0.55, cx - r * 0.4, cy + r * 0.6, cx, cy + r * 0.85);
            cairo_curve_to(cr, cx + r * 0.4, cy + r * 0.6, cx + r * 0.8, cy + r * 0.55, cx + r * 1.1, cy + r * 0.75);
            cairo_line_to(cr, cx + r * 1.1, cy - r * 0.6);
            cairo_curve_to(cr, cx + r * 0.8, cy - r * 0.8, cx + r * 0.4, cy - r * 0.85, cx, cy - r * 0.55);
            cairo_close_path(cr);
            break;
        case MenuIcon::Gear:
            // Sixteen steps of 22.5 degrees alternate between r and 0.72 r, which makes eight
            // teeth. Each step spans 11.25 degrees either side of its angle, so step 0 ends at the
            // angle where step 1 begins and the line between them runs straight along the radius.
            for (int i = 0; i < 16; ++i) {
                const double a = i * M_PI / 8;
                const double rr = i % 2 == 0 ? r : r * 0.72;
                const double a0 = a - M_PI / 16, a1 = a + M_PI / 16;
                if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a0), cy + rr * std::sin(a0));
                else cairo_line_to(cr, cx + rr * std::cos(a0), cy + rr * std::sin(a0));
                cairo_line_to(cr, cx + rr * std::cos(a1), cy + rr * std::sin(a1));
            }
            cairo_close_path(cr);
            // Without a new sub-path cairo would join the rim to the hub with a line. The hub runs
            // against the rim's direction, so the default winding rule leaves it as a hole when
            // filled.
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, cx, cy, r * 0.32, 2 * M_PI, 0);
            break;
    }
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    SetColor(cr, kWhite);
    cairo_fill(cr);
}

void MainButton(cairo_t* cr, const char* text, MenuIcon icon, const Color& top, const Color& bottom) {
    // Must equal the region size given for these buttons in WriteMenuArt, since drawing is clipped
    // to the region.
    const double w = 520, h = 130;
    Capsule(cr, w, h, 50, top, bottom, Lighter(top, 0.5));
    DrawMenuIcon(cr, icon, 78, h / 2, 30);
    TextStyle style;
    style.sizePx = 56;
    style.outlinePx = 6;
    style.fillBottom = Hex(0xeeeaff);
    style.maxWidthPx = w - 170;
    style.skew = 0.12;
    // The label is placed 40 px right of the middle, at x = 300, and limited to 350 px to leave
    // room for the icon, whose widest path, the book, ends at x = 111.
    DrawText(cr, text, w / 2 + 40, h / 2, style);
}

void DrawMenuBackground(cairo_t* cr, double w, double h) {
    // Sun-burst rays in two violets around a warm centre, with tumbling arrows.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w * 0.7);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.55, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 0.35, 0.55, 0.25, 0.7);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.12, 0.07, 0.28);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // Cairo holds its own reference to a source pattern, so ours can be dropped once it is set.
    cairo_pattern_destroy(p);
    const int rays = 24;
    // Stepping by two paints every other 15 degree sector, twelve rays in all. Their length of w
    // carries them past the corners: at 1280 x 720 a corner is about 734 px from the centre.
    for (int i = 0; i < rays; i += 2) {
        const double a0 = i * 2 * M_PI / rays, a1 = (i + 1) * 2 * M_PI / rays;
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + std::cos(a0) * w, h / 2 + std::sin(a0) * w);
        cairo_line_to(cr, w / 2 + std::cos(a1) * w, h / 2 + std::sin(a1) * w);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
        cairo_fill(cr);
    }
    Scatter rng(4242);
    // The arrows are painted at full strength into a group that is then blended once at 0.35.
    // Fading each arrow separately would let overlapping ones show through each other.
    cairo_push_group(cr);
    for (int i = 0; i < 26; ++i) {
        const double x = rng.Range(0, w), y = rng.Range(0, h);
        // Keeps arrow centres out of the middle, at 1280 x 720 within about 282 px sideways and
        // 216 px up or down. Rejected positions are not retried, so 26 is an upper limit.
        if (std::abs(x - w / 2) < w * 0.22 && std::abs(y - h / 2) < h * 0.3) continue;
        DrawArrow(cr, kLanes[rng.Next() % 4], x, y, rng.Range(60, 140), ArrowLook::Note);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.35);
    // Floor glow at the bottom for the buttons to sit on.
    cairo_rectangle(cr, 0, h * 0.7, w, h * 0.3);
    // The gradient starts fully transparent, so the band has no visible upper edge. Coming after
    // the arrows, it darkens them too.
    SetVerticalGradient(cr, h * 0.7, h, Hex(0x120a26, 0), Hex(0x120a26, 0.7));
    cairo_fill(cr);
}

void DrawCover(cairo_t* cr, const SongPlan& song, const CharacterPlan* opponent,
               const FigureStyle* style, double size) {
    // The song's colour fading into its singer's, so songs of one singer still differ.
    const Color base = FromPlan(song.healthColor);
    // With no style for the singer the cover falls back to violet, and the portrait further down
    // is left out.
    const Color other = style ? style->shirt : Hex(0x2a1a5a);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, size, size);
    const Color a = Lighter(base, 0.2), b = Darker(Mix(other, Hex(0x2a1a5a), 0.35), 0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_new_path(cr);
    RoundedRect(cr, 0, 0, size, size, 22);
    cairo_set_source(cr, p);
    // The path is kept because it becomes the clip below, which holds the rays, portrait and title
    // band inside the rounded corners.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_clip(cr);
    // Rays behind the portrait, seeded by the song so covers of one singer still differ.
    Scatter rng(song.seed * 2654435761u + HashName(song.assetName));
    // The generator is drawn from in a fixed order: rotation, then the two arrow lanes. An extra
    // draw in between would change the covers of existing songs.
    const double rot = rng.Range(0, M_PI);
    for (int i = 0; i < 10; ++i) {
        const double a0 = rot + i * M_PI / 5, a1 = a0 + M_PI / 10;
        cairo_move_to(cr, size / 2, size * 0.45);
        cairo_line_to(cr, size / 2 + std::cos(a0) * size, size * 0.45 + std::sin(a0) * size);
        cairo_line_to(cr, size / 2 + std::cos(a1) * size, size * 0.45 + std::sin(a1) * size);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.1);
        cairo_fill(cr);
    }
    DrawArrow(cr, kLanes[rng.Next() % 4], size * 0.16, size * 0.16, size * 0.22, ArrowLook::Note);
    DrawArrow(cr, kLanes[rng.Next() % 4], size * 0.85, size * 0.2, size * 0.18, ArrowLook::Note);
    if (opponent && style)
        DrawPortrait(cr, *style, Portrait::Normal, Facing::Right, size / 2, size * 0.47, size * 0.78);
    // Title band.
    cairo_rectangle(cr, 0, size * 0.76, size, size * 0.24);
    SetColor(cr, Hex(0x120a26, 0.8));
    cairo_fill(cr);
    TextStyle title;
    title.sizePx = size * 0.14;
    title.outlinePx = size * 0.014;
    title.fillBottom = Hex(0xffe9a0);
    title.maxWidthPx = size * 0.88;
    // The band covers 0.76 to 1.0 of the height, so 0.88 is its middle.
    DrawText(cr, Upper(song.songName), size / 2, size * 0.88, title);
    cairo_restore(cr);
    cairo_new_path(cr);
    // Drawn after the clip is lifted. Inset by 3 px, the 6 px line covers the outermost 6 px and
    // hides the ends of the rays and the band.
    RoundedRect(cr, 3, 3, size - 6, size - 6, 20);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

const std::uint32_t kWeekColors[8] = {0x7a5cff, 0xff5c8a, 0x2ecf8f, 0xffa53c,
                                      0x3cb8ff, 0xd45cff, 0xff6a3c, 0x5cdcc8};

void DrawWeekButton(cairo_t* cr, std::size_t weekIndex, const std::string& subtitle) {
    const double w = 600, h = 150;
    // Colours repeat after eight weeks: index 8 takes the first one again.
    const Color c = Hex(kWeekColors[weekIndex % 8]);
    Capsule(cr, w, h, 40, Lighter(c, 0.2), Darker(c, 0.35), Lighter(c, 0.55));
    TextStyle big;
    big.sizePx = 76;
    big.outlinePx = 7;
    big.shadowPx = 5;
    big.fillBottom = Hex(0xffeeb0);
    big.skew = 0.14;
    big.maxWidthPx = w - 80;
    // Players see weeks counted from 1, while the sprite keys count from 0.
    DrawText(cr, "WEEK " + std::to_string(weekIndex + 1), w / 2, h * 0.4, big);
    TextStyle small;
    small.sizePx = 28;
    small.outlinePx = 4;
    small.maxWidthPx = w - 100;
    DrawText(cr, subtitle, w / 2, h * 0.76, small);
}

}  // namespace

void WriteMenuArt(const std::filesystem::path& contentRoot, ArtIndex& index) {
    Sheet sheet("art/menu/menu.png", 1600);
    index.AddSprite("menu/logo", sheet.Add({"logo", 780, 400, {}, {},
        [](cairo_t* cr) { DrawLogo(cr, 390, 200, 740); }}));
    index.AddSprite("menu/freePlayButton", sheet.Add({"freePlay", 520, 130, {}, {},
        [](cairo_t* cr) { MainButton(cr, "FREE PLAY", MenuIcon::Play, Hex(0x5ce07a), Hex(0x1f9a50)); }}));
    index.AddSprite("menu/storyButton", sheet.Add({"story", 520, 130, {}, {},
        [](cairo_t* cr) { MainButton(cr, "STORY MODE", MenuIcon::Book, Hex(0xff7aa8), Hex(0xc02a6a)); }}));
    index.AddSprite("menu/optionsButton", sheet.Add({"options", 520, 130, {}, {},
        [](cairo_t* cr) { MainButton(cr, "OPTIONS", MenuIcon::Gear, Hex(0x6ac8ff), Hex(0x2a6ac0)); }}));
    // List buttons are stretched to the width of a label; the rounded ends stay whole. Their
    // faces are dark and plain: the names on them come in the bundles' own bright colours.
    index.AddSprite("menu/songButton", sheet.Add({"songButton", 200, 110, {}, Border{50, 50, 50, 50},
        [](cairo_t* cr) { Capsule(cr, 200, 110, 40, kPanelMid, kPanelDark, Hex(0xffc93c), 0); }}));
    // The capsule's corners end 44 px in, the 4 px inset plus the radius of 40, so the 50 px
    // borders contain them whole. That leaves a 100 x 10 px middle to stretch.
    index.AddSprite("menu/bundleButton", sheet.Add({"bundleButton", 200, 110, {}, Border{50, 50, 50, 50},
        [](cairo_t* cr) { Capsule(cr, 200, 110, 40, Hex(0x0e2226), Hex(0x081518), Hex(0x5cdcc8), 0); }}));
    sheet.Write(contentRoot);
    index.AddSprite("menu/background", WritePicture(contentRoot, {"art/menu/background.png", 1280, 720,
        {}, {}, [](cairo_t* cr) { DrawMenuBackground(cr, 1280, 720); }}));
}

void WriteCovers(const ContentPlan& plan, const BundlePlan& bundle, const std::vector<FigureStyle>& styles,
                 const std::filesystem::path& contentRoot, ArtIndex& index) {
    constexpr int kCoverPx = 256;
    for (const SongPlan& song : bundle.songs) {
        const int who = FindCharacter(plan, song.opponentId);
        const CharacterPlan* opponent = who >= 0 ? &plan.characters[who] : nullptr;
        const FigureStyle* style = who >= 0 ? &styles[who] : nullptr;
        // The asset name forms both the key and the file name, so it must be unique: a second song
        // with the same name would write to the same path.
        index.AddSprite("cover/" + song.assetName, WritePicture(contentRoot,
            {"art/covers/" + song.assetName + ".png", kCoverPx, kCoverPx, {}, {},
             [&song, opponent, style](cairo_t* cr) { DrawCover(cr, song, opponent, style, kCoverPx); }}));
    }
}

void WriteWeekArt(const ContentPlan& plan, const std::vector<FigureStyle>& styles,
                  const std::filesystem::path& contentRoot, ArtIndex& index) {
    // Returns before a sheet exists, so a plan without weeks writes no file.
    if (plan.weeks.empty()) return;
    Sheet sheet("art/weeks/weeks.png", 1300);
    for (std::size_t i = 0; i < plan.weeks.size(); ++i) {
        const WeekPlan& week = plan.weeks[i];
        const int who = FindCharacter(plan, week.characterId);
        const std::string subtitle = who >= 0 ? "VS " + Upper(plan.characters[who].displayName)
                                              : Upper(week.bundleName);
        const std::string key = "week/" + std::to_string(i) + "/";
        // The callback runs in sheet.Write, after this iteration's locals are gone, so i and
        // subtitle are captured by value. Only plan and styles, which outlive the sheet, may be
        // captured by reference.
        index.AddSprite(key + "button", sheet.Add({"button_" + std::to_string(i), 600, 150, {}, {},
            [i, subtitle](cairo_t* cr) { DrawWeekButton(cr, i, subtitle); }}));
        index.AddSprite(key + "character", sheet.Add({"character_" + std::to_string(i), 400, 400, {}, {},
            [&plan, &styles, who](cairo_t* cr) {
                // A soft floor shadow, then the singer.
                cairo_save(cr);
                // Squashes a circle of radius 110 into an ellipse about 24 px high either side of
                // y = 388. Cairo transforms points as they are added, so the shape survives the
                // restore before the fill.
                cairo_translate(cr, 200, 388);
                cairo_scale(cr, 1, 0.22);
                cairo_arc(cr, 0, 0, 110, 0, 2 * M_PI);
                cairo_restore(cr);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
                cairo_fill(cr);
                // A week whose character is not in the plan keeps just the shadow.
                if (who >= 0) DrawCharacterStanding(cr, plan.characters[who], styles[who], 10, 4, 380, 390);
            }}));
    }
    sheet.Write(contentRoot);
}

}  // namespace contentgen::art
