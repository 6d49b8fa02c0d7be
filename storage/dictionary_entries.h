#pragma once
// A user dictionary's CSV file: the one reader and writer of it. Every
// record stays: those the conversion cannot apply are kept and flagged, and
// columns the program does not know are written back as they were.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/csv.h"
#include "base/dictionary_entry.h"

namespace kelvaro::dictionary_entries {

// Whether a Zhuyin reading passes the reading check (the caller's parser).
using ReadingCheck = std::function<bool(const std::string& reading)>;

// A dictionary file: its header (which names "text", "braille" and "type",
// in any order, perhaps among others) and its records in file order.
struct Dictionary {
    csv::Record header = {"text", "braille", "type"};
    Entries entries;
};

// One of the three keys, else "General".
std::string normalize_type(const std::string& type);

// A value trimmed for its type. A Zhuyin reading keeps the half-width space
// that closes a last syllable in the first tone: only what cannot be part
// of a reading is removed, so every valid reading survives unchanged.
std::string trim_value(const std::string& value, const std::string& entry_type);

// The file at `path`: every record an entry, in file order, its text and
// braille trimmed, an unknown type read as "General", and its problem set
// (check_entries). A leading byte-order mark is accepted; no file gives no
// entries. A file that cannot be read gives FileSystemError; one that is
// not UTF-8, or lacks the header or one of its three columns,
// InvalidValueError.
Dictionary load_dictionary(const std::filesystem::path& path, const ReadingCheck& reading_is_valid);

// The file written anew (its folder created if needed) under the
// dictionary's header. An entry that still says what its record said is
// written as that record; any other gets its record (or an empty one) with
// the three columns set. FileSystemError on failure, the old file intact.
void save_dictionary(const std::filesystem::path& path, const Dictionary& dictionary);

// What is wrong with an entry on its own.
EntryProblem check_entry(const DictionaryEntry& entry, const ReadingCheck& reading_is_valid);
// Every entry's problem set: its own, else DuplicateSource when an earlier
// applied entry has the same text (the conversion applies the first).
void check_entries(Entries& entries, const ReadingCheck& reading_is_valid);

// Whether an entry other than the one at `exclude` has exactly this source
// text (letter case counts).
bool source_exists(const Entries& entries, const std::string& text, int exclude = -1);

}  // namespace kelvaro::dictionary_entries
