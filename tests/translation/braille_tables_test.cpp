#include "translation/braille_tables.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "storage/config.h"
#include "translation/internal/builtin_table_list.h"
#include "translation/louis_gate.h"
#include "translation/table_map.h"

using namespace kelvaro;
using namespace kelvaro::braille_tables;

namespace {

class Catalogue : public ::testing::Test {
protected:
    void TearDown() override {
        terminate();
        config::clear_lang_override();
    }
};

TEST_F(Catalogue, HoldsTheBuiltInList) {
    EXPECT_EQ(builtin_table_count(), 198u);
    const auto all = list_tables();
    ASSERT_EQ(all.size(), 198u);
    int contracted = 0, no_input = 0, no_output = 0;
    for (const auto& t : all) {
        contracted += t.contracted;
        no_input += !t.input;
        no_output += !t.output;
        EXPECT_EQ(t.source, "builtin");
    }
    EXPECT_EQ(contracted, 47);
    EXPECT_EQ(no_input, 24);
    EXPECT_EQ(no_output, 2);
    EXPECT_EQ(get_table("zh-tw.ctb"),
              (BrailleTable{"zh-tw.ctb", "Chinese (Taiwan, Mandarin)", false, true, true, "builtin"}));
    EXPECT_EQ(get_table("auto").file_name, "en-ueb-g1.ctb");
    EXPECT_EQ(get_table("No-No-g1.ctb").display_name, "Norwegian grade 1");
    EXPECT_THROW(get_table("no-no-g1.ctb"), TableNotFoundError);
}

TEST_F(Catalogue, EveryBuiltInTableIsShipped) {
    for (const auto& t : list_tables()) {
        EXPECT_NO_THROW(louis_gate::detail::resolve_table_inner({t.file_name}, std::nullopt)) << t.file_name;
    }
}

TEST_F(Catalogue, DefaultTablesCompile) {
    for (const auto& [lang, file] : table_map::default_tables()) EXPECT_TRUE(louis_gate::check_table({file})) << file;
}

TEST_F(Catalogue, ListingPutsBuiltInFirstThenCollates) {
    add_table("aaa.ctb", "AAA first by name", false, true, true, TableSource::SCRATCHPAD);
    const auto all = list_tables();
    ASSERT_EQ(all.size(), 199u);
    EXPECT_EQ(all.back().file_name, "aaa.ctb");
    EXPECT_EQ(all.front().display_name, "Afrikaans grade 1");
}

TEST_F(Catalogue, NewerLayerHidesBuiltInUntilTerminate) {
    add_table("zh-tw.ctb", "Mine", false, true, false, TableSource::SCRATCHPAD);
    EXPECT_EQ(get_table("zh-tw.ctb").display_name, "Mine");
    EXPECT_EQ(list_tables().size(), 198u);
    terminate();
    EXPECT_EQ(get_table("zh-tw.ctb").display_name, "Chinese (Taiwan, Mandarin)");
}

TEST_F(Catalogue, RefusesATableForNeither) {
    try {
        add_table("x.ctb", "X", false, false, false);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "input and output cannot both be False");
    }
    EXPECT_THROW(get_table("x.ctb"), TableNotFoundError);
}

TEST_F(Catalogue, DefaultTableForTheInterfaceLanguage) {
    struct Case {
        const char* lang;
        const char* output;
        const char* input;
    } cases[] = {
        {"zh_TW", "zh-tw.ctb", "zh-tw.ctb"},          {"ja_JP", "ja-kantenji.utb", "en-ueb-g1.ctb"},
        {"zh", "en-ueb-g1.ctb", "en-ueb-g1.ctb"},     {"en", "en-ueb-g1.ctb", "en-ueb-g1.ctb"},
        {"de_AT", "de-g1.ctb", "de-g1-detailed.ctb"}, {"xx", "en-ueb-g1.ctb", "en-ueb-g1.ctb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(default_table_for_language(TableType::OUTPUT, c.lang), c.output) << c.lang;
        EXPECT_EQ(default_table_for_language(TableType::INPUT, c.lang), c.input) << c.lang;
    }
    EXPECT_THROW(default_table_for_language(static_cast<TableType>(7), "zh_TW"), std::invalid_argument);
}

}  // namespace
