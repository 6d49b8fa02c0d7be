/*
 * Reads one number out of a text and builds its cells in the same pass. number_at tries the
 * fraction form first and otherwise extends a plain number mark by mark; both paths must pass
 * ends_cleanly before a result is returned, so a number is converted whole or not at all.
 */
#include "translation/internal/taiwan_numbers.h"

namespace kelvaro::taiwan_numbers {

namespace {

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_latin_letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

constexpr char32_t NUMBER_SIGN = U'\u283C';
constexpr char32_t DECIMAL_POINT = U'\u2828';
constexpr char32_t THOUSANDS = U'\u2820';
constexpr char32_t FRACTION_OPEN = U'\u2839';
constexpr char32_t FRACTION_LINE = U'\u280C';
constexpr std::u32string_view PERCENT = U"\u2808\u2834";
// 0 to 9 in the lower cells.
constexpr std::u32string_view LOWER_DIGITS = U"\u2834\u2802\u2806\u2812\u2832\u2822\u2816\u2836\u2826\u2814";

std::size_t digits_end(std::u32string_view text, std::size_t i) {
    while (i < text.size() && is_digit(text[i])) ++i;
    return i;
}

// Each character indexes the table unchecked, so callers pass only spans bounded by digits_end.
void append_digits(std::u32string& cells, std::u32string_view digits) {
    for (char32_t d : digits) cells.push_back(LOWER_DIGITS[d - U'0']);
}

// A mark with no digit after it is ordinary punctuation: "3." and "3, 4" end cleanly at the 3.
bool ends_cleanly(std::u32string_view text, std::size_t end) {
    if (end >= text.size()) return true;
    const char32_t c = text[end];
    if (is_latin_letter(c) || is_digit(c)) return false;
    // A mark that would go on the number (1.2.3, 10:30, 1/2/3).
    return !((c == U'.' || c == U',' || c == U':' || c == U'/') && end + 1 < text.size() && is_digit(text[end + 1]));
}

}  // namespace

// Text before `i` is not looked at: called on the 2 of "12", it would return 2 alone, so the
// caller must pass a number's first digit.
std::optional<Number> number_at(std::u32string_view text, std::size_t i) {
    if (i >= text.size() || !is_digit(text[i])) return std::nullopt;
    std::size_t end = digits_end(text, i);
    // digits / digits
    if (end + 1 < text.size() && text[end] == U'/' && is_digit(text[end + 1])) {
        const std::size_t denominator = end + 1;
        const std::size_t fraction_end = digits_end(text, denominator);
        if (!ends_cleanly(text, fraction_end)) return std::nullopt;
        std::u32string cells(1, FRACTION_OPEN);
        append_digits(cells, text.substr(i, end - i));
        cells.push_back(FRACTION_LINE);
        append_digits(cells, text.substr(denominator, fraction_end - denominator));
        cells.push_back(NUMBER_SIGN);
        return Number{fraction_end, std::move(cells)};
    }
    std::u32string cells(1, NUMBER_SIGN);
    append_digits(cells, text.substr(i, end - i));
    bool decimal = false;
    // A second point stops the loop: "1.2.3" leaves `end` at 3, where ends_cleanly sees a point
    // before a digit and refuses the whole number.
    while (end + 1 < text.size() && (text[end] == U',' || (text[end] == U'.' && !decimal)) && is_digit(text[end + 1])) {
        decimal = decimal || text[end] == U'.';
        cells.push_back(text[end] == U'.' ? DECIMAL_POINT : THOUSANDS);
        const std::size_t next = digits_end(text, end + 1);
        append_digits(cells, text.substr(end + 1, next - end - 1));
        end = next;
    }
    // Taken before the final check, so that "50%5" and "50%a" are refused too.
    if (end < text.size() && text[end] == U'%') {
        cells += PERCENT;
        ++end;
    }
    if (!ends_cleanly(text, end)) return std::nullopt;
    return Number{end, std::move(cells)};
}

}  // namespace kelvaro::taiwan_numbers
