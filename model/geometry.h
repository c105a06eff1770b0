// Pixel geometry shared by the painted controls and the tree fitting.
#pragma once

namespace bq {

// (left, top, right, bottom), right and bottom exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace bq
