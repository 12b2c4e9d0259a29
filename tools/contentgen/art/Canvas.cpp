/*
 * Wraps cairo in small helpers for colour mixing, owned surfaces, outlined shapes and styled text,
 * and adds a repeatable source of variation. The shape helpers work on the context's current path:
 * RoundedRect adds to it, while FillOutlined and StrokeOutlined use it up. Both text entry points
 * share DrawTextAt, which fits, places and layers the letters inside a save and restore pair.
 * HashName turns a name into a number, and Scatter turns a seed into a fixed sequence.
 */
#include "Canvas.h"

#include "PngWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace contentgen::art {

Color Hex(std::uint32_t rgb, double alpha) {
    // For example, 0xff8000 gives red 1.0, green 128/255, about 0.502, and blue 0.
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Color FromPlan(const Rgb& rgb) { return {rgb.r, rgb.g, rgb.b, 1.0}; }

// Amount 0 gives from and 1 gives to; values outside that range are not clamped. Alpha is mixed as
// well.
Color Mix(const Color& from, const Color& to, double amount) {
    return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
            from.b + (to.b - from.b) * amount, from.a + (to.a - from.a) * amount};
}

// The white or black target borrows the colour's own alpha, so Mix leaves the transparency
// unchanged.
Color Lighter(const Color& c, double amount) { return Mix(c, {1, 1, 1, c.a}, amount); }
Color Darker(const Color& c, double amount) { return Mix(c, {0, 0, 0, c.a}, amount); }
Color WithAlpha(const Color& c, double alpha) { return {c.r, c.g, c.b, alpha}; }

Surface MakeSurface(int widthPx, int heightPx) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthPx, heightPx));
    // On failure cairo returns an error surface rather than null, so the status has to be asked
    // for.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo cannot make a " + std::to_string(widthPx) + "x" +
                                 std::to_string(heightPx) + " picture");
    return surface;
}

Context MakeContext(const Surface& surface) {
    Context cr(cairo_create(surface.get()));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_BEST);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
    return cr;
}

void WritePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    WriteFastPng(surface, file);
}

void SetColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is held to half the shorter side so the corner arcs cannot overlap: a 100 by 20
    // box with radius 30 gets 10.
    const double r = std::min({radius, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void FillOutlined(cairo_t* cr, const Color& fill, double outlinePx, const Color& ink) {
    SetColor(cr, fill);
    if (outlinePx <= 0) {
        cairo_fill(cr);
        return;
    }
    cairo_fill_preserve(cr);
    SetColor(cr, ink);
    // The stroke is centred on the edge, so half of the outline covers the fill and half lies
    // outside.
    cairo_set_line_width(cr, outlinePx);
    cairo_stroke(cr);
}

void StrokeOutlined(cairo_t* cr, const Color& fill, double widthPx, double outlinePx,
                    const Color& ink) {
    if (outlinePx > 0) {
        SetColor(cr, ink);
        // The ink goes underneath and sticks out on both sides: width 10 with outline 2 strokes 14
        // first, then 10 on top.
        cairo_set_line_width(cr, widthPx + 2 * outlinePx);
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, fill);
    cairo_set_line_width(cr, widthPx);
    cairo_stroke(cr);
}

void SetVerticalGradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this drops just the local one.
    cairo_pattern_destroy(p);
}

namespace {

void DrawTextAt(cairo_t* cr, const std::string& text, double x, double cy, bool centred,
                const TextStyle& style) {
    cairo_save(cr);
    if (style.skew != 0) {
        cairo_matrix_t shear;
        // Maps x to x + skew * (cy - y), so the line at cy stays put: with skew 0.2, a point 10 px
        // above it moves 2 px right.
        cairo_matrix_init(&shear, 1, 0, -style.skew, 1, style.skew * cy, 0);
        cairo_transform(cr, &shear);
    }
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           style.weight == FontWeight::Bold ? CAIRO_FONT_WEIGHT_BOLD
                                                            : CAIRO_FONT_WEIGHT_NORMAL);
    double size = style.sizePx;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    if (style.maxWidthPx > 0 && ext.x_advance > style.maxWidthPx) {
        // An advance of 250 with a limit of 200 shrinks size 48 to 38.4. The extents are measured
        // again because centring uses them.
        size *= style.maxWidthPx / ext.x_advance;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // The capital height of DejaVu Sans is about 0.73 em: centring on it keeps words with and
    // without descenders on one line.
    const double capHeight = 0.73 * size;
    // Centres the visible ink rather than the advance, hence the correction by the bearing.
    const double left = centred ? x - (ext.x_bearing + ext.width / 2) : x;
    const double baseline = cy + capHeight / 2;

    auto textPath = [&](double dx, double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, left + dx, baseline + dy);
        cairo_text_path(cr, text.c_str());
    };
    if (style.shadowPx > 0) {
        textPath(style.shadowPx, style.shadowPx);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_set_line_width(cr, style.outlinePx * 2);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    textPath(0, 0);
    if (style.outlinePx > 0) {
        SetColor(cr, style.outline);
        // Doubled because the fill below covers the inner half of the stroke, leaving outlinePx
        // visible outside the letters.
        cairo_set_line_width(cr, style.outlinePx * 2);
        cairo_stroke_preserve(cr);
    }
    SetVerticalGradient(cr, baseline - capHeight, baseline, style.fillTop, style.fillBottom);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

void DrawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) {
    DrawTextAt(cr, text, cx, cy, true, style);
}

void DrawTextLeft(cairo_t* cr, const std::string& text, double x, double cy, const TextStyle& style) {
    DrawTextAt(cr, text, x, cy, false, style);
}

std::uint32_t HashName(const std::string& name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    // Reading bytes as unsigned keeps the hash of non-ASCII names the same on platforms where char
    // is signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// A zero state would stay zero for good, which is why the constructor replaces a zero seed. The
// order and sizes of the shifts fix the sequence, so changing them alters the pictures drawn from
// it.
std::uint32_t Scatter::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Keeps the upper 24 bits and divides by 2^24, so the largest result is 16777215/16777216, just
// below 1.
double Scatter::Unit() { return (Next() >> 8) / 16777216.0; }

double Scatter::Range(double low, double high) { return low + (high - low) * Unit(); }

}  // namespace contentgen::art
