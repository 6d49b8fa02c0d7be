#pragma once
// A list item's number in the styles word processors use: 1, a, A, i, I,
// Chinese counting, or a bullet.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::received {

inline constexpr const char* BULLET = "\u2022";

enum class NumberStyle { Decimal, LowerLetter, UpperLetter, LowerRoman, UpperRoman, Chinese, Bullet, None };

std::string format_number(int value, NumberStyle style);

// A list's start or an item's number as a file gives it, bounded so that
// counting on from it (or back one) cannot overflow.
inline constexpr int MAX_LIST_NUMBER = 1000000000;
inline int bounded_list_number(int value) { return std::clamp(value, -MAX_LIST_NUMBER, MAX_LIST_NUMBER); }

// The numbers of one list's levels as its items go by: an item counts on at
// its level (or takes the number it gives), and the deeper levels start over.
class ListCounters {
public:
    // Each level's first number.
    explicit ListCounters(std::vector<int> starts);
    // The item's number at `level`.
    int count(std::size_t level, std::optional<int> number = std::nullopt);
    // The number a level has reached.
    int at(std::size_t level) const { return counters_[level]; }

private:
    std::vector<int> starts_;
    std::vector<int> counters_;
};

// The label and a space before the item's text; none after a full-width
// mark such as "、", which has its own.
std::string label_before_text(const std::string& label);

}  // namespace kelvaro::received
