/*
 * Checks how a stored window rectangle is fitted to the displays that are present. A table passes
 * place() a stored x, y, width and height, the work areas and a minimum size, then compares the
 * resulting rectangle. The result is empty when the stored size or the displays give nothing to
 * work with. A second test settles what happens when the minimum is larger than the display.
 */
#include "app/window_geometry.h"

#include <climits>

#include <gtest/gtest.h>

using namespace kelvaro::window_geometry;

namespace {

// A 1920x1040 work area (a task bar below), and a second display to its right.
const Rect primary{0, 0, 1920, 1040};
// Starts at x 1920, where the primary ends, so that one rectangle can straddle both.
const Rect right_display{1920, 0, 1280, 1024};
const Size minimum{700, 500};

// Moving in shifts a rectangle no further than needed: a width of 900 on 1920 allows x up to 1020,
// and a height of 600 on 1040 allows y up to 440. At x 1800 only 120 of 900 columns lie on the
// primary, so the second display is chosen.
TEST(WindowGeometry, StoredGeometryIsBroughtOntoADisplay) {
    struct Case {
        const char* what;
        Rect stored;
        std::vector<Rect> areas;
        std::optional<Rect> expected;
    } cases[] = {
        {"inside: unchanged", {100, 50, 900, 600}, {primary}, Rect{100, 50, 900, 600}},
        {"off to the right: moved in", {1800, 50, 900, 600}, {primary}, Rect{1020, 50, 900, 600}},
        {"above and left: moved in", {-300, -40, 900, 600}, {primary}, Rect{0, 0, 900, 600}},
        {"below the task bar: moved up", {100, 900, 900, 600}, {primary}, Rect{100, 440, 900, 600}},
        {"larger than the display: shrunk to it", {-10, -10, 3000, 2000}, {primary}, Rect{0, 0, 1920, 1040}},
        {"smaller than the minimum: grown", {100, 50, 300, 200}, {primary}, Rect{100, 50, 700, 500}},
        {"on the second display: stays there",
         {2000, 100, 900, 600},
         {primary, right_display},
         Rect{2000, 100, 900, 600}},
        {"mostly on the second display: moved into it",
         {1800, 100, 900, 600},
         {primary, right_display},
         Rect{1920, 100, 900, 600}},
        {"second display gone: onto the primary", {2000, 100, 900, 600}, {primary}, Rect{1020, 100, 900, 600}},
        {"on no display at all: the primary",
         {-5000, -5000, 900, 600},
         {right_display, primary},
         Rect{1920, 0, 900, 600}},
        {"extreme numbers: no overflow", {INT_MAX, INT_MIN, INT_MAX, INT_MAX}, {primary}, Rect{0, 0, 1920, 1040}},
        {"no width: not used", {100, 50, 0, 600}, {primary}, std::nullopt},
        {"negative height: not used", {100, 50, 900, -1}, {primary}, std::nullopt},
        {"no display known: not used", {100, 50, 900, 600}, {}, std::nullopt},
        {"a display without area is skipped",
         {100, 50, 900, 600},
         {Rect{0, 0, 0, 0}, primary},
         Rect{100, 50, 900, 600}},
    };
    for (const auto& c : cases) EXPECT_EQ(place(c.stored, c.areas, minimum), c.expected) << c.what;
}

// The corner goes to 0, 0, so the 60 columns and 20 rows that do not fit reach past the right and
// bottom edges.
TEST(WindowGeometry, AMinimumLargerThanTheDisplayWins) {
    // The window must show every control: it may reach past a small display.
    EXPECT_EQ(place({50, 50, 640, 480}, {{0, 0, 640, 480}}, minimum), (Rect{0, 0, 700, 500}));
}

}  // namespace
