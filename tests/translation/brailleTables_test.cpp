/*
 * Checks the catalogue of braille tables: the built-in list, tables added on top of it, and the
 * default chosen for the interface language. Added tables and the language override are shared by
 * the whole process, so the fixture clears both after each test. Two tests go further and have
 * louisHelper resolve or compile the table files themselves.
 */
#include "translation/brailleTables.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "storage/config.h"
#include "translation/builtin_table_list.h"
#include "translation/louisHelper.h"

using namespace kelvaro;
using namespace kelvaro::brailleTables;

namespace {

class Catalogue : public ::testing::Test {
protected:
    // Runs after failed tests too, so a table added by one test cannot upset the counts in the
    // next.
    void TearDown() override {
        terminate();
        config::clear_lang_override();
    }
};

TEST_F(Catalogue, HoldsTheBuiltInList) {
    EXPECT_EQ(builtin_table_count(), 198u);
    const auto all = listTables();
    ASSERT_EQ(all.size(), 198u);
    int contracted = 0, no_input = 0, no_output = 0;
    // Each flag adds 0 or 1, so these totals have to be updated along with the built-in list.
    for (const auto& t : all) {
        contracted += t.contracted;
        no_input += !t.input;
        no_output += !t.output;
        EXPECT_EQ(t.source, "builtin");
    }
    EXPECT_EQ(contracted, 47);
    EXPECT_EQ(no_input, 24);
    EXPECT_EQ(no_output, 2);
    EXPECT_EQ(getTable("zh-tw.ctb"), (BrailleTable{"zh-tw.ctb", "Chinese (Taiwan, Mandarin)", false, true, true, "builtin"}));
    EXPECT_EQ(getTable("auto").fileName, "en-ueb-g1.ctb");
    EXPECT_EQ(getTable("No-No-g1.ctb").displayName, "Norwegian grade 1");
    // File names are matched with their case: "No-No-g1.ctb" is found just above, this spelling is
    // not.
    EXPECT_THROW(getTable("no-no-g1.ctb"), TableNotFoundError);
}

TEST_F(Catalogue, EveryBuiltInTableIsShipped) {
    for (const auto& t : listTables()) {
        EXPECT_NO_THROW(louisHelper::_resolveTableInner({t.fileName}, std::nullopt)) << t.fileName;
    }
}

TEST_F(Catalogue, DefaultTablesCompile) {
    for (const auto& [lang, file] : config::DEFAULT_TRANSLATION_TABLES())
        EXPECT_TRUE(louisHelper::checkTable({file})) << file;
}

TEST_F(Catalogue, ListingPutsBuiltInFirstThenCollates) {
    // By name alone "AAA" would sort before "Afrikaans", so its place at the end shows that the
    // source is compared first.
    addTable("aaa.ctb", "AAA first by name", false, true, true, TableSource::SCRATCHPAD);
    const auto all = listTables();
    ASSERT_EQ(all.size(), 199u);
    EXPECT_EQ(all.back().fileName, "aaa.ctb");
    EXPECT_EQ(all.front().displayName, "Afrikaans grade 1");
}

TEST_F(Catalogue, NewerLayerHidesBuiltInUntilTerminate) {
    addTable("zh-tw.ctb", "Mine", false, true, false, TableSource::SCRATCHPAD);
    EXPECT_EQ(getTable("zh-tw.ctb").displayName, "Mine");
    // The hidden built-in table is not listed beside its replacement, so the count stays at 198
    // rather than 199.
    EXPECT_EQ(listTables().size(), 198u);
    terminate();
    EXPECT_EQ(getTable("zh-tw.ctb").displayName, "Chinese (Taiwan, Mandarin)");
}

TEST_F(Catalogue, RefusesATableForNeither) {
    try {
        addTable("x.ctb", "X", false, false, false);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "input and output cannot both be False");
    }
    // The refusal must come before anything is stored, so the name stays unknown.
    EXPECT_THROW(getTable("x.ctb"), TableNotFoundError);
}

TEST_F(Catalogue, DefaultTableForTheInterfaceLanguage) {
    // Input and output are looked up separately: ja_JP has a table for output but falls back to
    // en-ueb-g1.ctb for input. de_AT gets the German tables, while plain zh does not pick up the
    // one for zh_TW.
    struct Case {
        const char* lang;
        const char* output;
        const char* input;
    } cases[] = {
        {"zh_TW", "zh-tw.ctb", "zh-tw.ctb"},       {"ja_JP", "ja-kantenji.utb", "en-ueb-g1.ctb"},
        {"zh", "en-ueb-g1.ctb", "en-ueb-g1.ctb"},  {"en", "en-ueb-g1.ctb", "en-ueb-g1.ctb"},
        {"de_AT", "de-g1.ctb", "de-g1-detailed.ctb"}, {"xx", "en-ueb-g1.ctb", "en-ueb-g1.ctb"},
    };
    for (const auto& c : cases) {
        config::set_lang(c.lang);
        EXPECT_EQ(getDefaultTableForCurLang(TableType::OUTPUT), c.output) << c.lang;
        EXPECT_EQ(getDefaultTableForCurLang(TableType::INPUT), c.input) << c.lang;
    }
    // The cast makes a value that names neither direction, which must throw rather than fall back
    // to a default.
    EXPECT_THROW(getDefaultTableForCurLang(static_cast<TableType>(7)), std::invalid_argument);
}

}  // namespace
