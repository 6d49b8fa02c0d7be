#pragma once
// Text-level steps around the braille translation: the user dictionary,
// bracket markers for atomic pieces, and the CSV mapping tables.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelvaro::utils {

inline const std::u32string DICTIONARY_MARKER_OPEN = U"\\[";
inline const std::u32string DICTIONARY_MARKER_CLOSE = U"\\]";
inline const std::u32string DICTIONARY_MARKER_JOIN = DICTIONARY_MARKER_CLOSE + DICTIONARY_MARKER_OPEN;

struct BracketSegment {
    std::u32string text;
    bool atomic;
    bool operator==(const BracketSegment&) const = default;
};

using ReplacementPair = std::pair<std::u32string, std::u32string>;

struct SubstitutionResult {
    std::u32string raw;
    std::u32string replacement;
    bool operator==(const SubstitutionResult&) const = default;
};

// Turns a Bopomofo entry's reading into its parts (syllables); may throw.
using ProcessingStep = std::function<std::vector<std::u32string>(const std::u32string&)>;

// Whether `text` holds an open or close marker.
bool contains_marker(std::u32string_view text);

std::vector<BracketSegment> split_bracket_segments(std::u32string_view text);
std::u32string mapping(const std::u32string& text, std::vector<ReplacementPair> pairs, bool marker = false);
std::pair<std::vector<std::u32string>, std::vector<std::u32string>> _align_source_and_replacement_parts(
    const std::u32string& source, const std::vector<std::u32string>& parts);
std::u32string _wrap_atomic_parts(const std::vector<std::u32string>& parts);

// A user dictionary read and prepared once, applied to many runs. Gives the
// same texts as applying its rows one after the other, in one pass over the
// run.
class UserDictionary {
public:
    // Absent when no file exists at `dictionary_path` (no substitution).
    static std::optional<UserDictionary> load(const std::filesystem::path& dictionary_path,
                                              const std::filesystem::path& bopomofo_path, const ProcessingStep& processing);
    SubstitutionResult apply(const std::u32string& run) const;

private:
    struct Entry {
        std::u32string source;
        std::u32string raw_target;          // marked source pieces
        std::u32string replacement_target;  // marked replacement pieces
    };
    struct TrieNode {
        std::unordered_map<char32_t, int> next;
        int entry = -1;  // first entry (in application order) ending here
    };
    SubstitutionResult apply_stepwise(const std::u32string& run) const;

    std::vector<Entry> entries_;  // in application order: longest source first, then file order
    std::vector<TrieNode> trie_;
    bool markers_in_entries_ = false;
};

SubstitutionResult apply_dictionary(const std::u32string& text, const std::filesystem::path& dictionary_path,
                                    const std::filesystem::path& bopomofo_path, const ProcessingStep& processing);

// A single-character mapping table read once.
class CharMap {
public:
    static CharMap load(const std::filesystem::path& path, const std::string& from_field, const std::string& to_field);
    std::u32string apply(std::u32string_view text) const;

private:
    std::unordered_map<char32_t, std::u32string> table_;
};

std::u32string translate__mapping_char(const std::u32string& text, const std::filesystem::path& path,
                                       const std::string& from_field, const std::string& to_field);
std::u32string translate__mapping_string(const std::u32string& text, const std::filesystem::path& path,
                                         const std::string& from_field, const std::string& to_field);

}  // namespace kelvaro::utils
