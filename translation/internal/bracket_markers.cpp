/*
 * Cuts text into marked and unmarked pieces and substitutes strings in it without touching the
 * marked ones. mapping() sorts its pairs, then makes one pass over the text per pair; in marker
 * mode each pass goes through split_bracket_segments() and puts the markers back afterwards.
 */
#include "translation/internal/bracket_markers.h"

#include <algorithm>

namespace kelvaro::bracket_markers {

namespace {

// `from` must not be empty: it would match at the same position forever. Inserted text is not
// searched again, so "aa" to "a" turns "aaaa" into "aa".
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

}  // namespace

void sort_longest_first(std::vector<ReplacementPair>& pairs) {
    std::stable_sort(pairs.begin(), pairs.end(), [](const ReplacementPair& a, const ReplacementPair& b) {
        return a.first.size() > b.first.size();
    });
}

// MARKERS is passed as a C string, so its closing 0 is required.
bool contains_marker(std::u32string_view text) { return text.find_first_of(MARKERS) != std::u32string_view::npos; }

// One character replaces one character, so length and positions stay the same.
std::u32string without_markers(std::u32string text) {
    for (char32_t& c : text)
        if (c == OPEN || c == CLOSE) c = U'\uFFFD';
    return text;
}

// Only the outermost pair delimits a piece; inner markers stay in its text. A close without an
// open is ordinary text, and an empty marked piece is kept.
std::vector<BracketSegment> split_bracket_segments(std::u32string_view text) {
    std::vector<BracketSegment> segments;
    std::size_t consumed = 0;
    int depth = 0;
    std::size_t outer_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == OPEN) {
            if (depth == 0) {
                if (i > consumed) segments.push_back({std::u32string(text.substr(consumed, i - consumed)), false});
                outer_start = i;
            }
            ++depth;
        } else if (text[i] == CLOSE && depth > 0) {
            --depth;
            if (depth == 0) {
                const std::size_t content = outer_start + 1;
                segments.push_back({std::u32string(text.substr(content, i - content)), true});
                consumed = i + 1;
            }
        }
    }
    // An open marker that is never closed makes the rest plain text, marker included; what stood
    // before it has already been added.
    if (depth > 0)
        segments.push_back({std::u32string(text.substr(outer_start)), false});
    else if (consumed < text.size())
        segments.push_back({std::u32string(text.substr(consumed)), false});
    return segments;
}

// Later pairs see the output of earlier ones: with "ab" to "c" and "c" to "d", "ab" ends as "d".
std::u32string mapping(const std::u32string& text, std::vector<ReplacementPair> pairs, bool marker) {
    sort_longest_first(pairs);
    std::u32string current = text;
    for (const auto& [from, to] : pairs) {
        if (from.empty()) continue;
        if (!marker) {
            current = replace_all(current, from, to);
            continue;
        }
        // Splitting again for each pair protects markers that an earlier target brought in.
        std::u32string next;
        next.reserve(current.size());
        for (const auto& seg : split_bracket_segments(current)) {
            if (seg.atomic)
                next.append(MARKER_OPEN).append(seg.text).append(MARKER_CLOSE);
            else
                next += replace_all(seg.text, from, to);
        }
        current = std::move(next);
    }
    return current;
}

}  // namespace kelvaro::bracket_markers
