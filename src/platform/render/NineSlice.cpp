/*
 * Cuts a source and a destination rectangle into matching grids of three by three cells. Each axis
 * is worked out alone as four edges, and a cell lies between neighbouring edges. Source edges are
 * whole texture pixels clamped to the region, while destination borders shrink together when they
 * do not fit.
 */
#include "platform/render/NineSlice.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {

// The two inner edges of one axis given its two borders, clamped to the span.
void SourceEdges(int start, int length, float before, float after, int (&edges)[4]) {
    // The first border is served before the last: length 10 with borders 7 and 6 gives 7 and 3,
    // leaving no middle. `length` must not be negative, or the clamp range is invalid.
    const int first = std::clamp(static_cast<int>(std::lround(before)), 0, length);
    const int last = std::clamp(static_cast<int>(std::lround(after)), 0, length - first);
    edges[0] = start;
    edges[1] = start + first;
    edges[2] = start + length - last;
    edges[3] = start + length;
}

void DestEdges(float start, float length, float before, float after, float (&edges)[4]) {
    before = std::max(0.0f, before);
    after = std::max(0.0f, after);
    if (before + after > length && before + after > 0.0f) {
        // Borders 30 and 10 on a length of 20 give k = 0.5, so 15 and 5.
        const float k = std::max(0.0f, length) / (before + after);
        before *= k;
        after *= k;
    }
    // Neighbouring pieces share an edge rounded once; rounding each width separately could open
    // gaps.
    edges[0] = std::round(start);
    edges[1] = std::round(start + before);
    edges[2] = std::round(start + length - after);
    edges[3] = std::round(start + length);
}

}  // namespace

int SplitNineSlice(RectI source, SliceBorders sourceBorders, RectF dest, SliceBorders destBorders,
                   std::array<SlicePiece, 9>& pieces) {
    int sx[4], sy[4];
    float dx[4], dy[4];
    // Screen and texture rows both run top to bottom, so the top border comes first on y.
    SourceEdges(source.x, source.w, sourceBorders.left, sourceBorders.right, sx);
    SourceEdges(source.y, source.h, sourceBorders.top, sourceBorders.bottom, sy);
    DestEdges(dest.x, dest.w, destBorders.left, destBorders.right, dx);
    DestEdges(dest.y, dest.h, destBorders.top, destBorders.bottom, dy);

    int count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const RectI s{sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]};
            const RectF d{dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]};
            if (!s.Empty() && !d.Empty()) {
                // Filled entries are packed at the front, so an index does not tell which cell it
                // holds.
                pieces[count++] = {s, d};
            }
        }
    }
    return count;
}

}  // namespace platform::render
