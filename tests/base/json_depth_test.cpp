/*
 * Checks that nesting depth is counted from brackets outside strings, that an escaped quote does
 * not end a string, and that text which is not valid JSON still gets a depth.
 */
#include "base/json_depth.h"

#include <string>

#include <gtest/gtest.h>

using namespace kelvaro;

namespace {

TEST(JsonDepth, CountsNestingOutsideStrings) {
    struct Case {
        std::string text;
        std::size_t depth;
    } cases[] = {
        {"", 0},
        {"1", 0},
        {"{}", 1},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"({"a": "[[[[{{{"})", 1},
        {R"({"a": "\"[["})", 1},
        {"]]]", 0},
        {std::string(100000, '[') + std::string(100000, ']'), 100000},
    };
    for (const auto& c : cases) EXPECT_EQ(json_depth::nesting_depth(c.text), c.depth) << c.text.substr(0, 20);
    EXPECT_TRUE(json_depth::within_limit(R"({"view": {"font_size": 12}})"));
    // Unclosed brackets count as well, so 65 of them are over the limit.
    EXPECT_FALSE(json_depth::within_limit(std::string(65, '[')));
}

}  // namespace
