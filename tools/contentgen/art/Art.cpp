#include "Art.h"

#include <cairo.h>

#include <fstream>
#include <stdexcept>

namespace contentgen::art {

void WriteArt(const ContentPlan& plan, const std::filesystem::path& contentRoot) {
    (void)plan;
    // First cut: a single white square so the content folder has a valid art index.
    std::filesystem::create_directories(contentRoot / "art" / "ui");
    std::filesystem::create_directories(contentRoot / "authored");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::string png = (contentRoot / "art" / "ui" / "white.png").string();
    const cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + png);
    std::ofstream out(contentRoot / "authored" / "art.json", std::ios::binary);
    out << "{\"sprites\":{\"ui/white\":\"art/ui/white.png\"},\"frames\":{}}\n";
}

}  // namespace contentgen::art
