#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace platform::render {

// Where a command sits in the frame: passes run in increasing order (one per camera by depth, then
// one per screen-space canvas), and inside a pass lower sorting orders are drawn first, below.
// Commands with equal keys keep the order they were added in.
struct DrawKey {
    int pass = 0;
    int order = 0;
};

enum class DrawCommandKind : std::uint8_t { Quad, Sliced, FilledRect };

// One thing to draw. A quad also carries a rendered text texture; a filled rect uses only the
// quad's dest and colour, a sliced sprite also the borders.
struct DrawCommand {
    DrawCommandKind kind = DrawCommandKind::Quad;
    DrawKey key;
    std::uint32_t sequence = 0;
    SlicedDraw sliced;  // the quad, and its borders when sliced
    // Screen pixels outside which the command does not draw (a mask or a scroll list's viewport).
    std::optional<RectI> clip;
    std::uint64_t textureVersion = 0;  // of the quad's texture when the command was added
};

// The frame's draw commands, filled by the scene walk and drawn in key order by the device. Textures
// are referenced, not owned: whoever added a command keeps its texture alive until Draw returns.
// Once its lists have grown to a frame's size, a frame allocates nothing.
class DrawList {
public:
    explicit DrawList(std::size_t expectedCommands = 1024);

    void Clear();
    void AddQuad(DrawKey key, const QuadDraw& quad, std::optional<RectI> clip = std::nullopt);
    void AddSliced(DrawKey key, const SlicedDraw& sliced, std::optional<RectI> clip = std::nullopt);
    void AddRect(DrawKey key, RectF rect, Color color, std::optional<RectI> clip = std::nullopt);

    // Sorts by key and draws everything, leaving the device's clip stack as it found it.
    void Draw(RenderDevice& device);

    std::size_t Size() const { return commands_.size(); }
    // Whether `other` draws exactly the same frame: the same commands in the same order, with the
    // same textures holding the same pixels. A frame that matches the last one shown need not be
    // drawn again.
    bool SameFrameAs(const DrawList& other) const;
    const DrawCommand& operator[](std::size_t index) const { return commands_.at(index); }

private:
    void Add(DrawCommandKind kind, DrawKey key, const SlicedDraw& sliced, std::optional<RectI> clip);

    std::vector<DrawCommand> commands_;
    std::vector<std::uint32_t> orderScratch_;
};

}  // namespace platform::render
