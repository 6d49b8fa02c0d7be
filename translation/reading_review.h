#pragma once
// The reading review: every character whose readings in common use differ
// (data/readings.tsv), in text order, with the reading its braille gives
// now, read back from the conversion's cells. Braille is phonetic: a
// character read wrongly is a wrong word, and the cells do not show it to a
// sighted transcriber.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/dictionary_entry.h"
#include "translation/zhuyin.h"

namespace kelvaro::reading_review {

// What the table gives one character, as cells.
struct CharacterReadings {
    std::u32string usual;
    std::vector<std::u32string> common;  // other readings in common use: the character is flagged
    std::vector<std::u32string> rare;    // other readings of a few words, or the neutral tone
};

// data/readings.tsv (scripts/make_readings.py writes it from zh-tw.ctb).
class ReadingTable {
public:
    static ReadingTable load(const std::filesystem::path& path);
    // The program's own, read once.
    static const ReadingTable& program();

    const CharacterReadings* find(char32_t c) const;
    bool flagged(char32_t c) const;
    std::size_t flagged_count() const;

private:
    std::unordered_map<char32_t, CharacterReadings> readings_;
};

struct Row {
    int line = 0;  // of the text, from 1
    char32_t character = 0;
    // The Han characters around it on its line (up to CONTEXT each side),
    // with the reading the braille gives each (a syllable as a reading
    // writes it, "ㄏㄤˊ", "ㄓㄨㄥ " for the first tone; empty where the
    // cells are not one syllable), and where the character is among them.
    std::u32string context;
    std::vector<std::u32string> context_readings;
    std::size_t at = 0;
    std::vector<std::u32string> others;  // the character's other readings, usual and common first
    bool by_dictionary = false;          // a user dictionary entry gave its cells

    const std::u32string& reading() const { return context_readings[at]; }
    bool operator==(const Row&) const = default;
};

inline constexpr std::size_t CONTEXT = 3;

// `text` as the user typed it; `braille` and `placed_source` as the
// conversion of it with `dictionary` gave them (cells or ASCII braille,
// line for line).
std::vector<Row> review(const std::u32string& text, const std::u32string& braille, const std::u32string& placed_source,
                        const dictionary_entries::Entries& dictionary,
                        const ReadingTable& table = ReadingTable::program(),
                        const zhuyin::SyllableBraille& syllables = zhuyin::SyllableBraille::program());

// A reading for the eye: syllables without the first tone's blank, one
// blank between syllables; "?" for none.
std::string shown(const std::u32string& reading);
std::string shown(const std::vector<std::u32string>& readings);

// line, word, reading now, other readings, "dictionary" or "": one line of
// tab-separated text without its line feed.
std::string tab_separated(const Row& row);

// The spans of `row.context` that hold the character, shortest first; the
// character alone comes last, since an entry for it would change it
// everywhere.
std::vector<std::pair<std::size_t, std::size_t>> spans(const Row& row);

// A Bopomofo entry for context[first, last): `chosen` for the character,
// the braille's readings for the others; none when one of them has no
// reading.
struct Proposal {
    std::string text;
    std::string reading;
    bool operator==(const Proposal&) const = default;
};
std::optional<Proposal> proposal(const Row& row, std::pair<std::size_t, std::size_t> span,
                                 const std::u32string& chosen);

}  // namespace kelvaro::reading_review
