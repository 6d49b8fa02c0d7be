#include "app/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace kelvaro::window_geometry {

namespace {

// Stored numbers can be anything an int holds: compute wide.
std::int64_t overlap(std::int64_t a, std::int64_t a_length, std::int64_t b, std::int64_t b_length) {
    return std::max<std::int64_t>(0, std::min(a + a_length, b + b_length) - std::max(a, b));
}

std::int64_t shared_area(const Rect& a, const Rect& b) {
    return overlap(a.x, a.width, b.x, b.width) * overlap(a.y, a.height, b.y, b.height);
}

// The start of a span of `length` within [area, area + area_length): as
// near `wanted` as fits, at `area` when it does not fit at all.
int clamp_start(int wanted, int length, int area, int area_length) {
    const std::int64_t last = std::int64_t{area} + area_length - length;
    return static_cast<int>(std::max<std::int64_t>(area, std::min<std::int64_t>(wanted, last)));
}

}  // namespace

std::optional<Rect> place(const Rect& stored, const std::vector<Rect>& work_areas, Size minimum) {
    if (stored.width <= 0 || stored.height <= 0) return std::nullopt;
    const Rect* display = nullptr;
    std::int64_t best = 0;
    for (const Rect& area : work_areas) {
        if (area.width <= 0 || area.height <= 0) continue;
        if (!display) display = &area;  // the primary, unless another overlaps
        if (const std::int64_t shared = shared_area(stored, area); shared > best) {
            best = shared;
            display = &area;
        }
    }
    if (!display) return std::nullopt;
    Rect placed;
    placed.width = std::max(std::min(stored.width, display->width), minimum.width);
    placed.height = std::max(std::min(stored.height, display->height), minimum.height);
    placed.x = clamp_start(stored.x, placed.width, display->x, display->width);
    placed.y = clamp_start(stored.y, placed.height, display->y, display->height);
    return placed;
}

}  // namespace kelvaro::window_geometry
