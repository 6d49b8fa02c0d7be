/*
 * Runs a table of inputs through normalize_base_name and checks either the name it returns or the
 * message of the InvalidValueError it throws. Each row says which of the two it expects, so one
 * parameterized body serves both. Rows that break two rules at once fix the order of the checks,
 * because only one message can come out. A separate test, built on Windows alone, asks
 * find_name_problem directly and compares its enum result.
 */
#include "storage/name_validation.h"

#include <gtest/gtest.h>

#include "base/errors.h"

using kelvaro::InvalidValueError;
using kelvaro::name_validation::normalize_base_name;

namespace {

// The entry is in lower case, yet "Default" and " DEFAULT " are both refused against it, so the
// lookup has to ignore case. The message still quotes the trimmed name in the user's own spelling.
const std::set<std::string> RESERVED = {"default"};

struct Case {
    std::string input;
    // Whether RESERVED is passed in, not whether a refusal is expected: "defaults" sets it and is
    // accepted, because only a whole name matches.
    bool reserved;
    std::string expected;  // normalized name, or the failure's message
    bool fails;
};

class NameValidation : public ::testing::TestWithParam<Case> {};

TEST_P(NameValidation, AppliesRulesInOrder) {
    const Case& c = GetParam();
    if (!c.fails) {
        EXPECT_EQ(normalize_base_name(c.input, c.reserved ? RESERVED : std::set<std::string>{}), c.expected);
        return;
    }
    try {
        normalize_base_name(c.input, c.reserved ? RESERVED : std::set<std::string>{});
        // Reached only when nothing was thrown. Without it, a name accepted by mistake would pass
        // with nothing checked.
        FAIL() << "accepted " << c.input;
    } catch (const InvalidValueError& e) {
        // Compares the whole message, so a refusal for the wrong reason fails as well.
        EXPECT_EQ(std::string(e.what()), c.expected);
    }
}

// The limit counts characters, not bytes: sixteen Chinese characters take 48 bytes in UTF-8 and
// pass, the seventeenth is refused. "abcdefghijklmnop.q" is both too long and dotted and must
// report its length, so that check comes first.
const std::string TOO_LONG = "Name cannot exceed 16 characters.";
const std::string DOT = "Name contains the invalid character \".\".";
// Also expected for white space alone, since trimming happens before the check for emptiness.
const std::string EMPTY = "Name cannot be empty.";

// Literals such as "a\x01" "b" are split because a hex escape swallows every hex digit after it:
// "\x01b" would be the single character 0x1B. The row with a NUL passes its length of 3, as a
// plain literal would end at the NUL and test only "a".
INSTANTIATE_TEST_SUITE_P(
    Names, NameValidation,
    ::testing::Values(Case{"  notes  ", false, "notes", false}, Case{"\u00a0\u3000notes\t\n", false, "notes", false},
                      Case{"my  notes", false, "my  notes", false},
                      Case{"abcdefghijklmnop", false, "abcdefghijklmnop", false},
                      Case{"abcdefghijklmnopq", false, TOO_LONG, true},
                      Case{"一二三四五六七八九十一二三四五六", false, "一二三四五六七八九十一二三四五六", false},
                      Case{"一二三四五六七八九十一二三四五六七", false, TOO_LONG, true}, Case{"a.b", false, DOT, true},
                      Case{"a/b", false, "Name contains the invalid character \"/\".", true},
                      Case{"a\\b", false, "Name contains the invalid character \"\\\".", true},
                      Case{"notes.csv", false, DOT, true}, Case{"", false, EMPTY, true},
                      Case{" \u3000\t", false, EMPTY, true}, Case{"abcdefghijklmnop.q", false, TOO_LONG, true},
                      Case{"Default", true, "Name 'Default' is reserved.", true},
                      Case{" DEFAULT ", true, "Name 'DEFAULT' is reserved.", true},
                      Case{"Default", false, "Default", false}, Case{"defaults", true, "defaults", false},
                      // Controls inside a name are refused and named; around it they are
                      // trimmed like other white space.
                      Case{"a\x01"
                           "b",
                           false, "Name contains the control character U+0001.", true},
                      Case{"a\tb", false, "Name contains the control character U+0009.", true},
                      Case{"a\nb", false, "Name contains the control character U+000A.", true},
                      Case{"a\rb", false, "Name contains the control character U+000D.", true},
                      Case{"a\x1b"
                           "b",
                           false, "Name contains the control character U+001B.", true},
                      Case{"a\x7f"
                           "b",
                           false, "Name contains the control character U+007F.", true},
                      Case{"a\xC2\x85"
                           "b",
                           false, "Name contains the control character U+0085.", true},
                      Case{"a\uFFFEb", false, "Name contains the control character U+FFFE.", true},
                      Case{"a\uFFFF", false, "Name contains the control character U+FFFF.", true},
                      Case{std::string("a\0b", 3), false, "Name contains the control character U+0000.", true},
                      Case{"a.\x01", false, DOT, true}, Case{"\tnotes\t", false, "notes", false},
                      Case{"a\uFFFDb", false, "a\uFFFDb", false}, Case{"a\uFDD0b", false, "a\uFDD0b", false}));

}  // namespace

#ifdef _WIN32
// What a Windows file name cannot be is refused there before a file is made.
TEST(WindowsNames, RefusedWhereTheFileSystemCannotHoldThem) {
    using kelvaro::name_validation::find_name_problem;
    using kelvaro::name_validation::NameProblem;
    for (const char* name : {"a:b", "a*", "a?", "a\"b", "a<b", "a>b", "a|b"})
        EXPECT_EQ(find_name_problem(name), NameProblem::InvalidCharacter) << name;
    // No reserved set is passed, so these device names come from the function itself. The mixed
    // spellings show that case is ignored.
    for (const char* name : {"CON", "nul", "Com1", "LPT9"})
        EXPECT_EQ(find_name_problem(name), NameProblem::Reserved) << name;
    // Begins with "con" but is no device name, so a prefix match would be wrong here.
    EXPECT_EQ(find_name_problem("console"), NameProblem::None);
}
#endif
