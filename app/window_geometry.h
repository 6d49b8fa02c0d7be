#pragma once
// Where the main window opens: the stored geometry brought onto a display
// that is there now. No toolkit here, so that tests need no display.

#include <optional>
#include <vector>

namespace kelvaro::window_geometry {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
};

// The rectangle to give the window for the stored one, or nothing when the
// stored one is unusable (no width or height) or no display is known.
// `work_areas` are the displays' work areas, the primary first. The window
// goes on the display it overlaps most (the primary when it overlaps none),
// no larger than that display's work area yet never smaller than `minimum`,
// and is moved, not shrunk further, until it lies inside the work area
// (its top-left corner always does).
std::optional<Rect> place(const Rect& stored, const std::vector<Rect>& work_areas, Size minimum);

}  // namespace kelvaro::window_geometry
