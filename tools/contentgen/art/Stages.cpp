/*
 * Paints the stage backgrounds, the looping stage props and the week backgrounds. ThemeFor maps a
 * background id to a theme, and DrawStage scales a fixed 1024 by 600 design to the target and
 * calls the painter for that theme, which layers its scene from back to front. A Scatter generator
 * seeded from a name hash is passed by reference through the helpers, so the order and number of
 * draws shape the picture. ListStages collects the ids to paint; the Write functions send the
 * results to files, and two of them also fill the art index.
 */
#include "Stages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <vector>

#include "Arrow.h"
#include "Canvas.h"
#include "Palette.h"
#include "Sheet.h"

namespace contentgen::art {

namespace {

// The scene painters work in these units whatever the output size; DrawStage does the scaling.
// Positions written as plain numbers in the painters rely on them too.
constexpr double kDesignW = 1024, kDesignH = 600;
constexpr double kFloorY = 430;  // the singers stand a little below this line

void FillRect(cairo_t* cr, double x, double y, double w, double h, const Color& c) {
    cairo_rectangle(cr, x, y, w, h);
    SetColor(cr, c);
    cairo_fill(cr);
}

// Stop offsets run from 0 at the rectangle's top to 1 at its bottom, and the alpha of the stop
// colours is kept. That lets the same helper paint solid skies as well as haze, shadows and neon
// halos.
void GradientRect(cairo_t* cr, double x, double y, double w, double h,
                  std::initializer_list<std::pair<double, Color>> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, c.a);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Fades evenly from the centre to nothing at radius r. The arc would be joined to a path left open
// by the caller, so call it with an empty path, as after a fill or a stroke.
void Glow(cairo_t* cr, double x, double y, double r, const Color& c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A star takes four values from the generator: x, y, radius and alpha. Changing the count
// therefore shifts whatever the same generator places afterwards.
void Stars(cairo_t* cr, Scatter& rng, int count, double maxY) {
    for (int i = 0; i < count; ++i) {
        const double x = rng.Range(0, kDesignW), y = rng.Range(0, maxY);
        const double r = rng.Range(0.6, 2.0);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 0.95, rng.Range(0.35, 0.95));
        cairo_fill(cr);
    }
}

void Moon(cairo_t* cr, double x, double y, double r, const Color& c) {
    Glow(cr, x, y, r * 3, c, 0.35);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColor(cr, c);
    cairo_fill(cr);
    // Two craters share one path and one fill. For the city's moon of radius 38 they are about 8.4
    // and 5.3 px in radius.
    cairo_arc(cr, x - r * 0.3, y - r * 0.2, r * 0.22, 0, 2 * M_PI);
    cairo_arc(cr, x + r * 0.35, y + r * 0.3, r * 0.14, 0, 2 * M_PI);
    SetColor(cr, Darker(c, 0.08));
    cairo_fill(cr);
}

// Darkens the edges so the singers in the middle stand out.
void Vignette(cairo_t* cr, double strength) {
    // The picture is untouched within 210 px of a point slightly below the middle and darkens out
    // to 768 px. That is beyond the corners, so the full strength is not reached inside the
    // picture.
    cairo_pattern_t* p = cairo_pattern_create_radial(kDesignW / 2, kDesignH * 0.55, kDesignH * 0.35,
                                                     kDesignW / 2, kDesignH * 0.55, kDesignW * 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0.05, strength);
    cairo_set_source(cr, p);
    // Paints the whole clip area, which DrawStage has limited to the design rectangle.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// Floor planks or tiles running away from the viewer towards a vanishing point.
void PerspectiveLines(cairo_t* cr, double top, const Color& c, int count, double spread) {
    SetColor(cr, c);
    cairo_set_line_width(cr, 2);
    for (int i = -count; i <= count; ++i) {
        // The lines are packed at the top and spread at the bottom, which gives the depth. With a
        // spread of 110, the first line right of the middle runs from x 550.5 to 688.
        cairo_move_to(cr, kDesignW / 2 + i * spread * 0.35, top);
        cairo_line_to(cr, kDesignW / 2 + i * spread * 1.6, kDesignH);
        cairo_stroke(cr);
    }
    for (int j = 1; j < 7; ++j) {
        const double t = j / 7.0;
        // Squaring t crowds the cross lines near the far edge: from a top of 430 the first lies at
        // about 433.5 and the sixth at about 555.
        const double y = top + (kDesignH - top) * t * t;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kDesignW, y);
        cairo_stroke(cr);
    }
}

// Draws a silhouette from top down to the floor line, with two random roof details and a grid of
// windows. The number of random values used depends on the size, since a window slot takes one
// value whether it is lit or not.
void Building(cairo_t* cr, Scatter& rng, double x, double w, double top, const Color& body,
              const Color& window, double litChance) {
    FillRect(cr, x, top, w, kFloorY - top, body);
    // Rooftop details.
    if (rng.Unit() < 0.4) FillRect(cr, x + w * 0.3, top - 14, w * 0.2, 14, body);
    if (rng.Unit() < 0.3) {
        cairo_move_to(cr, x + w * 0.7, top);
        cairo_line_to(cr, x + w * 0.7, top - 30);
        SetColor(cr, body);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    for (double wy = top + 12; wy < kFloorY - 16; wy += 20) {
        // Windows are 7 px wide on a 14 px pitch, and the limit keeps the last one at least 3 px
        // away from the right wall.
        for (double wx = x + 7; wx < x + w - 10; wx += 14) {
            if (rng.Unit() < litChance) FillRect(cr, wx, wy, 7, 10, window);
        }
    }
}

// Builds the view from back to front: sky, far buildings, haze, near buildings, then the roof in
// front. The haze must come between the two rows, as it is what pushes the far one back.
void DrawCity(cairo_t* cr, Scatter& rng) {
    GradientRect(cr, 0, 0, kDesignW, kFloorY, {{0, Hex(0x0b0a2a)}, {0.55, Hex(0x34205e)}, {1, Hex(0x9a4470)}});
    Stars(cr, rng, 90, 260);
    Moon(cr, 820, 110, 38, Hex(0xfff2d0));
    for (double x = -20; x < kDesignW; x += rng.Range(40, 80)) {
        const double w = rng.Range(40, 90);
        Building(cr, rng, x, w, rng.Range(180, 300), Hex(0x2c2256), Hex(0x8a78c8, 0.45), 0.25);
    }
    // Haze between the two rows of buildings.
    GradientRect(cr, 0, 250, kDesignW, 180, {{0, Hex(0xc05a8a, 0)}, {1, Hex(0xc05a8a, 0.25)}});
    for (double x = -30; x < kDesignW; x += rng.Range(70, 120)) {
        const double w = rng.Range(70, 120);
        Building(cr, rng, x, w, rng.Range(230, 340), Hex(0x17122e), Hex(0xffd47a, 0.85), 0.35);
    }
    // A water tower on the left roof.
    FillRect(cr, 70, 300, 6, 80, Hex(0x0e0b1e));
    FillRect(cr, 124, 300, 6, 80, Hex(0x0e0b1e));
    cairo_new_path(cr);
    RoundedRect(cr, 60, 240, 80, 64, 10);
    SetColor(cr, Hex(0x0e0b1e));
    cairo_fill(cr);
    // The rooftop the duel is on.
    GradientRect(cr, 0, kFloorY, kDesignW, kDesignH - kFloorY, {{0, Hex(0x3a3050)}, {1, Hex(0x14101f)}});
    PerspectiveLines(cr, kFloorY, Hex(0x000000, 0.18), 8, 110);
    FillRect(cr, 0, kFloorY - 4, kDesignW, 8, Hex(0x564a72));
    // Railing.
    for (double x = 10; x < kDesignW; x += 46) FillRect(cr, x, kFloorY - 44, 5, 44, Hex(0x0c0918));
    // The rail spans y 382 to 388 and the posts start at 386, so they overlap by 2 px and no gap
    // shows.
    FillRect(cr, 0, kFloorY - 48, kDesignW, 6, Hex(0x0c0918));
    // Puddles of neon light on the floor.
    Glow(cr, 260, 520, 120, Hex(0xff4fa3), 0.12);
    Glow(cr, 780, 540, 140, Hex(0x18c8f5), 0.1);
}

void DrawClub(cairo_t* cr, Scatter& rng) {
    GradientRect(cr, 0, 0, kDesignW, kFloorY, {{0, Hex(0x12081f)}, {1, Hex(0x2d1040)}});
    // Wall panels.
    for (double x = 0; x < kDesignW; x += 64) FillRect(cr, x, 0, 2, kFloorY, Hex(0x000000, 0.25));
    // Neon strips.
    const Color neon[2] = {Hex(0xff3fb4), Hex(0x2ee6ff)};
    for (int i = 0; i < 2; ++i) {
        const double y = 150 + i * 120;
        // The halo is 36 px high with its peak in the middle, so the 6 px tube painted next sits
        // on its brightest line.
        GradientRect(cr, 0, y - 18, kDesignW, 36, {{0, WithAlpha(neon[i], 0)}, {0.5, WithAlpha(neon[i], 0.35)}, {1, WithAlpha(neon[i], 0)}});
        FillRect(cr, 0, y - 3, kDesignW, 6, Lighter(neon[i], 0.4));
    }
    // Light beams from the ceiling.
    for (int i = 0; i < 5; ++i) {
        const double x = 120 + i * 195;
        // Moves the foot of the beam to either side while its source stays fixed, so the beams
        // cross at random angles.
        const double spread = rng.Range(-200, 200);
        const Color c = LaneColor(kLanes[i % 4]);
        cairo_move_to(cr, x - 10, 0);
        cairo_line_to(cr, x + 10, 0);
        cairo_line_to(cr, x + spread + 90, kFloorY + 60);
        // The beam runs 60 px past the floor line, but the floor is painted later and covers that
        // part, which leaves a clean edge at the wall's foot.
        cairo_line_to(cr, x + spread - 90, kFloorY + 60);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kFloorY + 60);
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Disco ball.
    cairo_move_to(cr, 512, 0);
    cairo_line_to(cr, 512, 40);
    SetColor(cr, Hex(0x888899));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Glow(cr, 512, 80, 110, Hex(0xffffff), 0.25);
    cairo_arc(cr, 512, 80, 40, 0, 2 * M_PI);
    SetVerticalGradient(cr, 40, 120, Hex(0xf0f0ff), Hex(0x6a6a88));
    cairo_fill(cr);
    cairo_save(cr);
    // Clips to the ball so that the square mirror tiles at its rim are cut to the circle. The
    // restore below lifts the clip again before the speakers are drawn.
    cairo_arc(cr, 512, 80, 40, 0, 2 * M_PI);
    cairo_clip(cr);
    for (double y = 40; y < 120; y += 10)
        for (double x = 472; x < 552; x += 10)
            if (rng.Unit() < 0.35) FillRect(cr, x + 1, y + 1, 8, 8, Hex(0xffffff, rng.Range(0.3, 0.9)));
    cairo_restore(cr);
    // Speaker stacks.
    for (double x : {40.0, 834.0}) {
        for (int k = 0; k < 2; ++k) {
            // Boxes are 96 px high on a 100 px pitch, which leaves a 4 px gap between the two of a
            // stack. The stacks stand 40 px from either edge: 834 + 150 is 984.
            const double y = 230 + k * 100;
            cairo_new_path(cr);
            RoundedRect(cr, x, y, 150, 96, 8);
            FillOutlined(cr, Hex(0x1c1a26), 4, Hex(0x05040a));
            cairo_arc(cr, x + 75, y + 48, 34, 0, 2 * M_PI);
            SetColor(cr, Hex(0x0b0a12));
            cairo_fill(cr);
            cairo_arc(cr, x + 75, y + 48, 12, 0, 2 * M_PI);
            SetColor(cr, Hex(0x3a3848));
            cairo_fill(cr);
        }
    }
    // Glowing dance floor.
    GradientRect(cr, 0, kFloorY, kDesignW, kDesignH - kFloorY, {{0, Hex(0x1a0d2a)}, {1, Hex(0x0a0512)}});
    for (int row = 0; row < 5; ++row) {
        const double t0 = row / 5.0, t1 = (row + 1) / 5.0;
        // Rows grow towards the viewer by the same squaring as in PerspectiveLines: the first is
        // about 7 px deep, the last about 61.
        const double y0 = kFloorY + (kDesignH - kFloorY) * t0 * t0, y1 = kFloorY + (kDesignH - kFloorY) * t1 * t1;
        for (int col = -8; col < 8; ++col) {
            // Roughly 45 percent of the tiles light up. Dark tiles are skipped before a colour is
            // drawn, so they use one random value and lit ones two.
            if (rng.Unit() > 0.45) continue;
            // Tile widths at the row's far and near edge. The near width of one row equals the far
            // width of the next, so the columns run on without steps.
            const double w0 = 40 + 120 * t0, w1 = 40 + 120 * t1;
            cairo_move_to(cr, kDesignW / 2 + col * w0, y0);
            cairo_line_to(cr, kDesignW / 2 + (col + 1) * w0, y0);
            cairo_line_to(cr, kDesignW / 2 + (col + 1) * w1, y1);
            cairo_line_to(cr, kDesignW / 2 + col * w1, y1);
            cairo_close_path(cr);
            SetColor(cr, WithAlpha(LaneColor(kLanes[rng.Next() % 4]), 0.28));
            cairo_fill(cr);
        }
    }
    PerspectiveLines(cr, kFloorY, Hex(0x000000, 0.35), 10, 90);
}

// Plants a row of three-tiered pines whose feet stand on baseY. Passing a snow colour adds a white
// tip to the trees, and a null pointer leaves them bare. The spacing varies between 0.6 and 1
// times step.
void PineRow(cairo_t* cr, Scatter& rng, double baseY, double minH, double maxH, const Color& c,
             double step, const Color* snow = nullptr) {
    for (double x = -40; x < kDesignW + 40; x += rng.Range(step * 0.6, step)) {
        const double h = rng.Range(minH, maxH), w = h * 0.42;
        cairo_move_to(cr, x, baseY - h);
        for (int tier = 0; tier < 3; ++tier) {
            const double ty = baseY - h + h * (tier + 1) / 3.0;
            // The tiers widen downwards and the next point tucks back in and up. For a tree 200 px
            // high, w is 84 and the half-widths are 42, 63 and 84 px.
            cairo_line_to(cr, x + w * (0.5 + tier * 0.25), ty);
            cairo_line_to(cr, x + w * (0.32 + tier * 0.25), ty - h * 0.06);
        }
        cairo_line_to(cr, x + w * 0.1, baseY + 4);
        cairo_line_to(cr, x - w * 0.1, baseY + 4);
        // Goes back up the left side with the tiers and the two points of a tier in reverse order,
        // so the outline stays a single loop that does not cross itself.
        for (int tier = 2; tier >= 0; --tier) {
            const double ty = baseY - h + h * (tier + 1) / 3.0;
            cairo_line_to(cr, x - w * (0.32 + tier * 0.25), ty - h * 0.06);
            cairo_line_to(cr, x - w * (0.5 + tier * 0.25), ty);
        }
        cairo_close_path(cr);
        SetColor(cr, c);
        cairo_fill(cr);
        if (snow) {
            cairo_move_to(cr, x, baseY - h);
            // The cap takes the top 22 percent of the height. The tree is about 0.33 w wide there
            // on either side, so a cap of 0.3 w stays inside the outline.
            cairo_line_to(cr, x + w * 0.3, baseY - h * 0.78);
            cairo_line_to(cr, x - w * 0.3, baseY - h * 0.78);
            cairo_close_path(cr);
            SetColor(cr, *snow);
            cairo_fill(cr);
        }
    }
}

// Peaks in the middle and fades to nothing at both ends, so the band has no hard edge against the
// trees.
void Fog(cairo_t* cr, double y, double h, const Color& c, double alpha) {
    GradientRect(cr, 0, y, kDesignW, h, {{0, WithAlpha(c, 0)}, {0.5, WithAlpha(c, alpha)}, {1, WithAlpha(c, 0)}});
}

void DrawForest(cairo_t* cr, Scatter& rng) {
    GradientRect(cr, 0, 0, kDesignW, kFloorY, {{0, Hex(0x1b2550)}, {0.55, Hex(0x6e5490)}, {1, Hex(0xf2a36e)}});
    Stars(cr, rng, 40, 160);
    Moon(cr, 250, 120, 30, Hex(0xfff0d8));
    PineRow(cr, rng, 360, 110, 170, Hex(0x4a4a80), 40);
    Fog(cr, 300, 100, Hex(0xf0c0d0), 0.3);
    PineRow(cr, rng, 400, 150, 230, Hex(0x2b3060), 55);
    Fog(cr, 340, 110, Hex(0xc0a0d0), 0.3);
    // The front row is spaced 78 to 130 px apart, far wider than the rows behind it, so that they
    // remain visible between the large trees.
    PineRow(cr, rng, kFloorY + 10, 170, 260, Hex(0x151a36), 130);
    // Mossy clearing.
    GradientRect(cr, 0, kFloorY, kDesignW, kDesignH - kFloorY, {{0, Hex(0x36573e)}, {1, Hex(0x152418)}});
    for (int i = 0; i < 120; ++i) {
        const double x = rng.Range(0, kDesignW), y = rng.Range(kFloorY + 5, kDesignH);
        // Tufts grow with nearness, from about 4.3 px at the back of the clearing to 14.2 px at
        // the bottom edge.
        const double s = 4 + (y - kFloorY) * 0.06;
        cairo_move_to(cr, x - s, y);
        cairo_line_to(cr, x, y - s * 2.2);
        cairo_line_to(cr, x + s, y);
        cairo_close_path(cr);
        SetColor(cr, Hex(0x1f3a26, 0.8));
        cairo_fill(cr);
    }
    // A fallen log on the left, a stump on the right.
    cairo_new_path(cr);
    RoundedRect(cr, 40, 470, 210, 46, 22);
    FillOutlined(cr, Hex(0x5a3a28), 4, Hex(0x24160e));
    // The cut face of the log: its centre at y 493 is the middle of the 46 px high trunk that
    // starts at 470.
    cairo_arc(cr, 228, 493, 20, 0, 2 * M_PI);
    FillOutlined(cr, Hex(0xc89a6a), 3, Hex(0x24160e));
    cairo_new_path(cr);
    RoundedRect(cr, 860, 440, 90, 70, 10);
    FillOutlined(cr, Hex(0x4a3022), 4, Hex(0x24160e));
    // Fireflies.
    for (int i = 0; i < 26; ++i)
        Glow(cr, rng.Range(0, kDesignW), rng.Range(260, 520), rng.Range(6, 14), Hex(0xfff27a), 0.8);
}

void DrawConcert(cairo_t* cr, Scatter& rng) {
    GradientRect(cr, 0, 0, kDesignW, kFloorY, {{0, Hex(0x0c0814)}, {1, Hex(0x221630)}});
    // Big screen at the back with the lane arrows on it.
    cairo_new_path(cr);
    RoundedRect(cr, 292, 110, 440, 230, 14);
    SetVerticalGradient(cr, 110, 340, Hex(0x2a3a8a), Hex(0x5a2a7a));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x05030a));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    // The wave is drawn into a group so that it can be laid over the screen at 60 percent as one
    // layer.
    cairo_push_group(cr);
    // A sound-wave on the big screen (no arrows: those belong to the notes).
    cairo_move_to(cr, 312, 225);
    for (double x = 312; x <= 712; x += 4) {
        // The envelope is zero at x 312 and 712, so the wave starts and ends on the middle line.
        // Its height is at most 70 px, which keeps it between y 155 and 295 and inside the screen.
        const double env = std::sin((x - 312) / 400 * M_PI);
        cairo_line_to(cr, x, 225 + env * 70 * std::sin(x * 0.09) * std::cos(x * 0.023));
    }
    SetColor(cr, Hex(0x9fe8ff));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.6);
    // Truss.
    FillRect(cr, 0, 30, kDesignW, 8, Hex(0x5a5a6a));
    FillRect(cr, 0, 64, kDesignW, 8, Hex(0x5a5a6a));
    cairo_set_line_width(cr, 4);
    SetColor(cr, Hex(0x4a4a58));
    // The zigzag is collected in one path and stroked once after the loop.
    for (double x = 0; x < kDesignW; x += 34) {
        cairo_move_to(cr, x, 38);
        cairo_line_to(cr, x + 17, 64);
        cairo_line_to(cr, x + 34, 38);
    }
    cairo_stroke(cr);
    // Spotlight beams.
    const Color beams[3] = {Hex(0xfff0b0), Hex(0xff6ab0), Hex(0x7ad8ff)};
    for (int i = 0; i < 6; ++i) {
        const double x = 90 + i * 170;
        // The lamps hang from x 90 to 940, but the beams aim at points 70 px apart around the
        // middle, so they converge on the centre of the stage.
        const double target = 512 + (i - 2.5) * 70 + rng.Range(-30, 30);
        const Color c = beams[i % 3];
        cairo_move_to(cr, x - 8, 76);
        cairo_line_to(cr, x + 8, 76);
        cairo_line_to(cr, target + 70, kFloorY + 40);
        cairo_line_to(cr, target - 70, kFloorY + 40);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 76, 0, kFloorY + 40);
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.4);
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0.04);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_new_path(cr);
        // The lamp housing is painted after the beam and hides its upper end, which starts at y
        // 76, inside the box.
        RoundedRect(cr, x - 14, 70, 28, 20, 5);
        SetColor(cr, Hex(0x1a1a22));
        cairo_fill(cr);
        Glow(cr, x, 88, 18, c, 0.9);
    }
    // Curtains at both sides.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? 0 : kDesignW - 170;
        for (int fold = 0; fold < 6; ++fold) {
            const double fx = x0 + fold * 28;
            cairo_pattern_t* p = cairo_pattern_create_linear(fx, 0, fx + 28, 0);
            cairo_pattern_add_color_stop_rgb(p, 0, 0.35, 0.04, 0.1);
            cairo_pattern_add_color_stop_rgb(p, 0.5, 0.75, 0.12, 0.2);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.04, 0.1);
            // A fold is 29 px wide on a 28 px pitch, so neighbours overlap by 1 px and no seam
            // shows. Both ends of the gradient have the same colour, which makes the overlap
            // invisible.
            cairo_rectangle(cr, fx, 0, 29, kFloorY);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    }
    GradientRect(cr, 0, 0, kDesignW, 28, {{0, Hex(0x5a0a1a)}, {1, Hex(0x8a1a2a)}});
    // Wooden stage.
    GradientRect(cr, 0, kFloorY, kDesignW, kDesignH - kFloorY, {{0, Hex(0x7a4a2a)}, {1, Hex(0x2a160c)}});
    PerspectiveLines(cr, kFloorY, Hex(0x000000, 0.25), 12, 70);
    FillRect(cr, 0, kFloorY - 3, kDesignW, 6, Hex(0xa06a3a));
    for (double x = 20; x < kDesignW; x += 60) Glow(cr, x, kDesignH - 14, 16, Hex(0xffd36b), 0.7);
    Glow(cr, 512, 480, 300, Hex(0xfff0b0), 0.12);
}

// Draws a trunk that tapers from 18 to 8 px and seven fronds around its top. A positive lean moves
// the crown to the right of the foot and a negative one to the left; the right-hand palm in
// DrawBeach uses -70 to lean into the picture.
void Palm(cairo_t* cr, double x, double baseY, double h, double lean, const Color& c) {
    cairo_move_to(cr, x - 8, baseY);
    cairo_curve_to(cr, x - 6 + lean * 0.3, baseY - h * 0.5, x + lean * 0.8, baseY - h * 0.8, x + lean, baseY - h);
    cairo_line_to(cr, x + lean + 8, baseY - h + 4);
    cairo_curve_to(cr, x + lean * 0.8 + 8, baseY - h * 0.8, x + 8 + lean * 0.3, baseY - h * 0.5, x + 10, baseY);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
    const double tx = x + lean + 4, ty = baseY - h;
    for (int i = 0; i < 7; ++i) {
        // The fronds fan out in steps of 30 degrees from the left over the top to the right.
        const double a = -M_PI + i * M_PI / 6;
        const double len = 80;
        // The added 30 px makes the fronds droop: the outer two end 30 px below the crown, while
        // the middle one ends 10 px above it.
        const double ex = tx + std::cos(a) * len, ey = ty + std::sin(a) * len * 0.5 + 30;
        cairo_move_to(cr, tx, ty);
        cairo_curve_to(cr, tx + std::cos(a) * len * 0.5, ty - 20, ex, ey - 30, ex, ey);
        cairo_curve_to(cr, ex - std::cos(a) * 10, ey - 30, tx + std::cos(a) * len * 0.4, ty - 6, tx, ty + 4);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void DrawBeach(cairo_t* cr, Scatter& rng) {
    const double horizon = 330;
    GradientRect(cr, 0, 0, kDesignW, horizon, {{0, Hex(0x2b1b5a)}, {0.55, Hex(0xd65a82)}, {1, Hex(0xffb35c)}});
    // The sun, sliced by the haze.
    Glow(cr, 560, horizon, 260, Hex(0xffd27a), 0.4);
    cairo_save(cr);
    // Clips at the horizon, so only the upper half of the sun shows and the haze stripes cannot
    // spill into the sea.
    cairo_rectangle(cr, 0, 0, kDesignW, horizon);
    cairo_clip(cr);
    cairo_arc(cr, 560, horizon, 90, 0, 2 * M_PI);
    SetVerticalGradient(cr, horizon - 90, horizon, Hex(0xfff3a0), Hex(0xff7a4a));
    cairo_fill(cr);
    // The stripes get thicker towards the horizon, from 3 to 5.4 px, and at 200 px they are wider
    // than the sun's 180 px, so they cut right through it.
    for (int i = 0; i < 5; ++i) FillRect(cr, 460, horizon - 40 + i * 9, 200, 3 + i * 0.6, Hex(0xe8708a, 0.8));
    cairo_restore(cr);
    // Sea with glittering reflections.
    GradientRect(cr, 0, horizon, kDesignW, kFloorY - horizon, {{0, Hex(0x6a4a9a)}, {1, Hex(0x1e2256)}});
    for (int i = 0; i < 40; ++i) {
        const double y = rng.Range(horizon + 4, kFloorY - 10);
        // Glints widen towards the viewer: the factor is about 1.07 near the horizon and 2.5 at y
        // 420.
        const double w = rng.Range(20, 80) * (1 + (y - horizon) / 60);
        // The sideways scatter grows with the distance below the horizon, from about 9 to 198 px,
        // which forms a cone of light under the sun at x 560.
        const double x = 560 + rng.Range(-1, 1) * (y - horizon) * 2.2;
        FillRect(cr, x - w / 2, y, w, 2.5, Hex(0xffd27a, rng.Range(0.3, 0.7)));
    }
    // Palms in silhouette.
    Palm(cr, 70, kFloorY + 10, 330, 60, Hex(0x1a1030));
    Palm(cr, 180, kFloorY + 10, 250, 30, Hex(0x241540));
    Palm(cr, 950, kFloorY + 10, 320, -70, Hex(0x1a1030));
    // Boardwalk.
    GradientRect(cr, 0, kFloorY, kDesignW, kDesignH - kFloorY, {{0, Hex(0x8a5a3a)}, {1, Hex(0x3a2014)}});
    PerspectiveLines(cr, kFloorY, Hex(0x2a160c, 0.4), 14, 60);
    FillRect(cr, 0, kFloorY - 3, kDesignW, 6, Hex(0xb07a4a));
    Glow(cr, 560, 470, 280, Hex(0xffb35c), 0.15);
}

void DrawSnow(cairo_t* cr, Scatter& rng) {
    GradientRect(cr, 0, 0, kDesignW, kFloorY, {{0, Hex(0x0b1634)}, {0.7, Hex(0x2e4a7e)}, {1, Hex(0x6a88b8)}});
    Stars(cr, rng, 80, 220);
    // Aurora ribbons.
    for (int band = 0; band < 2; ++band) {
        cairo_new_path(cr);
        const double base = 80 + band * 50;
        cairo_move_to(cr, 0, base);
        // The upper edge goes left to right and the lower edge returns right to left, 70 px
        // further down on the same wave, so the ribbon keeps its height. The step of 32 divides
        // 1024 exactly, so both loops reach the picture's sides.
        for (double x = 0; x <= kDesignW; x += 32) cairo_line_to(cr, x, base + 30 * std::sin(x / 140 + band));
        for (double x = kDesignW; x >= 0; x -= 32) cairo_line_to(cr, x, base + 70 + 30 * std::sin(x / 140 + band));
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, base - 30, 0, base + 100);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.3, 1.0, 0.7, 0.0);
        // The second ribbon is fainter, 0.20 against 0.28.
        cairo_pattern_add_color_stop_rgba(p, 0.5, 0.3, 1.0, 0.7, 0.28 - band * 0.08);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.4, 0.5, 1.0, 0.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Snowy hills.
    const Color hills[3] = {Hex(0x8aa4cc), Hex(0xb4c8e4), Hex(0xdae6f4)};
    for (int i = 0; i < 3; ++i) {
        // Hill lines lie at 320, 360 and 400 and swing by 26 px, so even the lowest dip, at 426,
        // stays above the floor line where the shape is closed.
        const double base = 320 + i * 40;
        cairo_move_to(cr, 0, kFloorY);
        for (double x = 0; x <= kDesignW; x += 16)
            cairo_line_to(cr, x, base + 26 * std::sin(x / (120 + i * 40) + i * 2));
        cairo_line_to(cr, kDesignW, kFloorY);
        cairo_close_path(cr);
        SetColor(cr, hills[i]);
        cairo_fill(cr);
        const Color snow = Hex(0xf4f8ff);
        // Trees follow their own hill and precede the next one, so a nearer hill can cover their
        // feet. Row by row they get taller, from 50 to 90 px up to 110 to 170 px, and stand closer
        // together.
        PineRow(cr, rng, base + 20 + i * 4, 50 + i * 30, 90 + i * 40, Darker(Hex(0x1a3a4a), 0.1 * (2 - i)), 140 - i * 20, &snow);
    }
    // String lights across the top.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 30);
    cairo_curve_to(cr, 300, 110, 700, 110, kDesignW, 30);
    SetColor(cr, Hex(0x10182a));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 1; i < 16; ++i) {
        const double t = i / 16.0;
        const double x = kDesignW * t;
        // Follows the height of the wire's curve: control points 80 px lower than the ends give 30
        // + 240 t (1 - t), which is 90 at the middle. Changing the curve above means changing this
        // formula with it.
        const double y = 30 + 240 * t * (1 - t) * 1.0 - 0;
        Glow(cr, x, y + 8, 14, LaneColor(kLanes[i % 4]), 0.9);
    }
    GradientRect(cr, 0, kFloorY, kDesignW, kDesignH - kFloorY, {{0, Hex(0xe8f0fa)}, {1, Hex(0x9ab0d0)}});
    // The flakes come last and cover the whole picture, ground included, so that snow falls in
    // front of the hills and trees.
    for (int i = 0; i < 160; ++i) {
        cairo_arc(cr, rng.Range(0, kDesignW), rng.Range(0, kDesignH), rng.Range(1, 3), 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, rng.Range(0.4, 0.9));
        cairo_fill(cr);
    }
}


// Draws a post at x with an arm curving to the right, so the lamp head and its light are centred
// 50 px further on. The cone widens from 12 px at the head to 160 px at its foot.
void StreetLamp(cairo_t* cr, double x, double topY, const Color& light) {
    cairo_move_to(cr, x, kFloorY + 6);
    cairo_line_to(cr, x, topY);
    cairo_curve_to(cr, x, topY - 30, x + 40, topY - 30, x + 50, topY - 10);
    SetColor(cr, Hex(0x141218));
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    cairo_move_to(cr, x + 38, topY - 10);
    cairo_line_to(cr, x + 62, topY - 10);
    cairo_line_to(cr, x + 56, topY);
    cairo_line_to(cr, x + 44, topY);
    cairo_close_path(cr);
    SetColor(cr, Hex(0x141218));
    cairo_fill(cr);
    cairo_move_to(cr, x + 44, topY);
    cairo_line_to(cr, x + 56, topY);
    cairo_line_to(cr, x + 130, kFloorY + 40);
    cairo_line_to(cr, x - 30, kFloorY + 40);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, topY, 0, kFloorY + 40);
    cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, light.r, light.g, light.b, 0.03);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Glow(cr, x + 50, topY + 2, 40, light, 0.9);
    Glow(cr, x + 50, kFloorY + 60, 110, light, 0.18);
}

void DrawStreet(cairo_t* cr, Scatter& rng) {
    GradientRect(cr, 0, 0, kDesignW, kFloorY, {{0, Hex(0x161228)}, {0.6, Hex(0x3a2440)}, {1, Hex(0xb0584a)}});
    for (double x = -20; x < kDesignW; x += rng.Range(50, 90))
        Building(cr, rng, x, rng.Range(50, 90), rng.Range(150, 260), Hex(0x2a1c34), Hex(0xffb46a, 0.6), 0.25);
    // Brick wall between the pillars, sprayed with lane arrows.
    const double wallTop = 210;
    // The wall hides the houses below y 210, so just their upper parts show above it.
    FillRect(cr, 0, wallTop, kDesignW, kFloorY - wallTop, Hex(0x6a2e2a));
    SetColor(cr, Hex(0x3a1614, 0.8));
    cairo_set_line_width(cr, 2);
    for (double y = wallTop; y < kFloorY; y += 18) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kDesignW, y);
        cairo_stroke(cr);
        // Odd rows are shifted by 22 px, half a brick, which gives the usual staggered bond.
        const double shift = (static_cast<int>((y - wallTop) / 18) % 2) * 22;
        for (double x = shift; x < kDesignW; x += 44) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y + 18);
            cairo_stroke(cr);
        }
    }
    // Laid over the finished bricks to darken the wall towards the top, where the flyover hangs
    // above it.
    GradientRect(cr, 0, wallTop, kDesignW, kFloorY - wallTop, {{0, Hex(0x000000, 0.45)}, {1, Hex(0x000000, 0.05)}});
    // Graffiti: fat bubble stars and zigzag tags, kept muted so nothing on the wall reads as
    // a note.
    cairo_push_group(cr);
    for (int i = 0; i < 6; ++i) {
        const double x = 250 + i * 100 + rng.Range(-20, 20), y = rng.Range(280, 380);
        const double r = rng.Range(24, 40);
        cairo_new_path(cr);
        for (int k = 0; k < 10; ++k) {
            // Ten corners lie 36 degrees apart, beginning at the top. Up to 0.1 radian of jitter
            // makes the star look hand-sprayed, and alternating radii of r and r / 2 give it five
            // points.
            const double a = -M_PI / 2 + k * M_PI / 5 + rng.Range(-0.1, 0.1);
            const double rr = k % 2 == 0 ? r : r * 0.5;
            if (k == 0) cairo_move_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
            else cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
        }
        cairo_close_path(cr);
        FillOutlined(cr, Mix(LaneColor(kLanes[rng.Next() % 4]), Hex(0x6a2e2a), 0.45), 5, Hex(0x1a0a0a));
        cairo_new_path(cr);
        cairo_move_to(cr, x - 40, y + 44);
        for (int k = 1; k <= 6; ++k) cairo_line_to(cr, x - 40 + k * 14, y + 44 + (k % 2 ? -14 : 0));
        SetColor(cr, Mix(kWhite, Hex(0x6a2e2a), 0.4));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    cairo_pop_group_to_source(cr);
    // Fading the whole group at once lets the wall show through without overlapping stars showing
    // through one another.
    cairo_paint_with_alpha(cr, 0.7);
    // The flyover: a concrete deck overhead on two fat pillars.
    for (double x : {120.0, 830.0}) {
        cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + 80, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.2, 0.25);
        cairo_pattern_add_color_stop_rgb(p, 0.4, 0.42, 0.42, 0.48);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.16, 0.16, 0.2);
        cairo_rectangle(cr, x, 100, 80, kFloorY - 100);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        FillRect(cr, x + 6, 300, 68, 10, Hex(0xf2c230, 0.8));
        FillRect(cr, x + 6, 316, 68, 10, Hex(0x1a1a1a, 0.8));
    }
    // The deck reaches down to y 110 and the pillars start at 100, so their tops disappear behind
    // it. The band of shadow below it is painted over the pillars and the wall alike.
    GradientRect(cr, 0, 30, kDesignW, 80, {{0, Hex(0x5a5a66)}, {1, Hex(0x2e2e38)}});
    GradientRect(cr, 0, 110, kDesignW, 40, {{0, Hex(0x000000, 0.55)}, {1, Hex(0x000000, 0)}});
    FillRect(cr, 0, 24, kDesignW, 8, Hex(0x7a7a86));
    // A hanging road sign.
    cairo_new_path(cr);
    RoundedRect(cr, 440, 108, 150, 72, 8);
    FillOutlined(cr, Hex(0x1f6a44), 4, Hex(0xc8d8c8));
    for (int line = 0; line < 3; ++line)
        FillRect(cr, 458, 122 + line * 16, line == 2 ? 70 : 114, 7, Hex(0xd8e8d8, 0.8));
    // The lamps come before the pavement, which therefore covers the foot of the posts and the
    // lower end of the light cones.
    StreetLamp(cr, 330, 190, Hex(0xffc46a));
    StreetLamp(cr, 690, 190, Hex(0xffc46a));
    // Pavement and road.
    GradientRect(cr, 0, kFloorY, kDesignW, 26, {{0, Hex(0x6a6470)}, {1, Hex(0x4a4450)}});
    GradientRect(cr, 0, kFloorY + 26, kDesignW, kDesignH - kFloorY - 26, {{0, Hex(0x2c2a32)}, {1, Hex(0x111016)}});
    for (double x = 20; x < kDesignW; x += 120) FillRect(cr, x, 540, 64, 8, Hex(0xf2c230, 0.8));
    Glow(cr, 300, 560, 90, Hex(0xff4fa3), 0.12);
}

// Places everything by fixed numbers and leaves the generator unused, so the hall looks the same
// for different seeds. The parameter keeps the signature in line with the other scene painters.
void DrawHall(cairo_t* cr, Scatter& rng) {
    (void)rng;
    GradientRect(cr, 0, 0, kDesignW, kFloorY, {{0, Hex(0x1c1220)}, {1, Hex(0x2e1e22)}});
    // Tall arched windows with moonlight.
    for (int i = 0; i < 4; ++i) {
        const double x = 120 + i * 220, w = 120, top = 80;
        cairo_new_path(cr);
        cairo_move_to(cr, x, kFloorY - 60);
        cairo_line_to(cr, x, top + w / 2);
        // With y pointing down, the arc from pi to 2 pi passes over the top and joins the left
        // side to the right one. Its radius is half of the window's width, 60 px.
        cairo_arc(cr, x + w / 2, top + w / 2, w / 2, M_PI, 2 * M_PI);
        cairo_line_to(cr, x + w, kFloorY - 60);
        cairo_close_path(cr);
        SetVerticalGradient(cr, top, kFloorY - 60, Hex(0x8ab0ff), Hex(0x2a3a7a));
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0x120a10));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, x + w / 2, top);
        cairo_line_to(cr, x + w / 2, kFloorY - 60);
        // Crossbars at y 170, 240 and 310. They join the centre bar in one path and reuse the dark
        // colour of the frame.
        for (double y = top + 90; y < kFloorY - 60; y += 70) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + w, y);
        }
        cairo_stroke(cr);
        // The window's light falling across the floor.
        cairo_move_to(cr, x, kFloorY - 60);
        cairo_line_to(cr, x + w, kFloorY - 60);
        cairo_line_to(cr, x + w + 120, kDesignH);
        cairo_line_to(cr, x + 60, kDesignH);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.55, 0.7, 1.0, 0.08);
        cairo_fill(cr);
    }
    // Stone pillars between the windows.
    for (int i = 0; i < 5; ++i) {
        // Pillars stand at 60, 280, 500, 720 and 940. The inner ones fall in the 100 px gaps
        // between windows, and even their 64 px wide caps fit there.
        const double x = 60 + i * 220;
        cairo_pattern_t* p = cairo_pattern_create_linear(x - 24, 0, x + 24, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.22, 0.17, 0.16);
        cairo_pattern_add_color_stop_rgb(p, 0.45, 0.48, 0.4, 0.36);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.2, 0.15, 0.14);
        cairo_rectangle(cr, x - 24, 40, 48, kFloorY - 40);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        FillRect(cr, x - 32, 40, 64, 16, Hex(0x5a4a44));
        FillRect(cr, x - 32, kFloorY - 16, 64, 16, Hex(0x4a3a34));
    }
    FillRect(cr, 0, 0, kDesignW, 44, Hex(0x140c10));
    // Chandelier.
    cairo_move_to(cr, 512, 0);
    cairo_line_to(cr, 512, 70);
    SetColor(cr, Hex(0xb08a4a));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Glow(cr, 512, 96, 150, Hex(0xffd08a), 0.3);
    cairo_save(cr);
    cairo_translate(cr, 512, 90);
    // Flattens the half circle into a bowl 80 px wide to either side and 28 px deep. The state is
    // restored before the stroke, as the line would otherwise be squashed too; the path itself
    // survives the restore.
    cairo_scale(cr, 1, 0.35);
    cairo_arc(cr, 0, 0, 80, 0, M_PI);
    cairo_restore(cr);
    SetColor(cr, Hex(0xb08a4a));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = -3; i <= 3; ++i) {
        // The candles follow the sag of the bowl: the middle one stands on y 109.8 and the outer
        // two on y 90.
        const double x = 512 + i * 24, y = 90 + (9 - std::abs(i) * std::abs(i)) * 2.2;
        FillRect(cr, x - 3, y - 18, 6, 18, Hex(0xf4ecd8));
        Glow(cr, x, y - 24, 12, Hex(0xffe0a0), 0.9);
    }
    // Polished floor that mirrors the windows.
    GradientRect(cr, 0, kFloorY, kDesignW, kDesignH - kFloorY, {{0, Hex(0x4a2e22)}, {1, Hex(0x1a0e0a)}});
    PerspectiveLines(cr, kFloorY, Hex(0x000000, 0.22), 10, 80);
    for (int i = 0; i < 4; ++i) {
        const double x = 120 + i * 220;
        // The reflections must follow the floor or it would cover them. They are inset by 10 px at
        // the sides and fade out over 90 px.
        GradientRect(cr, x + 10, kFloorY + 4, 100, 90, {{0, Hex(0x8ab0ff, 0.18)}, {1, Hex(0x8ab0ff, 0)}});
    }
}

void DrawArcade(cairo_t* cr, Scatter& rng) {
    GradientRect(cr, 0, 0, kDesignW, kFloorY, {{0, Hex(0x140a2a)}, {1, Hex(0x24103a)}});
    // Star wallpaper.
    for (double y = 20; y < kFloorY; y += 40)
        for (double x = (static_cast<int>(y / 40) % 2) * 20; x < kDesignW; x += 40) {
            // Dots sit on a 40 px grid, with odd rows moved by half a step.
            cairo_arc(cr, x, y, 2.2, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0.7, 0.5, 1.0, 0.25);
            cairo_fill(cr);
        }
    // Neon tubes on the wall: a star, a heart, a bolt and a ring.
    for (int i = 0; i < 4; ++i) {
        const Color c = LaneColor(kLanes[(i + 2) % 4]);
        const double x = 200 + i * 210, y = 80;
        cairo_new_path(cr);
        // The cases just build a path centred on x and y; the strokes after the switch are shared
        // by the four shapes.
        switch (i) {
            case 0:
                for (int k = 0; k < 10; ++k) {
                    const double a = -M_PI / 2 + k * M_PI / 5, r = k % 2 == 0 ? 34 : 15;
                    if (k == 0) cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
                    else cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
                }
                cairo_close_path(cr);
                break;
            case 1:
                cairo_move_to(cr, x, y + 28);
                cairo_curve_to(cr, x - 50, y - 4, x - 24, y - 40, x, y - 14);
                cairo_curve_to(cr, x + 24, y - 40, x + 50, y - 4, x, y + 28);
                cairo_close_path(cr);
                break;
            case 2:
                cairo_move_to(cr, x + 8, y - 34);
                cairo_line_to(cr, x - 16, y + 4);
                cairo_line_to(cr, x + 2, y + 4);
                cairo_line_to(cr, x - 8, y + 34);
                cairo_line_to(cr, x + 18, y - 6);
                cairo_line_to(cr, x, y - 6);
                cairo_close_path(cr);
                break;
            default:
                cairo_arc(cr, x, y, 28, 0, 2 * M_PI);
                break;
        }
        SetColor(cr, WithAlpha(c, 0.3));
        cairo_set_line_width(cr, 16);
        // The path is kept so that the wide faint glow and the thin bright tube follow the same
        // line.
        cairo_stroke_preserve(cr);
        SetColor(cr, Lighter(c, 0.6));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // A row of arcade cabinets.
    for (int i = 0; i < 7; ++i) {
        const double x = 20 + i * 142, w = 120, top = 170 + (i % 2) * 8;
        // The body uses the lane colour after the one on the lit sign, so the two differ on a
        // cabinet.
        const Color body = Darker(LaneColor(kLanes[(i + 1) % 4]), 0.45);
        cairo_new_path(cr);
        cairo_move_to(cr, x, kFloorY + 4);
        cairo_line_to(cr, x, top + 40);
        cairo_line_to(cr, x + 10, top);
        cairo_line_to(cr, x + w - 10, top);
        cairo_line_to(cr, x + w, top + 40);
        cairo_line_to(cr, x + w, kFloorY + 4);
        cairo_close_path(cr);
        FillOutlined(cr, body, 4, Hex(0x07040e));
        cairo_new_path(cr);
        RoundedRect(cr, x + 12, top + 6, w - 24, 26, 4);
        SetColor(cr, Lighter(LaneColor(kLanes[i % 4]), 0.5));
        cairo_fill(cr);
        cairo_new_path(cr);
        RoundedRect(cr, x + 14, top + 46, w - 28, 80, 6);
        SetVerticalGradient(cr, top + 46, top + 126, Hex(0x2a6aff), Hex(0x0a1a4a));
        cairo_fill(cr);
        // Blocks on the screen: they start 20 px in with up to 70 px added, and 8 px of width end
        // at 98, which is inside the screen's right edge at 106.
        for (int k = 0; k < 6; ++k)
            FillRect(cr, x + 20 + rng.Range(0, w - 50), top + 52 + rng.Range(0, 60), 8, 8,
                     WithAlpha(LaneColor(kLanes[rng.Next() % 4]), 0.9));
        Glow(cr, x + w / 2, top + 86, 70, Hex(0x4a8aff), 0.25);
        FillRect(cr, x + 6, top + 140, w - 12, 22, Darker(body, 0.3));
        for (int k = 0; k < 3; ++k) {
            cairo_arc(cr, x + 40 + k * 22, top + 151, 6, 0, 2 * M_PI);
            SetColor(cr, LaneColor(kLanes[k]));
            cairo_fill(cr);
        }
    }
    // Patterned carpet.
    GradientRect(cr, 0, kFloorY, kDesignW, kDesignH - kFloorY, {{0, Hex(0x1a1446)}, {1, Hex(0x0a0820)}});
    for (int i = 0; i < 110; ++i) {
        const double x = rng.Range(0, kDesignW), y = rng.Range(kFloorY + 6, kDesignH);
        // Confetti in the carpet grows from about 3.3 px at the wall to 11.5 px at the front.
        const double s = 3 + (y - kFloorY) * 0.05;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.Range(0, M_PI));
        cairo_scale(cr, 1, 0.5);
        if (i % 3 == 0) {
            cairo_arc(cr, 0, 0, s, 0, 2 * M_PI);
        } else {
            cairo_rectangle(cr, -s, -s * 0.4, 2 * s, s * 0.8);
        }
        // Restoring before the fill drops the rotation and the squash but keeps the path, which is
        // already stored in its transformed place.
        cairo_restore(cr);
        SetColor(cr, WithAlpha(LaneColor(kLanes[rng.Next() % 4]), 0.55));
        cairo_fill(cr);
    }
    Glow(cr, 512, 470, 320, Hex(0x7a4aff), 0.15);
}

void DrawSeaside(cairo_t* cr, Scatter& rng) {
    const double horizon = 320;
    GradientRect(cr, 0, 0, kDesignW, horizon, {{0, Hex(0x15204a)}, {0.6, Hex(0x3e5a9a)}, {1, Hex(0xf0b0a0)}});
    Stars(cr, rng, 60, 180);
    Moon(cr, 220, 100, 30, Hex(0xf4f0ff));
    GradientRect(cr, 0, horizon, kDesignW, kFloorY - horizon, {{0, Hex(0x3a6a9a)}, {1, Hex(0x123a5a)}});
    for (int i = 0; i < 30; ++i) {
        const double y = rng.Range(horizon + 6, kFloorY - 8);
        FillRect(cr, rng.Range(0, kDesignW), y, rng.Range(20, 70), 2, Hex(0xd0f0ff, rng.Range(0.2, 0.5)));
    }
    // Cliff with a lighthouse on the right.
    cairo_new_path(cr);
    cairo_move_to(cr, 700, kFloorY);
    cairo_curve_to(cr, 740, 330, 780, 280, 840, 270);
    cairo_line_to(cr, kDesignW, 260);
    cairo_line_to(cr, kDesignW, kFloorY);
    cairo_close_path(cr);
    SetColor(cr, Hex(0x1e2038));
    cairo_fill(cr);
    const double lx = 900, ltop = 120;
    // The tower narrows from 60 px at its foot to 36 px at the top.
    cairo_move_to(cr, lx - 30, 268);
    cairo_line_to(cr, lx - 18, ltop);
    cairo_line_to(cr, lx + 18, ltop);
    cairo_line_to(cr, lx + 30, 268);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xf0ece4));
    cairo_fill(cr);
    for (int band = 0; band < 3; ++band) {
        const double y0 = ltop + 20 + band * 48;
        // The stripes follow the tower's taper, with half-widths of 20, 23.5 and 27 px at their
        // upper edges.
        cairo_move_to(cr, lx - 20 - band * 3.5, y0);
        cairo_line_to(cr, lx + 20 + band * 3.5, y0);
        cairo_line_to(cr, lx + 23 + band * 3.5, y0 + 22);
        cairo_line_to(cr, lx - 23 - band * 3.5, y0 + 22);
        cairo_close_path(cr);
        SetColor(cr, Hex(0xd23a3a));
        cairo_fill(cr);
    }
    FillRect(cr, lx - 22, ltop - 30, 44, 30, Hex(0x2a2a3a));
    Glow(cr, lx, ltop - 15, 60, Hex(0xfff2a0), 0.9);
    cairo_move_to(cr, lx, ltop - 15);
    cairo_line_to(cr, 380, 40);
    cairo_line_to(cr, 420, 150);
    cairo_close_path(cr);
    // The gradient runs sideways from the lamp at x 900 to the far end at 380, so the beam fades
    // out as it widens.
    cairo_pattern_t* beam = cairo_pattern_create_linear(lx, 0, 380, 0);
    cairo_pattern_add_color_stop_rgba(beam, 0, 1, 0.95, 0.6, 0.35);
    cairo_pattern_add_color_stop_rgba(beam, 1, 1, 0.95, 0.6, 0.0);
    cairo_set_source(cr, beam);
    cairo_fill(cr);
    cairo_pattern_destroy(beam);
    // Pier posts on the left.
    FillRect(cr, 0, 340, 260, 12, Hex(0x3a2a24));
    for (double x = 10; x < 260; x += 50) FillRect(cr, x, 340, 10, kFloorY - 340, Hex(0x2a1e1a));
    // Foam where the waves meet the sand.
    GradientRect(cr, 0, kFloorY - 8, kDesignW, 16, {{0, Hex(0xffffff, 0)}, {0.5, Hex(0xffffff, 0.6)}, {1, Hex(0xffffff, 0)}});
    // The sand starts at y 434, just under the foam's brightest line at 430, so it hides only the
    // lower edge of the foam.
    GradientRect(cr, 0, kFloorY + 4, kDesignW, kDesignH - kFloorY - 4, {{0, Hex(0xd8c49a)}, {1, Hex(0x8a7450)}});
    for (int i = 0; i < 60; ++i) {
        const double x = rng.Range(0, kDesignW), y = rng.Range(kFloorY + 10, kDesignH);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, 0.5);
        cairo_arc(cr, 0, 0, rng.Range(2, 6), 0, 2 * M_PI);
        cairo_restore(cr);
        SetColor(cr, Hex(0x6a5a3a, 0.45));
        cairo_fill(cr);
    }
    // A starfish.
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 == 0 ? 26 : 11;
        // The vertical radius is cut to 0.6 so that the star appears to lie flat on the sand.
        const double x = 180 + r * std::cos(a), y = 540 + r * std::sin(a) * 0.6;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    FillOutlined(cr, Hex(0xff8a5a), 3);
}

// -- Scene animations: small looping props placed on the stage by the song's record. --

Color ThemeLight(StageTheme theme) {
    // A new theme needs its own case here; a value without one falls through to white.
    switch (theme) {
        case StageTheme::City: return Hex(0xff7ac8);
        case StageTheme::Street: return Hex(0xffc46a);
        case StageTheme::Club: return Hex(0x2ee6ff);
        case StageTheme::Arcade: return Hex(0xc07aff);
        case StageTheme::Hall: return Hex(0xffe0a0);
        case StageTheme::Seaside: return Hex(0xfff2a0);
        case StageTheme::Forest: return Hex(0xfff27a);
        case StageTheme::Concert: return Hex(0xfff0b0);
        case StageTheme::Beach: return Hex(0xffb35c);
        case StageTheme::Snow: return Hex(0x7affc8);
    }
    return kWhite;
}

// A lamp hanging from the top of the region, its beam swinging over the frames.
void DrawSwingingLight(cairo_t* cr, StageTheme theme, double phase, double w, double h) {
    // One full swing of 0.28 radian, about 16 degrees, to either side as phase goes from 0 to 1.
    // Phase 1 would repeat phase 0, so the frames loop without a jump.
    const double angle = 0.28 * std::sin(phase * 2 * M_PI);
    const Color c = ThemeLight(theme);
    cairo_save(cr);
    // Puts the pivot near the region's top, so beam, cable and housing turn together. At full
    // swing the beam's outer corner is about 194 px from the middle, which just fits the 200 px
    // half-width of the region.
    cairo_translate(cr, w / 2, 8);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -10, 40);
    cairo_line_to(cr, 10, 40);
    cairo_line_to(cr, 90, h - 30);
    cairo_line_to(cr, -90, h - 30);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 40, 0, h - 30);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, 0, -8);
    cairo_line_to(cr, 0, 22);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, -20, 44);
    cairo_line_to(cr, -12, 20);
    cairo_line_to(cr, 12, 20);
    cairo_line_to(cr, 20, 44);
    cairo_close_path(cr);
    FillOutlined(cr, Hex(0x4a4a5a), 4);
    cairo_arc(cr, 0, 44, 10, 0, M_PI);
    SetColor(cr, Lighter(c, 0.6));
    cairo_fill(cr);
    cairo_restore(cr);
}

// A row of fans in silhouette, each bobbing on its own beat.
void DrawCrowd(cairo_t* cr, StageTheme theme, std::uint32_t seed, double phase, double w, double h) {
    // The generator restarts from the same seed for each frame; the fans' places, sizes and arms
    // rest on that. Phase must not change how many values are drawn, or the crowd would flicker.
    Scatter rng(seed);
    const Color body = theme == StageTheme::Snow ? Hex(0x2a3a5a) : Hex(0x120c22);
    const Color rim = WithAlpha(ThemeLight(theme), 0.6);
    for (double x = 30; x < w - 20; x += rng.Range(46, 64)) {
        const double offset = rng.Unit();
        // The absolute value gives two hops of up to 14 px per loop, and the random offset keeps
        // the fans out of step.
        const double bounce = std::abs(std::sin((phase + offset) * 2 * M_PI)) * 14;
        const double headR = rng.Range(18, 24);
        const double top = h - 70 - rng.Range(0, 30) - bounce;
        cairo_new_path(cr);
        // The body is as tall as the region and runs out of its lower edge, where the clip cuts
        // it. Only the rounded shoulders show.
        RoundedRect(cr, x - 30, top + headR + 6, 60, h, 22);
        SetColor(cr, body);
        cairo_fill_preserve(cr);
        SetColor(cr, rim);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_arc(cr, x, top, headR, 0, 2 * M_PI);
        SetColor(cr, body);
        cairo_fill_preserve(cr);
        SetColor(cr, rim);
        cairo_stroke(cr);
        if (rng.Unit() < 0.35) {
            // A raised arm, waving.
            const double wave = std::sin((phase + offset) * 2 * M_PI) * 10;
            cairo_move_to(cr, x + 22, top + headR + 16);
            cairo_line_to(cr, x + 34 + wave, top - 30);
            SetColor(cr, body);
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
        }
    }
}

// Flap runs from -1 to 1 and lifts the wing tips by up to half of the span while the body stays
// put. The first two curves form the upper edge, the last two lead back along the lower one.
void DrawBird(cairo_t* cr, double x, double y, double flap, const Color& c, double span) {
    const double lift = flap * span * 0.5;
    cairo_new_path(cr);
    cairo_move_to(cr, x - span, y - lift);
    cairo_curve_to(cr, x - span * 0.5, y - lift * 0.5 - span * 0.25, x - span * 0.2, y - 6, x, y + 4);
    cairo_curve_to(cr, x + span * 0.2, y - 6, x + span * 0.5, y - lift * 0.5 - span * 0.25, x + span, y - lift);
    cairo_curve_to(cr, x + span * 0.5, y - lift * 0.4, x + span * 0.2, y + 6, x, y + 12);
    cairo_curve_to(cr, x - span * 0.2, y + 6, x - span * 0.5, y - lift * 0.4, x - span, y - lift);
    cairo_close_path(cr);
    FillOutlined(cr, c, 3);
}

// Birds, fireflies, sparkles, confetti or snow, depending on the stage.
void DrawFlier(cairo_t* cr, StageTheme theme, std::uint32_t seed, double phase, double w, double h) {
    // Restarted from the same seed per frame, as in DrawCrowd, so that phase alone moves the
    // pieces.
    Scatter rng(seed);
    switch (theme) {
        case StageTheme::City:
        case StageTheme::Street:
        case StageTheme::Hall:
        case StageTheme::Beach:
        case StageTheme::Seaside: {
            const bool gulls = theme == StageTheme::Beach || theme == StageTheme::Seaside;
            const Color c = gulls ? Hex(0xf4f0ea) : Hex(0x2a2040);
            for (int i = 0; i < 3; ++i) {
                // Puts the three birds a third of a cycle apart, so they do not flap together.
                const double off = i * 0.33;
                const double flap = std::sin((phase + off) * 2 * M_PI);
                DrawBird(cr, 50 + i * 70, 60 + i * 22 + 6 * std::cos((phase + off) * 2 * M_PI), flap, c, 26 - i * 4);
            }
            break;
        }
        case StageTheme::Forest:
            for (int i = 0; i < 9; ++i) {
                const double bx = rng.Range(20, w - 20), by = rng.Range(20, h - 20);
                const double off = rng.Unit();
                const double glow = 0.5 + 0.5 * std::sin((phase + off) * 2 * M_PI);
                // Brightness and sideways drift follow the same sine, with alpha between 0.25 and
                // 0.95, so a firefly dims but does not go out.
                Glow(cr, bx + 8 * std::sin((phase + off) * 2 * M_PI), by, 16, Hex(0xfff27a), 0.25 + 0.7 * glow);
            }
            break;
        case StageTheme::Club:
        case StageTheme::Arcade:
        case StageTheme::Concert: {
            for (int i = 0; i < 14; ++i) {
                const double bx = rng.Range(10, w - 10);
                // Wraps a piece that leaves the bottom back to the top: a start of 0.9 at phase
                // 0.25 gives 0.15. Sway and tumble are computed from this value, so they repeat
                // with the loop.
                const double fall = std::fmod(rng.Unit() + phase, 1.0);
                const double by = fall * h;
                const Color c = LaneColor(kLanes[i % 4]);
                cairo_save(cr);
                cairo_translate(cr, bx + 10 * std::sin((fall + i) * 6), by);
                cairo_rotate(cr, (fall + i) * 5);
                cairo_rectangle(cr, -6, -3, 12, 6);
                SetColor(cr, c);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            break;
        }
        case StageTheme::Snow:
            for (int i = 0; i < 18; ++i) {
                const double bx = rng.Range(10, w - 10);
                const double fall = std::fmod(rng.Unit() + phase, 1.0);
                cairo_arc(cr, bx + 6 * std::sin((fall + i) * 7), fall * h, rng.Range(2, 4.5), 0, 2 * M_PI);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
                cairo_fill(cr);
            }
            break;
    }
}

Color LabelColor(const BundlePlan& bundle) {
    // The label wraps the name in a colour tag such as <color=#ffa030>; use that colour.
    const std::size_t at = bundle.label.find('#');
    // Requires six characters after the first #, so the loop below cannot read past the end of the
    // label.
    if (at != std::string::npos && at + 7 <= bundle.label.size()) {
        std::uint32_t rgb = 0;
        bool ok = true;
        for (std::size_t i = at + 1; i < at + 7; ++i) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(bundle.label[i])));
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (digit < 0) ok = false;
            // Builds the number digit by digit: ff gives 15 and then 255. A bad digit counts as 0
            // here, which does no harm because the result is then discarded.
            rgb = rgb * 16 + static_cast<std::uint32_t>(std::max(digit, 0));
        }
        if (ok) return Hex(rgb);
    }
    // Without a usable colour tag the bundle's name picks one of the four lane colours, so the
    // same name gets the same colour again.
    return LaneColor(kLanes[HashName(bundle.plainName) % 4]);
}

void DrawWeekBackground(cairo_t* cr, const BundlePlan& bundle, double w, double h) {
    // Takes the theme from the first song, so the week's picture matches the stage that song plays
    // on. A bundle without songs is matched by its own name.
    const StageTheme theme = bundle.songs.empty() ? ThemeFor(bundle.plainName)
                                                  : ThemeFor(bundle.songs.front().backgroundId);
    DrawStage(cr, theme, HashName(bundle.plainName), w, h);
    // Calmer and tinted with the bundle's colour so the song list reads on top of it.
    const Color tint = LabelColor(bundle);
    cairo_set_source_rgba(cr, 0.04, 0.03, 0.1, 0.45);
    cairo_paint(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, tint.r, tint.g, tint.b, 0.45);
    // The tint is strong on the left and nearly gone at 60 percent of the width, x 768 of 1280;
    // beyond that the last stop's colour continues.
    cairo_pattern_add_color_stop_rgba(p, 0.6, tint.r, tint.g, tint.b, 0.05);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    for (int i = -3; i < 14; ++i) {
        cairo_new_path(cr);
        // Faint slanted bands, 40 px wide every 120 px. They lean right by half of the height, 360
        // px here, so starting at -3 is what fills the upper left corner.
        const double x = i * 120;
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + 40, h);
        cairo_line_to(cr, x + 40 + h * 0.5, 0);
        cairo_line_to(cr, x + h * 0.5, 0);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.03);
        cairo_fill(cr);
    }
}

std::string Lowercase(std::string s) {
    // tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Picks a theme from words inside the id, ignoring case, and falls back to a hash when none is
// found. The result decides the background, the props and the light colour, so a change to the
// words changes existing pictures.
StageTheme ThemeFor(const std::string& backgroundId) {
    const std::string id = Lowercase(backgroundId);
    struct Word {
        const char* word;
        StageTheme theme;
    };
    // Checked in order: the first word found wins.
    static const Word words[] = {
        {"street", StageTheme::Street},  {"alley", StageTheme::Street},  {"road", StageTheme::Street},
        {"roof", StageTheme::City},      {"city", StageTheme::City},
        {"club", StageTheme::Club},      {"neon", StageTheme::Club},
        {"disco", StageTheme::Arcade},   {"arcade", StageTheme::Arcade},
        {"forest", StageTheme::Forest},  {"wood", StageTheme::Forest},   {"tree", StageTheme::Forest},
        {"hall", StageTheme::Hall},      {"manor", StageTheme::Hall},
        {"stage", StageTheme::Concert},  {"concert", StageTheme::Concert},
        {"sunset", StageTheme::Beach},   {"beach", StageTheme::Beach},
        {"sea", StageTheme::Seaside},    {"coast", StageTheme::Seaside}, {"harbo", StageTheme::Seaside},
        {"snow", StageTheme::Snow},      {"winter", StageTheme::Snow},   {"ice", StageTheme::Snow},
    };
    // The table's order matters because words are matched anywhere in the id: street contains
    // tree, and it becomes a street only because its entry comes before the forest words.
    for (const Word& w : words)
        if (id.find(w.word) != std::string::npos) return w.theme;
    constexpr std::array<StageTheme, 10> all = {StageTheme::City, StageTheme::Street, StageTheme::Club,
        StageTheme::Arcade, StageTheme::Forest, StageTheme::Concert, StageTheme::Hall, StageTheme::Beach,
        StageTheme::Seaside, StageTheme::Snow};
    // The hash is taken from the lower-case id, so spellings that differ in case agree. Adding or
    // moving a theme in the list changes what unmatched ids get.
    return all[HashName(id) % all.size()];
}

void DrawStage(cairo_t* cr, StageTheme theme, std::uint32_t seed, double w, double h) {
    cairo_save(cr);
    // Cover the target: scale the design up until both sides fit, centred.
    const double k = std::max(w / kDesignW, h / kDesignH);
    cairo_translate(cr, (w - kDesignW * k) / 2, (h - kDesignH * k) / 2);
    cairo_scale(cr, k, k);
    cairo_rectangle(cr, 0, 0, kDesignW, kDesignH);
    cairo_clip(cr);
    Scatter rng(seed);
    switch (theme) {
        case StageTheme::City: DrawCity(cr, rng); break;
        case StageTheme::Street: DrawStreet(cr, rng); break;
        case StageTheme::Club: DrawClub(cr, rng); break;
        case StageTheme::Arcade: DrawArcade(cr, rng); break;
        case StageTheme::Hall: DrawHall(cr, rng); break;
        case StageTheme::Seaside: DrawSeaside(cr, rng); break;
        case StageTheme::Forest: DrawForest(cr, rng); break;
        case StageTheme::Concert: DrawConcert(cr, rng); break;
        case StageTheme::Beach: DrawBeach(cr, rng); break;
        case StageTheme::Snow: DrawSnow(cr, rng); break;
    }
    // Comes after the scene so that it darkens the finished picture.
    Vignette(cr, 0.55);
    cairo_restore(cr);
}

StageList ListStages(const ContentPlan& plan) {
    // Sets remove duplicates and sort the ids, so a stage shared by several songs is listed once
    // and the order does not depend on the plan.
    std::set<std::string> backgrounds, animated;
    for (const BundlePlan& bundle : plan.bundles) {
        for (const SongPlan& song : bundle.songs) {
            if (song.backgroundId.empty()) continue;
            backgrounds.insert(song.backgroundId);
            // One song that wants scene animations is enough to mark the stage, even if others on
            // it do not.
            if (song.sceneAnims) animated.insert(song.backgroundId);
        }
    }
    return {{backgrounds.begin(), backgrounds.end()}, {animated.begin(), animated.end()}};
}

void WriteBackground(const std::string& id, const std::filesystem::path& contentRoot, ArtIndex& index) {
    const StageTheme theme = ThemeFor(id);
    // The picture has the design's own size, so DrawStage works at a scale of exactly 1 here.
    index.AddSprite("background/" + id, WritePicture(contentRoot,
        {"art/backgrounds/" + id + ".png", static_cast<int>(kDesignW), static_cast<int>(kDesignH), {}, {},
         [theme, id](cairo_t* cr) { DrawStage(cr, theme, HashName(id), kDesignW, kDesignH); }}));
}

// Writes one sheet per stage with three props of eight frames: a swinging light, a crowd and
// fliers. Regions are named prop_frame, such as 1_3, and each prop is indexed as its own frame
// list.
void WriteSceneAnims(const std::string& id, const std::filesystem::path& contentRoot, ArtIndex& index) {
    const StageTheme theme = ThemeFor(id);
    const std::uint32_t seed = HashName(id);
    Sheet sheet("art/sceneAnims/" + id + ".png", 2100);
    struct Prop {
        int width, height, frames;
        std::function<void(cairo_t*, double)> draw;
    };
    // The width and height are repeated inside the lambdas, and the two must agree, or the drawing
    // is cut off or leaves part of its region empty.
    const Prop props[3] = {
        {400, 420, 8, [theme](cairo_t* cr, double phase) { DrawSwingingLight(cr, theme, phase, 400, 420); }},
        {700, 170, 8, [theme, seed](cairo_t* cr, double phase) { DrawCrowd(cr, theme, seed, phase, 700, 170); }},
        {260, 180, 8, [theme, seed](cairo_t* cr, double phase) { DrawFlier(cr, theme, seed, phase, 260, 180); }},
    };
    for (int n = 0; n < 3; ++n) {
        std::vector<std::string> frames;
        for (int f = 0; f < props[n].frames; ++f) {
            // Eight frames give phases of 0 to 0.875. Phase 1 is left out because it equals the
            // first frame and would make the loop pause.
            const double phase = static_cast<double>(f) / props[n].frames;
            // The function and the phase are copied into the queued lambda, since it runs in
            // sheet.Write, after this loop's variables are gone.
            const auto draw = props[n].draw;
            frames.push_back(sheet.Add({std::to_string(n) + "_" + std::to_string(f), props[n].width,
                props[n].height, {}, {}, [draw, phase](cairo_t* cr) { draw(cr, phase); }}));
        }
        index.AddFrames("sceneAnim/" + id + "/" + std::to_string(n), frames);
    }
    sheet.Write(contentRoot);
}

void WriteWeekBackground(const BundlePlan& bundle, const std::filesystem::path& contentRoot) {
    // Capturing the bundle by reference works because WritePicture draws before it returns. The
    // picture is written by path alone and gets no entry in the art index.
    WritePicture(contentRoot, {"resources/WeekBG/" + bundle.plainName + ".png", 1280, 720, {}, {},
        [&bundle](cairo_t* cr) { DrawWeekBackground(cr, bundle, 1280, 720); }});
}

}  // namespace contentgen::art
