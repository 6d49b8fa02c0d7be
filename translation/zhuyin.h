#pragma once
// Zhuyin (Bopomofo) readings: checked and cut into syllables.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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

// Whether `c` is a Zhuyin symbol or a tone mark (ˊˇˋ˙ and ˉ, the first
// tone's mark, which readings leave out).
bool is_zhuyin_symbol(char32_t c);
bool is_tone_mark(char32_t c);

// Syllables and their braille, from the syllable table
// (data/Bopomofo2Braille.csv): a syllable of normalize_zhuyin_sequence
// becomes an initial's cell, a (combined) rhyme's cell and a tone's cell,
// and cells of that shape are read back into syllables.
class SyllableBraille {
public:
    explicit SyllableBraille(const std::filesystem::path& table);
    // The program's own table, read once.
    static const SyllableBraille& program();

    // One syllable as normalize_zhuyin_sequence gives it ("ㄨㄢ " for the
    // first tone).
    std::u32string cells(const std::u32string& syllable) const;
    // The syllable whose cells start `cells`, and how many cells it takes;
    // {"", 0} when they are not a syllable's.
    std::pair<std::u32string, std::size_t> syllable_at(std::u32string_view cells) const;

private:
    std::vector<std::pair<std::u32string, std::u32string>> to_cells_;  // longest Zhuyin first
    std::vector<std::pair<char32_t, std::u32string>> initials_;        // cell -> symbols it may be
    std::vector<std::pair<char32_t, std::u32string>> finals_;          // cell -> (combined) rhymes
    std::vector<std::pair<char32_t, char32_t>> tones_;                 // cell -> tone (' ' for the first)
};

// Zhuyin typed in running text. A run of symbols that forms syllables is
// written as the syllables' braille, exactly as a reading is: a run with a
// tone mark (an unmarked syllable in it is in the first tone), or a lone
// run of two or more symbols that is one syllable (ㄨㄢ, first tone). A
// single symbol without a tone (ㄅ, ㄚ, ㄓ) is the symbol itself, as in a
// list or a lesson, and so is any run that is not syllables (ㄅㄆㄇ):
// `symbol` gives each such character's cells.
// Where each syllable or symbol went: its cells at [start, end) of the
// result, and the Zhuyin as typed.
struct TypedPiece {
    std::size_t start;
    std::size_t end;
    std::u32string typed;
};
std::u32string write_typed_zhuyin(const std::u32string& text, const SyllableBraille& syllables,
                                  const std::function<std::u32string(char32_t)>& symbol,
                                  std::vector<TypedPiece>* pieces = nullptr);
// `placed`, a source placed beside its braille as the conversion read it
// (`written`, pieces from write_typed_zhuyin), with each piece's cells
// shown as the Zhuyin typed: once, where its first cell is placed.
std::u32string typed_in_place(const std::u32string& placed, const std::u32string& written,
                              const std::vector<TypedPiece>& pieces);
// The syllables of a typed run, or nothing when it is not syllables by the
// rule above.
std::vector<std::u32string> typed_syllables(std::u32string_view run);

}  // namespace kelvaro::zhuyin
