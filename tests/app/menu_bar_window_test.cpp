// The real window's menu bar under a display: every command of every menu
// runs, the keys reach them, find and replace, go to, and F1.
#include <cstring>
#include <set>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include "app/about.h"
#include "app/command_menu.h"
#include "app/gui.h"
#include "app/help_guide.h"
#include "dialogs/find_replace_dialog.h"
#include "dialogs/go_to_dialog.h"
#include "platform/native_list.h"
#include "platform/resource_folder.h"
#include "tests/app/gui_test_support.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::ExpectMessage;
using kelvaro::testing::pump_events;
using kelvaro::testing::wait_until;

namespace {

// Any dialog, described by its title (and a message box by its message),
// answered with Cancel.
class RecordDialog : public wxModalExpectation {
public:
    // The vector is borrowed, not owned: Invoke is const, so what was seen leaves through this
    // pointer, and the vector must outlive the expectation.
    explicit RecordDialog(std::vector<std::string>* seen) : seen_(seen) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        wxString what = dialog->GetTitle();
        // The title stays in front, so a message box titled "Info" is recorded as "Info:
        // Conversion completed.", the form the command table below compares against.
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) what += ": " + box->GetMessage();
        // GTK's choosers keep their title as their message.
        if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) what = file->GetMessage();
        if (auto* folder = dynamic_cast<wxDirDialog*>(dialog)) what = folder->GetMessage();
        seen_->push_back(what.utf8_string());
        // The hook hands this to the caller as the result of ShowModal, without the dialog waiting
        // for a user.
        return wxID_CANCEL;
    }
    // wxWidgets uses this text in its failure report when the expected dialog does not appear.
    wxString GetDefaultDescription() const override { return "any dialog"; }

private:
    std::vector<std::string>* seen_;
};

// Presses a button of a dialog that tests drive without showing it.
void press(wxButton* button) {
    // The event is handled synchronously, so whatever the button does has been done when this
    // returns. It also goes past the button's enabled state: a disabled button would react just
    // the same, so callers that care must check IsEnabled() first.
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// The Find or Replace dialog, filled in; Find answers OK (Find Next),
// Replace presses Replace All and closes.
class FillFind : public wxModalExpectation {
public:
    // The request is what gets typed into the dialog. With replace_all false the dialog is only
    // filled and accepted; with true the button is pressed before it closes.
    explicit FillFind(FindReplaceDialog::Request request, bool replace_all = false)
        : request_(std::move(request)), replace_all_(replace_all) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* find = dynamic_cast<FindReplaceDialog*>(dialog);
        // wxID_NONE tells the modal hook that this is not the expected dialog, so the test fails
        // instead of another dialog being answered by mistake.
        if (!find) return wxID_NONE;
        find->find_ctrl()->SetValue(request_.find);
        // The replace field can be null, and the check lets one class fill both forms of the
        // dialog. A replacement text given for a dialog without the field is dropped silently.
        if (find->replace_ctrl()) find->replace_ctrl()->SetValue(request_.replace);
        find->match_case_check()->SetValue(request_.match_case);
        find->whole_word_check()->SetValue(request_.whole_word);
        (request_.in_braille ? find->braille_radio() : find->source_radio())->SetValue(true);
        if (!replace_all_) return wxID_OK;
        // Checked here because press() would reach the handler even if filling in the text had not
        // enabled the button.
        EXPECT_TRUE(find->replace_all_button()->IsEnabled());
        press(find->replace_all_button());
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the find dialog"; }

private:
    FindReplaceDialog::Request request_;
    bool replace_all_;
};

class FillGoTo : public wxModalExpectation {
public:
    // page_enabled says whether the braille has pages at all. It is an expectation about the
    // dialog and changes nothing in it.
    explicit FillGoTo(GoToDialog::Request request, bool page_enabled = true)
        : request_(request), page_enabled_(page_enabled) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* go_to = dynamic_cast<GoToDialog*>(dialog);
        if (!go_to) return wxID_NONE;
        (request_.in_braille ? go_to->braille_radio() : go_to->source_radio())->SetValue(true);
        // Setting a radio button from code sends no event, so one is sent by hand to let the
        // dialog update its fields. It carries the braille button's id even when the source was
        // chosen, so the handler has to read the buttons' state and not rely on the sender.
        wxCommandEvent changed(wxEVT_RADIOBUTTON, go_to->braille_radio()->GetId());
        go_to->braille_radio()->ProcessWindowEvent(changed);
        // The page field is open in just one combination: braille chosen and pages present. Source
        // text, or braille without pages, must leave it disabled.
        EXPECT_EQ(go_to->page_spin()->IsEnabled(), page_enabled_ && request_.in_braille);
        go_to->page_spin()->SetValue(request_.page);
        go_to->line_spin()->SetValue(request_.line);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the go to dialog"; }

private:
    GoToDialog::Request request_;
    bool page_enabled_;
};

// Fixture for a real window in a temporary workspace. A test calls open() first, since the helpers
// use frame without a null check. Commands are then run through choose(), the frame's command
// table or real keys, and results are read back from the editors, the status bar and the recorded
// addresses.
class MenuBar : public kelvaro::testing::WindowTest {
protected:
    BrailleFrame* open() {
        open_window(tmp / "workspace");
        // Addresses are recorded and reported as opened, so no browser starts. The callback holds
        // this fixture, which must therefore outlive the frame. A test can replace it with another
        // answer after open().
        FrameTestAccess::answer_urls(*frame, [this](const wxString& url) {
            opened.push_back(url.utf8_string());
            return true;
        });
        return frame;
    }
    // What the user would choose in the menu bar.
    void choose(const std::string& id) {
        // Looks up the wx item id that belongs to the command's string id and sends the menu event
        // straight to the frame. The handler runs before choose() returns, and whether the item is
        // greyed out plays no part. Returning at once means the loop does not touch the items
        // again after a handler has run.
        for (const auto& [item, row] : FrameTestAccess::menu_bar(*frame).items())
            if (row->id == id) {
                wxCommandEvent event(wxEVT_MENU, item);
                frame->ProcessWindowEvent(event);
                return;
            }
        // This failure does not stop the test; the caller goes on to its own checks.
        ADD_FAILURE() << "no menu item " << id;
    }
    wxString source() const { return frame->source_editor()->GetValue(); }
    std::pair<long, long> selection(wxTextCtrl* editor) const {
        long from = 0, to = 0;
        // The end is one past the last selected character, so all of "abc" is {0, 3}. With nothing
        // selected both numbers are the insertion point.
        editor->GetSelection(&from, &to);
        return {from, to};
    }
    wxString status() const { return frame->status_bar()->GetStatusText(0); }
    void focus(wxWindow* window) {
        window->SetFocus();
        // Focus may arrive only after events have been handled, so it is waited for. A failed
        // ASSERT leaves this helper only, not the test that called it.
        ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == window; }, std::chrono::seconds(5)));
    }

    // Grows over the whole test. open() does not clear it, so a test that opens several windows
    // must.
    std::vector<std::string> opened;
};

// Every item of every menu, as the menu bar shows it.
void walk(wxMenu* menu, std::vector<wxMenuItem*>& items) {
    // Depth first, with each submenu's own item listed before its contents. Callers that want
    // commands only must skip the items that are submenus.
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        items.push_back(item);
        if (item->IsSubMenu()) walk(item->GetSubMenu(), items);
    }
}

// First compares the commands found in the menus with the table of cases, then runs the table from
// top to bottom in one window. State carries over from row to row, so the order of the table is
// part of the test.
TEST_F(MenuBar, EveryMenuCommandRuns) {
    open();
    frame->source_editor()->SetValue("abc");
    convert_expecting("Conversion completed.");
    // Built with the same wxWidgets conversion to a file URL, so the comparison does not depend on
    // how the path is escaped.
    const std::string guide =
        wxFileName::FileNameToURL(
            wxFileName(wxString::FromUTF8(help_guide::guide_path(platform::resource_folder(), "zh_TW").string())))
            .utf8_string();
    // What each command shows (its first dialog), or what it changes.
    struct Case {
        const char* id;
        const char* dialog;               // null: none
        // A row without a dialog must supply this, if only one returning true: calling an empty
        // std::function throws.
        std::function<bool()> done = {};  // checked afterwards
    };
    std::vector<std::string> imports;
    // Returns no files, as if the user had chosen none, and keeps the wildcard so the import rows
    // can check which file type was asked for.
    FrameTestAccess::documents_panel(*frame).set_import_chooser([&](const wxString& wildcard) {
        imports.push_back(wildcard.utf8_string());
        return std::vector<fs::path>{};
    });
    // Rows lean on those before them. The imports are counted 1, then 2, and so are the opened
    // addresses. The edit rows form a chain: select all of "abc", copy, cut to empty, paste back
    // to "abc", undo to empty, redo to "abc". Paste is waited for because the text may not be
    // there at once. Moving or inserting a row can break later ones.
    const std::vector<Case> cases = {
        {"file.new", "Add Document"},
        {"document.import.kvz", nullptr,
         [&] { return imports.size() == 1 && imports.back().find("kvz") != std::string::npos; }},
        {"document.import.txt", nullptr,
         [&] { return imports.size() == 2 && imports.back().find("txt") != std::string::npos; }},
        {"file.save_and_export_braille", "Export Document"},
        {"document.export.kvz", "Export Document"},
        {"document.export.brl", "Export Document"},
        {"document.export.brf", "Export Document"},
        {"document.export.pef", "Export Document"},
        {"document.export.proof_copy", "Export Proof Copy"},
        {"document.export_all.kvz", "Export All Documents"},
        {"document.export_all.brl", "Export All Documents"},
        {"document.export_all.brf", "Export All Documents"},
        {"document.export_all.pef", "Export All Documents"},
        {"edit.select_all", nullptr,
         [&] {
             return selection(frame->source_editor()) == std::pair<long, long>{0, 3};
         }},
        {"edit.copy", nullptr, [] { return true; }},
        {"edit.cut", nullptr, [&] { return source().empty(); }},
        {"edit.paste", nullptr, [&] { return wait_until([&] { return source() == "abc"; }); }},
        {"edit.undo", nullptr, [&] { return source().empty(); }},
        {"edit.redo", nullptr, [&] { return source() == "abc"; }},
        {"edit.find", "Find"},
        {"edit.find_next", "Find"},  // nothing found before: it asks
        {"edit.replace", "Replace"},
        {"edit.go_to", "Go To"},
        {"convert.convert", "Info: Conversion completed."},
        {"document.check_readings", "Check Readings"},
        {"dictionary.edit", "Custom Dictionary Manager"},
        {"dictionary.add", "Add Dictionary"},
        {"dictionary.import", "Import Dictionary"},
        {"dictionary.export", "Export Dictionary"},
        // The default dictionary can be neither deleted nor renamed: nothing runs.
        {"dictionary.delete", nullptr, [] { return true; }},
        {"dictionary.rename", nullptr, [] { return true; }},
        {"help.guide", nullptr, [&] { return opened == std::vector<std::string>{guide}; }},
        {"help.website", nullptr, [&] { return opened.size() == 2 && opened.back() == about::url; }},
        {"help.about", "About Kelvaro"},
    };
    std::vector<wxMenuItem*> items;
    for (std::size_t m = 0; m < frame->GetMenuBar()->GetMenuCount(); ++m) walk(frame->GetMenuBar()->GetMenu(m), items);
    std::set<std::string> walked;
    for (wxMenuItem* item : items) {
        EXPECT_FALSE(item->GetItemLabelText().empty());
        // A submenu's item only opens its menu and stands for no command, so it needs a label but
        // no entry in the items.
        if (item->IsSubMenu()) continue;
        const auto it = FrameTestAccess::menu_bar(*frame).items().find(item->GetId());
        // Must be an ASSERT, because the next line dereferences the iterator.
        ASSERT_NE(it, FrameTestAccess::menu_bar(*frame).items().end()) << item->GetItemLabelText();
        walked.insert(it->second->id);
    }
    std::set<std::string> listed;
    for (const auto& c : cases) listed.insert(c.id);
    listed.insert("file.exit");  // below: it closes the window
    // Compared both ways: a menu command without a case fails, and so does a case whose command
    // has left the menus. As these are sets, a command found in two menus counts once.
    EXPECT_EQ(walked, listed);

    for (const auto& c : cases) {
        // The edit rows check the source text, and an earlier dialog may have left the focus
        // elsewhere.
        focus(frame->source_editor());
        if (c.dialog) {
            std::vector<std::string> seen;
            wxTEST_DIALOG(
                {
                    choose(c.id);
                    if (std::string(c.id) == "convert.convert") {
                        // Conversion goes on after the command returns, and its message box
                        // appears while this wait handles events. The wait has to stay inside the
                        // macro's block, or the expectation would be judged before the box could
                        // show.
                        ASSERT_TRUE(wait_until([&] { return !FrameTestAccess::runner(*frame).running(); }));
                    }
                },
                RecordDialog(&seen));
            // Guards front(), which is undefined on an empty vector. The comparison after it
            // covers only as many characters as the row gives, so a row may name just the start of
            // a title.
            ASSERT_FALSE(seen.empty()) << c.id;
            // A message box's title, then its message.
            EXPECT_EQ(seen.front().substr(0, std::strlen(c.dialog)), c.dialog) << c.id;
        } else {
            choose(c.id);
            EXPECT_TRUE(c.done()) << c.id;
        }
        // Lets events left by this command finish before the next row starts.
        pump_events();
    }

    // Exit asks the window to close (here the test keeps it open).
    bool asked = false;
    // wxWidgets tries the handler bound last first, and without Skip() the event ends here, so a
    // close handler bound earlier does not run and the window stays open.
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        asked = true;
        e.Veto();
    });
    choose("file.exit");
    EXPECT_TRUE(asked);
}

// A row whose handler nobody registered would do nothing when chosen.
TEST_F(MenuBar, EveryRowOfEveryMenuHasItsHandler) {
    open();
    // These point into the command tables, so the tables must stay in place until the check at the
    // end.
    std::vector<const commands::Command*> rows;
    // A std::function and not a plain lambda, because it calls itself for submenus. A row that
    // does not run anything is left out, but its submenu is still searched.
    std::function<void(const std::vector<commands::Command>&)> add = [&](const std::vector<commands::Command>& list) {
        for (const auto& row : list) {
            if (row.runs()) rows.push_back(&row);
            add(row.submenu);
        }
    };
    add(commands::document_commands());
    add(commands::dictionary_commands());
    for (const auto& menu : commands::menu_bar()) add(menu.rows);
    for (const commands::Command* row : rows) EXPECT_TRUE(frame->commands().has(row->action)) << row->id;
}

// Sends six keys to each of three windows, so eighteen dialogs must open. The dialogs are all
// cancelled, which is why F3 still has nothing to repeat and asks with Find each time.
TEST_F(MenuBar, KeysReachTheCommandsFromTheEditorsAndTheList) {
    open();
    frame->source_editor()->SetValue("one two");
    // Sends real key events through the window system. They arrive later, so each one is followed
    // by a wait.
    wxUIActionSimulator sim;
    struct Case {
        int key;
        int modifiers;
        const char* dialog;
    } cases[] = {
        {'F', wxMOD_CONTROL, "Find"},         {'H', wxMOD_CONTROL, "Replace"},
        {'G', wxMOD_CONTROL, "Go To"},        {WXK_F3, wxMOD_NONE, "Find"},  // nothing to find again yet
        {'N', wxMOD_CONTROL, "Add Document"}, {WXK_F7, wxMOD_NONE, "Check Readings"},
    };
    for (const auto& c : cases) {
        // The list's own key bindings (GTK's search on Ctrl+F) must not take them.
        for (wxWindow* editor : std::initializer_list<wxWindow*>{frame->source_editor(), frame->braille_editor(),
                                                                 frame->document_list().window()}) {
            focus(editor);
            std::vector<std::string> seen;
            wxTEST_DIALOG(
                {
                    sim.Char(c.key, c.modifiers);
                    ASSERT_TRUE(wait_until([&] { return !seen.empty(); }, std::chrono::seconds(5))) << c.dialog;
                },
                RecordDialog(&seen));
            // The whole title must match here, unlike in the menu test, which compares only the
            // start.
            EXPECT_EQ(seen.front(), c.dialog);
        }
    }
    // F1 opens the guide without a dialog; the source text is untouched.
    focus(frame->source_editor());
    sim.Char(WXK_F1);
    ASSERT_TRUE(wait_until([&] { return !opened.empty(); }, std::chrono::seconds(5)));
    // Covers the loop above as well: a shortcut that fell through to the editor as typing would
    // show up here.
    EXPECT_EQ(source(), "one two");
}

TEST_F(MenuBar, F1OpensTheGuideOfTheInterfaceLanguage) {
    for (const char* language : {"zh_TW", "en"}) {
        // Set before the window is built, so that the window starts in this language.
        config::set_lang(language);
        open();
        // The addresses outlive the window, so the previous language's guide must go before
        // counting.
        opened.clear();
        frame->commands().run("help.guide");
        ASSERT_EQ(opened.size(), 1u) << language;
        // Turned back into a path, so for "en" the result can be compared with help/en.html in the
        // resource folder.
        wxFileName file = wxFileName::URLToFileName(wxString::FromUTF8(opened.front()));
        const fs::path path = file.GetFullPath().utf8_string();
        EXPECT_EQ(path, platform::resource_folder() / "help" / (std::string(language) + ".html"));
        EXPECT_TRUE(fs::exists(path)) << path;
        // Destroy() only schedules the deletion of a top-level window; the events pumped below
        // give it the chance to happen. Clearing the pointer first keeps the fixture from using
        // the dying window.
        frame->Destroy();
        frame = nullptr;
        pump_events();
    }
    // A browser that cannot start is said in words.
    open();
    FrameTestAccess::answer_urls(*frame, [](const wxString&) { return false; });
    // The loop leaves the language at "en", so the message must name that guide.
    const std::string guide = (platform::resource_folder() / "help" / (config::get_lang() + ".html")).string();
    wxTEST_DIALOG(frame->commands().run("help.guide"),
                  ExpectMessage(wxString::FromUTF8("Failed to open the user guide: No web browser could be started. "
                                                   "The guide is the file " +
                                                   guide + ".")));
}

TEST_F(MenuBar, FindSelectsMatchesInTheSourceTextAndTheBraille) {
    open();
    frame->source_editor()->SetValue("Tea and tea; TEA");
    frame->source_editor()->SetInsertionPoint(0);
    focus(frame->source_editor());
    // From position 0, "Tea" at 0 differs in case, so the first match is "tea" at 8 to 11.
    wxTEST_DIALOG(frame->commands().run("edit.find"), FillFind({.find = "tea", .match_case = true}));
    EXPECT_EQ(selection(frame->source_editor()), (std::pair<long, long>{8, 11}));
    EXPECT_EQ(wxWindow::FindFocus(), frame->source_editor());
    EXPECT_EQ(status(), "Found on line 1.");
    // F3 goes on from the match, round to the start when case does not matter.
    wxTEST_DIALOG(frame->commands().run("edit.find"), FillFind({.find = "tea"}));
    EXPECT_EQ(selection(frame->source_editor()), (std::pair<long, long>{13, 16}));
    // Nothing follows position 16, so the search wraps to "Tea" at 0 to 3, and the status has to
    // mention the wrap.
    frame->commands().run("edit.find_next");
    EXPECT_EQ(selection(frame->source_editor()), (std::pair<long, long>{0, 3}));
    EXPECT_EQ(status(), "Passed the end; continued from the beginning. Found on line 1.");
    wxTEST_DIALOG(frame->commands().run("edit.find"), FillFind({.find = "coffee"}),
                  ExpectMessage("Cannot find \"coffee\"."));

    // The braille: ASCII braille typed finds the cells shown.
    frame->source_editor()->SetValue("ab\nab");
    convert_expecting("Conversion completed.");
    frame->braille_editor()->SetInsertionPoint(1);
    wxTEST_DIALOG(frame->commands().run("edit.find"), FillFind({.find = "AB", .in_braille = true}));
    const auto [from, to] = selection(frame->braille_editor());
    EXPECT_EQ(frame->braille_editor()->GetRange(from, to).utf8_string(), "⠁⠃");
    // The focus was in the source editor; finding in the braille has to move it.
    EXPECT_EQ(wxWindow::FindFocus(), frame->braille_editor());
    EXPECT_EQ(status(), "Found on line 2.");
}

TEST_F(MenuBar, ReplaceAllCountsAndIsOneUndoStep) {
    open();
    frame->source_editor()->SetValue("tea, Tea, teapot, TEA");
    focus(frame->source_editor());
    const wxString before = source();
    // Case is ignored and whole words are asked for, so "tea", "Tea" and "TEA" are replaced while
    // "teapot" stays, which makes 3.
    wxTEST_DIALOG(frame->commands().run("edit.replace"),
                  FillFind({.find = "tea", .replace = wxString::FromUTF8("茶"), .whole_word = true}, true),
                  ExpectMessage("Replaced 3 occurrences."));
    EXPECT_EQ(source().utf8_string(), "茶, 茶, teapot, 茶");
    // Typing right after is a step of its own.
    frame->source_editor()->AppendText("!");
    // Takes back only the "!".
    frame->commands().run("edit.undo");
    EXPECT_EQ(source().utf8_string(), "茶, 茶, teapot, 茶");
    // Takes back all three replacements at once.
    frame->commands().run("edit.undo");
    EXPECT_EQ(source(), before);
    frame->commands().run("edit.redo");
    EXPECT_EQ(source().utf8_string(), "茶, 茶, teapot, 茶");
    // The document knows its text changed.
    EXPECT_NE(frame->status_bar()->GetStatusText(1), "");

    // With no match the text must stay as it was, and the user is told so instead of being given a
    // count of zero.
    wxTEST_DIALOG(frame->commands().run("edit.replace"), FillFind({.find = "coffee", .replace = "x"}, true),
                  ExpectMessage("Cannot find \"coffee\"."));
    EXPECT_EQ(source().utf8_string(), "茶, 茶, teapot, 茶");
}

// Replace presses in the dialog: the first finds, the next replaces the
// match it selected and moves on; each replacement is one undo step.
class PressReplace : public wxModalExpectation {
public:
    // The reports are read while the dialog is open and handed out through this borrowed vector,
    // which must outlive the expectation.
    explicit PressReplace(std::vector<std::string>* reports) : reports_(reports) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* find = dynamic_cast<FindReplaceDialog*>(dialog);
        if (!find) return wxID_NONE;
        find->find_ctrl()->SetValue("cat");
        find->replace_ctrl()->SetValue("dog");
        find->whole_word_check()->SetValue(true);
        // Three presses for two matches: the first only finds, the second replaces and finds the
        // next, the third replaces and finds nothing more.
        for (int i = 0; i < 3; ++i) {
            press(find->replace_button());
            // press() has already run the handler, so the label belongs to this press.
            reports_->push_back(find->report()->GetLabel().utf8_string());
        }
        // Cancel closes the dialog without taking back the replacements already made.
        return wxID_CANCEL;
    }
    wxString GetDefaultDescription() const override { return "the replace dialog"; }

private:
    std::vector<std::string>* reports_;
};

TEST_F(MenuBar, ReplaceFindsThenReplacesOneAtATime) {
    open();
    frame->source_editor()->SetValue("cat\ncats\ncat");
    // With the cursor at the start and nothing selected, the first press has no match to replace
    // and must search.
    frame->source_editor()->SetInsertionPoint(0);
    focus(frame->source_editor());
    std::vector<std::string> reports;
    wxTEST_DIALOG(frame->commands().run("edit.replace"), PressReplace(&reports));
    // "cats" is no whole word: after the two, nothing is left to find.
    EXPECT_EQ(reports, (std::vector<std::string>{"Found on line 1.", "Replaced. Found on line 3.",
                                                 "Replaced. Cannot find \"cat\"."}));
    EXPECT_EQ(source(), "dog\ncats\ndog");
    frame->commands().run("edit.undo");
    EXPECT_EQ(source(), "dog\ncats\ncat");
}

TEST_F(MenuBar, GoToBraillePageAndLineOrSourceLine) {
    open();
    // With 4 lines to a page, the ten braille lines below fill three pages of 4, 4 and 2 lines.
    FrameTestAccess::set_page_setup(*frame, 4, false);
    wxString text;
    // Each line ends in a newline, so the source has an empty eleventh line after the ten numbered
    // ones.
    for (int i = 1; i <= 10; ++i) text += wxString::Format("line %d\n", i);
    frame->source_editor()->SetValue(text);
    // Wide enough for each short line to stay on one braille line, which keeps the line arithmetic
    // below simple.
    frame->settings().width_spin()->SetValue(20);
    convert_expecting("Conversion completed.");

    wxTEST_DIALOG(frame->commands().run("edit.go_to"), FillGoTo({.in_braille = true, .page = 2, .line = 3}));
    EXPECT_EQ(wxWindow::FindFocus(), frame->braille_editor());
    long column = -1, line = -1;
    // Both results count from 0. They start at -1 so that a failed lookup cannot pass for the
    // first cell.
    frame->braille_editor()->PositionToXY(frame->braille_editor()->GetInsertionPoint(), &column, &line);
    // One full page of 4 lines, then the third line of page 2: 4 + 3 - 1 = 6, counted from 0.
    EXPECT_EQ(line, 6);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(status(), "Braille result: page 2, line 3, cell 1");

    wxTEST_DIALOG(frame->commands().run("edit.go_to"), FillGoTo({.in_braille = true, .page = 4, .line = 1}),
                  ExpectMessage("The braille result has 3 pages."));
    wxTEST_DIALOG(frame->commands().run("edit.go_to"), FillGoTo({.in_braille = true, .page = 3, .line = 4}),
                  ExpectMessage("Page 3 has no line 4."));

    // The page number plays no part for the source text; only the line counts.
    wxTEST_DIALOG(frame->commands().run("edit.go_to"), FillGoTo({.in_braille = false, .page = 1, .line = 5}));
    EXPECT_EQ(wxWindow::FindFocus(), frame->source_editor());
    EXPECT_EQ(status(), "Source text: line 5, column 1");
    wxTEST_DIALOG(frame->commands().run("edit.go_to"), FillGoTo({.in_braille = false, .page = 1, .line = 30}),
                  ExpectMessage("The source text has 11 lines."));

    // Without pages the braille has lines only.
    FrameTestAccess::set_page_setup(*frame, 0, false);
    wxTEST_DIALOG(frame->commands().run("edit.go_to"), FillGoTo({.in_braille = true, .page = 1, .line = 8}, false));
    EXPECT_EQ(status(), "Braille result: line 8, cell 1");
}

}  // namespace
