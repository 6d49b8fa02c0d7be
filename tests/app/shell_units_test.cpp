// The shell's pure parts: shortcut predicates, section order, menu labels,
// font registration rules, placeholder filling.
#include <wx/defs.h>

#include <gtest/gtest.h>

#include "app/action_menu.h"
#include "app/font_support.h"
#include "app/input_shortcuts.h"
#include "app/interface_language.h"
#include "app/section_navigation.h"
#include "app/text_format.h"
#include "platform/private_font.h"
#include "tests/test_support.h"

using namespace kelvaro;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

TEST(InputShortcuts, Predicates) {
    using namespace input_shortcuts;
    // The toolkit's own key codes, so that a wrong constant in the header fails.
    struct Case {
        int key;
        // Ctrl reaches only the convert and BRL export predicates, Shift only section navigation.
        // Rename and delete look at the key alone, which is why F2 with Shift and Delete with Ctrl
        // still count.
        bool ctrl, shift;
        bool convert, export_brl, rename, remove;
        // The step to take: 1 forward, -1 back when Shift is held, 0 for a key that does not
        // navigate.
        int section;
    } cases[] = {
        {WXK_RETURN, true, false, true, false, false, false, 0},
        {WXK_NUMPAD_ENTER, true, true, true, false, false, false, 0},
        {WXK_RETURN, false, false, false, false, false, false, 0},
        {'S', true, false, false, true, false, false, 0},
        {'S', false, false, false, false, false, false, 0},
        {WXK_F2, false, true, false, false, true, false, 0},
        {WXK_DELETE, true, false, false, false, false, true, 0},
        {WXK_F6, false, false, false, false, false, false, 1},
        {WXK_F6, true, true, false, false, false, false, -1},
        {WXK_F5, false, false, false, false, false, false, 0},
        {WXK_BACK, true, false, false, false, false, false, 0},
    };
    // Each row goes through all five predicates, so a key claimed by two commands fails too:
    // Ctrl+S has to export and must not convert.
    for (const auto& c : cases) {
        EXPECT_EQ(is_convert_shortcut(c.key, c.ctrl), c.convert) << c.key;
        EXPECT_EQ(is_brl_export_shortcut(c.key, c.ctrl), c.export_brl) << c.key;
        EXPECT_EQ(is_document_rename_shortcut(c.key), c.rename) << c.key;
        EXPECT_EQ(is_document_delete_shortcut(c.key), c.remove) << c.key;
        EXPECT_EQ(is_section_navigation_shortcut(c.key, c.shift), c.section) << c.key;
    }
    EXPECT_TRUE(is_status_shortcut(WXK_F12, false));
    EXPECT_FALSE(is_status_shortcut(WXK_F12, true));
    EXPECT_FALSE(is_status_shortcut(WXK_F11, false));
    EXPECT_EQ(get_font_size_step_from_wheel(120, true), 1);
    // Only the sign of the rotation counts: -360 is three notches of 120, yet gives a single step
    // down.
    EXPECT_EQ(get_font_size_step_from_wheel(-360, true), -1);
    EXPECT_EQ(get_font_size_step_from_wheel(120, false), 0);
    EXPECT_EQ(get_font_size_step_from_wheel(0, true), 0);
}

TEST(SectionNavigation, WrapsBothWays) {
    using namespace section_navigation;
    EXPECT_EQ(get_adjacent_section(BRAILLE_RESULT_SECTION, 1), CONVERSION_SECTION);
    EXPECT_EQ(get_adjacent_section(CONVERSION_SECTION, -1), BRAILLE_RESULT_SECTION);
    EXPECT_EQ(get_adjacent_section(DOCUMENT_LIST_SECTION, 1), VIEW_SECTION);
    // The document list lies one step before the view section, and -6 lands there as well: in a
    // ring of five that is a full turn back and one step more. A plain % leaves a negative
    // remainder for such a step, so the index has to be brought back into range.
    EXPECT_EQ(get_adjacent_section(VIEW_SECTION, -6), DOCUMENT_LIST_SECTION);
    // An unknown name throws and does not fall back to some first section.
    EXPECT_THROW(get_adjacent_section("nowhere", 1), std::invalid_argument);
}

// Every menu label is shown through the catalogue: each must have a
// translation, or the menu shows English in the zh_TW interface.
TEST(ActionMenu, EveryLabelIsTranslated) {
    using namespace action_menu;
    const std::string po = kelvaro::testing::read_file(std::filesystem::path(KELVARO_SOURCE_DIR) / "locales" / "zh_TW" /
                                                       "LC_MESSAGES" / "kelvaro.po");
    std::vector<std::string> labels;
    for (const auto& list : {get_document_action_labels(), get_document_import_format_labels(),
                             get_document_export_format_labels(), get_dictionary_action_labels()})
        labels.insert(labels.end(), list.begin(), list.end());
    for (const auto& label : labels) {
        // The leading newline ties msgid to the start of a line, and msgstr must open on the very
        // next line. The label is matched as it stands, so one that the catalogue writes with an
        // escape or splits over lines would not be found.
        const std::string msgid = "\nmsgid \"" + label + "\"\nmsgstr \"";
        const auto at = po.find(msgid);
        // Has to stop the test here, because the next check indexes the text from this position.
        ASSERT_NE(at, std::string::npos) << label;
        // The pattern ends just after the opening quote of msgstr, so another quote at this place
        // means an empty string. A translation that starts with "" and continues on later lines
        // fails here as well.
        EXPECT_NE(po[at + msgid.size()], '"') << label << " has an empty translation";
    }
}

TEST(FontSupport, WindowsRegistrationRules) {
    TempDir tmp;
    const auto font = font_support::get_simbraille_font_path(tmp.path());
    int calls = 0;
    // Takes the place of the system call that adds a font; its result is read as success when 1
    // and as failure when 0.
    auto add = [&](const std::wstring&, unsigned, void*) {
        ++calls;
        return 1;
    };
    EXPECT_FALSE(platform::register_private_font_for_windows(font, "win32", add));  // no file
    // One byte is enough, since only the file's presence matters to these checks.
    write_file(font, "x");
    EXPECT_FALSE(platform::register_private_font_for_windows(font, "linux", add));
    // Covers both refusals above: the missing file and the other platform are turned down before
    // the call is made.
    EXPECT_EQ(calls, 0) << "GDI is called only on Windows";
    EXPECT_TRUE(platform::register_private_font_for_windows(font, "win32", add));
    EXPECT_FALSE(platform::register_private_font_for_windows(font, "win32",
                                                             [](const std::wstring&, unsigned, void*) { return 0; }));
    // An exception from the call must come back as false, not escape to the caller.
    EXPECT_FALSE(platform::register_private_font_for_windows(
        font, "win32", [](const std::wstring&, unsigned, void*) -> int { throw std::runtime_error("no gdi"); }));
}

TEST(TextFormat, FillsPlaceholdersOnce) {
    // The inserted value contains the placeholder itself and stays as it is; filling the result
    // again would give "Failed: {error} x x".
    EXPECT_EQ(text_format::fill("Failed: {error}", {{"error", "{error} x"}}), "Failed: {error} x");
    // A placeholder without a value is left in the text, braces included.
    EXPECT_EQ(text_format::fill("{a}{b}{c}", {{"a", "1"}, {"b", "2"}}), "12{c}");
}

}  // namespace

// The stored language code to the window's language: only English codes
// give English.
TEST(InterfaceLanguage, FromSetting) {
    // English needs "en" alone or followed by a separator, here _, - or a dot. "eng" starts with
    // the same two letters but gives zh_TW, as do the empty setting and other languages.
    const struct {
        const char* setting;
        const char* language;
    } cases[] = {
        {"zh_TW", "zh_TW"}, {"", "zh_TW"},   {"ja", "zh_TW"},    {"zh", "zh_TW"},  {"en", "en"},
        {"en_US", "en"},    {"en-GB", "en"}, {"en.UTF-8", "en"}, {"eng", "zh_TW"},
    };
    for (const auto& c : cases) EXPECT_EQ(interface_language::from_setting(c.setting), c.language) << c.setting;
}
