#pragma once
// A list item's number in the styles word processors use: 1, a, A, i, I,
// Chinese counting, or a bullet.

#include <string>
#include <string_view>

namespace kelvaro::received {

inline constexpr const char* BULLET = "\u2022";

enum class NumberStyle { Decimal, LowerLetter, UpperLetter, LowerRoman, UpperRoman, Chinese, Bullet, None };

std::string format_number(int value, NumberStyle style);
// The label and a space before the item's text; none after a full-width
// mark such as "、", which has its own.
std::string label_before_text(const std::string& label);

}  // namespace kelvaro::received
