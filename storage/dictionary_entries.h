#pragma once
// The entries of one user dictionary as the dictionary editor shows them:
// read from its CSV file, checked one by one, written back whole.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kelvaro::dictionary_entries {

inline constexpr const char* GENERAL = "General";
inline constexpr const char* BOPOMOFO = "Bopomofo";
inline constexpr const char* BRAILLE = "Braille";
// The type keys in option order; the first is the default.
inline const std::vector<std::string> ENTRY_TYPES = {GENERAL, BOPOMOFO, BRAILLE};

struct DictionaryEntry {
    std::string text;
    std::string braille;
    std::string entry_type = GENERAL;
    bool operator==(const DictionaryEntry&) const = default;
};

// Whether a Zhuyin reading passes the reading check (the caller's parser).
using ReadingCheck = std::function<bool(const std::string& reading)>;

// One of the three keys, else "General".
std::string normalize_type(const std::string& type);

// A value trimmed for its type. A Zhuyin reading keeps the half-width space
// that closes a last syllable in the first tone: only what cannot be part
// of a reading is removed, so every valid reading survives unchanged.
std::string trim_value(const std::string& value, const std::string& entry_type);

// The entries of the file at `path`, in file order: records with an empty
// source text or a reading that fails `reading_is_valid` are skipped, an
// unknown type becomes "General", a leading byte-order mark is accepted.
// No file gives no entries; a file that cannot be read gives
// FileSystemError, one that is not UTF-8 InvalidValueError.
std::vector<DictionaryEntry> load_entries(const std::filesystem::path& path, const ReadingCheck& reading_is_valid);

// The file written anew (its folder created if needed): the header
// "text,braille,type", then one record per entry. FileSystemError on
// failure, the old file intact.
void save_entries(const std::filesystem::path& path, const std::vector<DictionaryEntry>& entries);

// What is wrong with an entry before it is accepted.
enum class EntryProblem { None, EmptySource, InvalidReading, NotBraille };
EntryProblem check_entry(const DictionaryEntry& entry, const ReadingCheck& reading_is_valid);

// Whether an entry other than the one at `exclude` has exactly this source
// text (letter case counts).
bool source_exists(const std::vector<DictionaryEntry>& entries, const std::string& text, int exclude = -1);

}  // namespace kelvaro::dictionary_entries
