/*
 * Checks how text with internal bracket markers is split into segments, how markers are kept out
 * of outside text, and how ordered replacements treat marked parts. Typed brackets such as
 * "\\[x\\]" are ordinary text throughout.
 */
#include "translation/internal/bracket_markers.h"

#include <gtest/gtest.h>

#include "base/unicode_text.h"

using namespace kelvaro;
using namespace kelvaro::bracket_markers;

namespace {

const std::u32string O = MARKER_OPEN, C = MARKER_CLOSE, J = MARKER_JOIN;

TEST(BracketSegments, Cases) {
    using S = std::vector<BracketSegment>;
    // The flag is true for text inside a closed pair. The outer pair is dropped and nested ones
    // stay; a join splits the inside in two; an unmatched marker remains as plain text.
    struct Case {
        std::u32string text;
        S segments;
    } cases[] = {
        {U"", S{}},
        {U"abc", S{{U"abc", false}}},
        {O + C, S{{U"", true}}},
        {U"a" + C + U"b", S{{U"a" + C + U"b", false}}},
        {U"a" + O + U"b", S{{U"a", false}, {O + U"b", false}}},
        {O + U"a" + O + U"b" + C + C + U"c", S{{U"a" + O + U"b" + C, true}, {U"c", false}}},
        {O + U"a" + J + U"b" + C, S{{U"a", true}, {U"b", true}}},
        {U"\\" + O + U"x" + C, S{{U"\\", false}, {U"x", true}}},
        {U"typed \\[x\\]", S{{U"typed \\[x\\]", false}}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_bracket_segments(c.text), c.segments) << text::to_utf8(c.text);
}

TEST(BracketMarkers, OutsideTextNeverCarriesThem) {
    EXPECT_EQ(without_markers(U"a" + O + U"b" + C + U"\\[c\\]"), U"a\uFFFDb\uFFFD\\[c\\]");
    EXPECT_FALSE(contains_marker(U"\\[x\\]"));
    EXPECT_TRUE(contains_marker(U"x" + C));
}

TEST(Mapping, OrderedReplacement) {
    EXPECT_EQ(mapping(U"abc", {}), U"abc");
    // The longer key wins although "b" is listed first; otherwise the result would be "aXcd".
    EXPECT_EQ(mapping(U"abcd", {{U"b", U"X"}, {U"bc", U"Y"}}), U"aYd");
    EXPECT_EQ(mapping(U"ab", {{U"a", U"b"}, {U"b", U"c"}}), U"cc");  // later pairs see earlier output
    // With the last argument true, the marked "b" is shielded from the second pair and only the
    // plain one becomes "c".
    EXPECT_EQ(mapping(U"ab", {{U"a", O + U"b" + C}, {U"b", U"c"}}, true), O + U"b" + C + U"c");
}

}  // namespace
