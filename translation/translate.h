#pragma once
// A translated piece of text: source tokens, braille cells and the two
// position maps between them, with the token operations that turn it into
// fixed-width lines.

#include <string>
#include <utility>
#include <vector>

namespace kelvaro::translate {

inline constexpr char32_t BRAILLE_UNICODE_PATTERNS_START = 0x2800;

// Punctuation classes.
bool is_left_punct_half(char32_t c);
bool is_right_punct_half(char32_t c);
bool is_middle_sentence_punct_half(char32_t c);
bool is_end_sentence_punct_half(char32_t c);
bool is_left_punct_full(char32_t c);
bool is_right_punct_full(char32_t c);
bool is_middle_sentence_punct_full(char32_t c);
bool is_end_sentence_punct_full(char32_t c);
bool is_left_punct(char32_t c);
bool is_right_punct(char32_t c);
bool is_middle_sentence_punct(char32_t c);
bool is_end_sentence_punct(char32_t c);
bool is_trail_punct(char32_t c);
bool is_lead_punct(char32_t c);

// One character (or more) whose every character lies in the blocks of
// "ja", "zh" or "ko".
bool is_cjk_word_char(std::u32string_view text);
// One white-space character other than a line feed: a word space.
bool is_word_space(std::u32string_view token);
// Han characters and CJK punctuation: never part of a number, a word of
// letters, a capital passage or a combining sequence.
bool is_cjk_text(char32_t c);
// Holds an ASCII letter or digit, or is one CJK word character.
bool is_word_token(std::u32string_view text);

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

// Whether the table gives `c` braille of its own rather than an escape
// sequence (liblouis's noUndefined mode leaves an undefined character out).
bool table_defines(const std::string& table_file, char32_t c);

// One token per character of `text` (NULs left out).
TranslationResult translate(const std::string& table_file, const std::u32string& text, const std::u32string& raw);
// As translate(text, text), but blanks and line feeds between CJK text are
// not sent to liblouis for a table known to give each of them one cell
// there (zh-tw.ctb): the text between them is translated piece by piece.
TranslationResult translate_known_blanks(const std::string& table_file, const std::u32string& text);
// Whether translate_known_blanks has a shortcut for the table.
bool knows_blanks(const std::string& table_file);

// One token, `raw`, whose braille is `cells`.
TranslationResult single_token(const std::u32string& raw, const std::u32string& cells);
// One token, `raw`, for the whole translation of `text`; empty for empty text.
TranslationResult translate_as_single_token(const std::string& table_file, const std::u32string& text,
                                            const std::u32string& raw);

}  // namespace kelvaro::translate
