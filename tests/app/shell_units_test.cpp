// The shell's pure parts: shortcut predicates, section order, menu labels,
// font registration rules, placeholder filling.
#include <gtest/gtest.h>

#include "app/action_menu.h"
#include "app/font_support.h"
#include "app/input_shortcuts.h"
#include "app/section_navigation.h"
#include "app/text_format.h"
#include "tests/test_support.h"

using namespace kelvaro;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

TEST(InputShortcuts, Predicates) {
    using namespace input_shortcuts;
    struct Case {
        int key;
        bool ctrl, shift;
        bool convert, export_brl, rename, remove;
        int section;
    } cases[] = {
        {13, true, false, true, false, false, false, 0},   {370, true, true, true, false, false, false, 0},
        {13, false, false, false, false, false, false, 0}, {83, true, false, false, true, false, false, 0},
        {83, false, false, false, false, false, false, 0}, {341, false, true, false, false, true, false, 0},
        {127, true, false, false, false, false, true, 0},  {345, false, false, false, false, false, false, 1},
        {345, true, true, false, false, false, false, -1}, {344, false, false, false, false, false, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_convert_shortcut(c.key, c.ctrl), c.convert) << c.key;
        EXPECT_EQ(is_brl_export_shortcut(c.key, c.ctrl), c.export_brl) << c.key;
        EXPECT_EQ(is_document_rename_shortcut(c.key), c.rename) << c.key;
        EXPECT_EQ(is_document_delete_shortcut(c.key), c.remove) << c.key;
        EXPECT_EQ(is_section_navigation_shortcut(c.key, c.shift), c.section) << c.key;
    }
    EXPECT_EQ(get_font_size_step_from_wheel(120, true), 1);
    EXPECT_EQ(get_font_size_step_from_wheel(-360, true), -1);
    EXPECT_EQ(get_font_size_step_from_wheel(120, false), 0);
    EXPECT_EQ(get_font_size_step_from_wheel(0, true), 0);
}

TEST(SectionNavigation, WrapsBothWays) {
    using namespace section_navigation;
    EXPECT_EQ(get_adjacent_section(BRAILLE_RESULT_SECTION, 1), CONVERSION_SECTION);
    EXPECT_EQ(get_adjacent_section(CONVERSION_SECTION, -1), BRAILLE_RESULT_SECTION);
    EXPECT_EQ(get_adjacent_section(DOCUMENT_LIST_SECTION, 1), VIEW_SECTION);
    EXPECT_EQ(get_adjacent_section(VIEW_SECTION, -6), DOCUMENT_LIST_SECTION);
    EXPECT_THROW(get_adjacent_section("nowhere", 1), std::invalid_argument);
}

TEST(ActionMenu, Labels) {
    using namespace action_menu;
    EXPECT_EQ(get_document_action_labels(),
              (std::vector<std::string>{"Open", "Delete", "Delete All", "Add", "Rename", "Import", "Export", "Export All"}));
    EXPECT_EQ(get_dictionary_action_labels(),
              (std::vector<std::string>{"Edit", "Delete", "Rename", "Add", "Import", "Export"}));
    EXPECT_EQ(build_actions_button_label("Actions"), "Actions \u25BC");
    EXPECT_EQ(get_actions_menu_position(80, 30), std::make_pair(0, 30));
    EXPECT_EQ(format_key(get_document_import_format_labels()[0]), "kvz");
    EXPECT_EQ(format_key(get_document_export_format_labels()[1]), "brl");
}

TEST(FontSupport, WindowsRegistrationRules) {
    TempDir tmp;
    const auto font = font_support::get_simbraille_font_path(tmp.path());
    EXPECT_EQ(font, tmp.path() / "data" / "SimBraille.ttf");
    int calls = 0;
    unsigned flags_seen = 0;
    auto add = [&](const std::wstring&, unsigned flags, void* reserved) {
        ++calls;
        flags_seen = flags;
        EXPECT_EQ(reserved, nullptr);
        return 1;
    };
    EXPECT_FALSE(font_support::register_private_font_for_windows(font, "win32", add));  // no file
    write_file(font, "x");
    EXPECT_FALSE(font_support::register_private_font_for_windows(font, "linux", add));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(font_support::register_private_font_for_windows(font, "win32", add));
    EXPECT_EQ(flags_seen, 16u);
    EXPECT_FALSE(font_support::register_private_font_for_windows(font, "win32",
                                                                 [](const std::wstring&, unsigned, void*) { return 0; }));
    EXPECT_FALSE(font_support::register_private_font_for_windows(
        font, "win32", [](const std::wstring&, unsigned, void*) -> int { throw std::runtime_error("no gdi"); }));
}

TEST(TextFormat, FillsPlaceholdersOnce) {
    EXPECT_EQ(text_format::fill("Failed: {error}", {{"error", "{error} x"}}), "Failed: {error} x");
    EXPECT_EQ(text_format::fill("{a}{b}{c}", {{"a", "1"}, {"b", "2"}}), "12{c}");
}

}  // namespace
