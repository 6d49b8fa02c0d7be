/*
 * Splits braille text into lines, lays the lines out on pages and reports where each one landed.
 * The lines from braille_lines have the form paginate expects, one Unicode cell per character, so
 * sizes count as widths. Each row that paginate makes from a line keeps that line's index, and
 * places reads the index back to find its page and row. A row that holds only a page number has no
 * index.
 */
#include "output/paging.h"

#include <algorithm>

#include "translation/braille_ascii.h"
#include "translation/conversion_types.h"

namespace kelvaro::paging {

namespace {

constexpr char32_t BLANK_CELL = U'\u2800';
constexpr char32_t NUMBER_SIGN = U'\u283C';
// The digits 1..9, 0 in the upper cells (a..j).
constexpr char32_t DIGIT_CELLS[] = {U'\u281A', U'\u2801', U'\u2803', U'\u2809', U'\u2819',
                                    U'\u2811', U'\u280B', U'\u281B', U'\u2813', U'\u280A'};

// A line of nothing but blanks gives its full length, which paginate sees as a text end of 0.
std::size_t trailing_blanks(const std::u32string& cells) {
    std::size_t n = 0;
    for (auto it = cells.rbegin(); it != cells.rend() && *it == BLANK_CELL; ++it) ++n;
    return n;
}

// `cells` padded to `width` with the number at its right end.
std::u32string with_number(std::u32string cells, const std::u32string& number, std::size_t width) {
    // The number must not be longer than `width`: the padding then makes `cells` long enough for
    // the subtraction on the next line not to wrap.
    if (cells.size() < width) cells.append(width - cells.size(), BLANK_CELL);
    cells.replace(cells.size() - number.size(), number.size(), number);
    return cells;
}

}  // namespace

int clamp_lines_per_page(int lines) {
    if (lines == 0) return 0;
    if (lines < 0) return DEFAULT_LINES_PER_PAGE;
    return std::clamp(lines, MIN_LINES_PER_PAGE, MAX_LINES_PER_PAGE);
}

std::u32string page_number_cells(int number) {
    std::u32string digits;
    // The exit test stands after the insert, so 0 still gives one digit. For 12, the 2 goes in
    // first and the 1 before it.
    for (unsigned n = static_cast<unsigned>(std::max(number, 0));; n /= 10) {
        digits.insert(digits.begin(), DIGIT_CELLS[n % 10]);
        if (n < 10) break;
    }
    return NUMBER_SIGN + digits;
}

std::vector<Page> paginate(const std::vector<std::u32string>& lines, int width, const Layout& layout) {
    const int per_page = clamp_lines_per_page(layout.lines_per_page);
    if (lines.empty()) return {Page{}};
    if (per_page == 0) {
        Page page;
        // One long page shows every line as it is; `width` and `page_numbers` play no part here.
        for (std::size_t i = 0; i < lines.size(); ++i) page.rows.push_back({lines[i], i});
        return {page};
    }
    const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
    std::vector<Page> pages;
    std::size_t next = 0;
    // `lines` is not empty here, so lines[next] exists whenever a page starts. A page has at least
    // 2 rows, so even when the number takes a row to itself one line is placed and the loop moves
    // on.
    do {
        Page page;
        page.number = static_cast<int>(pages.size()) + 1;
        if (layout.page_numbers) {
            const std::u32string number = page_number_cells(page.number);
            // A number wider than the row is left out: at width 2, page 1 (two cells) shows its
            // number and page 10 (three cells) does not.
            if (number.size() <= w) {
                const std::u32string& first = lines[next];
                const std::size_t text_end = first.size() - trailing_blanks(first);
                // At width 40 on page 12 the number takes 3 cells, so text may end at cell 34 (34
                // + 3 + 3 = 40); at 35 the number gets its own row. A blank line needs no gap.
                if (first.size() <= w && (text_end == 0 || text_end + PAGE_NUMBER_GAP + number.size() <= w)) {
                    page.rows.push_back({with_number(first.substr(0, w), number, w), next});
                    ++next;
                } else {
                    // The text of this line would run into the number: the
                    // number has the row to itself.
                    page.rows.push_back({with_number({}, number, w), std::nullopt});
                }
            }
        }
        // A row used by the number alone counts too, leaving 24 lines on a page of 25.
        while (page.rows.size() < static_cast<std::size_t>(per_page) && next < lines.size()) {
            page.rows.push_back({lines[next], next});
            ++next;
        }
        pages.push_back(std::move(page));
    } while (next < lines.size());
    return pages;
}

std::vector<std::u32string> braille_lines(const std::u32string& braille) {
    std::vector<std::u32string> lines;
    if (braille.empty()) return lines;
    std::u32string line;
    for (std::size_t i = 0; i < braille.size(); ++i) {
        const char32_t c = braille[i];
        if (c == U'\n') {
            lines.push_back(std::move(line));
            // A moved-from string has no promised content, so it is emptied before the next line.
            line.clear();
        } else if (c == U'\r') {
            // The LF that follows ends the line; a CR without one ends it here.
            if (i + 1 < braille.size() && braille[i + 1] == U'\n') continue;
            lines.push_back(std::move(line));
            line.clear();
        } else if (braille_ascii::is_cell(c)) {
            line.push_back(c);
        } else if (auto cell = braille_ascii::cell_of(c)) {
            line.push_back(*cell);
        } else {
            // Not braille at all (a hand-edited package): the cell the
            // program writes for what it cannot show.
            line.push_back(conversion::PLACEHOLDER_CELL);
        }
    }
    // Text without a closing break still has its last line to store. "a" and "a" with LF both give
    // one line; a second LF adds an empty one.
    if (!line.empty() || (braille.back() != U'\n' && braille.back() != U'\r')) lines.push_back(std::move(line));
    return lines;
}

int line_width(const std::vector<std::u32string>& lines, int fallback) {
    std::size_t widest = 0;
    for (const auto& l : lines) widest = std::max(widest, l.size());
    return widest ? static_cast<int>(widest) : fallback;
}

std::vector<Place> places(const std::vector<Page>& pages, std::size_t line_count) {
    // A line that no row shows keeps the default place, page 1 and row 1.
    std::vector<Place> result(line_count);
    for (const auto& page : pages)
        for (std::size_t r = 0; r < page.rows.size(); ++r)
            if (page.rows[r].line && *page.rows[r].line < line_count)
                result[*page.rows[r].line] = {page.number, static_cast<int>(r) + 1};
    return result;
}

}  // namespace kelvaro::paging
