/*
 * Turns the page and line asked for into a 0-based line index, working from the list of places
 * alone.
 */
#include "app/go_to.h"

namespace kelvaro::go_to {

int page_count(const std::vector<paging::Place>& places) { return places.empty() ? 0 : places.back().page; }

std::optional<std::size_t> braille_line(const std::vector<paging::Place>& places, int page, int row) {
    // Places run in page order, then row order.
    for (std::size_t line = 0; line < places.size(); ++line) {
        const paging::Place& place = places[line];
        if (place.page > page) break;
        // When page 2 has text on rows 1, 3 and 4, asking for row 2 gives the line at row 3.
        if (place.page == page && place.row >= row) return line;
    }
    return std::nullopt;
}

std::optional<std::size_t> plain_line(std::size_t line_count, int line) {
    if (line < 1 || static_cast<std::size_t>(line) > line_count) return std::nullopt;
    return static_cast<std::size_t>(line - 1);
}

}  // namespace kelvaro::go_to
