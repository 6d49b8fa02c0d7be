#pragma once
// Zhuyin (Bopomofo) readings: checked and cut into syllables.

#include <string>
#include <vector>

#include "base/errors.h"

namespace kelvaro::zhuyin {

class ParseError : public InvalidValueError {
public:
    ParseError(std::string message, int index, std::u32string snippet);
    const std::string& message() const { return message_; }
    int index() const { return index_; }
    const std::u32string& snippet() const { return snippet_; }

private:
    std::string message_;
    int index_;
    std::u32string snippet_;
};

namespace detail {
// ㄦ after a special initial followed directly by a tone.
std::u32string insert_er_for_special_initials(const std::u32string& text);
// Up to `radius` characters either side of `index`.
std::u32string context(const std::u32string& text, int index, int radius = 8);
}  // namespace detail

// The snippet as a quoted literal: 'ㄖㄖ', with escapes for the unprintable.
std::string quote_literal(const std::u32string& text);

// The syllables of a reading, ㄦ inserted after a lone special initial;
// ParseError for anything else.
std::vector<std::u32string> normalize_zhuyin_sequence(const std::u32string& seq);
// Whether a UTF-8 reading passes normalize_zhuyin_sequence.
bool is_valid_reading(const std::string& reading);

}  // namespace kelvaro::zhuyin
