/*
 * Checks the catalogue of braille tables against the files and the translator behind it. The
 * counts pin the built-in list, then each listed file must resolve and each default table must
 * translate a letter. A change to the list therefore needs the numbers here changed with it.
 */
#include "translation/braille_tables.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "storage/config.h"
#include "translation/internal/builtin_table_list.h"
#include "translation/louis_gate.h"
#include "translation/table_map.h"

using namespace kelvaro;
using namespace kelvaro::braille_tables;

namespace {

// The pointer leads into `tables`, so it holds only while that vector lives unchanged; null when
// no file name matches exactly, letter case included.
const BrailleTable* find(const std::vector<BrailleTable>& tables, const std::string& file_name) {
    const auto it =
        std::find_if(tables.begin(), tables.end(), [&](const BrailleTable& t) { return t.file_name == file_name; });
    return it == tables.end() ? nullptr : &*it;
}

TEST(Catalogue, HoldsTheBuiltInList) {
    EXPECT_EQ(builtin_tables([](const char* s) { return std::string(s); }).size(), 198u);
    const auto all = list_tables();
    // The raw list above has 198 entries too, so a smaller number here means that entries were
    // merged.
    ASSERT_EQ(all.size(), 198u) << "a file name listed twice";
    int contracted = 0, no_input = 0, no_output = 0;
    for (const auto& t : all) {
        contracted += t.contracted;
        no_input += !t.input;
        no_output += !t.output;
        EXPECT_TRUE(t.input || t.output) << t.file_name << " is a table for neither";
    }
    EXPECT_EQ(contracted, 47);
    EXPECT_EQ(no_input, 24);
    EXPECT_EQ(no_output, 2);
    ASSERT_TRUE(find(all, "zh-tw.ctb"));
    EXPECT_EQ(*find(all, "zh-tw.ctb"), (BrailleTable{"zh-tw.ctb", "Chinese (Taiwan, Mandarin)", false, true, true}));
    ASSERT_TRUE(find(all, "No-No-g1.ctb"));
    EXPECT_EQ(find(all, "No-No-g1.ctb")->display_name, "Norwegian grade 1");
    // File names differ by case: only the spelling No-No-g1.ctb is listed.
    EXPECT_FALSE(find(all, "no-no-g1.ctb"));
}

TEST(Catalogue, EveryBuiltInTableIsShipped) {
    for (const auto& t : list_tables()) {
        EXPECT_NO_THROW(louis_gate::detail::resolve_table_inner({t.file_name}, std::nullopt)) << t.file_name;
    }
}

TEST(Catalogue, DefaultTablesCompile) {
    // Translating one letter makes liblouis load and compile the table, which finding the file
    // alone would not prove.
    for (const auto& [lang, file] : table_map::default_tables())
        EXPECT_NO_THROW(louis_gate::translate({file}, U"a")) << file;
}

TEST(Catalogue, ListingCollatesDisplayNames) {
    const auto all = list_tables();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().display_name, "Afrikaans grade 1");
}

}  // namespace
