// The dictionary menu and the dictionary editor as the window shows them.
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "app/gui.h"
#include "dialogs/dictionary_editor_dialog.h"
#include "dialogs/dictionary_entry_dialog.h"
#include "dialogs/name_dialog.h"
#include "platform/accessible_name.h"
#include "platform/native_list.h"
#include "storage/dictionary_manager.h"
#include "tests/app/gui_test_support.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::ExpectMessage;
using kelvaro::testing::pump_events;
using kelvaro::testing::read_file;
using kelvaro::testing::write_file;
namespace de = kelvaro::dictionary_entries;

namespace {

// Answers the dictionary name dialog with `name`.
class NameIt : public wxModalExpectation {
public:
    // The default title suits the add and import commands, which ask for a name under the same
    // heading. A rename passes its own title, so Invoke also checks which command opened the
    // dialog.
    explicit NameIt(std::string name, std::string expected_title = "Add Dictionary")
        : name_(std::move(name)), title_(std::move(expected_title)) {}

protected:
    // Answering wxID_NONE tells the wx test hook that this is not the expected dialog, and the
    // hook then reports a failure. The answer replaces the modal loop, so no button handler of the
    // dialog runs here.
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<DictionaryNameDialog*>(dialog);
        if (!d) return wxID_NONE;
        EXPECT_EQ(d->GetTitle().utf8_string(), title_);
        d->name_ctrl()->SetValue(wxString::FromUTF8(name_));
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the dictionary name dialog"; }

private:
    std::string name_;
    std::string title_;
};

// Fills the entry dialog, presses its OK (so that its checks run), and
// answers with whatever the dialog decided.
class FillEntry : public wxModalExpectation {
public:
    // The entry is kept by value, since the expectation is used later, while the command under
    // test is running.
    FillEntry(de::DictionaryEntry entry) : entry_(std::move(entry)) {}

protected:
    // Sets the controls as a user would, then takes the answer from validate_entry. An empty
    // message means OK; any other message ends in Cancel, so a refused entry does not reach the
    // caller as accepted.
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<DictionaryEntryDialog*>(dialog);
        if (!d) return wxID_NONE;
        d->identifier_ctrl()->SetValue(wxString::FromUTF8(entry_.text));
        d->braille_ctrl()->SetValue(wxString::FromUTF8(entry_.braille));
        // The choice is taken to list the types in the order of ENTRY_TYPES, so the index found is
        // the row to select. A type that is not in the array leaves the selection as it was.
        for (std::size_t i = 0; i < de::ENTRY_TYPES.size(); ++i)
            if (de::ENTRY_TYPES[i] == entry_.entry_type) d->type_choice()->SetSelection(static_cast<int>(i));
        return d->validate_entry().empty() ? wxID_OK : wxID_CANCEL;
    }
    wxString GetDefaultDescription() const override { return "the dictionary entry dialog"; }

private:
    de::DictionaryEntry entry_;
};

// Tests that need stored dictionaries write them to `dir` and store the selection before they call
// open(), so that the window starts with both. menu() works after open(), which installs the
// callback it depends on.
class Dictionaries : public kelvaro::testing::WindowTest {
protected:
    // Opens the window and puts a callback in place of the user's choice from a menu. The callback
    // notes what the menu offered and where it was to appear, then answers wxID_NONE, so no
    // command runs.
    BrailleFrame* open() {
        open_window(tmp / "workspace");
        FrameTestAccess::answer_menus(*frame, [this](wxMenu& menu, const wxPoint& anchor) {
            // Without this, entries of an earlier menu would stay in the map and hide that one has
            // since disappeared.
            enabled_.clear();
            anchor_ = anchor;
            // GetItemLabelText leaves out mnemonics and shortcut keys, so the keys are plain words
            // such as "Edit". The map sorts by label, so the order of the entries in the menu is
            // not checked.
            for (wxMenuItem* item : menu.GetMenuItems())
                enabled_[item->GetItemLabelText().utf8_string()] = item->IsEnabled();
            return wxID_NONE;
        });
        return frame;
    }
    // Returns what the callback recorded during this call. If no menu came up, the map of the
    // previous call would be returned unchanged.
    std::map<std::string, bool> menu() {
        FrameTestAccess::dictionaries_panel(*frame).on_open_dictionary_actions();
        return enabled_;
    }
    // Reads the choice control and not the configuration, so a test can check that what is shown
    // and what is remembered agree.
    std::string selected() const { return frame->settings().dictionary_choice()->GetStringSelection().utf8_string(); }
    void store_selection(const std::string& name) { config::set_selected_dictionary(name); }

    fs::path dir = tmp / "dictionary";
    std::map<std::string, bool> enabled_;
    wxPoint anchor_;
};

TEST_F(Dictionaries, MenuEntriesFollowTheSelectedDictionary) {
    open();
    // The default dictionary can be edited and exported, but neither deleted nor renamed. These
    // two flags are what changes once a user dictionary is selected.
    const std::map<std::string, bool> only_default = {{"Edit", true}, {"Delete", false}, {"Rename", false},
                                                      {"Add", true},  {"Import", true},  {"Export", true}};
    EXPECT_EQ(menu(), only_default);
    // The anchor is relative to the button: x is 0 for its left edge and y is its full height.
    EXPECT_EQ(anchor_, wxPoint(0, frame->settings().actions_btn()->GetSize().GetHeight())) << "just below the button";

    // wxTEST_DIALOG meets the dialogs in the order of its arguments and fails if one is missing or
    // another one appears. A single NameIt therefore also says that no message followed.
    wxTEST_DIALOG(frame->commands().run("dictionary.add"), NameIt("課本"));
    EXPECT_EQ(selected(), "課本");
    EXPECT_EQ(config::get_selected_dictionary(), "課本") << "the selection is remembered";
    EXPECT_TRUE(fs::exists(dir / "課本.csv"));
    const std::map<std::string, bool> user = {{"Edit", true}, {"Delete", true}, {"Rename", true},
                                              {"Add", true},  {"Import", true}, {"Export", true}};
    EXPECT_EQ(menu(), user);

    // The name is taken now, so a second dialog, the message, must follow the name dialog.
    wxTEST_DIALOG(frame->commands().run("dictionary.add"), NameIt("課本"),
                  ExpectMessage(wxString::FromUTF8("Dictionary \"課本\" already exists.")));
}

TEST_F(Dictionaries, DeleteSelectsTheNeighbour) {
    // Created on disk before the window opens, so that the window finds them when it fills its
    // list.
    for (const char* name : {"a", "b", "c"}) dictionary_manager::create_dictionary(dir, name);
    store_selection("b");
    open();
    ASSERT_EQ(selected(), "b");
    wxTEST_DIALOG(frame->commands().run("dictionary.delete"),
                  ExpectMessage("Do you want to delete dictionary \"b\"?", wxID_YES));
    EXPECT_FALSE(fs::exists(dir / "b.csv"));
    // Deleting b from a, b, c moves the selection back to a, the one before it.
    EXPECT_EQ(selected(), "a");
    wxTEST_DIALOG(frame->commands().run("dictionary.delete"),
                  ExpectMessage("Do you want to delete dictionary \"a\"?", wxID_YES));
    // With a deleted, no user dictionary comes before the gap, so the selection moves on to c and
    // not to the default dictionary.
    EXPECT_EQ(selected(), "c") << "the first one gone, the next one follows";
    // SetStringSelection sends no event, so the command has to take the dictionary from the
    // control itself. A delete that went by the last choice event would still act on c.
    frame->settings().dictionary_choice()->SetStringSelection("default");
    wxTEST_DIALOG(frame->commands().run("dictionary.delete"),
                  ExpectMessage("The default dictionary cannot be deleted."));
}

TEST_F(Dictionaries, RenameAndImportSelectTheResult) {
    dictionary_manager::create_dictionary(dir, "old");
    store_selection("old");
    open();
    // NameIt is given the rename title here; with its default the title check would fail.
    wxTEST_DIALOG(frame->commands().run("dictionary.rename"), NameIt("new", "Rename Dictionary"));
    EXPECT_EQ(selected(), "new");
    EXPECT_FALSE(fs::exists(dir / "old.csv"));

    // The header has none of the three required names, and that makes the import fail. The refusal
    // comes after both the file and the name have been given, hence three dialogs in this order.
    write_file(tmp / "list.csv", "word,reading\r\n");
    wxTEST_DIALOG(frame->commands().run("dictionary.import"), kelvaro::testing::ChooseFile(tmp / "list.csv"),
                  NameIt("imported"), ExpectMessage("Imported file must contain text, braille, and type headers."));
    // A refused import must leave no file behind, or the next import under the same name would be
    // turned down as a duplicate.
    EXPECT_FALSE(fs::exists(dir / "imported.csv"));
    // The same path now holds a valid list that starts with a UTF-8 byte-order mark. The stored
    // copy must have the same rows without the mark.
    write_file(tmp / "list.csv", "\xEF\xBB\xBFtext,braille,type\r\n台,⠞⠁,Braille\r\n");
    wxTEST_DIALOG(frame->commands().run("dictionary.import"), kelvaro::testing::ChooseFile(tmp / "list.csv"),
                  NameIt("imported"));
    EXPECT_EQ(selected(), "imported");
    EXPECT_EQ(read_file(dir / "imported.csv"), "text,braille,type\r\n台,⠞⠁,Braille\r\n");
}

// Runs the editor on the selected dictionary; `work` acts inside it.
class InEditor : public wxModalExpectation {
public:
    // `answer` is how the editor is left: wxID_OK saves first, while wxID_CANCEL drops what `work`
    // did.
    InEditor(std::function<void(DictionaryEditorDialog&)> work, int answer) : work_(std::move(work)), answer_(answer) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<DictionaryEditorDialog*>(dialog);
        if (!d) return wxID_NONE;
        // `work` runs while the editor counts as open, so it can raise further dialogs and expect
        // them with a wxTEST_DIALOG of its own, nested in the outer one.
        work_(*d);
        // The OK button is not really pressed, so saving is done by hand. A save that fails gives
        // wxID_NONE, which makes the expectation fail instead of passing off an unsaved editor as
        // closed with OK.
        if (answer_ == wxID_OK && !d->save()) return wxID_NONE;
        return answer_;
    }
    wxString GetDefaultDescription() const override { return "the dictionary editor"; }

private:
    std::function<void(DictionaryEditorDialog&)> work_;
    int answer_;
};

TEST_F(Dictionaries, EditorAddsEditsAndSavesWithOk) {
    open();
    wxTEST_DIALOG(frame->commands().run("dictionary.add"), NameIt("課本"));
    wxTEST_DIALOG(
        frame->commands().run("dictionary.edit"),
        InEditor(
            [](DictionaryEditorDialog& editor) {
                // The type is picked through the constants, whose stored names can differ from the
                // labels on screen: BRAILLE is listed as "Unicode Braille" but written to the file
                // as "Braille".
                wxTEST_DIALOG(editor.add_entry(), FillEntry({"銀行", "ㄧㄣˊㄏㄤˊ", de::BOPOMOFO}));
                wxTEST_DIALOG(editor.add_entry(), FillEntry({"台", "⠞⠁", de::BRAILLE}));
                // A source text used already is refused.
                wxTEST_DIALOG(editor.add_entry(), FillEntry({"台", "⠁", de::BRAILLE}),
                              ExpectMessage(wxString::FromUTF8("Source text \"台\" already exists.")));
                // The refused third entry must not have left a row.
                EXPECT_EQ(editor.entry_list().count(), 2);
                // The cells come as one flat list, three for each row: source text, braille and
                // type.
                EXPECT_EQ(platform::get_accessible_cells(editor.entry_list().window()),
                          (std::vector<std::string>{"銀行", "ㄧㄣˊㄏㄤˊ", "Bopomofo", "台", "⠞⠁", "Unicode Braille"}));
            },
            wxID_OK));
    EXPECT_EQ(read_file(dir / "課本.csv"), "text,braille,type\r\n銀行,ㄧㄣˊㄏㄤˊ,Bopomofo\r\n台,⠞⠁,Braille\r\n");

    // The reading's cells reach the braille.
    frame->source_editor()->SetValue(wxString::FromUTF8("我去銀行"));
    convert_expecting("Conversion completed.");
    // Looks for the cells of the reading anywhere in the result, because the characters around the
    // word are converted too and are not the subject here.
    EXPECT_NE(frame->braille_editor()->GetValue().utf8_string().find("⠹⠂⠗⠭⠂"), std::string::npos)
        << frame->braille_editor()->GetValue().utf8_string();
}

TEST_F(Dictionaries, CancelLeavesTheFileByteForByte) {
    // Type as the first column, bare line feeds, the type "Other" and a blank last line are
    // details that a rewrite could easily lose, so even a save without changes would be likely to
    // show.
    const std::string bytes = "type,text,braille\nGeneral,a,b\nOther,c,d\n\n";
    write_file(dir / "mine.csv", bytes);
    store_selection("mine");
    open();
    wxTEST_DIALOG(frame->commands().run("dictionary.edit"),
                  InEditor(
                      [](DictionaryEditorDialog& editor) {
                          // Both a removal and an addition are made, so the editor holds real
                          // changes when it is cancelled. They must stay in its memory.
                          editor.entry_list().select_row(0);
                          editor.remove_selected();
                          wxTEST_DIALOG(editor.add_entry(), FillEntry({"x", "y", de::GENERAL}));
                      },
                      wxID_CANCEL));
    EXPECT_EQ(read_file(dir / "mine.csv"), bytes);
}

// Records the conversion cannot apply are listed with the reason in the
// row's text, and OK writes every record back, other columns and all.
TEST_F(Dictionaries, EditorListsEntriesNotAppliedAndKeepsThem) {
    // The first record has a reading without a tone mark, the second has no source text, and the
    // third is valid. The `note` column is not one the editor shows, which makes it the test for
    // columns kept from the file.
    const std::string bytes =
        "text,braille,type,note\r\n"
        "媽,ㄇㄚ,Bopomofo,no tone\r\n"
        ",⠁,Braille,no text\r\n"
        "銀行,ㄧㄣˊㄏㄤˊ,Bopomofo,checked\r\n";
    write_file(dir / "mine.csv", bytes);
    store_selection("mine");
    open();
    wxTEST_DIALOG(frame->commands().run("dictionary.edit"),
                  InEditor(
                      [](DictionaryEditorDialog& editor) {
                          // The reason is appended to the type cell, so it is part of the row's
                          // text. The valid third row has the bare type.
                          EXPECT_EQ(
                              platform::get_accessible_cells(editor.entry_list().window()),
                              (std::vector<std::string>{
                                  "媽", "ㄇㄚ", "Bopomofo (not applied: not a valid Bopomofo reading)", "", "⠁",
                                  "Unicode Braille (not applied: no source text)", "銀行", "ㄧㄣˊㄏㄤˊ", "Bopomofo"}));
                      },
                      wxID_OK));
    EXPECT_EQ(read_file(dir / "mine.csv"), bytes);

    // The conversion applies what the editor shows as applied.
    frame->source_editor()->SetValue(wxString::FromUTF8("我去銀行"));
    convert_expecting("Conversion completed.");
    EXPECT_NE(frame->braille_editor()->GetValue().utf8_string().find("⠹⠂⠗⠭⠂"), std::string::npos);

    // A mended record applies, and keeps its note.
    wxTEST_DIALOG(frame->commands().run("dictionary.edit"),
                  InEditor(
                      [](DictionaryEditorDialog& editor) {
                          // Row 0 of the list is entry 0 of entries(), since records that are not
                          // applied keep their place. The checks below rely on that.
                          editor.entry_list().select_row(0);
                          wxTEST_DIALOG(editor.edit_selected(), FillEntry({"媽", "ㄇㄚˇ", de::BOPOMOFO}));
                          EXPECT_TRUE(editor.entries()[0].applied());
                          // Index 2 is the type cell of the first row. The reason must be gone
                          // from it as soon as the reading is valid.
                          EXPECT_EQ(platform::get_accessible_cells(editor.entry_list().window())[2], "Bopomofo");
                      },
                      wxID_OK));
    // Only the reading has changed. The note still says "no tone", because an edit replaces the
    // three shown fields and leaves the other columns of the record alone.
    EXPECT_EQ(read_file(dir / "mine.csv"),
              "text,braille,type,note\r\n"
              "媽,ㄇㄚˇ,Bopomofo,no tone\r\n"
              ",⠁,Braille,no text\r\n"
              "銀行,ㄧㄣˊㄏㄤˊ,Bopomofo,checked\r\n");
}

TEST_F(Dictionaries, UnreadableDictionaryIsNotOverwrittenWithoutAYes) {
    // The byte E9 followed by a comma is not valid UTF-8, so the file cannot be read as text.
    const std::string bytes = "text,braille,type\ncaf\xe9,x,General\n";
    write_file(dir / "latin1.csv", bytes);
    store_selection("latin1");
    open();
    // The message about the file comes first and is answered with OK; the editor opens after it.
    wxTEST_DIALOG(frame->commands().run("dictionary.edit"), wxExpectModal<wxMessageDialog>(wxID_OK),
                  InEditor(
                      [](DictionaryEditorDialog& editor) {
                          ASSERT_TRUE(editor.load_error());
                          // Saving now would replace a file whose content the editor does not
                          // have, so save() asks first. The answer No makes it return false and
                          // leaves the file alone.
                          wxTEST_DIALOG(EXPECT_FALSE(editor.save()), wxExpectModal<wxMessageDialog>(wxID_NO));
                      },
                      wxID_CANCEL));
    EXPECT_EQ(read_file(dir / "latin1.csv"), bytes);
}

// The dialog is built without a parent and is not shown. validate_entry can be called on it
// directly, since it works on what the controls hold.
TEST(DictionaryEntryDialog, ChecksBeforeClosing) {
    DictionaryEntryDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Add Dictionary Entry");
    // The cases cover a source text of spaces, which counts as empty, two initials in a row,
    // braille cells mixed with a letter, and a valid reading with a space at its end. An empty
    // message means accepted.
    struct Case {
        de::DictionaryEntry entry;
        std::string message;
    } cases[] = {
        {{"  ", "x", de::GENERAL}, "Please enter the source text."},
        {{"a", "ㄖㄖ", de::BOPOMOFO}, "Please enter a valid Bopomofo sequence."},
        {{"a", "⠁b", de::BRAILLE}, "Please enter a valid Unicode Braille sequence."},
        {{"a", "ㄒㄧㄡ ", de::BOPOMOFO}, ""},
    };
    for (const auto& c : cases) {
        dialog.identifier_ctrl()->SetValue(wxString::FromUTF8(c.entry.text));
        dialog.braille_ctrl()->SetValue(wxString::FromUTF8(c.entry.braille));
        // The rows are written out here as numbers: General is 0, Bopomofo 1 and Unicode Braille
        // 2. A change of their order in the dialog would show up in this test.
        dialog.type_choice()->SetSelection(c.entry.entry_type == de::GENERAL    ? 0
                                           : c.entry.entry_type == de::BOPOMOFO ? 1
                                                                                : 2);
        EXPECT_EQ(dialog.validate_entry().utf8_string(), c.message) << c.entry.braille;
    }
    // The controls still hold the last case, so this reads its braille back. In Bopomofo a space
    // can mark the first tone, and trimming it would change the reading.
    EXPECT_EQ(dialog.get_braille(), "ㄒㄧㄡ ") << "the first-tone space stays";
    EXPECT_EQ(platform::get_accessible_name(dialog.braille_ctrl()), "Braille");

    // A type the dialog does not know falls back to General instead of leaving the choice without
    // a selection.
    DictionaryEntryDialog edit(nullptr, de::DictionaryEntry{"x", "⠁", "Unknown"});
    EXPECT_EQ(edit.GetTitle(), "Edit Dictionary Entry");
    EXPECT_EQ(edit.get_entry_type(), de::GENERAL);
}

}  // namespace
