#pragma once
// One entry of a user dictionary as a value: what the dictionary editor
// shows and the conversion applies are the same entries, read by
// storage/dictionary_entries.

#include <string>
#include <vector>

namespace kelvaro::dictionary_entries {

inline constexpr const char* GENERAL = "General";
inline constexpr const char* BOPOMOFO = "Bopomofo";
inline constexpr const char* BRAILLE = "Braille";
// The type keys in option order; the first is the default.
inline const std::vector<std::string> ENTRY_TYPES = {GENERAL, BOPOMOFO, BRAILLE};

// Why the conversion leaves an entry out.
enum class EntryProblem { None, EmptySource, InvalidReading, NotBraille, DuplicateSource };

struct DictionaryEntry {
    std::string text;
    std::string braille;
    std::string entry_type = GENERAL;
    EntryProblem problem = EntryProblem::None;
    // The record as the file holds it, every column in the file's order
    // (ours and any other); empty for an entry the file did not have.
    std::vector<std::string> cells = {};

    bool applied() const { return problem == EntryProblem::None; }
    // The same entry, however its file spelled it.
    bool operator==(const DictionaryEntry& other) const {
        return text == other.text && braille == other.braille && entry_type == other.entry_type &&
               problem == other.problem;
    }
};

using Entries = std::vector<DictionaryEntry>;

}  // namespace kelvaro::dictionary_entries
