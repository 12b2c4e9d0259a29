#pragma once

// Pictures as the content folder stores them: a sheet of named regions with a sidecar that
// gives each region its rect, pivot and nine-slice border, or a single whole picture.

#include <cairo.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace contentgen::art {

// Nine-slice border in pixels: left, bottom, right, top.
using Border = std::array<int, 4>;

struct Pivot {
    double x = 0.5, y = 0.5;  // normalized from the region's bottom-left
};

// Draws one region; the context's origin is the region's top-left and drawing is clipped to it.
using DrawFn = std::function<void(cairo_t*)>;

struct Region {
    std::string name;
    int widthPx = 0;
    int heightPx = 0;
    Pivot pivot;
    std::optional<Border> border;
    DrawFn draw;
};

class Sheet {
public:
    // relativePath is the picture's path inside the content folder, e.g. "art/notes/arrows.png".
    explicit Sheet(std::string relativePath, int maxWidthPx = 2048);

    // Queues a region and returns its sprite reference ("art/notes/arrows.png#name").
    std::string Add(Region cell);

    // Packs the regions in the order they were added, draws them, extends each region's edge
    // pixels into its padding (so filtered sampling of a stretched region never picks up a
    // neighbour) and writes the PNG and its sidecar under contentRoot.
    void Write(const std::filesystem::path& contentRoot) const;

private:
    std::string path_;
    int maxWidthPx_;
    std::vector<Region> cells_;
};

struct Picture {
    std::string relativePath;  // "art/backgrounds/city.png"
    int widthPx = 0;
    int heightPx = 0;
    Pivot pivot;               // written to a sidecar only when it is not the centre
    std::optional<Border> border;
    DrawFn draw;
};

// Draws and writes one whole picture (plus a sidecar when pivot or border need one) and returns
// its sprite reference, which is its relative path.
std::string WritePicture(const std::filesystem::path& contentRoot, const Picture& picture);

// Shortest decimal text of a number rounded to 4 places: 0.5, 0, 0.0227.
std::string FormatNumber(double value);
// A JSON string literal with the needed escapes.
std::string JsonString(const std::string& text);

}  // namespace contentgen::art
