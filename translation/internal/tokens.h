#pragma once
// A translated piece of text: source tokens, braille cells and the two
// position maps between them, with the token passes that turn it into
// fixed-width lines.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvaro::translate {

inline constexpr char32_t BRAILLE_UNICODE_PATTERNS_START = 0x2800;

// Opening and closing marks, half-width and full-width.
bool is_left_punct(char32_t c);
bool is_right_punct(char32_t c);
// One white-space character other than a line feed: a word space.
bool is_word_space(std::u32string_view token);

class TranslationResult {
public:
    TranslationResult() = default;
    TranslationResult(std::vector<std::u32string> raw, std::u32string braille, std::vector<int> braille_to_raw_pos,
                      std::vector<int> raw_to_braille_pos);

    std::vector<std::u32string> raw;
    std::u32string braille;
    std::vector<int> braille_to_raw_pos;
    std::vector<int> raw_to_braille_pos;

    // Appends `other` in place, shifting its positions.
    TranslationResult& operator+=(const TranslationResult& other);
    friend TranslationResult operator+(TranslationResult a, const TranslationResult& b) { return a += b; }
    bool operator==(const TranslationResult& o) const;

    void trim_token_end_blanks();
    void bind_word_tokens();
    void insert_token(long idx, const std::u32string& text, const std::u32string& cells);
    void separate_adjacent_brackets();
    // (braille text, source text), lines of exactly `width` cells.
    std::pair<std::u32string, std::u32string> wrap(int width) const;

    // Token i's cells replaced by `cells`; the maps follow.
    void replace_token_cells(std::size_t i, const std::u32string& cells);

    // First and one-past-last cell of token i, clamped to the braille.
    std::pair<std::size_t, std::size_t> cell_span(std::size_t i) const;

private:
    bool starts_are_ordered() const;
    void trim_token_end_blanks_one_by_one();
};

// One token, `raw`, whose braille is `cells`.
TranslationResult single_token(const std::u32string& raw, const std::u32string& cells);

}  // namespace kelvaro::translate
