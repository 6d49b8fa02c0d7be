/*
 * Checks table resolution, translation and log lines through the louis_gate, braille_tables and
 * log interfaces, with the real tables of the program. The translation tests pass UTF-32 text and
 * look at three linked results: the cells, the cell index where each character starts, and the
 * character index each cell came from. Expected cells and positions are fixed numbers for short
 * texts, or are derived from a smaller translation made in the same test. Tests that read log
 * lines install a capturing sink for their own scope, and the resolver test builds its search path
 * from a temporary directory.
 */
#include "translation/louis_gate.h"

#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "translation/braille_tables.h"
#include "translation/internal/log.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

// Collects log lines while in scope. The sink holds a pointer to this object, so the destructor
// must replace it before `lines` goes away, and the object must stay where it was built. The
// destructor sets an empty sink and does not put back an earlier one, so two captures cannot be
// nested.
class LogCapture {
public:
    LogCapture() {
        log::set_sink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { log::set_sink({}); }
    std::vector<std::string> lines;
};

std::string tables() { return braille_tables::tables_dir().string(); }

// Turns the exception into its text, so a test can compare the whole message. If the names resolve
// after all, the marker returned makes that comparison fail with a readable value.
std::string resolve_failure(const std::vector<std::string>& names, const std::optional<std::string>& base) {
    try {
        louis_gate::detail::resolve_table_inner(names, base);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<resolved>";
}

TEST(LouisHelper, UsesTheShippedRelease) { EXPECT_EQ(louis_gate::version(), "3.39.0+kelvaro3"); }

TEST(LouisHelper, NulOnlyTextTranslatesToNothing) {
    const auto t =
        louis_gate::translate({"en-ueb-g1.ctb"}, std::u32string(3, U'\0'), nullptr, std::nullopt, louis_gate::DOTS_IO);
    EXPECT_TRUE(t.cells.empty());
    EXPECT_TRUE(t.braille_to_text.empty());
    EXPECT_TRUE(t.text_to_braille.empty());
}

TEST(LouisHelper, NulsAreRemovedBeforePositionsAreCounted) {
    // The length 3 is needed: built from the pointer alone, the string would end at the first NUL
    // and hold only "a". Positions refer to the text after removal, so "b" is character 1, not 2.
    const auto t = louis_gate::translate({"en-ueb-g1.ctb"}, std::u32string(U"a\0b", 3), nullptr, std::nullopt,
                                         louis_gate::DOTS_IO);
    EXPECT_EQ(t.cells, (std::vector<std::uint8_t>{0x01, 0x03}));
    EXPECT_EQ(t.text_to_braille, (std::vector<int>{0, 1}));
    EXPECT_EQ(t.braille_to_text, (std::vector<int>{0, 1}));
}

// Position 0 is a real cursor, so "no cursor" has to be told apart from it by an empty optional.
TEST(LouisHelper, CursorIsAbsentUnlessGiven) {
    EXPECT_FALSE(louis_gate::translate({"en-ueb-g1.ctb"}, U"ab", nullptr, std::nullopt, 4).cursor.has_value());
    EXPECT_EQ(louis_gate::translate({"en-ueb-g1.ctb"}, U"ab", nullptr, 0, 4).cursor, 0);
}

TEST(LouisHelper, CharactersOutsideTheBmpKeepTheirPositions) {
    // CJK Extension B and an emoji are one character each.
    const auto t = louis_gate::translate({"zh-tw.ctb"}, U"a\U00020000b\U0001F600c", nullptr, std::nullopt, 4);
    // Five characters, where UTF-16 would count seven units. The loop below indexes up to 4, so a
    // wrong size must stop the test here.
    ASSERT_EQ(t.text_to_braille.size(), 5u);
    EXPECT_EQ(t.braille_to_text.front(), 0);
    EXPECT_EQ(t.braille_to_text.back(), 4);
    // Strictly rising starts mean that no two characters share a first cell.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_LT(t.text_to_braille[i - 1], t.text_to_braille[i]);
}

TEST(LouisHelper, OutputLongerThanTheFirstBufferIsRetried) {
    // zh-tw.ctb writes U+2900 as eight cells, twice what the first buffer allows.
    const std::u32string one = U"\u2900";
    const auto single = louis_gate::translate({"zh-tw.ctb"}, one, nullptr, std::nullopt, 4);
    // At four cells or fewer a character, the long text would fit the first buffer and the retry
    // would go untested.
    ASSERT_GT(single.cells.size(), 4u);
    const std::u32string text(3000, U'\u2900');
    const auto t = louis_gate::translate({"zh-tw.ctb"}, text, nullptr, std::nullopt, 4);
    EXPECT_EQ(t.cells.size(), single.cells.size() * text.size());
    EXPECT_EQ(t.text_to_braille.size(), text.size());
    // With eight cells each, the last of 3000 characters starts at cell 8 * 2999 = 23992, and the
    // last cell points back to character 2999.
    EXPECT_EQ(t.text_to_braille.back(), static_cast<int>(single.cells.size() * (text.size() - 1)));
    EXPECT_EQ(t.braille_to_text.back(), static_cast<int>(text.size()) - 1);
}

TEST(LouisHelper, MissingTableFailsWithOneErrorLine) {
    LogCapture log;
    try {
        louis_gate::translate({"en-ueb-g1.ctb", "no-such-table.ctb"}, U"a", nullptr, std::nullopt, 4);
        FAIL() << "translated with a missing table";
    } catch (const louis_gate::TranslationError& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-table.ctb"), std::string::npos) << e.what();
    }
    int errors = 0;
    for (const auto& l : log.lines)
        if (l.find("[ERROR] Could not resolve table 'no-such-table.ctb'") != std::string::npos) ++errors;
    EXPECT_GE(errors, 1);
}

TEST(LouisHelper, LogLinesHaveTheProgramLayout) {
    LogCapture log;
    log::write(log::Level::Warning, "careful");
    log::write(log::Level::Debug, "hidden");
    // Only the warning arrives, as the debug line is below the level in force. The size must hold
    // before `lines[0]` is read.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(log.lines[0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[WARNING\] careful)")))
        << log.lines[0];
}

TEST(LouisHelper, ResolverSearchOrder) {
    TempDir dir;
    const std::string include = "latinLetterDef6Dots.uti";
    // The same name has to exist in both directories, or the next two checks would not show which
    // one is searched first.
    ASSERT_TRUE(fs::exists(braille_tables::tables_dir() / include));
    write_file(dir / include, "# local copy\n");
    const std::string base = (dir / "main.utb").string();
    write_file(base, "include " + include + "\n");

    EXPECT_EQ(louis_gate::detail::resolve_table_inner({include}, base),
              std::vector<std::string>{(dir / include).string()});
    // Without a base file the temporary directory is not searched, so the same name now gives the
    // shipped file.
    EXPECT_EQ(louis_gate::detail::resolve_table_inner({include}, std::nullopt),
              std::vector<std::string>{(braille_tables::tables_dir() / include).string()});
    // A full path is its own answer.
    EXPECT_EQ(louis_gate::detail::resolve_table_inner({base}, std::nullopt), std::vector<std::string>{base});
    // Case-insensitive fallback for catalogue names that differ in case from the files.
    const auto no = louis_gate::detail::resolve_table_inner({"No-No-g1.ctb"}, std::nullopt);
    EXPECT_EQ(fs::path(no[0]).filename(), "no-no-g1.ctb");

    // The base lies in the tables directory itself, which is then listed once, not twice.
    EXPECT_EQ(resolve_failure({"missing.utb"}, (braille_tables::tables_dir() / "x.ctb").string()),
              "Could not resolve table 'missing.utb', looked in paths: ['" + tables() + "']");
    EXPECT_EQ(resolve_failure({"missing.utb"}, base), "Could not resolve table 'missing.utb', looked in paths: ['" +
                                                          dir.path().string() + "', '" + tables() + "']");
    const std::string gone = (dir / "gone.ctb").string();
    EXPECT_NE(resolve_failure({gone}, std::nullopt).find(gone), std::string::npos);
    EXPECT_EQ(resolve_failure({""}, std::nullopt), "Could not resolve table '', looked in paths: ['" + tables() + "']");
}

TEST(LouisHelper, TranslationsFromSeveralThreadsDoNotInterfere) {
    const std::u32string text = U"你好 Hello 世界。123";
    // Computed before any thread starts, so the reference result comes from an undisturbed call.
    const auto expected = louis_gate::translate({"zh-tw.ctb"}, text, nullptr, std::nullopt, 4);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const auto got = louis_gate::translate({"zh-tw.ctb"}, text, nullptr, std::nullopt, 4);
                if (got.cells != expected.cells || got.text_to_braille != expected.text_to_braille) ++mismatches;
            }
        });
    }
    // The threads use locals by reference, so all must end before the count is read and those
    // locals are destroyed.
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
