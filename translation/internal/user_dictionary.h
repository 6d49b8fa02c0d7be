#pragma once
// The user dictionary applied to a run of text: each hit becomes a marked,
// unbreakable piece in both the source and the replacement text.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelvaro::user_dictionary {

struct SubstitutionResult {
    std::u32string raw;
    std::u32string replacement;
    bool operator==(const SubstitutionResult&) const = default;
};

// Turns a Bopomofo entry's reading into its parts (syllables); may throw.
using ProcessingStep = std::function<std::vector<std::u32string>(const std::u32string&)>;

// A user dictionary read and prepared once, applied to many runs. Gives the
// same texts as applying its rows one after the other, in one pass over the
// run.
class UserDictionary {
public:
    // Absent when no file exists at `dictionary_path` (no substitution).
    static std::optional<UserDictionary> load(const std::filesystem::path& dictionary_path,
                                              const std::filesystem::path& bopomofo_path,
                                              const ProcessingStep& processing);
    // The same, kept for the whole process while the file's path, size and
    // modification time stay the same (an edited file is read afresh).
    static std::shared_ptr<const UserDictionary> load_cached(const std::filesystem::path& dictionary_path,
                                                             const std::filesystem::path& bopomofo_path,
                                                             const ProcessingStep& processing);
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

namespace detail {
// One character per part when the counts agree, else the whole source
// against the joined parts.
std::pair<std::vector<std::u32string>, std::vector<std::u32string>> align_source_and_replacement_parts(
    const std::u32string& source, const std::vector<std::u32string>& parts);
// The parts as marked pieces, one after the other.
std::u32string wrap_atomic_parts(const std::vector<std::u32string>& parts);
}  // namespace detail

}  // namespace kelvaro::user_dictionary
