#include "translation/internal/user_dictionary.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "translation/internal/bracket_markers.h"
#include "translation/mapping_table.h"

namespace fs = std::filesystem;

namespace kelvaro::user_dictionary {

using bracket_markers::contains_marker;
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

std::optional<UserDictionary> UserDictionary::load(const fs::path& dictionary_path, const fs::path& bopomofo_path,
                                                   const ProcessingStep& processing) {
    std::error_code ec;
    if (!fs::exists(dictionary_path, ec)) return std::nullopt;

    const csv::Table zhuyin = mapping_table::read_table(bopomofo_path, {"Bopomofo", "Braille"});
    std::vector<ReplacementPair> syllable_pairs;
    for (const auto& row : zhuyin.rows) {
        auto from = mapping_table::cell(zhuyin, row, "Bopomofo");
        if (!from.empty()) syllable_pairs.emplace_back(std::move(from), mapping_table::cell(zhuyin, row, "Braille"));
    }
    sort_longest_first(syllable_pairs);

    const csv::Table dict = mapping_table::read_table(dictionary_path, {"text", "braille", "type"});
    UserDictionary d;
    for (const auto& row : dict.rows) {
        // Entries are outside text too: they never carry the markers.
        const std::u32string source = bracket_markers::without_markers(mapping_table::cell(dict, row, "text"));
        if (source.empty()) continue;
        const std::u32string target = bracket_markers::without_markers(mapping_table::cell(dict, row, "braille"));
        std::vector<std::u32string> parts;
        if (dict.cell(row, dict.column("type")) == "Bopomofo") {
            try {
                parts = processing(target);
            } catch (...) {
                parts = {target};
            }
            for (auto& p : parts) p = mapping(p, syllable_pairs);
        } else {
            parts = split_at(target, U'@');
        }
        const auto [raw_parts, replacement_parts] = detail::align_source_and_replacement_parts(source, parts);
        if (contains_marker(source) || std::any_of(replacement_parts.begin(), replacement_parts.end(),
                                                   [](const std::u32string& p) { return contains_marker(p); }))
            d.markers_in_entries_ = true;
        d.entries_.push_back(
            {source, detail::wrap_atomic_parts(raw_parts), detail::wrap_atomic_parts(replacement_parts)});
    }
    std::stable_sort(d.entries_.begin(), d.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.source.size() > b.source.size(); });

    d.trie_.emplace_back();
    for (std::size_t e = 0; e < d.entries_.size(); ++e) {
        int node = 0;
        for (char32_t c : d.entries_[e].source) {
            auto it = d.trie_[static_cast<std::size_t>(node)].next.find(c);
            if (it == d.trie_[static_cast<std::size_t>(node)].next.end()) {
                d.trie_.emplace_back();
                const int child = static_cast<int>(d.trie_.size()) - 1;
                d.trie_[static_cast<std::size_t>(node)].next.emplace(c, child);
                node = child;
            } else {
                node = it->second;
            }
        }
        auto& end = d.trie_[static_cast<std::size_t>(node)].entry;
        if (end < 0) end = static_cast<int>(e);  // a repeated source never applies
    }
    return d;
}

std::shared_ptr<const UserDictionary> UserDictionary::load_cached(const fs::path& dictionary_path,
                                                                  const fs::path& bopomofo_path,
                                                                  const ProcessingStep& processing) {
    struct Cached {
        fs::path path;
        std::uintmax_t size = 0;
        fs::file_time_type written;
        std::shared_ptr<const UserDictionary> dictionary;
    };
    static std::mutex guard;
    static Cached cached;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(dictionary_path, ec);
    const fs::file_time_type written = ec ? fs::file_time_type{} : fs::last_write_time(dictionary_path, ec);
    if (ec) {
        // No file (no substitution), or not one that can be kept: load says.
        auto loaded = load(dictionary_path, bopomofo_path, processing);
        return loaded ? std::make_shared<const UserDictionary>(std::move(*loaded)) : nullptr;
    }
    {
        std::lock_guard lock(guard);
        if (!ec && cached.dictionary && cached.path == dictionary_path && cached.size == size &&
            cached.written == written)
            return cached.dictionary;
    }
    auto loaded = load(dictionary_path, bopomofo_path, processing);
    if (!loaded) return nullptr;
    auto shared = std::make_shared<const UserDictionary>(std::move(*loaded));
    std::lock_guard lock(guard);
    cached = {dictionary_path, size, written, shared};
    return shared;
}

SubstitutionResult UserDictionary::apply_stepwise(const std::u32string& run) const {
    std::vector<ReplacementPair> raw_pairs, replacement_pairs;
    for (const auto& e : entries_) {
        raw_pairs.emplace_back(e.source, e.raw_target);
        replacement_pairs.emplace_back(e.source, e.replacement_target);
    }
    return {mapping(run, raw_pairs, true), mapping(run, replacement_pairs, true)};
}

SubstitutionResult UserDictionary::apply(const std::u32string& run) const {
    // Markers already in the text or in the entries can regroup pieces as
    // the rows are applied; only the row-by-row method gets that right.
    if (markers_in_entries_ || contains_marker(run)) return apply_stepwise(run);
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

SubstitutionResult apply_dictionary(const std::u32string& text, const fs::path& dictionary_path,
                                    const fs::path& bopomofo_path, const ProcessingStep& processing) {
    const auto dictionary = UserDictionary::load(dictionary_path, bopomofo_path, processing);
    if (!dictionary) return {text, text};
    return dictionary->apply(text);
}

}  // namespace kelvaro::user_dictionary
