#pragma once
// Find and replace on text as code points, without the toolkit: the source
// text with match case and whole word, the braille result by its cells
// whether it (or what was typed) is Unicode braille or ASCII braille.
// Positions are code point offsets, as the editors count them on GTK.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvaro::text_search {

struct Options {
    bool match_case = false;
    bool whole_word = false;
};

struct Match {
    std::size_t position = 0;
    std::size_t length = 0;
    bool operator==(const Match&) const = default;
};

// Every match of `needle` in `text`, left to right, none overlapping.
// An empty needle matches nothing.
std::vector<Match> find_all(const std::u32string& text, const std::u32string& needle, const Options& options);

// The first match at or after `from`; when there is none, the first from
// the start (`wrapped` tells which). None when the text has no match.
struct Found {
    Match match;
    bool wrapped = false;
};
std::optional<Found> find_next(const std::u32string& text, const std::u32string& needle, std::size_t from,
                               const Options& options);

// Every match replaced by `replacement`.
struct Replaced {
    std::u32string text;
    std::size_t count = 0;
};
Replaced replace_all(const std::u32string& text, const std::u32string& needle, const std::u32string& replacement,
                     const Options& options);

// Braille: text and needle compared cell by cell; an ASCII braille
// character counts as its cell (either case), so "AB" finds ⠁⠃ and ⠁⠃
// finds "AB". Line feeds and other characters match themselves.
std::u32string as_cells(const std::u32string& braille);
std::optional<Found> find_next_in_braille(const std::u32string& braille, const std::u32string& needle,
                                          std::size_t from);

}  // namespace kelvaro::text_search
