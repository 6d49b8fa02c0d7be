/*
 * Makes the text of list labels and keeps the numbers they show. A reader gets a number, from
 * ListCounters or by its own count, has format_number write it in the list's style, and passes the
 * label through label_before_text before the item's text. A number that a style cannot show comes
 * out in decimal digits.
 */
#include "received/internal/list_labels.h"

#include <unicode/rbnf.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "base/unicode_text.h"

namespace kelvaro::received {

namespace {

std::string letters(int value, char first) {
    // a..z, then aa..zz as word processors count.
    if (value < 1) return std::to_string(value);
    // 26 gives "z", 27 gives "aa" and 52 "zz". The cap of 100 letters keeps a number near
    // MAX_LIST_NUMBER from making a label of millions of letters.
    const int repeat = (value - 1) / 26 + 1;
    return std::string(static_cast<std::size_t>(std::min(repeat, 100)), static_cast<char>(first + (value - 1) % 26));
}

// ICU's rule-based formats: Roman numerals and Chinese counting.
std::string spelled(int value, const icu::Locale& locale, icu::URBNFRuleSetTag tag, const char* rules) {
    // ICU reports failure through `status`, and digits stand in then. Null `rules` keeps the
    // locale's default rule set.
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat format(tag, locale, status);
    if (U_SUCCESS(status) && rules) format.setDefaultRuleSet(icu::UnicodeString(rules), status);
    if (U_FAILURE(status)) return std::to_string(value);
    icu::UnicodeString out;
    format.format(static_cast<int32_t>(value), out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

}  // namespace

std::string format_number(int value, NumberStyle style) {
    switch (style) {
    case NumberStyle::Decimal: return std::to_string(value);
    case NumberStyle::LowerLetter: return letters(value, 'a');
    case NumberStyle::UpperLetter: return letters(value, 'A');
    // Roman numerals have no zero or negative numbers, so these are written as digits.
    case NumberStyle::LowerRoman:
        return value > 0 ? spelled(value, icu::Locale::getRoot(), icu::URBNF_NUMBERING_SYSTEM, "%roman-lower")
                         : std::to_string(value);
    case NumberStyle::UpperRoman:
        return value > 0 ? spelled(value, icu::Locale::getRoot(), icu::URBNF_NUMBERING_SYSTEM, "%roman-upper")
                         : std::to_string(value);
    case NumberStyle::Chinese: return spelled(value, icu::Locale("zh_Hant_TW"), icu::URBNF_SPELLOUT, nullptr);
    case NumberStyle::Bullet: return BULLET;
    case NumberStyle::None: break;
    }
    return {};
}

ListCounters::ListCounters(std::vector<int> starts) : starts_(std::move(starts)) {
    counters_.reserve(starts_.size());
    // One below the start, because count() adds one before it returns.
    for (const int start : starts_) counters_.push_back(start - 1);
}

int ListCounters::count(std::size_t level, std::optional<int> number) {
    // `level` must be below the number of starts given. With starts 1 and 1, counting levels 0, 1,
    // 1, 0, 1 returns 1, 1, 2, 2, 1: the second item at level 0 resets level 1.
    int& counter = counters_[level];
    counter = number ? *number : counter + 1;
    for (std::size_t deeper = level + 1; deeper < counters_.size(); ++deeper) counters_[deeper] = starts_[deeper] - 1;
    return counter;
}

std::string label_before_text(const std::string& label) {
    const std::u32string u = text::to_u32(label);
    // Looks at the last code point, not the last byte: "、" is U+3001 and gets no space, while "1."
    // and the bullet U+2022 lie below the bound and get one.
    if (!u.empty() && u.back() >= 0x2E80) return label;
    return label + " ";
}

}  // namespace kelvaro::received
