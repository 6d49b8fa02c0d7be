#pragma once
// Numbers as Taiwan's Chinese braille writes them: the number sign, then
// digits in the lower cells (1 = dots 2, 0 = dots 3-5-6), the decimal point
// dots 4-6, the thousands separator dot 6, percent dots 4 3-5-6, and a
// simple fraction opened by dots 1-4-5-6, divided by dots 3-4 and closed by
// the number sign.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro::taiwan_numbers {

struct Number {
    std::size_t end;  // one past the number's last character
    std::u32string cells;
};

// The number that starts at text[i] (a digit), when it has a Taiwan form:
// digits with decimal points and thousands separators between digits and a
// percent sign after them, or digits / digits. Not a number that a Latin
// letter or another digit mark follows (3D, 10:30, 1.2.3), which stays as
// the English table writes it.
std::optional<Number> number_at(std::u32string_view text, std::size_t i);

}  // namespace kelvaro::taiwan_numbers
