#pragma once
// UTF-8 <-> code points and the Unicode properties the program relies on,
// all taken from ICU. Text is UTF-8 std::string at every outside edge and
// std::u32string inside the translation pipeline; conversions happen here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"

namespace kelvaro::text {

// Raised for bytes that are not UTF-8; `offset` is the first bad byte.
class Utf8Error : public InvalidValueError {
public:
    explicit Utf8Error(std::size_t offset);
    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

// Offset of the first byte that breaks strict UTF-8, if any.
std::optional<std::size_t> find_invalid_utf8(std::string_view bytes);

// Strict: throws Utf8Error on any invalid sequence.
std::u32string to_u32(std::string_view utf8);
std::string to_utf8(std::u32string_view text);
std::string to_utf8(char32_t c);

// White space as Python's str.strip() sees it: general category Zs, or
// bidirectional class WS, B or S (tab, line breaks, U+00A0, U+3000 ...).
bool is_white_space(char32_t c);

// Characters of the Han script: ideographs and 々 〆 〇 and their kin.
bool is_han(char32_t c);
// Hiragana and katakana letters, with the marks that only kana carry
// (ー, ゝ, the voiced-sound marks), full-width and half-width. Not ・.
bool is_kana_letter(char32_t c);
bool is_hiragana(char32_t c);
// Code points without a glyph that a renderer skips (Unicode's
// Default_Ignorable_Code_Point): zero-width space and joiners, variation
// selectors, the soft hyphen.
bool is_default_ignorable(char32_t c);

std::u32string trim(std::u32string_view s);
std::string trim(std::string_view utf8);

// Full Unicode case folding, of text of any size.
std::string case_fold(std::string_view utf8);
// The same, handing ICU (whose lengths are int32_t) at most `chunk_bytes`
// at a time; case_fold uses CASE_FOLD_CHUNK_BYTES. For tests.
inline constexpr std::size_t CASE_FOLD_CHUNK_BYTES = std::size_t{1} << 28;
std::string case_fold_in_chunks(std::string_view utf8, std::size_t chunk_bytes);
bool equal_folded(std::string_view a, std::string_view b);

// The order of document and dictionary names: by the case-folded name, ties
// by code point (byte order of UTF-8 equals code point order).
bool folded_less(std::string_view a, std::string_view b);
void sort_folded(std::vector<std::string>& names);

// CR LF pairs and lone CR characters become line feeds.
std::string normalize_line_ends(std::string_view text);

// The lines between line feeds: n line feeds give n + 1 lines.
std::vector<std::u32string> split_lines(std::u32string_view text);

}  // namespace kelvaro::text
