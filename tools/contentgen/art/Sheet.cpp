/*
 * Packs named drawings into one PNG with a JSON sidecar, or writes a single picture with a sidecar
 * when it needs one. Sheet::Add only stores a region and returns its reference; Sheet::Write
 * computes the positions, draws the regions in their clipped cells, extends their edges into the
 * padding and then writes both files from the same positions. WritePicture skips the packing and
 * draws at once. The JSON helpers at the top and the number and string formatters serve both
 * paths.
 */
#include "Sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Canvas.h"

namespace contentgen::art {

namespace {

// Applies to each side of a region, so neighbours in a row are 4 px apart and their extruded edges
// meet without overlapping.
constexpr int kPaddingPx = 2;

struct Placed {
    int x = 0, y = 0;
};

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Catches a failed open as well, since that leaves the stream in its failed state and the
    // write above does nothing.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string PivotJson(const Pivot& p) {
    return "[" + FormatNumber(p.x) + "," + FormatNumber(p.y) + "]";
}

std::string BorderJson(const Border& b) {
    return "[" + std::to_string(b[0]) + "," + std::to_string(b[1]) + "," + std::to_string(b[2]) +
           "," + std::to_string(b[3]) + "]";
}

// Copies the outermost pixel rows and columns of a region outward into its padding.
void Extrude(unsigned char* data, int stride, int sheetW, int sheetH, int x, int y, int w, int h) {
    auto px = [&](int cx, int cy) { return reinterpret_cast<std::uint32_t*>(data + cy * stride) + cx; };
    for (int row = y; row < y + h; ++row) {
        for (int k = 1; k <= kPaddingPx; ++k) {
            if (x - k >= 0) *px(x - k, row) = *px(x, row);
            if (x + w - 1 + k < sheetW) *px(x + w - 1 + k, row) = *px(x + w - 1, row);
        }
    }
    // The rows are copied after the columns and include the side padding, so the padding's corners
    // are filled as well. The limits keep the copy inside the sheet.
    const int left = std::max(0, x - kPaddingPx);
    const int right = std::min(sheetW, x + w + kPaddingPx);
    for (int k = 1; k <= kPaddingPx; ++k) {
        if (y - k >= 0) std::memcpy(px(left, y - k), px(left, y), (right - left) * 4);
        if (y + h - 1 + k < sheetH) std::memcpy(px(left, y + h - 1 + k), px(left, y + h - 1), (right - left) * 4);
    }
}

}  // namespace

std::string FormatNumber(double value) {
    char buffer[32];
    // Rounding before printing turns a tiny negative value into -0, which the next line can then
    // clear.
    double rounded = std::round(value * 10000.0) / 10000.0;
    if (rounded == 0) rounded = 0;  // no "-0"
    std::snprintf(buffer, sizeof buffer, "%.4f", rounded);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    // The zeros are stripped first and stop at the point: 0.5000 becomes 0.5, while 10.0000
    // becomes 10. and then 10, keeping its own zero.
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            default:
                // The cast matters where char is signed: bytes of 0x80 and above would look
                // negative and be escaped as control characters. They pass through unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

Sheet::Sheet(std::string relativePath, int maxWidthPx)
    : path_(std::move(relativePath)), maxWidthPx_(maxWidthPx) {}

// Names must be unique within a sheet, as they become the fragment of the reference and the keys
// of the sidecar. The draw function is kept until Write, so whatever it captures has to live that
// long.
std::string Sheet::Add(Region cell) {
    for (const Region& other : cells_)
        if (other.name == cell.name) throw std::logic_error("region named twice: " + path_ + "#" + cell.name);
    std::string ref = path_ + "#" + cell.name;
    cells_.push_back(std::move(cell));
    return ref;
}

void Sheet::Write(const std::filesystem::path& contentRoot) const {
    // Shelf packing in insertion order: regions of one animation stay side by side, which also
    // makes the sheets easy to read when looked at.
    std::vector<Placed> placed(cells_.size());
    int cursorX = kPaddingPx, cursorY = kPaddingPx, rowHeight = 0, sheetW = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Region& c = cells_[i];
        // The first test stops a region wider than the limit from opening an empty row before
        // itself. For the note arrows, one lane takes 170 + 8 * 220 px plus gaps and leaves the
        // cursor at 1968; the next arrow would end at 2140, above 2048, so the next lane starts a
        // new row at y 226.
        if (cursorX > kPaddingPx && cursorX + c.widthPx + kPaddingPx > maxWidthPx_) {
            cursorX = kPaddingPx;
            cursorY += rowHeight + 2 * kPaddingPx;
            rowHeight = 0;
        }
        placed[i] = {cursorX, cursorY};
        cursorX += c.widthPx + 2 * kPaddingPx;
        rowHeight = std::max(rowHeight, c.heightPx);
        // The cursor already includes the gap to the next region; taking one padding off leaves
        // the right edge of this region's own padding.
        sheetW = std::max(sheetW, cursorX - kPaddingPx);
    }
    const int sheetH = cursorY + rowHeight + kPaddingPx;

    Surface surface = MakeSurface(sheetW, sheetH);
    {
        Context cr = MakeContext(surface);
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            const Region& c = cells_[i];
            // Saving and restoring around a region undoes its translation, clip, colour and line
            // width, so one drawing cannot affect the next.
            cairo_save(cr.get());
            cairo_translate(cr.get(), placed[i].x, placed[i].y);
            cairo_rectangle(cr.get(), 0, 0, c.widthPx, c.heightPx);
            cairo_clip(cr.get());
            cairo_new_path(cr.get());
            c.draw(cr.get());
            cairo_restore(cr.get());
        }
    }
    // Direct pixel access needs a flush before it and a dirty mark after it, or cairo may work
    // with stale contents.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (std::size_t i = 0; i < cells_.size(); ++i)
        Extrude(data, stride, sheetW, sheetH, placed[i].x, placed[i].y, cells_[i].widthPx, cells_[i].heightPx);
    cairo_surface_mark_dirty(surface.get());
    WritePng(surface.get(), contentRoot / path_);

    std::ostringstream json;
    json << "{\"pixelsPerUnit\":100,\"pivot\":[0.5,0.5],\"sprites\":{";
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Region& c = cells_[i];
        if (i) json << ",";
        // The rect is in pixels from the sheet's top-left corner, unlike the pivot, which counts
        // from the region's bottom-left.
        json << JsonString(c.name) << ":{\"rect\":[" << placed[i].x << "," << placed[i].y << ","
             << c.widthPx << "," << c.heightPx << "],\"pivot\":" << PivotJson(c.pivot);
        if (c.border) json << ",\"border\":" << BorderJson(*c.border);
        json << "}";
    }
    json << "}}\n";
    WriteText(contentRoot / (path_ + ".json"), json.str());
}

std::string WritePicture(const std::filesystem::path& contentRoot, const Picture& picture) {
    Surface surface = MakeSurface(picture.widthPx, picture.heightPx);
    {
        Context cr = MakeContext(surface);
        picture.draw(cr.get());
    }
    WritePng(surface.get(), contentRoot / picture.relativePath);
    // An exact comparison is fine, since 0.5 has an exact binary form and is the default.
    const bool centred = picture.pivot.x == 0.5 && picture.pivot.y == 0.5;
    if (!centred || picture.border) {
        std::string json = "{\"pixelsPerUnit\":100,\"pivot\":" + PivotJson(picture.pivot);
        if (picture.border) json += ",\"border\":" + BorderJson(*picture.border);
        json += "}\n";
        WriteText(contentRoot / (picture.relativePath + ".json"), json);
    }
    return picture.relativePath;
}

}  // namespace contentgen::art
