#include "translation/internal/user_dictionary.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "base/unicode_text.h"
#include "translation/internal/bracket_markers.h"
#include "translation/mapping_table.h"

namespace fs = std::filesystem;

namespace kelvaro::user_dictionary {

using bracket_markers::mapping;
using bracket_markers::MARKER_CLOSE;
using bracket_markers::MARKER_JOIN;
using bracket_markers::MARKER_OPEN;
using bracket_markers::ReplacementPair;
using bracket_markers::sort_longest_first;

namespace {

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
    if (!any_applied) return;

    const csv::Table zhuyin = mapping_table::read_table(zhuyin_table, {"Bopomofo", "Braille"});
    std::vector<ReplacementPair> syllable_pairs;
    for (const auto& row : zhuyin.rows) {
        auto from = mapping_table::cell(zhuyin, row, "Bopomofo");
        if (!from.empty()) syllable_pairs.emplace_back(std::move(from), mapping_table::cell(zhuyin, row, "Braille"));
    }
    sort_longest_first(syllable_pairs);

    for (const auto& entry : entries) {
        if (!entry.applied()) continue;
        // Entries are outside text too: they never carry the markers.
        const std::u32string source = bracket_markers::without_markers(text::to_u32(entry.text));
        if (source.empty()) continue;
        const std::u32string target = bracket_markers::without_markers(text::to_u32(entry.braille));
        std::vector<std::u32string> parts;
        if (entry.entry_type == dictionary_entries::BOPOMOFO) {
            try {
                parts = processing(target);
            } catch (const std::exception&) {
                continue;  // not a reading after all: left out, like any entry not applied
            }
            for (auto& p : parts) p = mapping(p, syllable_pairs);
        } else {
            parts = split_at(target, U'@');
        }
        const auto [raw_parts, replacement_parts] = detail::align_source_and_replacement_parts(source, parts);
        entries_.push_back(
            {source, detail::wrap_atomic_parts(raw_parts), detail::wrap_atomic_parts(replacement_parts)});
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.source.size() > b.source.size(); });

    trie_.emplace_back();
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        int node = 0;
        for (char32_t c : entries_[e].source) {
            auto it = trie_[static_cast<std::size_t>(node)].next.find(c);
            if (it == trie_[static_cast<std::size_t>(node)].next.end()) {
                trie_.emplace_back();
                const int child = static_cast<int>(trie_.size()) - 1;
                trie_[static_cast<std::size_t>(node)].next.emplace(c, child);
                node = child;
            } else {
                node = it->second;
            }
        }
        auto& end = trie_[static_cast<std::size_t>(node)].entry;
        if (end < 0) end = static_cast<int>(e);  // a repeated source never applies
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
    auto shared = std::make_shared<const UserDictionary>(entries, zhuyin_table, processing);
    std::lock_guard lock(guard);
    cached = {entries, zhuyin_table, shared};
    return shared;
}

SubstitutionResult UserDictionary::apply(const std::u32string& run) const {
    if (entries_.empty()) return {run, run};

    // All occurrences of all sources, found in one walk of the trie from
    // every position, grouped by entry in position order.
    const std::size_t n = run.size();
    std::vector<std::pair<int, int>> hits;  // (entry, start)
    for (std::size_t i = 0; i < n; ++i) {
        int node = 0;
        for (std::size_t j = i; j < n; ++j) {
            const auto& next = trie_[static_cast<std::size_t>(node)].next;
            auto it = next.find(run[j]);
            if (it == next.end()) break;
            node = it->second;
            const int e = trie_[static_cast<std::size_t>(node)].entry;
            if (e >= 0) hits.emplace_back(e, static_cast<int>(i));
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Accept them as the rows would, one entry after the other: left to
    // right without overlap, never on text an earlier entry replaced.
    std::vector<std::uint8_t> covered(n, 0);
    std::vector<int> replaced_at(n, -1);
    int current = -1;
    std::size_t last_end = 0;
    for (const auto& [e, start] : hits) {
        if (e != current) {
            current = e;
            last_end = 0;
        }
        const std::size_t s = static_cast<std::size_t>(start);
        const std::size_t end = s + entries_[static_cast<std::size_t>(e)].source.size();
        if (s < last_end) continue;
        if (std::any_of(covered.begin() + static_cast<std::ptrdiff_t>(s),
                        covered.begin() + static_cast<std::ptrdiff_t>(end), [](std::uint8_t c) { return c != 0; }))
            continue;
        std::fill(covered.begin() + static_cast<std::ptrdiff_t>(s), covered.begin() + static_cast<std::ptrdiff_t>(end),
                  1);
        replaced_at[s] = e;
        last_end = end;
    }

    SubstitutionResult out;
    out.raw.reserve(n + n / 2);
    out.replacement.reserve(n + n / 2);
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
