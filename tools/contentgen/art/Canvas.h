#pragma once

// Small drawing vocabulary on top of cairo, shared by every picture of the demo art: colours,
// owned surfaces, rounded shapes, cartoon outlines and outlined text.

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "ContentPlan.h"

namespace contentgen::art {

struct Color {
    double r = 1, g = 1, b = 1, a = 1;
};

Color Hex(std::uint32_t rgb, double alpha = 1.0);
Color FromPlan(const Rgb& rgb);
Color Mix(const Color& from, const Color& to, double amount);
Color Lighter(const Color& c, double amount);  // towards white
Color Darker(const Color& c, double amount);   // towards black
Color WithAlpha(const Color& c, double alpha);

// The ink of every outline, a very dark blue rather than black so the pictures stay soft.
inline const Color kInk = {0.09, 0.08, 0.16, 1.0};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// A transparent ARGB picture of the given size.
Surface MakeSurface(int widthPx, int heightPx);
Context MakeContext(const Surface& surface);
// Writes the picture as PNG (see PngWriter.h), creating folders; throws when it cannot.
void WritePng(cairo_surface_t* surface, const std::filesystem::path& file);

void SetColor(cairo_t* cr, const Color& c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Fills the current path with fill, then outlines it with the ink; keeps nothing.
void FillOutlined(cairo_t* cr, const Color& fill, double outlinePx, const Color& ink = kInk);
// A round-capped stroke with an ink rim: a limb, a cable, a stripe.
void StrokeOutlined(cairo_t* cr, const Color& fill, double widthPx, double outlinePx,
                    const Color& ink = kInk);
// Vertical linear gradient from top colour to bottom colour over [y0, y1].
void SetVerticalGradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom);

enum class FontWeight { Regular, Bold };

struct TextStyle {
    double sizePx = 48;
    FontWeight weight = FontWeight::Bold;
    Color fillTop = {1, 1, 1, 1};
    Color fillBottom = {1, 1, 1, 1};
    double outlinePx = 0;     // ink rim around the letters, 0 for none
    Color outline = kInk;
    double shadowPx = 0;      // drop shadow offset down-right, 0 for none
    double maxWidthPx = 0;    // shrink the text to fit this width, 0 for no limit
    double skew = 0;          // lean of the letters, 0.2 for a lively forward slant
};

// Draws text centred on (cx, cy) (the middle of the capital height), with gradient fill,
// ink rim and shadow as styled. Uses DejaVu Sans through cairo's own text API.
void DrawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);
// Same, left-aligned at x.
void DrawTextLeft(cairo_t* cr, const std::string& text, double x, double cy, const TextStyle& style);

// Deterministic helpers so pictures vary by name but never by run.
std::uint32_t HashName(const std::string& name);

// A tiny fixed-seed generator (xorshift) for scattering stars, windows and leaves.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t Next();
    double Unit();                          // [0, 1)
    double Range(double low, double high);  // [low, high)

private:
    std::uint32_t state_;
};

}  // namespace contentgen::art
