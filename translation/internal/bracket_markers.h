#pragma once
// Bracket markers: a dictionary hit travels through the pipeline between an
// open and a close marker so that it stays one unbreakable piece. The
// markers are Unicode noncharacters, which text from outside never carries
// (the conversion replaces any it finds), so that whatever the user typed,
// "\\[" included, is translated as typed.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvaro::bracket_markers {

inline constexpr char32_t OPEN = U'\uFDD0';
inline constexpr char32_t CLOSE = U'\uFDD1';
inline constexpr char32_t MARKERS[] = {OPEN, CLOSE, 0};
inline const std::u32string MARKER_OPEN(1, OPEN);
inline const std::u32string MARKER_CLOSE(1, CLOSE);
inline const std::u32string MARKER_JOIN = MARKER_CLOSE + MARKER_OPEN;

struct BracketSegment {
    std::u32string text;
    bool atomic;
    bool operator==(const BracketSegment&) const = default;
};

using ReplacementPair = std::pair<std::u32string, std::u32string>;

// Whether `text` holds an open or close marker.
bool contains_marker(std::u32string_view text);
// Outside text with any marker code point replaced by U+FFFD.
std::u32string without_markers(std::u32string text);

std::vector<BracketSegment> split_bracket_segments(std::u32string_view text);

// Replaces every pair's source by its target, longest sources first. With
// `marker`, text inside marked pieces is left alone.
std::u32string mapping(const std::u32string& text, std::vector<ReplacementPair> pairs, bool marker = false);

// Stable sort, longest source first: the order `mapping` applies pairs in.
void sort_longest_first(std::vector<ReplacementPair>& pairs);

}  // namespace kelvaro::bracket_markers
