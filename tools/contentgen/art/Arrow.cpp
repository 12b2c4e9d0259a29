#include "Arrow.h"

#include <cmath>

namespace contentgen::art {

namespace {

// The arrow in unit space, pointing up, centred on the origin: a broad head on a short stem.
void ArrowPath(cairo_t* cr, double angle) {
    cairo_save(cr);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, 0.0, -0.43);
    cairo_line_to(cr, 0.41, -0.01);
    cairo_line_to(cr, 0.19, -0.01);
    cairo_line_to(cr, 0.19, 0.40);
    cairo_line_to(cr, -0.19, 0.40);
    cairo_line_to(cr, -0.19, -0.01);
    cairo_line_to(cr, -0.41, -0.01);
    cairo_close_path(cr);
    cairo_restore(cr);  // the path stays; light and gloss keep the screen's up
}

}  // namespace

void DrawArrow(cairo_t* cr, Lane lane, double cx, double cy, double sizePx, ArrowLook look) {
    DrawArrow(cr, lane, cx, cy, sizePx, look, LaneColor(lane));
}

void DrawArrow(cairo_t* cr, Lane lane, double cx, double cy, double sizePx, ArrowLook look, const Color& laneColor) {
    const Color lc = laneColor;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    const double angle = LaneAngle(lane);
    // The unit path is drawn inside a thick round-joined rim, so its corners come out rounded.
    const double s = sizePx * 0.86;
    cairo_scale(cr, s, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double rim = 0.16;

    Color fillTop, fillBottom, inner;
    switch (look) {
        case ArrowLook::Note:
            fillTop = Lighter(lc, 0.35);
            fillBottom = Darker(lc, 0.15);
            inner = Lighter(lc, 0.75);
            break;
        case ArrowLook::Receptor:
            fillTop = Hex(0x8a8fa8);
            fillBottom = Hex(0x5d6280);
            inner = Hex(0xc9cde0);
            break;
        case ArrowLook::Pressed:
            fillTop = Mix(lc, Hex(0x7d8098), 0.55);
            fillBottom = Mix(Darker(lc, 0.2), Hex(0x505470), 0.55);
            inner = Mix(lc, Hex(0xd0d0e0), 0.5);
            break;
        case ArrowLook::Activated:
            fillTop = Lighter(lc, 0.7);
            fillBottom = Lighter(lc, 0.25);
            inner = kWhite;
            break;
        case ArrowLook::LightReceptor:
            fillTop = Hex(0xd4d6e0);
            fillBottom = Hex(0xa4a7b8);
            inner = kWhite;
            break;
        case ArrowLook::Button:
            fillTop = kWhite;
            fillBottom = Hex(0xe6e6f0);
            inner = kWhite;
            break;
    }

    // Ink rim.
    ArrowPath(cr, angle);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, rim * 2);
    cairo_stroke_preserve(cr);
    // Light inner rim, then the body.
    SetColor(cr, inner);
    cairo_set_line_width(cr, rim * 1.0);
    cairo_stroke_preserve(cr);
    // Lit from above on screen, whatever way the arrow points.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -0.45, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 0, fillTop.r, fillTop.g, fillTop.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, fillBottom.r, fillBottom.g, fillBottom.b, 1);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, rim * 0.45);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);

    const bool receptor = look == ArrowLook::Receptor || look == ArrowLook::LightReceptor;
    if (look != ArrowLook::Button && !receptor) {
        // Gloss: a soft white band over the head.
        cairo_save(cr);
        ArrowPath(cr, angle);
        cairo_clip(cr);
        cairo_move_to(cr, -0.5, -0.02);
        cairo_curve_to(cr, -0.2, -0.16, 0.2, -0.16, 0.5, -0.02);
        cairo_line_to(cr, 0.5, -0.6);
        cairo_line_to(cr, -0.5, -0.6);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, look == ArrowLook::Activated ? 0.45 : 0.28);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (receptor) {
        // A darker well in the middle makes the waiting arrow read as an outline.
        cairo_save(cr);
        cairo_scale(cr, 0.62, 0.62);
        ArrowPath(cr, angle);
        cairo_set_source_rgba(cr, 0.16, 0.17, 0.26, 0.55);
        cairo_set_line_width(cr, 0.12);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (look == ArrowLook::Activated) {
        // White-hot core.
        cairo_save(cr);
        cairo_scale(cr, 0.5, 0.5);
        ArrowPath(cr, angle);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_set_line_width(cr, 0.2);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

}  // namespace contentgen::art
