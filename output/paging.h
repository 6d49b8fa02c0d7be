#pragma once
// Braille lines laid out on pages: how many lines a page holds and where the
// braille page number stands. Works on Unicode cells; the exporters turn the
// pages into BRF, PEF or a proof copy.

#include <optional>
#include <string>
#include <vector>

namespace kelvaro::paging {

inline constexpr int DEFAULT_LINES_PER_PAGE = 25;
inline constexpr int MIN_LINES_PER_PAGE = 2;
inline constexpr int MAX_LINES_PER_PAGE = 999;
// Blank cells between the last text cell of a line and the page number.
inline constexpr int PAGE_NUMBER_GAP = 3;

struct Layout {
    int lines_per_page = DEFAULT_LINES_PER_PAGE;  // 0: no pages, one long page
    bool page_numbers = false;
};

// 0 stays 0 (no pages); a negative value is the default; anything else is
// brought into MIN..MAX.
int clamp_lines_per_page(int lines);

struct Row {
    std::u32string cells;
    // The braille line this row shows (0-based), or none for a row that
    // holds only the page number.
    std::optional<std::size_t> line;
};

struct Page {
    int number = 1;
    std::vector<Row> rows;
};

// The braille page number: the number sign and the digits in the upper
// cells (12 -> ⠼⠁⠃).
std::u32string page_number_cells(int number);

// Lays `lines` out on pages of at most `layout.lines_per_page` rows. With
// page numbers, the number stands at the right end of the first row of each
// page (in a row of `width` cells) when the text of that line leaves
// PAGE_NUMBER_GAP blank cells before it; otherwise the number has that row
// to itself and the text starts on the next. An empty text gives one empty
// page without a number; a text that ends on a page boundary gives no empty
// page after it.
std::vector<Page> paginate(const std::vector<std::u32string>& lines, int width, const Layout& layout);

// The lines of a braille text: split at line feeds (a CR before one is
// dropped); a final line feed does not start another line. ASCII braille
// characters become Unicode cells, so the stored form does not matter.
std::vector<std::u32string> braille_lines(const std::u32string& braille);

// The widest line, or `fallback` when there are none (or all are empty).
int line_width(const std::vector<std::u32string>& lines, int fallback);

// Where each braille line stands: page number and 1-based row on the page.
struct Place {
    int page = 1;
    int row = 1;
};
std::vector<Place> places(const std::vector<Page>& pages, std::size_t line_count);

}  // namespace kelvaro::paging
