/*
 * Finds and replaces text by code point offset. Each search first prepares folded or plain copies
 * of text and needle, then first_from scans them for the next acceptable match. find_all repeats
 * that scan, replace_all rebuilds the text from find_all's matches, and find_next adds a wrap to
 * the start. Braille search turns both sides into cells and reuses find_next. Offsets hold
 * throughout because folding and cell conversion replace code points one for one.
 */
#include "app/text_search.h"

#include <unicode/uchar.h>

#include "translation/braille_ascii.h"

namespace kelvaro::text_search {

namespace {

// Simple case folding maps one code point to one, so positions stay put.
std::u32string folded(const std::u32string& text) {
    std::u32string result = text;
    for (char32_t& c : result) c = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    return result;
}

bool word_character(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    // Combining marks count as part of a word, so a match that stops just before an accent isn't a
    // whole word.
    return u_hasBinaryProperty(cp, UCHAR_ALPHABETIC) || u_isdigit(cp) || c == U'_' ||
           (U_GET_GC_MASK(cp) & U_GC_M_MASK) != 0;
}

bool whole_word_at(const std::u32string& text, std::size_t position, std::size_t length) {
    const bool starts = position == 0 || !word_character(text[position - 1]);
    const bool ends = position + length >= text.size() || !word_character(text[position + length]);
    return starts && ends;
}

// Matches in `haystack` (already folded when the case does not matter)
// from `from` on.
std::optional<Match> first_from(const std::u32string& original, const std::u32string& haystack,
                                const std::u32string& needle, std::size_t from, const Options& options) {
    if (needle.empty()) return std::nullopt;
    // A rejected hit moves the scan on by one, not by the needle's length, so an overlapping
    // candidate isn't missed. Whole word "cat" in "concat cat" is refused at 3, after the "n", and
    // accepted at 7.
    for (std::size_t at = haystack.find(needle, from); at != std::u32string::npos; at = haystack.find(needle, at + 1)) {
        if (!options.whole_word || whole_word_at(original, at, needle.size())) return Match{at, needle.size()};
    }
    return std::nullopt;
}

struct Prepared {
    std::u32string haystack;
    std::u32string needle;
};

Prepared prepare(const std::u32string& text, const std::u32string& needle, const Options& options) {
    if (options.match_case) return {text, needle};
    return {folded(text), folded(needle)};
}

}  // namespace

std::vector<Match> find_all(const std::u32string& text, const std::u32string& needle, const Options& options) {
    const Prepared p = prepare(text, needle, options);
    std::vector<Match> matches;
    std::size_t from = 0;
    while (const auto m = first_from(text, p.haystack, p.needle, from, options)) {
        matches.push_back(*m);
        // Resuming after the match keeps matches from overlapping: "aa" in "aaa" gives position 0
        // alone. The loop ends because a match is never empty.
        from = m->position + m->length;
    }
    return matches;
}

std::optional<Found> find_next(const std::u32string& text, const std::u32string& needle, std::size_t from,
                               const Options& options) {
    const Prepared p = prepare(text, needle, options);
    if (const auto m = first_from(text, p.haystack, p.needle, std::min(from, text.size()), options))
        return Found{*m, false};
    // Nothing starts at or after `from`, so a hit here starts before it, though it may reach
    // across it.
    if (const auto m = first_from(text, p.haystack, p.needle, 0, options)) return Found{*m, true};
    return std::nullopt;
}

Replaced replace_all(const std::u32string& text, const std::u32string& needle, const std::u32string& replacement,
                     const Options& options) {
    Replaced result;
    std::size_t copied = 0;
    for (const Match& m : find_all(text, needle, options)) {
        // Copies the untouched stretch since the last match from the original text, so its case
        // survives a folded search. Replacing "-" by "--" in "a-b" gives "a--b"; inserted text
        // isn't searched again.
        result.text.append(text, copied, m.position - copied);
        result.text += replacement;
        copied = m.position + m.length;
        ++result.count;
    }
    result.text.append(text, copied);
    return result;
}

std::u32string as_cells(const std::u32string& braille) {
    std::u32string cells = braille;
    for (char32_t& c : cells)
        if (!braille_ascii::is_cell(c))
            if (const auto cell = braille_ascii::cell_of(c)) c = *cell;
    return cells;
}

std::optional<Found> find_next_in_braille(const std::u32string& braille, const std::u32string& needle,
                                          std::size_t from) {
    // Case folding is off because as_cells has already made equivalent characters equal.
    return find_next(as_cells(braille), as_cells(needle), from, {.match_case = true, .whole_word = false});
}

}  // namespace kelvaro::text_search
