#pragma once
// North American Braille ASCII: the 64 six-dot cells as the printable ASCII
// characters from space to underscore, the form of BRF files and of the
// ASCII output mode. A cell with dots 7 or 8 is written by its six-dot part.

#include <optional>
#include <string>
#include <string_view>

namespace kelvaro::braille_ascii {

inline constexpr char32_t FIRST_CELL = U'\u2800';
inline constexpr char32_t LAST_CELL = U'\u28FF';

inline constexpr bool is_cell(char32_t c) { return c >= FIRST_CELL && c <= LAST_CELL; }

// The ASCII character of a braille cell (U+2800..U+28FF), or none for
// anything else.
std::optional<char> ascii_of(char32_t cell);

// The six-dot cell of an ASCII braille character; lower-case letters read
// as upper-case, as BRF readers do. None for anything else.
std::optional<char32_t> cell_of(char32_t ascii);

// Every cell replaced by its ASCII character; everything else (line feeds,
// form feeds, other text) kept as it is.
std::u32string to_ascii(std::u32string_view braille);

}  // namespace kelvaro::braille_ascii
