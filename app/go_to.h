#pragma once
// Where Go To lands, without the toolkit: a braille page and line as the
// page settings lay the result out, or a line of the source text.

#include <cstddef>
#include <optional>
#include <vector>

#include "output/paging.h"

namespace kelvaro::go_to {

// How many pages the laid-out braille has (0 without pages).
int page_count(const std::vector<paging::Place>& places);

// The braille line (0-based) shown at `row` (1-based) of `page`, from the
// places of each line. A row that holds only the page number, or no text,
// leads to the next line of text on that page. None when the page has no
// text at or after that row, or does not exist.
std::optional<std::size_t> braille_line(const std::vector<paging::Place>& places, int page, int row);

// A 1-based line among `line_count` lines as a 0-based index; none when out of range.
std::optional<std::size_t> plain_line(std::size_t line_count, int line);

}  // namespace kelvaro::go_to
