#pragma once
// Where a text control puts a character of its text. GTK counts characters;
// a Windows edit control counts UTF-16 units and each line feed as two (it
// holds CR LF), so that past a line break or a character outside the BMP
// its positions run ahead of the text's indexes.

#include <cstddef>
#include <string_view>

namespace kelvaro::platform::text_positions {

enum class Counting { Characters, Utf16CrLf };

#ifdef _WIN32
inline constexpr Counting NATIVE = Counting::Utf16CrLf;
#else
inline constexpr Counting NATIVE = Counting::Characters;
#endif

// The control's position of the character at `index` (the text's size for
// its end; beyond that, as if the text went on with single units).
long to_control(std::u32string_view text, std::size_t index, Counting counting = NATIVE);

// The index of the character at the control's `position`; a position inside
// a character's units (between CR and LF, inside a surrogate pair) gives
// that character's index, a negative one 0.
std::size_t from_control(std::u32string_view text, long position, Counting counting = NATIVE);

}  // namespace kelvaro::platform::text_positions
