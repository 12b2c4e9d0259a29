/*
 * Paints the game's interface pictures with cairo and records each under a stable key.
 * WriteInterfaceArt drives it all: it gathers the judgement and count-in words on one sheet, bars,
 * buttons, sliders and toggles on a second, and saves the loading and game-over screens as
 * pictures of their own. A sheet entry is a name, a size and a drawing callback, and the reference
 * that Add returns goes straight into the index. The helpers paint in the sprite's own pixel space
 * from (0, 0), so the size given to Add and the size given to the helper have to agree.
 */
#include "Interface.h"

#include <cmath>
#include <string>

#include "Arrow.h"
#include "Palette.h"
#include "Sheet.h"

namespace contentgen::art {

namespace {

// A chunky judgement or count-in word: thick ink rim, two-tone fill, forward lean.
void Word(cairo_t* cr, const std::string& text, double w, double h, const Color& top,
          const Color& bottom, double sizePx) {
    TextStyle style;
    style.sizePx = sizePx;
    style.fillTop = top;
    style.fillBottom = bottom;
    style.outlinePx = sizePx * 0.09;
    style.shadowPx = sizePx * 0.06;
    // Leaves room for the ink rim on both sides plus 24 px for the lean and shadow. A judgement at
    // 104 px in a 420 px box has a 9.36 px rim, so its letters may take 420 - 18.72 - 24 = 377.28
    // px. A result of exactly 0 would mean no limit at all.
    style.maxWidthPx = w - 2 * style.outlinePx - 24;
    style.skew = 0.18;
    DrawText(cr, text, w / 2, h / 2, style);
}

// A button face: rim, gradient body and a soft top shine, all inside the given rect.
void ButtonFace(cairo_t* cr, double x, double y, double w, double h, double radius,
                const Color& top, const Color& bottom, const Color& rim) {
    cairo_new_path(cr);
    // The path sits 3 px inside the rect because the 6 px ink line is centred on it: its outer
    // half ends exactly at the sprite's edge, and the body painted next covers the inner half.
    RoundedRect(cr, x + 3, y + 3, w - 6, h - 6, radius);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    SetVerticalGradient(cr, y, y + h, top, bottom);
    cairo_fill_preserve(cr);
    SetColor(cr, rim);
    cairo_set_line_width(cr, 3);
    cairo_save(cr);
    // Clipping to the face hides the outer half of the coloured line, so 6 px of width shows as a
    // 3 px rim inside the ink. The path is kept for the stroke, and the restore lifts the clip
    // before the shine is drawn.
    cairo_clip_preserve(cr);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    RoundedRect(cr, x + 10, y + 8, w - 20, (h - 16) * 0.42, radius * 0.7);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    cairo_fill(cr);
}

// The empty trough shared by the health bar and the loading bar: an ink capsule, a light line
// round its edge and a dark channel.
void HealthBack(cairo_t* cr, double w, double h) {
    cairo_new_path(cr);
    RoundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    SetColor(cr, kInk);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xffffff, 0.9));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The 7 px inset makes the channel 606 x 26 in a 620 x 40 bar, exactly the size of the fill
    // sprites. Change the inset and the fills no longer match their trough.
    RoundedRect(cr, 7, 7, w - 14, h - 14, (h - 14) / 2);
    SetColor(cr, Hex(0x2a2340));
    cairo_fill(cr);
}

// White so the game can tint it with each side's colour; a shine keeps it from looking flat.
void TintableFill(cairo_t* cr, double w, double h) {
    cairo_new_path(cr);
    RoundedRect(cr, 0, 0, w, h, h / 2);
    SetVerticalGradient(cr, 0, h, kWhite, Hex(0xd8d8e4));
    cairo_fill(cr);
    cairo_new_path(cr);
    // The shine starts a third of the height in from each end to stay clear of the round caps: at
    // 606 x 26 it is about 588.7 px wide and 7.8 px high.
    RoundedRect(cr, h / 3, 2, w - 2 * h / 3, h * 0.3, h * 0.15);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
}

// Paints the whole surface opaquely, so it has to come before everything else on a screen. At 1280
// x 720 the gradient's radius is 832 px while the farthest corners lie about 753 px from its
// centre, so even they stop a little short of the full edge colour.
void Backdrop(cairo_t* cr, double w, double h, const Color& centre, const Color& edge) {
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h * 0.45, 0, w / 2, h * 0.45, w * 0.65);
    cairo_pattern_add_color_stop_rgb(p, 0, centre.r, centre.g, centre.b);
    cairo_pattern_add_color_stop_rgb(p, 1, edge.r, edge.g, edge.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// Faint lane arrows tumbling across a backdrop.
void ArrowWallpaper(cairo_t* cr, double w, double h, double alpha, std::uint32_t seed) {
    Scatter rng(seed);
    // The arrows are painted solid into a group and faded once as a whole. Fading each arrow by
    // itself would let overlapping ones, and the layers inside each arrow, show through one
    // another.
    cairo_push_group(cr);
    for (int i = 0; i < 38; ++i) {
        const Lane lane = kLanes[rng.Next() % 4];
        DrawArrow(cr, lane, rng.Range(0, w), rng.Range(0, h), rng.Range(50, 130), ArrowLook::Note);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

// Layers go from back to front: backdrop, wallpaper, stripes, then the logo and the text, which
// stay clear of the stripes' haze.
void DrawLoadingScreen(cairo_t* cr, double w, double h) {
    Backdrop(cr, w, h, Hex(0x4b2f8a), Hex(0x120c26));
    ArrowWallpaper(cr, w, h, 0.12, 77);
    // Diagonal light stripes.
    cairo_save(cr);
    // Each stripe shifts right by h * 0.6 on its way up, 432 px at a height of 720, so the run
    // must begin left of the picture. Stripe -3 spans -480 to -420 at the bottom but -48 to 12 at
    // the top, where it reaches the upper left corner.
    for (int i = -4; i < 12; ++i) {
        cairo_new_path(cr);
        const double x = i * 160;
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + 60, h);
        cairo_line_to(cr, x + 60 + h * 0.6, 0);
        cairo_line_to(cr, x + h * 0.6, 0);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.035);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    DrawLogo(cr, w / 2, h * 0.42, w * 0.5);
    TextStyle style;
    style.sizePx = 44;
    style.fillTop = kWhite;
    style.fillBottom = Hex(0xd7cfff);
    style.outlinePx = 5;
    DrawText(cr, "LOADING...", w / 2, h * 0.8, style);
}

// Layers a dark red backdrop, a pool of light on the floor, the cone falling into it and the title
// on top.
void DrawDeathScreen(cairo_t* cr, double w, double h) {
    Backdrop(cr, w, h, Hex(0x3a1026), Hex(0x07040c));
    // A cold spotlight on the floor where the fallen singer lies.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h * 0.78, 10, w / 2, h * 0.78, w * 0.32);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.55, 0.65, 1.0, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.55, 0.65, 1.0, 0);
    cairo_save(cr);
    // Moving the floor line to the origin, scaling and moving back squashes the light around y = h
    // * 0.78 without shifting it. At 1280 x 720 the round pool of radius 409.6 becomes an ellipse
    // about 143 px high on either side of the line.
    cairo_translate(cr, 0, h * 0.78);
    cairo_scale(cr, 1, 0.35);
    cairo_translate(cr, 0, -h * 0.78);
    // Cairo ties a source to the transform in force when it is set, so this has to follow the
    // scaling; set earlier, the pool would stay round.
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
    // The light cone from above.
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2 - 40, 0);
    cairo_line_to(cr, w / 2 + 40, 0);
    cairo_line_to(cr, w / 2 + w * 0.3, h * 0.86);
    cairo_line_to(cr, w / 2 - w * 0.3, h * 0.86);
    cairo_close_path(cr);
    // The light fades out at both ends, so the flat top and bottom of the cone show no hard edge.
    // It is strongest three quarters of the way down, at about y = 464 on a 720 px screen.
    cairo_pattern_t* cone = cairo_pattern_create_linear(0, 0, 0, h * 0.86);
    cairo_pattern_add_color_stop_rgba(cone, 0, 0.67, 0.72, 1.0, 0.0);
    cairo_pattern_add_color_stop_rgba(cone, 0.75, 0.67, 0.72, 1.0, 0.11);
    cairo_pattern_add_color_stop_rgba(cone, 1, 0.67, 0.72, 1.0, 0.0);
    cairo_set_source(cr, cone);
    cairo_fill(cr);
    cairo_pattern_destroy(cone);
    TextStyle style;
    style.sizePx = 120;
    style.fillTop = Hex(0xff6a7a);
    style.fillBottom = Hex(0x9a1030);
    style.outlinePx = 10;
    style.shadowPx = 8;
    DrawText(cr, "GAME OVER", w / 2, h * 0.2, style);
}

// Back and fill use this same shape at the same size, so one lies exactly over the other. The 2 px
// inset holds the outer half of the 4 px ink line.
void Slider(cairo_t* cr, double w, double h, const Color& top, const Color& bottom) {
    cairo_new_path(cr);
    RoundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    SetVerticalGradient(cr, 0, h, top, bottom);
    cairo_fill_preserve(cr);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// Only the track colours and the knob's side depend on the state; the outline is the same, so
// swapping the two sprites moves nothing else.
void Toggle(cairo_t* cr, double w, double h, bool on) {
    cairo_new_path(cr);
    RoundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
    SetVerticalGradient(cr, 0, h, on ? Hex(0x5ff07a) : Hex(0x6b6880), on ? Hex(0x1fae4a) : Hex(0x45425a));
    cairo_fill_preserve(cr);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The knob shares its centre with the track's round end. At 128 x 68 it has a radius of 25 and
    // sits at x = 34 or 94; with its 4 px outline it reaches 27, which leaves 1.5 px to the
    // track's ink.
    const double r = h / 2 - 9;
    const double x = on ? w - h / 2 : h / 2;
    cairo_new_path(cr);
    cairo_arc(cr, x, h / 2, r, 0, 2 * M_PI);
    SetVerticalGradient(cr, h / 2 - r, h / 2 + r, kWhite, Hex(0xd0d0e0));
    cairo_fill_preserve(cr);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The colour is passed apart from the lane, which sets only the arrow's direction, so one drawing
// serves both the coloured and the neutral buttons. The dark plate and the arrow's ink rim ignore
// it.
void LaneButton(cairo_t* cr, Lane lane, const Color& lc, double size) {
    cairo_new_path(cr);
    RoundedRect(cr, 6, 6, size - 12, size - 12, 34);
    SetColor(cr, Hex(0x140f28, 0.55));
    cairo_fill_preserve(cr);
    SetColor(cr, WithAlpha(lc, 0.9));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    DrawArrow(cr, lane, size / 2, size / 2, size * 0.62, ArrowLook::Note, lc);
}

}  // namespace

// The logo is laid out in a space 760 units wide around the origin, then scaled to the width asked
// for. On the loading screen 640 / 760 gives a scale of about 0.84, which also applies to outlines
// and shadows. The caller's transform is restored at the end.
void DrawLogo(cairo_t* cr, double cx, double cy, double widthPx) {
    const double k = widthPx / 760.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, k, k);
    // Star burst behind the words.
    cairo_new_path(cr);
    const int rays = 16;
    // Two points per ray, alternating between tip (190) and notch (130), 11.25 degrees apart. The
    // 1.7 stretch in x turns the star into a wide oval reaching 323 units sideways but 190 up and
    // down.
    for (int i = 0; i < 2 * rays; ++i) {
        const double a = i * M_PI / rays;
        const double r = i % 2 == 0 ? 190 : 130;
        const double x = std::cos(a) * r * 1.7, y = std::sin(a) * r;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    // The gradient stays circular while the star is oval: the side tips reach the full pink at
    // 320, but the top and bottom tips at 190 are only about 57 percent of the way there.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 20, 0, 0, 320);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.85, 0.3);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.35, 0.55);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // Four arrows at the corners, one per lane.
    DrawArrow(cr, Lane::Left, -300, -120, 110, ArrowLook::Note);
    DrawArrow(cr, Lane::Down, -250, 130, 100, ArrowLook::Note);
    DrawArrow(cr, Lane::Up, 250, -130, 100, ArrowLook::Note);
    DrawArrow(cr, Lane::Right, 300, 120, 110, ArrowLook::Note);

    TextStyle big;
    big.sizePx = 150;
    big.fillTop = kWhite;
    big.fillBottom = Hex(0x8fe8ff);
    big.outlinePx = 14;
    big.shadowPx = 10;
    big.skew = 0.15;
    DrawText(cr, "BEAT", 0, -62, big);
    // Only the fill changes; size, rim, shadow and lean carry over from the first word so the two
    // read as a pair.
    big.fillTop = Hex(0xfff27a);
    big.fillBottom = Hex(0xff7a3c);
    DrawText(cr, "DUEL", 0, 88, big);
    cairo_restore(cr);
}

// The keys are what the rest of the game looks pictures up by, so renaming one breaks its users,
// while the sheet names are separate. Both sheets are written only after their last entry has been
// added.
void WriteInterfaceArt(const std::filesystem::path& contentRoot, ArtIndex& index) {
    Sheet words("art/ui/words.png", 1300);
    struct Judgement {
        const char* key;
        const char* text;
        std::uint32_t top, bottom;
    };
    const Judgement judgements[] = {
        {"popup/sick", "SICK!!", 0xfff36b, 0xff4fa3},
        {"popup/good", "GOOD!", 0xa8ff7a, 0x1fb85a},
        {"popup/bad", "BAD", 0xffc27a, 0xd2561e},
        {"popup/shit", "SHIT", 0xc8b8a8, 0x6a4a38},
    };
    for (const Judgement& j : judgements) {
        // Drops the 6 characters of "popup/", so "popup/sick" is named "sick" on the sheet. A
        // prefix of another length needs another number here.
        const std::string name = std::string(j.key).substr(6);
        // The callback holds its own copy of the entry, so it does not depend on the loop variable
        // or the array when it runs.
        index.AddSprite(j.key, words.Add({name, 420, 160, {}, {}, [j](cairo_t* cr) {
            Word(cr, j.text, 420, 160, Hex(j.top), Hex(j.bottom), 104);
        }}));
    }
    const Judgement counts[] = {
        {"countdown/ready", "READY?", 0xffffff, 0x9fd8ff},
        {"countdown/set", "SET", 0xffffff, 0xffd36b},
        {"countdown/go", "GO!", 0xfff36b, 0xff5a3c},
    };
    for (const Judgement& j : counts) {
        // Here the prefix "countdown/" is 10 characters long, leaving "ready", "set" and "go".
        const std::string name = std::string(j.key).substr(10);
        index.AddSprite(j.key, words.Add({name, 620, 240, {}, {}, [j](cairo_t* cr) {
            Word(cr, j.text, 620, 240, Hex(j.top), Hex(j.bottom), 170);
        }}));
    }
    words.Write(contentRoot);

    Sheet ui("art/ui/interface.png", 1300);
    // The border is half the height, which is where the round ends stop: 2 px of inset plus a
    // radius of 18. Height and border should change together.
    index.AddSprite("healthBar/back", ui.Add({"healthBack", 620, 40, {}, Border{20, 20, 20, 20},
        [](cairo_t* cr) { HealthBack(cr, 620, 40); }}));
    index.AddSprite("healthBar/fill", ui.Add({"healthFill", 606, 26, {}, Border{13, 13, 13, 13},
        [](cairo_t* cr) { TintableFill(cr, 606, 26); }}));
    index.AddSprite("ui/pause", ui.Add({"pause", 112, 112, {}, {}, [](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_arc(cr, 56, 56, 50, 0, 2 * M_PI);
        SetVerticalGradient(cr, 6, 106, kPanelLight, kPanelDark);
        cairo_fill_preserve(cr);
        SetColor(cr, kInk);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        SetColor(cr, Hex(0xffffff, 0.7));
        // The thin light line follows the same path as the 6 px ink line, leaving 1.75 px of ink
        // on each side of it.
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        for (double x : {38.0, 62.0}) {
            cairo_new_path(cr);
            RoundedRect(cr, x, 32, 13, 48, 5);
            FillOutlined(cr, kWhite, 3);
        }
    }}));
    // The 40 px border clears the corners, whose curve ends 33 px in (3 px of inset plus a radius
    // of 30).
    index.AddSprite("ui/button", ui.Add({"button", 128, 128, {}, Border{40, 40, 40, 40},
        [](cairo_t* cr) { ButtonFace(cr, 0, 0, 128, 128, 30, kPanelLight, kPanelMid, Hex(0xb8a8ff)); }}));
    index.AddSprite("ui/panel", ui.Add({"panel", 160, 160, {}, Border{52, 52, 52, 52}, [](cairo_t* cr) {
        cairo_new_path(cr);
        RoundedRect(cr, 4, 4, 152, 152, 40);
        SetColor(cr, kInk);
        cairo_set_line_width(cr, 8);
        // The ink goes down before the body, which then covers its inner half. The body is 95
        // percent opaque, so a trace of that ink still shows through.
        cairo_stroke_preserve(cr);
        SetVerticalGradient(cr, 0, 160, Hex(0x30255a, 0.95), Hex(0x1a1333, 0.95));
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0x8f7ae0));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }}));
    index.AddSprite("ui/loadingBar/back", ui.Add({"loadingBack", 620, 40, {}, Border{20, 20, 20, 20},
        [](cairo_t* cr) { HealthBack(cr, 620, 40); }}));
    index.AddSprite("ui/loadingBar/fill", ui.Add({"loadingFill", 606, 26, {}, Border{13, 13, 13, 13},
        [](cairo_t* cr) {
            // The same capsule as TintableFill but with the gold painted in, since that helper
            // takes no colours. The shine below uses its proportions rounded to whole pixels.
            cairo_new_path(cr);
            RoundedRect(cr, 0, 0, 606, 26, 13);
            SetVerticalGradient(cr, 0, 26, Hex(0xffe27a), kGoldDeep);
            cairo_fill(cr);
            cairo_new_path(cr);
            RoundedRect(cr, 9, 2, 588, 8, 4);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
            cairo_fill(cr);
        }}));
    index.AddSprite("ui/white", ui.Add({"white", 16, 16, {}, {}, [](cairo_t* cr) {
        SetColor(cr, kWhite);
        cairo_paint(cr);
    }}));
    index.AddSprite("ui/slider/back", ui.Add({"sliderBack", 420, 28, {}, Border{14, 14, 14, 14},
        [](cairo_t* cr) { Slider(cr, 420, 28, Hex(0x2a2340), Hex(0x3d3360)); }}));
    index.AddSprite("ui/slider/fill", ui.Add({"sliderFill", 420, 28, {}, Border{14, 14, 14, 14},
        [](cairo_t* cr) { Slider(cr, 420, 28, Hex(0xffe27a), kGoldDeep); }}));
    index.AddSprite("ui/slider/handle", ui.Add({"sliderHandle", 60, 60, {}, {}, [](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_arc(cr, 30, 30, 25, 0, 2 * M_PI);
        SetVerticalGradient(cr, 5, 55, kWhite, Hex(0xc8c4e0));
        cairo_fill_preserve(cr);
        SetColor(cr, kInk);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 30, 30, 9, 0, 2 * M_PI);
        SetColor(cr, kGoldDeep);
        cairo_fill(cr);
    }}));
    index.AddSprite("ui/toggle/off", ui.Add({"toggleOff", 128, 68, {}, {},
        [](cairo_t* cr) { Toggle(cr, 128, 68, false); }}));
    index.AddSprite("ui/toggle/on", ui.Add({"toggleOn", 128, 68, {}, {},
        [](cairo_t* cr) { Toggle(cr, 128, 68, true); }}));
    // Each lane gets two sprites on the same sheet, so their names need different prefixes. They
    // share size and drawing, which lets the game swap one for the other without a shift.
    for (Lane lane : kLanes) {
        index.AddSprite(std::string("ui/lane/") + LaneName(lane), ui.Add({std::string("lane_") + LaneName(lane),
            200, 200, {}, {}, [lane](cairo_t* cr) { LaneButton(cr, lane, LaneColor(lane), 200); }}));
        // In neutral grey, for the game to tint with the note palette.
        index.AddSprite(std::string("tint/ui/lane/") + LaneName(lane), ui.Add({std::string("tint_lane_") + LaneName(lane),
            200, 200, {}, {}, [lane](cairo_t* cr) { LaneButton(cr, lane, kNeutralLane, 200); }}));
    }
    ui.Write(contentRoot);

    // The full-screen pictures bypass the sheets: each goes to its own file, and the reference
    // returned is indexed like any other.
    index.AddSprite("ui/loadingScreen", WritePicture(contentRoot, {"art/ui/loading.png", 1280, 720, {}, {},
        [](cairo_t* cr) { DrawLoadingScreen(cr, 1280, 720); }}));
    index.AddSprite("ui/deathScreen", WritePicture(contentRoot, {"art/ui/gameover.png", 1280, 720, {}, {},
        [](cairo_t* cr) { DrawDeathScreen(cr, 1280, 720); }}));
}

}  // namespace contentgen::art
