#pragma once
// The user dictionary applied to a run of text: each hit becomes a marked,
// unbreakable piece in both the source and the replacement text.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/dictionary_entry.h"

namespace kelvaro::user_dictionary {

struct SubstitutionResult {
    std::u32string raw;
    std::u32string replacement;
    bool operator==(const SubstitutionResult&) const = default;
};

// Turns a Zhuyin entry's reading into its parts (syllables); may throw.
using ProcessingStep = std::function<std::vector<std::u32string>(const std::u32string&)>;

// The applied entries of a user dictionary prepared once, applied to many
// runs. Gives the same texts as applying the entries one after the other,
// in one pass over the run.
class UserDictionary {
public:
    // `zhuyin_table` turns a reading's syllables into cells; it is read only
    // when some entry is applied.
    UserDictionary(const dictionary_entries::Entries& entries, const std::filesystem::path& zhuyin_table,
                   const ProcessingStep& processing);
    // The same, kept for the whole process while the entries and the table
    // stay the same (the pieces of one conversion, the next conversions).
    static std::shared_ptr<const UserDictionary> prepared(const dictionary_entries::Entries& entries,
                                                          const std::filesystem::path& zhuyin_table,
                                                          const ProcessingStep& processing);
    // `run` holds no piece markers (conversion::prepare_text takes them out).
    SubstitutionResult apply(const std::u32string& run) const;

private:
    struct Entry {
        std::u32string source;
        std::u32string raw_target;          // marked source pieces
        std::u32string replacement_target;  // marked replacement pieces
    };
    // Aho-Corasick automaton over the reversed sources: walking the run
    // backwards finds, at each position, the sources that start there.
    struct TrieNode {
        std::unordered_map<char32_t, int> next;
        int entry = -1;    // first entry (in application order) ending here
        int fail = 0;      // longest proper suffix that is also a node
        int longest = -1;  // nearest node with an entry: this one or along `fail`
        std::size_t depth = 0;
    };

    std::vector<Entry> entries_;  // in application order: longest source first, then file order
    std::vector<TrieNode> trie_;
};

namespace detail {
// One character per part when the counts agree, else the whole source
// against the joined parts.
std::pair<std::vector<std::u32string>, std::vector<std::u32string>> align_source_and_replacement_parts(
    const std::u32string& source, const std::vector<std::u32string>& parts);
// The parts as marked pieces, one after the other.
std::u32string wrap_atomic_parts(const std::vector<std::u32string>& parts);
}  // namespace detail

}  // namespace kelvaro::user_dictionary
