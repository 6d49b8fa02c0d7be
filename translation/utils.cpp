/*
 * Rewrites text from replacement tables read out of CSV files, in two ways. A user dictionary is
 * loaded into entries sorted longest source first plus a trie over their sources; applying it to a
 * run yields two parallel texts, one with the source pieces and one with their replacements, both
 * wrapped in bracket markers so that later rows leave them alone. The plain mapping tables replace
 * characters or strings without markers. The row-by-row replacement defines the result, and the
 * one-pass trie walk reproduces it, falling back to it when markers are already present.
 */
#include "translation/utils.h"

#include <algorithm>

#include "storage/csv.h"
#include "storage/errors.h"
#include "storage/file_io.h"
#include "storage/unicode_text.h"

namespace fs = std::filesystem;

namespace kelvaro::utils {

namespace {

// Reads a CSV file as UTF-8 and checks that its header holds `columns`.
csv::Table read_table(const fs::path& path, const std::vector<std::string>& columns) {
    const std::string bytes = file_io::read_bytes(path);
    // Checked before parsing, so bad bytes surface as a Utf8Error and not as a complaint about
    // columns.
    if (auto bad = text::find_invalid_utf8(bytes)) throw text::Utf8Error(*bad);
    csv::Table table = csv::parse_table(bytes);
    if (table.header.empty()) throw InvalidValueError("CSV must contain header row.");
    for (const auto& c : columns) {
        if (table.column(c) < 0) {
            std::string message = "CSV must contain columns: ";
            // The message lists every required column, not just the absent one.
            for (std::size_t i = 0; i < columns.size(); ++i) message += (i ? ", " : "") + columns[i];
            throw InvalidValueError(message);
        }
    }
    return table;
}

// Relies on read_table having checked the column, since a negative index stands for an absent one.
std::u32string cell(const csv::Table& t, const csv::Record& row, const char* column) {
    return text::to_u32(t.cell(row, t.column(column)));
}

// `from` must not be empty: find would hit at `pos` again and again and the loop would not end.
// Inserted text is not searched, so "a" to "aa" turns "aba" into "aabaa".
std::u32string replace_all(std::u32string_view text, const std::u32string& from, const std::u32string& to) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(from, pos);
        if (hit == std::u32string_view::npos) break;
        out.append(text, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    out.append(text, pos);
    return out;
}

// The stable sort keeps sources of equal length in file order, which decides between them.
void sort_longest_first(std::vector<ReplacementPair>& pairs) {
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const ReplacementPair& a, const ReplacementPair& b) { return a.first.size() > b.first.size(); });
}

// Keeps empty parts, so "a@@b" split at "@" gives "a", "" and "b". An empty text gives one empty
// part, never an empty list.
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

bool contains_marker(std::u32string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == U'\\' && (text[i + 1] == U'[' || text[i + 1] == U']')) return true;
    return false;
}

// Only the outermost marker pair delimits an atomic piece; nested markers stay in its text as they
// are. For "a\[b\]c" the result is plain "a", atomic "b", plain "c". A close marker with no open
// one before it remains plain text.
std::vector<BracketSegment> split_bracket_segments(std::u32string_view text) {
    std::vector<BracketSegment> segments;
    std::size_t consumed = 0;
    int depth = 0;
    std::size_t outer_start = 0;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] != U'\\' || (text[i + 1] != U'[' && text[i + 1] != U']')) {
            ++i;
            continue;
        }
        if (text[i + 1] == U'[') {
            if (depth == 0) {
                // Flushes the plain text since the last atomic piece, and skips it when empty, as
                // between two adjacent pieces.
                if (i > consumed) segments.push_back({std::u32string(text.substr(consumed, i - consumed)), false});
                outer_start = i;
            }
            ++depth;
        } else if (depth > 0) {
            --depth;
            if (depth == 0) {
                const std::size_t content = outer_start + 2;
                segments.push_back({std::u32string(text.substr(content, i - content)), true});
                consumed = i + 2;
            }
        }
        i += 2;
    }
    // An open marker that is never closed makes the rest plain text, marker included. What came
    // before it was already pushed when it opened.
    if (depth > 0)
        segments.push_back({std::u32string(text.substr(outer_start)), false});
    else if (consumed < text.size())
        segments.push_back({std::u32string(text.substr(consumed)), false});
    return segments;
}

// Applies the pairs one after the other, so without `marker` a later, shorter pair also acts on
// what an earlier one inserted: "ab" to "c" and "c" to "d" turn "ab" into "d". With `marker`, only
// text outside bracket pieces is replaced, which protects any replacement that arrives wrapped.
std::u32string mapping(const std::u32string& text, std::vector<ReplacementPair> pairs, bool marker) {
    sort_longest_first(pairs);
    std::u32string current = text;
    for (const auto& [from, to] : pairs) {
        if (from.empty()) continue;
        if (!marker) {
            current = replace_all(current, from, to);
            continue;
        }
        std::u32string next;
        next.reserve(current.size());
        // Split again for each pair, because the previous pair may have inserted new atomic
        // pieces.
        for (const auto& seg : split_bracket_segments(current)) {
            if (seg.atomic)
                next += DICTIONARY_MARKER_OPEN + seg.text + DICTIONARY_MARKER_CLOSE;
            else
                next += replace_all(seg.text, from, to);
        }
        current = std::move(next);
    }
    return current;
}

// Pairs characters with parts one to one when the counts agree; otherwise the whole source becomes
// one piece against all parts joined. Two characters with parts "x", "y", "z" give a single piece
// "xyz". Both lists come out equally long, which keeps source and replacement pieces in step.
std::pair<std::vector<std::u32string>, std::vector<std::u32string>> _align_source_and_replacement_parts(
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

std::u32string _wrap_atomic_parts(const std::vector<std::u32string>& parts) {
    std::u32string out = DICTIONARY_MARKER_OPEN;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += DICTIONARY_MARKER_JOIN;
        out += parts[i];
    }
    return out + DICTIONARY_MARKER_CLOSE;
}

std::optional<UserDictionary> UserDictionary::load(const fs::path& dictionary_path, const fs::path& bopomofo_path,
                                                   const ProcessingStep& processing) {
    // With the error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (!fs::exists(dictionary_path, ec)) return std::nullopt;

    const csv::Table zhuyin = read_table(bopomofo_path, {"Bopomofo", "Braille"});
    std::vector<ReplacementPair> syllable_pairs;
    for (const auto& row : zhuyin.rows) {
        auto from = cell(zhuyin, row, "Bopomofo");
        if (!from.empty()) syllable_pairs.emplace_back(std::move(from), cell(zhuyin, row, "Braille"));
    }
    // Longest first, so a syllable is replaced before a shorter one contained in it can break it
    // up.
    sort_longest_first(syllable_pairs);

    const csv::Table dict = read_table(dictionary_path, {"text", "braille", "type"});
    UserDictionary d;
    for (const auto& row : dict.rows) {
        const std::u32string source = cell(dict, row, "text");
        if (source.empty()) continue;
        const std::u32string target = cell(dict, row, "braille");
        std::vector<std::u32string> parts;
        if (dict.cell(row, dict.column("type")) == "Bopomofo") {
            try {
                // When the reading cannot be split, it stays whole as one part and still goes
                // through the syllable table below.
                parts = processing(target);
            } catch (...) {
                parts = {target};
            }
            for (auto& p : parts) p = mapping(p, syllable_pairs);
        } else {
            // The "@" separates the cells of the single characters. It is dropped even when the
            // counts differ and the parts are joined again.
            parts = split_at(target, U'@');
        }
        const auto [raw_parts, replacement_parts] = _align_source_and_replacement_parts(source, parts);
        // Tested on the source and the unwrapped parts, because the wrapped targets hold markers
        // in every entry.
        if (contains_marker(source) ||
            std::any_of(replacement_parts.begin(), replacement_parts.end(),
                        [](const std::u32string& p) { return contains_marker(p); }))
            d.markers_in_entries_ = true;
        d.entries_.push_back({source, _wrap_atomic_parts(raw_parts), _wrap_atomic_parts(replacement_parts)});
    }
    // Must come before the trie is built: its nodes store indexes into this order, and a lower
    // index means earlier application.
    std::stable_sort(d.entries_.begin(), d.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.source.size() > b.source.size(); });

    // Node 0 is the root, from which each walk starts.
    d.trie_.emplace_back();
    for (std::size_t e = 0; e < d.entries_.size(); ++e) {
        int node = 0;
        for (char32_t c : d.entries_[e].source) {
            auto it = d.trie_[static_cast<std::size_t>(node)].next.find(c);
            if (it == d.trie_[static_cast<std::size_t>(node)].next.end()) {
                // Growing the vector can move its nodes, so the parent is reached by index again
                // and not through a kept reference.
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

// The sort inside mapping leaves these pairs as they are, since entries_ already has that order
// and the sort is stable.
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
    // For sources "abc" (entry 0) and "bc" (entry 1), the run "abcbc" gives the hits (0,0), (1,1)
    // and (1,3). Entry 0 takes positions 0 to 2, which rules out (1,1), and (1,3) is then
    // accepted.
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
    // Hits were gathered by position; the stable sort keeps the starts ascending within each
    // entry, which the left-to-right acceptance below depends on.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Accept them as the rows would, one entry after the other: left to
    // right without overlap, never on text an earlier entry replaced.
    std::vector<std::uint8_t> covered(n, 0);
    // Holds the entry index at the first position of an accepted match only; `covered` marks its
    // whole length.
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
        // The source "aa" in "aaa" hits at 0 and 1; the second starts before last_end, 2, and is
        // dropped, just as replace_all would resume after the first.
        if (s < last_end) continue;
        if (std::any_of(covered.begin() + static_cast<std::ptrdiff_t>(s), covered.begin() + static_cast<std::ptrdiff_t>(end),
                        [](std::uint8_t c) { return c != 0; }))
            continue;
        std::fill(covered.begin() + static_cast<std::ptrdiff_t>(s), covered.begin() + static_cast<std::ptrdiff_t>(end), 1);
        replaced_at[s] = e;
        last_end = end;
    }

    SubstitutionResult out;
    out.raw.reserve(n + n / 2);
    out.replacement.reserve(n + n / 2);
    // Both texts grow in the same step, so their marked pieces match in number and order. The
    // index always advances, since load drops entries with an empty source.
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

// Reads both files on each call; for many runs, load a UserDictionary once and apply it.
SubstitutionResult apply_dictionary(const std::u32string& text, const fs::path& dictionary_path,
                                    const fs::path& bopomofo_path, const ProcessingStep& processing) {
    const auto dictionary = UserDictionary::load(dictionary_path, bopomofo_path, processing);
    if (!dictionary) return {text, text};
    return dictionary->apply(text);
}

CharMap CharMap::load(const fs::path& path, const std::string& from_field, const std::string& to_field) {
    const csv::Table t = read_table(path, {from_field, to_field});
    CharMap map;
    const int from = t.column(from_field), to = t.column(to_field);
    for (const auto& row : t.rows) {
        const std::u32string source = text::to_u32(t.cell(row, from));
        // Rows whose source is not exactly one code point are ignored. For a repeated character
        // the last row wins, unlike in the user dictionary, where the first does.
        if (source.size() != 1) continue;
        map.table_[source[0]] = text::to_u32(t.cell(row, to));
    }
    return map;
}

// Each character is looked up once and its output is not mapped again: with "a" to "b" and "b" to
// "c", "ab" becomes "bc". A character mapped to an empty text disappears.
std::u32string CharMap::apply(std::u32string_view text) const {
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        auto it = table_.find(c);
        if (it == table_.end())
            out.push_back(c);
        else
            out += it->second;
    }
    return out;
}

std::u32string translate__mapping_char(const std::u32string& text, const fs::path& path, const std::string& from_field,
                                       const std::string& to_field) {
    return CharMap::load(path, from_field, to_field).apply(text);
}

// A missing file leaves the text unchanged, while translate__mapping_char has no such check. Pairs
// run longest first and without markers, so a later pair can change what an earlier one inserted.
std::u32string translate__mapping_string(const std::u32string& text, const fs::path& path, const std::string& from_field,
                                         const std::string& to_field) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return text;
    const csv::Table t = read_table(path, {from_field, to_field});
    std::vector<ReplacementPair> pairs;
    for (const auto& row : t.rows) {
        auto from = text::to_u32(t.cell(row, t.column(from_field)));
        if (!from.empty()) pairs.emplace_back(std::move(from), text::to_u32(t.cell(row, t.column(to_field))));
    }
    return mapping(text, std::move(pairs));
}

}  // namespace kelvaro::utils
