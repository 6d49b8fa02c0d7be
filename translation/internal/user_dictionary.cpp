/*
 * Replaces dictionary sources found in a run of text, writing the source side and the replacement
 * side in step so that each hit is a marked piece in both. The constructor cleans and sorts the
 * applied entries, then builds a trie of the reversed sources, whose failure links lead from a
 * long source to shorter ones with the same start. An entry's index in the sorted list doubles as
 * its priority. apply() only reads that state: it scans the run backwards for candidates, settles
 * overlaps through a heap, then writes both texts left to right. prepared() shares the last
 * dictionary built under a mutex.
 */
#include "translation/internal/user_dictionary.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>

#include "base/unicode_text.h"
#include "translation/internal/bracket_markers.h"
#include "translation/zhuyin.h"

namespace fs = std::filesystem;

namespace kelvaro::user_dictionary {

using bracket_markers::MARKER_CLOSE;
using bracket_markers::MARKER_JOIN;
using bracket_markers::MARKER_OPEN;

namespace {

// Empty parts are kept: "a@@b" gives "a", "" and "b", and an empty string gives one empty part.
// The number of parts matters, since the alignment below compares it with the source length.
std::vector<std::u32string> split_at(const std::u32string& s, char32_t sep) {
    std::vector<std::u32string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::u32string::npos ? std::u32string::npos : at - start));
        if (at == std::u32string::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace

namespace detail {

std::pair<std::vector<std::u32string>, std::vector<std::u32string>> align_source_and_replacement_parts(
    const std::u32string& source, const std::vector<std::u32string>& parts) {
    // Two characters and two parts pair up one to one. With three characters and two parts nothing
    // tells which belong together, so the whole source becomes one piece against the joined parts.
    // Both lists come out equally long either way.
    if (source.size() == parts.size()) {
        std::vector<std::u32string> chars;
        for (char32_t c : source) chars.emplace_back(1, c);
        return {chars, parts};
    }
    std::u32string joined;
    for (const auto& p : parts) joined += p;
    return {{source}, {joined}};
}

std::u32string wrap_atomic_parts(const std::vector<std::u32string>& parts) {
    std::u32string out = MARKER_OPEN;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += MARKER_JOIN;
        out += parts[i];
    }
    return out + MARKER_CLOSE;
}

}  // namespace detail

UserDictionary::UserDictionary(const dictionary_entries::Entries& entries, const fs::path& zhuyin_table,
                               const ProcessingStep& processing) {
    const bool any_applied = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.applied(); });
    // Leaves the trie without even a root, so apply() has to test entries_ before it touches a
    // node.
    if (!any_applied) return;

    const zhuyin::SyllableBraille syllables(zhuyin_table);

    for (const auto& entry : entries) {
        if (!entry.applied()) continue;
        // Entries are outside text too: they never carry the markers.
        const std::u32string source = bracket_markers::without_markers(text::to_u32(entry.text));
        // Sources must hold at least one character: the trie root stands for no match, and apply()
        // moves forward by the source length after a hit.
        if (source.empty()) continue;
        const std::u32string target = bracket_markers::without_markers(text::to_u32(entry.braille));
        std::vector<std::u32string> parts;
        if (entry.entry_type == dictionary_entries::BOPOMOFO) {
            try {
                parts = processing(target);
            } catch (const std::exception&) {
                continue;  // not a reading after all: left out, like any entry not applied
            }
            for (auto& p : parts) p = syllables.cells(p);
        } else {
            parts = split_at(target, U'@');
        }
        const auto [raw_parts, replacement_parts] = detail::align_source_and_replacement_parts(source, parts);
        entries_.push_back(
            {source, detail::wrap_atomic_parts(raw_parts), detail::wrap_atomic_parts(replacement_parts)});
    }
    // Must come before the trie is built, because nodes store positions in entries_. The stable
    // sort keeps sources of equal length in file order.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.source.size() > b.source.size(); });

    trie_.emplace_back();
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        std::size_t node = 0;
        const std::u32string& source = entries_[e].source;
        // Inserted last character first, because apply() walks the run from its end. The node
        // reached after the whole source then marks the place where that source starts.
        for (auto c = source.rbegin(); c != source.rend(); ++c) {
            auto it = trie_[node].next.find(*c);
            if (it == trie_[node].next.end()) {
                // Growing the vector may move the nodes, so they are addressed by index and looked
                // up again; `it` is not used after this call.
                trie_.emplace_back();
                const std::size_t child = trie_.size() - 1;
                trie_[child].depth = trie_[node].depth + 1;
                trie_[node].next.emplace(*c, static_cast<int>(child));
                node = child;
            } else {
                node = static_cast<std::size_t>(it->second);
            }
        }
        auto& end = trie_[node].entry;
        if (end < 0) end = static_cast<int>(e);  // a repeated source never applies
    }
    // Breadth first, so that every node's `fail` is done before its own.
    std::vector<std::size_t> queue = {0};
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const std::size_t u = queue[q];
        for (const auto& [c, child] : trie_[u].next) {
            const auto v = static_cast<std::size_t>(child);
            int fail = 0;
            if (u != 0) {
                // Follows the parent's failure links until some node has a child for c. With
                // sources "abc" and "ab" the paths are c-b-a and b-a, so the node of "abc" fails
                // to the node of "ab", the shorter source with the same start.
                auto f = static_cast<std::size_t>(trie_[u].fail);
                while (true) {
                    auto it = trie_[f].next.find(c);
                    if (it != trie_[f].next.end()) {
                        fail = it->second;
                        break;
                    }
                    if (f == 0) break;
                    f = static_cast<std::size_t>(trie_[f].fail);
                }
            }
            trie_[v].fail = fail;
            // A node without an entry takes over the answer of its failure node; -1 means that no
            // source starts here.
            trie_[v].longest = trie_[v].entry >= 0 ? child : trie_[static_cast<std::size_t>(fail)].longest;
            queue.push_back(v);
        }
    }
}

std::shared_ptr<const UserDictionary> UserDictionary::prepared(const dictionary_entries::Entries& entries,
                                                               const fs::path& zhuyin_table,
                                                               const ProcessingStep& processing) {
    struct Cached {
        dictionary_entries::Entries entries;
        fs::path table;
        std::shared_ptr<const UserDictionary> dictionary;
    };
    static std::mutex guard;
    static Cached cached;
    {
        std::lock_guard lock(guard);
        if (cached.dictionary && cached.table == zhuyin_table && cached.entries == entries) return cached.dictionary;
    }
    // Built with the lock released, so other callers need not wait for it. Threads that miss
    // together each build their own, and the last one stored stays cached; the shared pointers
    // keep replaced dictionaries alive for their holders.
    auto shared = std::make_shared<const UserDictionary>(entries, zhuyin_table, processing);
    std::lock_guard lock(guard);
    cached = {entries, zhuyin_table, shared};
    return shared;
}

SubstitutionResult UserDictionary::apply(const std::u32string& run) const {
    if (entries_.empty()) return {run, run};

    // Rows applied one after the other (longest source first, each left to
    // right, never on text an earlier row replaced) come to this: candidates
    // (entry, start) taken in that order, a start trying its longest source
    // first and a shorter one only when that one no longer fits. Each start
    // holds one candidate at a time, so the work stays bounded by the run's
    // length however the sources nest.
    const std::size_t n = run.size();
    struct Candidate {
        int entry;
        std::size_t start;
        int node;
        // Used with std::greater, this makes the heap yield the lowest entry number first and,
        // among equals, the leftmost start.
        bool operator>(const Candidate& o) const { return entry != o.entry ? entry > o.entry : start > o.start; }
    };
    std::vector<Candidate> heap;
    std::size_t state = 0;
    for (std::size_t i = n; i-- > 0;) {
        // On a mismatch the failure links drop characters from the right end of the matched
        // stretch until run[i] can extend it. The state is then the longest trie path that matches
        // the text beginning at i.
        while (true) {
            auto it = trie_[state].next.find(run[i]);
            if (it != trie_[state].next.end()) {
                state = static_cast<std::size_t>(it->second);
                break;
            }
            if (state == 0) break;
            state = static_cast<std::size_t>(trie_[state].fail);
        }
        const int node = trie_[state].longest;
        if (node >= 0) heap.push_back({trie_[static_cast<std::size_t>(node)].entry, i, node});
    }
    std::make_heap(heap.begin(), heap.end(), std::greater<>());

    std::map<std::size_t, std::size_t> taken;  // start -> end of each replaced stretch
    std::vector<int> replaced_at(n, -1);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const Candidate c = heap.back();
        heap.pop_back();
        // Taken stretches never overlap, so two neighbours are enough to check: the last one
        // starting at or before c.start and the first one after it.
        const auto after = taken.upper_bound(c.start);
        if (after != taken.begin() && std::prev(after)->second > c.start) continue;  // inside a replacement
        const std::size_t room = (after == taken.end() ? n : after->first) - c.start;
        int node = c.node;
        // Take sources "bcd", "abc" and "a", in that order, on "abcd". "bcd" takes 1 to 4, which
        // leaves a room of 1 at start 0. "abc" has depth 3, so the links lead on to "a" with depth
        // 1, which is queued again and taken in its turn.
        while (node >= 0 && trie_[static_cast<std::size_t>(node)].depth > room)
            node = trie_[static_cast<std::size_t>(trie_[static_cast<std::size_t>(node)].fail)].longest;
        if (node < 0) continue;
        if (node == c.node) {
            taken.emplace(c.start, c.start + trie_[static_cast<std::size_t>(node)].depth);
            replaced_at[c.start] = c.entry;
        } else {
            // A shorter source comes later in the order: back in line.
            heap.push_back({trie_[static_cast<std::size_t>(node)].entry, c.start, node});
            std::push_heap(heap.begin(), heap.end(), std::greater<>());
        }
    }

    SubstitutionResult out;
    out.raw.reserve(n + n / 2);
    out.replacement.reserve(n + n / 2);
    // Jumping over a whole source cannot land inside another hit, since hits do not overlap.
    // Characters outside them go to both texts unchanged.
    for (std::size_t i = 0; i < n;) {
        if (replaced_at[i] >= 0) {
            const Entry& e = entries_[static_cast<std::size_t>(replaced_at[i])];
            out.raw += e.raw_target;
            out.replacement += e.replacement_target;
            i += e.source.size();
        } else {
            out.raw.push_back(run[i]);
            out.replacement.push_back(run[i]);
            ++i;
        }
    }
    return out;
}

}  // namespace kelvaro::user_dictionary
