#include "Notes.h"

#include <cmath>
#include <string>
#include <vector>

#include "Arrow.h"
#include "Sheet.h"

namespace contentgen::art {

namespace {

constexpr double kArrowPx = 150;  // at the game's 0.56 scale this is about 0.84 units
constexpr int kNoteCellPx = 170;
// Leaves room around the largest receptor: the activated arrow starts at 1.1 times 150, or 165 px,
// and its glow has a radius of 110, exactly half of this cell.
constexpr int kReceptorCellPx = 220;
constexpr int kSplashCellPx = 300;
// A hold strip is 0.5 units wide like the sliced end; one body piece 44 px tall covers one step
// at the scale the note code gives it, so consecutive pieces meet without gaps.
constexpr int kHoldWidthPx = 50;
constexpr int kHoldBodyPx = 44;
constexpr int kHoldEndPx = 64;
// Must cover the rounded end of the strip, whose radius is half of kHoldWidthPx, 25 px. It serves
// as the bottom nine-slice border of the hold end, so the cap keeps its shape when the strip is
// stretched.
constexpr int kHoldCapPx = 30;

// Paints a soft disc that is at full alpha out to a fifth of the radius and fades to nothing at
// the rim. The middle stop at 0.55 lies at 0.64 of the radius, since offsets are measured between
// the two circles.
void Glow(cairo_t* cr, double cx, double cy, double radius, const Color& c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, radius * 0.2, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, c.r, c.g, c.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this one is released here.
    cairo_pattern_destroy(p);
}

void DrawSplash(cairo_t* cr, Lane lane, const Color& lc, int frame, int frames) {
    const double t = static_cast<double>(frame) / (frames - 1);  // 0 .. 1
    const double c = kSplashCellPx / 2.0;
    const double fade = 1.0 - 0.85 * std::pow(t, 1.5);

    Glow(cr, c, c, 80 + 60 * t, Lighter(lc, 0.3), 0.9 * fade);

    // Ring shock wave.
    cairo_arc(cr, c, c, 50 + 85 * t, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85 * fade);
    cairo_set_line_width(cr, 10 * (1 - t) + 2);
    cairo_stroke(cr);

    // Petals flung outwards, alternating long and short.
    const int petals = 8;
    for (int i = 0; i < petals; ++i) {
        const double angle = (i + 0.5) * 2 * M_PI / petals + LaneAngle(lane) * 0.25;
        const bool longOne = i % 2 == 0;
        const double dist = (longOne ? 50 : 38) + (longOne ? 80 : 60) * std::sqrt(t);
        const double len = (longOne ? 70 : 44) * (1 - 0.55 * t);
        const double wid = (longOne ? 30 : 20) * (1 - 0.45 * t);
        cairo_save(cr);
        cairo_translate(cr, c + std::cos(angle) * dist, c + std::sin(angle) * dist);
        cairo_rotate(cr, angle);
        cairo_new_path(cr);
        cairo_move_to(cr, len * 0.6, 0);
        cairo_curve_to(cr, 0, wid, -len * 0.4, wid * 0.4, -len * 0.4, 0);
        cairo_curve_to(cr, -len * 0.4, -wid * 0.4, 0, -wid, len * 0.6, 0);
        cairo_close_path(cr);
        Color fill = Lighter(lc, longOne ? 0.15 : 0.5);
        fill.a = fade;
        Color ink = kInk;
        ink.a = fade;
        FillOutlined(cr, fill, 4, ink);
        cairo_restore(cr);
    }

    // Sparkles: four-pointed stars between the petals.
    for (int i = 0; i < 4; ++i) {
        const double angle = i * M_PI / 2 + M_PI / 4 + t * 0.6;
        const double dist = 30 + 100 * t;
        const double r = 14 * (1 - t) + 3;
        const double x = c + std::cos(angle) * dist, y = c + std::sin(angle) * dist;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y - r);
        cairo_curve_to(cr, x, y, x, y, x + r, y);
        cairo_curve_to(cr, x, y, x, y, x, y + r);
        cairo_curve_to(cr, x, y, x, y, x - r, y);
        cairo_curve_to(cr, x, y, x, y, x, y - r);
        cairo_set_source_rgba(cr, 1, 1, 1, fade);
        cairo_fill(cr);
    }
}

// A vertical strip of the lane colour with ink edges and a soft highlight; rows are identical so
// the strip can be stretched or sliced vertically without seams.
void StripColumns(cairo_t* cr, const Color& lc, double y0, double y1) {
    const double w = kHoldWidthPx;
    cairo_rectangle(cr, 0, y0, w, y1 - y0);
    SetColor(cr, kInk);
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    const Color edge = Darker(lc, 0.1), mid = Lighter(lc, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 0.0, edge.r, edge.g, edge.b);
    cairo_pattern_add_color_stop_rgb(p, 0.42, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, edge.r, edge.g, edge.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 6, y0, w - 12, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void DrawHoldEnd(cairo_t* cr, const Color& lc) {
    const double w = kHoldWidthPx, h = kHoldEndPx;
    // The strip, then a rounded cap at the bottom: the hold's last moment.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h - w / 2);
    cairo_arc(cr, w / 2, h - w / 2, w / 2, 0, M_PI);
    cairo_close_path(cr);
    cairo_clip(cr);
    StripColumns(cr, lc, 0, h);
    cairo_restore(cr);
    // Inner cap edge so the rounded end reads clearly.
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h - w / 2, w / 2 - 3, 0, M_PI);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

}  // namespace

void WriteNoteArt(const std::filesystem::path& contentRoot, ArtIndex& index) {
    Sheet arrows("art/notes/arrows.png");
    Sheet splashes("art/notes/splashes.png");
    Sheet holds("art/notes/holds.png", 512);
    constexpr int kPressedFrames = 3;
    constexpr int kActivatedFrames = 4;
    constexpr int kSplashFrames = 6;

    // The painted arrows, then the same in a neutral grey for the game to tint ("tint/...").
    for (const bool tint : {false, true}) {
        const std::string pre = tint ? "tint/" : "";
        const std::string cellPre = tint ? "tint_" : "";
        for (Lane lane : kLanes) {
            const Color lc = tint ? kNeutralLane : LaneColor(lane);
            const std::string ln = LaneName(lane);
            index.AddSprite(pre + "note/" + ln, arrows.Add({cellPre + "note_" + ln, kNoteCellPx, kNoteCellPx, {}, {},
                [lane, lc](cairo_t* cr) {
                    DrawArrow(cr, lane, kNoteCellPx / 2.0, kNoteCellPx / 2.0, kArrowPx, ArrowLook::Note, lc);
                }}));

            const double rc = kReceptorCellPx / 2.0;
            index.AddFrames(pre + "receptor/" + ln + "/normal", {arrows.Add({cellPre + "receptor_" + ln + "_normal",
                kReceptorCellPx, kReceptorCellPx, {}, {}, [lane, rc, tint](cairo_t* cr) {
                    DrawArrow(cr, lane, rc, rc, kArrowPx, tint ? ArrowLook::LightReceptor : ArrowLook::Receptor);
                }})});

            std::vector<std::string> pressed;
            for (int i = 0; i < kPressedFrames; ++i) {
                const double scale = (i == 0) ? 0.92 : (i == 1 ? 0.87 : 0.89);
                pressed.push_back(arrows.Add({cellPre + "receptor_" + ln + "_pressed_" + std::to_string(i),
                    kReceptorCellPx, kReceptorCellPx, {}, {}, [lane, rc, scale, lc](cairo_t* cr) {
                        DrawArrow(cr, lane, rc, rc, kArrowPx * scale, ArrowLook::Pressed, lc);
                    }}));
            }
            index.AddFrames(pre + "receptor/" + ln + "/pressed", pressed);

            std::vector<std::string> activated;
            for (int i = 0; i < kActivatedFrames; ++i) {
                const double scale = 1.1 - 0.035 * i;
                const double glow = 1.0 - 0.18 * i;
                activated.push_back(arrows.Add({cellPre + "receptor_" + ln + "_activated_" + std::to_string(i),
                    kReceptorCellPx, kReceptorCellPx, {}, {}, [lane, rc, scale, glow, lc](cairo_t* cr) {
                        Glow(cr, rc, rc, rc, Lighter(lc, 0.5), 0.8 * glow);
                        DrawArrow(cr, lane, rc, rc, kArrowPx * scale, ArrowLook::Activated, lc);
                    }}));
            }
            index.AddFrames(pre + "receptor/" + ln + "/activated", activated);

            std::vector<std::string> splash;
            for (int i = 0; i < kSplashFrames; ++i) {
                splash.push_back(splashes.Add({cellPre + "splash_" + ln + "_" + std::to_string(i), kSplashCellPx,
                    kSplashCellPx, {}, {}, [lane, lc, i](cairo_t* cr) { DrawSplash(cr, lane, lc, i, kSplashFrames); }}));
            }
            index.AddFrames(pre + "hitEffect/" + ln, splash);

            // Hold pieces hang from their note time towards the head (pivot at the bottom edge), so
            // each piece fills exactly the step before its own time and the last one ends the hold.
            const Pivot holdPivot{0.5, 0.0};
            index.AddSprite(pre + "holdBody/" + ln, holds.Add({cellPre + "hold_body_" + ln, kHoldWidthPx, kHoldBodyPx,
                holdPivot, {}, [lc](cairo_t* cr) { StripColumns(cr, lc, 0, kHoldBodyPx); }}));
            index.AddSprite(pre + "holdEnd/" + ln, holds.Add({cellPre + "hold_end_" + ln, kHoldWidthPx, kHoldEndPx,
                holdPivot, Border{0, kHoldCapPx, 0, 4}, [lc](cairo_t* cr) { DrawHoldEnd(cr, lc); }}));
        }
    }
    arrows.Write(contentRoot);
    splashes.Write(contentRoot);
    holds.Write(contentRoot);
}

}  // namespace contentgen::art
