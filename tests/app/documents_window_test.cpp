// The document commands as the window shows them: the context menu, F2 and
// Delete, the name dialog's retry, Ctrl+S, import with its issue list.
#include <wx/choicdlg.h>
#include <wx/dataview.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/font_support.h"
#include "app/gui.h"
#include "base/unicode_text.h"
#include "dialogs/file_issues_dialog.h"
#include "dialogs/name_dialog.h"
#include "platform/accessible_name.h"
#include "platform/announcement.h"
#include "platform/native_list.h"
#include "storage/document_workspace.h"
#include "tests/app/gui_test_support.h"
#include "tests/test_support.h"
#include "tests/translation/braille_of.h"
#include "translation/conversion.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::ExpectMessage;
using kelvaro::testing::pump_events;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::wait_until;
using kelvaro::testing::write_file;
namespace dw = kelvaro::document_workspace;

namespace {

// What a context menu offered, and where.
struct ShownMenu {
    // Counts up over the whole test and is not reset between menus, so a check compares a running
    // total: after a row, empty space and Shift+F10 it stands at 3.
    int shown = 0;
    std::map<std::string, bool> enabled;  // top-level label -> enabled
    // Compared with row rectangles as the list gives them, not with the screen points the tests
    // pass in.
    wxPoint anchor;
};

// Answers the name dialog with `name`, checking what it was opened with.
class TypeName : public wxModalExpectation {
public:
    // The expected initial text defaults to empty, as when a new document is added. With
    // wxID_CANCEL as the answer the name is still typed in, but the dialog is then dismissed.
    TypeName(std::string name, std::string expected_initial = "", int answer = wxID_OK)
        : name_(std::move(name)), initial_(std::move(expected_initial)), answer_(answer) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<DocumentNameDialog*>(dialog);
        // wxID_NONE tells the wxWidgets test hook that this was not the expected dialog, which it
        // reports as a failure naming the description below.
        if (!d) return wxID_NONE;
        EXPECT_EQ(d->name_ctrl()->GetValue().utf8_string(), initial_);
        d->name_ctrl()->SetValue(wxString::FromUTF8(name_));
        return answer_;
    }
    wxString GetDefaultDescription() const override { return "the document name dialog"; }

private:
    std::string name_;
    std::string initial_;
    int answer_;
};

// Fixture for the document commands: it writes packages into a workspace folder, opens the main
// window on it and records each context menu instead of showing it. Tests either call the view's
// handlers directly or send real keys through the simulator.
class DocumentCommands : public kelvaro::testing::WindowTest {
protected:
    // The packages are written before the window opens, so the window finds them at start-up. In
    // each document the third value is its braille: std::nullopt means never converted, which is
    // not the same as an empty string. With no documents given the folder holds no package
    // beforehand.
    BrailleFrame* open(const std::vector<dw::Document>& documents) {
        for (const auto& d : documents) dw::save_document_package(ws / (d.name + ".kvz"), d);
        open_window(ws);
        FrameTestAccess::answer_menus(*frame, [this](wxMenu& menu, const wxPoint& anchor) {
            ++menu_.shown;
            menu_.anchor = anchor;
            // Labels of the previous menu must not survive, because the tests compare the whole
            // map and a leftover entry would fail them.
            menu_.enabled.clear();
            for (wxMenuItem* item : menu.GetMenuItems())
                menu_.enabled[item->GetItemLabelText().utf8_string()] = item->IsEnabled();
            // Chooses nothing, so showing the menu has no further effect. A test that wants an
            // item chosen calls answer_menus again after open() with a handler that returns that
            // item's id.
            return wxID_NONE;
        });
        return frame;
    }
    // The middle of the row, moved from the list's client coordinates to screen coordinates, which
    // is what a real context menu event carries. A row 200 wide and 20 high gives a point 100
    // right of and 10 below its corner.
    wxPoint screen_point_of_row(int row) const {
        const wxRect r = frame->document_list().row_rect(row);
        return frame->document_list().window()->ClientToScreen(r.GetPosition() +
                                                               wxPoint(r.GetWidth() / 2, r.GetHeight() / 2));
    }
    // The complete menu as a map. Four entries depend on the selection and are passed in; the
    // other five are expected to be enabled even with no row selected. A label missing from the
    // menu or added to it breaks the equality too.
    std::map<std::string, bool> all(bool open, bool remove, bool rename, bool export_one) const {
        return {{"Open", open},         {"Delete", remove},   {"Delete All", true},
                {"Add", true},          {"Rename", rename},   {"Import", true},
                {"Export", export_one}, {"Export All", true}, {"Check Readings", true}};
    }
    // The keyboard focus on the list's row `row`, as a screen reader finds it.
    bool focus_on_row(int row) const {
        // Selection and keyboard focus are separate states, so both are checked before the native
        // cursor is asked.
        if (!frame->document_list().contains(wxWindow::FindFocus()) || frame->document_list().selected_row() != row)
            return false;
#ifdef __WXGTK__
        auto* list = dynamic_cast<wxDataViewCtrl*>(frame->document_list().window());
        GtkTreePath* path = nullptr;
        gtk_tree_view_get_cursor(GTK_TREE_VIEW(list->GtkGetTreeView()), &path, nullptr);
        // In GTK the cursor row is a third state next to focus and selection, and it can be unset,
        // which leaves the path null. The first index is the top-level row. The path belongs to
        // the caller, hence the free below.
        const bool on_row = path && gtk_tree_path_get_indices(path)[0] == row;
        if (path) gtk_tree_path_free(path);
        return on_row;
#else
        return true;
#endif
    }
    // A focus request may take effect only after events have been handled, so the key presses that
    // follow wait until the list really has the focus.
    void focus_list() {
        frame->document_list().window()->SetFocus();
        ASSERT_TRUE(wait_until([&] { return frame->document_list().contains(wxWindow::FindFocus()); }));
    }

    // Not const, since a test may point it elsewhere before open() uses it.
    fs::path ws = tmp / "workspace";
    ShownMenu menu_;
    wxUIActionSimulator sim;
};

TEST_F(DocumentCommands, ContextMenuFromARowFromEmptySpaceAndFromTheKeyboard) {
    open({{"A", "", ""}, {"b", "", ""}});

    FrameTestAccess::document_view(*frame).on_context_menu(screen_point_of_row(1));
    EXPECT_EQ(menu_.shown, 1);
    EXPECT_EQ(menu_.enabled, all(true, true, true, true));
    EXPECT_EQ(frame->document_list().selected_row(), 1) << "a right click selects the row";
    const wxRect row1 = frame->document_list().row_rect(1);
    // wxRect's bottom is the last pixel inside the rectangle, so one more is the first pixel below
    // the row: a row at y 20 with height 18 has its bottom at 37 and its menu at 38.
    EXPECT_EQ(menu_.anchor, wxPoint(row1.GetLeft(), row1.GetBottom() + 1));

    const wxWindow* list = frame->document_list().window();
    // Five pixels above the list's lower edge. This is empty space as long as the list is taller
    // than its two rows.
    const wxPoint empty = list->ClientToScreen(wxPoint(10, list->GetClientSize().GetHeight() - 5));
    FrameTestAccess::document_view(*frame).on_context_menu(empty);
    EXPECT_EQ(menu_.enabled, all(false, false, false, false));
    EXPECT_EQ(frame->document_list().selected_row(), -1) << "empty space clears the selection";

    // The Applications key and Shift+F10 on the selected row, anchored below it.
    frame->document_list().select_row(0);
    // Called by hand after select_row, so that the view takes in the new selection without
    // depending on an event from the list. The other tests do the same.
    FrameTestAccess::document_view(*frame).on_selection_changed();
    focus_list();
    sim.Char(WXK_F10, wxMOD_SHIFT);
    ASSERT_TRUE(wait_until([&] { return menu_.shown == 3; }, std::chrono::seconds(5)));
    EXPECT_EQ(menu_.enabled, all(true, true, true, true));
    const wxRect row0 = frame->document_list().row_rect(0);
    EXPECT_EQ(menu_.anchor, wxPoint(row0.GetLeft(), row0.GetBottom() + 1));
    // Gives a second menu from the same key press the chance to appear before the count is checked
    // again.
    pump_events();
    EXPECT_EQ(menu_.shown, 3) << "one key, one menu";
    // Xvfb's keymap has no Applications key; its key event is sent directly.
    wxKeyEvent menu_key(wxEVT_KEY_DOWN);
    menu_key.m_keyCode = WXK_WINDOWS_MENU;
    menu_key.SetEventObject(frame->document_list().window());
    // ProcessEvent runs the handlers before it returns, so unlike the simulated key above this
    // needs no waiting.
    frame->document_list().window()->GetEventHandler()->ProcessEvent(menu_key);
    EXPECT_EQ(menu_.shown, 4);
    EXPECT_EQ(menu_.anchor, wxPoint(row0.GetLeft(), row0.GetBottom() + 1));
}

// Documents are read when opened: a package spoilt since start-up is not
// opened, the message says why, and the document that was open stays open
// and is saved as before, never over the spoilt package.
TEST_F(DocumentCommands, APackageThatCannotBeReadIsNotOpened) {
    open({{"a", "mine", ""}, {"b", "theirs", ""}});
    ASSERT_EQ(FrameTestAccess::open_name(*frame), "a");
    // Spoilt after start-up, so the list still shows the row and the damage is first met when the
    // row is activated.
    write_file(ws / "b.kvz", "no longer a package");
    frame->document_list().select_row(1);
    FrameTestAccess::document_view(*frame).on_selection_changed();
    // wxTEST_DIALOG runs its first argument and answers the dialogs with the expectations that
    // follow, in that order. A dialog too many, or an expected one that does not come, fails the
    // test.
    wxTEST_DIALOG(FrameTestAccess::document_view(*frame).on_activated(),
                  ExpectMessage("Failed to open document: Not a zip archive"));
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "a");
    EXPECT_EQ(frame->source_editor()->GetValue().utf8_string(), "mine");
    frame->source_editor()->SetValue("mine, edited");
    ASSERT_TRUE(FrameTestAccess::documents_panel(*frame).save_open_document_with_feedback());
    // Comparing the raw bytes shows that the save after the failed opening went to the document
    // still open, whose new text is checked next.
    EXPECT_EQ(read_file(ws / "b.kvz"), "no longer a package");
    EXPECT_EQ(dw::load_document_package(ws / "a.kvz").text, "mine, edited");
}

TEST_F(DocumentCommands, F2RenamesAndDeleteDeletesTheSelectedDocument) {
    open({{"A", "first", ""}, {"b", "second", ""}});
    frame->document_list().select_row(1);
    FrameTestAccess::document_view(*frame).on_selection_changed();
    focus_list();
    // The simulator only posts the key; the dialog opens while wait_until handles events. The wait
    // therefore has to stand inside the macro, where the expectation is in force. The Delete key
    // below is tested the same way.
    wxTEST_DIALOG(
        {
            sim.Char(WXK_F2);
            ASSERT_TRUE(wait_until([&] { return fs::exists(ws / "c.kvz"); }, std::chrono::seconds(5)));
        },
        TypeName("c", "b"));
    EXPECT_FALSE(fs::exists(ws / "b.kvz"));
    EXPECT_EQ(frame->document_list().text_at(1), "c");
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "A") << "renaming opens nothing";
    // The focus returns from the closed dialog some events later, so it is waited for. It has to
    // land on the renamed row, not merely somewhere in the list.
    EXPECT_TRUE(wait_until([&] { return focus_on_row(1); }));

    focus_list();
    wxTEST_DIALOG(
        {
            sim.Char(WXK_DELETE);
            ASSERT_TRUE(wait_until([&] { return !fs::exists(ws / "c.kvz"); }, std::chrono::seconds(5)));
        },
        ExpectMessage("Do you want to delete document \"c\"?", wxID_YES));
    EXPECT_EQ(frame->document_list().count(), 1);
    EXPECT_EQ(frame->source_editor()->GetValue(), "first") << "the open document stays";
    // Row 1 is gone, so the focus moves to the remaining row 0 and the keyboard user is not left
    // without a place.
    EXPECT_TRUE(wait_until([&] { return focus_on_row(0); }));
}

TEST_F(DocumentCommands, DeletingTheLastDocumentCreatesNew) {
    open({{"only", "text", ""}});
    // No row is selected by the test: the command acts on the one document there is.
    wxTEST_DIALOG(frame->commands().run("document.delete"),
                  ExpectMessage("Do you want to delete document \"only\"?", wxID_YES));
    // Deleting the last document leaves a fresh one called "new", open and already saved as a
    // package, so the editor still has a document to write to.
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "new");
    EXPECT_TRUE(fs::exists(ws / "new.kvz"));
    EXPECT_FALSE(fs::exists(ws / "only.kvz"));
    EXPECT_EQ(wxWindow::FindFocus(), frame->source_editor());
}

// A document opens where the user left it, one never left at its start
// (not at the end of a long book); the last one open is kept for the next start.
TEST_F(DocumentCommands, EachDocumentOpensWhereTheUserLeftIt) {
    open({{"a", "one two three", ""}, {"b", "four five", ""}});
    // Opening another document is also the moment the one being left is saved together with its
    // caret position.
    auto open_row = [&](int row) {
        frame->document_list().select_row(row);
        FrameTestAccess::document_view(*frame).on_selection_changed();
        frame->commands().run("document.open");
    };
    open_row(0);
    // Position 4 is just before "two". It has to come back after b has been opened in between.
    frame->source_editor()->SetInsertionPoint(4);
    open_row(1);
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "b");
    EXPECT_EQ(frame->source_editor()->GetInsertionPoint(), 0) << "never left: at its start";
    open_row(0);
    EXPECT_EQ(frame->source_editor()->GetInsertionPoint(), 4);
    EXPECT_EQ(config::get_open_document(), "a");
}

TEST_F(DocumentCommands, AddWithATakenNameComesBackPrefilled) {
    // With no packages to find, the window starts with one document called "new", which is the
    // name the next step collides with.
    open({});
    // Three dialogs in a row: "  NEW " is trimmed to "NEW", which clashes with "new" because case
    // does not count; the message says so; then the name dialog returns holding the trimmed "NEW"
    // and is cancelled.
    wxTEST_DIALOG(frame->commands().run("document.add"), TypeName("  NEW "),
                  ExpectMessage("Document \"NEW\" already exists."), TypeName("", "NEW", wxID_CANCEL));
    EXPECT_EQ(frame->document_list().count(), 1);
    // Puts the focus in a known place first. After the dialog it must be in the text editor again,
    // now holding the new document.
    frame->source_editor()->SetFocus();
    wxTEST_DIALOG(frame->commands().run("document.add"), TypeName("Chapter 1"));
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "Chapter 1");
    EXPECT_TRUE(fs::exists(ws / "Chapter 1.kvz"));
    EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->source_editor(); }))
        << "in the new document's text, where a paste goes";
}

TEST_F(DocumentCommands, CtrlSExportsTheOpenDocumentAndKeepsTheFocus) {
    open({{"doc", "", ""}});
    frame->source_editor()->SetValue(wxString::FromUTF8("你好 Hello 123"));
    convert_expecting("Conversion completed.");
    frame->braille_editor()->SetFocus();
    ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->braille_editor(); }));
    // The chooser is answered with out.txt, yet the file waited for is out.brl: the export puts
    // its format's own extension in place of the one typed.
    wxTEST_DIALOG(
        {
            sim.Char('S', wxMOD_CONTROL);
            ASSERT_TRUE(wait_until([&] { return fs::exists(tmp / "out.brl"); }, std::chrono::seconds(5)));
        },
        kelvaro::testing::ChooseFile(tmp / "out.txt", "doc.brl"));
    // The expected bytes are made apart from the window, from settings spelled out here. They have
    // to match the settings the window starts with, or the comparison fails for that reason alone.
    conversion::Settings settings{table_map::default_tables(), 40, "unicode", {}};
    EXPECT_EQ(read_file(tmp / "out.brl"), kelvaro::testing::braille_of("你好 Hello 123", settings));
    EXPECT_EQ(dw::load_document_package(ws / "doc.kvz").text, "你好 Hello 123") << "saved first";
    EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->braille_editor(); }));
    // The focus coming back from the file chooser is no caret move: the note stays.
    wxFocusEvent back(wxEVT_SET_FOCUS, frame->braille_editor()->GetId());
    back.SetEventObject(frame->braille_editor());
    frame->braille_editor()->GetEventHandler()->ProcessEvent(back);
    pump_events();
    EXPECT_EQ(frame->status_bar()->GetStatusText(), "Exported to out.brl.");
}

TEST_F(DocumentCommands, CtrlSOnAPendingDocumentDuringAConversionIsRefused) {
    open({{"pending", "x", std::nullopt}});
    ConversionRunner& runner = FrameTestAccess::runner(*frame);
    runner.set_convert(kelvaro::testing::run_until_cancelled);
    // Started on the runner directly with a text of its own, so the window's document stays
    // pending while the runner is busy.
    ASSERT_TRUE(runner.start(U"y", {}));  // a job still running
    frame->braille_editor()->SetFocus();
    ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->braille_editor(); }));
    wxTEST_DIALOG(
        {
            sim.Char('S', wxMOD_CONTROL);
            ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->braille_editor(); }));
            pump_events();
        },
        ExpectMessage("A conversion is running. Please try again when it has finished."));
    // The braille is optional, and what is tested is that it has no value. An empty string would
    // count as braille that had been made.
    EXPECT_FALSE(dw::load_document_package(ws / "pending.kvz").braille) << "nothing converted or saved";
    runner.stop();
}

// A book of 300,000 characters. Its conversion is made to run until it is
// cancelled: liblouis may well finish it before the busy dialog is due.
std::string long_text() {
    // Built as UTF-32, where size() counts characters and not bytes. The line has 15 characters
    // with its line break, so 20,000 rounds give exactly 300,000.
    std::u32string text;
    while (text.size() < 300000) text += U"第一段的文字，這是一行中文。\n";
    return text::to_utf8(text);
}

TEST_F(DocumentCommands, ALongSaveTimeConversionShowsTheBusyDialogAndCancelLeavesItPending) {
    open({{"long", "", std::nullopt}});
    FrameTestAccess::runner(*frame).set_convert(kelvaro::testing::run_until_cancelled);
    const std::string text = long_text();
    frame->source_editor()->SetValue(wxString::FromUTF8(text));
    // Runs the command on the document that is already open: its text is saved, and as it has no
    // braille yet, a conversion is started and waited for. Cancelling that gives up the braille
    // but not the saved text, which the checks below confirm separately.
    wxTEST_DIALOG(frame->commands().run("document.open"),  // a save point
                  kelvaro::testing::CancelBusyDialog(),
                  ExpectMessage("The conversion was cancelled. The text was saved; its braille will be made at the "
                                "next save."));
    const dw::Document saved = dw::load_document_package(ws / "long.kvz");
    EXPECT_EQ(saved.text, text);
    EXPECT_FALSE(saved.braille) << "still pending";
    EXPECT_EQ(frame->source_editor()->GetValue().utf8_string(), text);
    // The command returns only after the cancelled job has ended, so no worker is still running
    // behind the window.
    EXPECT_FALSE(FrameTestAccess::runner(*frame).running());
}

TEST_F(DocumentCommands, ACancelledExportConversionWritesNothing) {
    // "a" is open and converted; "long" is pending.
    open({{"a", "x", "\u2801"}, {"long", long_text(), std::nullopt}});
    FrameTestAccess::runner(*frame).set_convert(kelvaro::testing::run_until_cancelled);
    // Replaces the recorder installed by open(). Returning the id of a submenu item has the effect
    // of the user choosing it. The parent's label is checked because Export All offers a BRL item
    // as well.
    FrameTestAccess::answer_menus(*frame, [](wxMenu& menu, const wxPoint&) {
        for (wxMenuItem* item : menu.GetMenuItems())
            if (item->IsSubMenu() && item->GetItemLabelText() == "Export")
                for (wxMenuItem* sub : item->GetSubMenu()->GetMenuItems())
                    if (sub->GetItemLabelText() == "BRL") return sub->GetId();
        // The cast gives both return statements the type int, which a lambda without a declared
        // return type needs: wxID_NONE is an enumerator, while GetId() returns int.
        return static_cast<int>(wxID_NONE);
    });
    auto& view = FrameTestAccess::document_view(*frame);
    // Row 1 is the pending document, which is selected but not open. Its conversion is therefore
    // the export's own and not part of saving the editor's text.
    frame->document_list().select_row(1);
    view.on_selection_changed();
    // Cancelled: no file is asked for, so nothing with empty braille is written.
    wxTEST_DIALOG(view.on_context_menu(wxDefaultPosition), kelvaro::testing::CancelBusyDialog());
    EXPECT_EQ(frame->status_bar()->GetStatusText(), "Conversion cancelled.");
    EXPECT_FALSE(FrameTestAccess::runner(*frame).running());

    // The open document's own save-point conversion cancelled: asked once, not twice.
    view.on_activated();
    // Must hold before the next export: the same document is now the open one, so its conversion
    // happens while it is saved and ends with the message about the saved text.
    ASSERT_EQ(FrameTestAccess::open_name(*frame), std::optional<std::string>("long"));
    wxTEST_DIALOG(view.on_context_menu(wxDefaultPosition), kelvaro::testing::CancelBusyDialog(),
                  ExpectMessage("The conversion was cancelled. The text was saved; its braille will be made at the "
                                "next save."));
    EXPECT_FALSE(FrameTestAccess::runner(*frame).running());
}

TEST_F(DocumentCommands, TheProofCopysConversionShowsTheBusyDialog) {
    // The braille is empty but present, so the document does not count as never converted. The
    // conversion that is cancelled below is the one the proof copy needs for itself.
    open({{"long", long_text(), ""}});
    FrameTestAccess::runner(*frame).set_convert(kelvaro::testing::run_until_cancelled);
    FrameTestAccess::answer_menus(*frame, [](wxMenu& menu, const wxPoint&) {
        for (wxMenuItem* item : menu.GetMenuItems())
            if (item->IsSubMenu() && item->GetItemLabelText() == "Export")
                for (wxMenuItem* sub : item->GetSubMenu()->GetMenuItems())
                    if (sub->GetItemLabelText() == "Proof Copy (HTML)") return sub->GetId();
        return static_cast<int>(wxID_NONE);
    });
    frame->document_list().select_row(0);
    FrameTestAccess::document_view(*frame).on_selection_changed();
    // Cancelled: no file is asked for.
    wxTEST_DIALOG(FrameTestAccess::document_view(*frame).on_context_menu(wxDefaultPosition),
                  kelvaro::testing::CancelBusyDialog());
    EXPECT_EQ(frame->status_bar()->GetStatusText(), "Conversion cancelled.");
    EXPECT_FALSE(FrameTestAccess::runner(*frame).running());
}

TEST_F(DocumentCommands, ExportSubmenusOfferThePagedFormatsAndTheProofCopy) {
    // Three braille lines of two cells each. With two lines a page they fill one page and start a
    // second, and the PEF volume is expected to be two columns by two rows.
    open({{"book", "a", "\u2801\u2800\n\u2803\u2800\n\u2809\u2800\n"}});
    FrameTestAccess::set_page_setup(*frame, 2, false);
    std::map<std::string, std::vector<std::string>> submenus;
    // Captured by reference and set before each menu is shown, so one handler serves both exports
    // of this test.
    std::string wanted_submenu, wanted_item;
    FrameTestAccess::answer_menus(*frame, [&](wxMenu& menu, const wxPoint&) {
        int chosen = wxID_NONE;
        for (wxMenuItem* item : menu.GetMenuItems()) {
            if (!item->IsSubMenu()) continue;
            const std::string label = item->GetItemLabelText().utf8_string();
            // The menu is shown twice; without clearing, the second showing would append the same
            // labels again.
            submenus[label].clear();
            for (wxMenuItem* sub : item->GetSubMenu()->GetMenuItems()) {
                if (sub->IsSeparator()) continue;
                submenus[label].push_back(sub->GetItemLabelText().utf8_string());
                // Both submenus have a PEF item, so the submenu's label has to match as well as
                // the item's.
                if (label == wanted_submenu && sub->GetItemLabelText() == wanted_item) chosen = sub->GetId();
            }
        }
        return chosen;
    });
    frame->document_list().select_row(0);
    FrameTestAccess::document_view(*frame).on_selection_changed();

    fs::create_directories(tmp / "out");  // the file chooser goes only where a folder is
    wanted_submenu = "Export";
    wanted_item = "PEF";
    // The fixture's braille was not made here: exported as it is, on the user's word.
    wxTEST_DIALOG(FrameTestAccess::document_view(*frame).on_context_menu(wxDefaultPosition),
                  wxExpectModal<wxMessageDialog>(wxID_NO),
                  kelvaro::testing::ChooseFile(tmp / "out" / "book.pef", "book.pef"));
    EXPECT_EQ(submenus["Export"], (std::vector<std::string>{"KVZ", "BRL", "BRF", "PEF", "Proof Copy (HTML)"}));
    EXPECT_EQ(submenus["Export All"], (std::vector<std::string>{"KVZ", "BRL", "BRF", "PEF"}));
    const std::string pef = read_file(tmp / "out" / "book.pef");
    EXPECT_NE(pef.find("<volume cols=\"2\" rows=\"2\""), std::string::npos) << pef;
    std::size_t pages = 0;
    // Each search starts one character after the last hit, so every opening page tag is counted
    // once.
    for (auto at = pef.find("<page>"); at != std::string::npos; at = pef.find("<page>", at + 1)) ++pages;
    EXPECT_EQ(pages, 2u) << "three lines, two a page";

    wanted_item = "Proof Copy (HTML)";
    // Only the chooser is expected here, whereas the PEF export asked about the braille first. The
    // name "proof" is typed without an extension and the file gets .html.
    wxTEST_DIALOG(FrameTestAccess::document_view(*frame).on_context_menu(wxDefaultPosition),
                  kelvaro::testing::ChooseFile(tmp / "out" / "proof", "book.html"));
    const std::string html = read_file(tmp / "out" / "proof.html");
    EXPECT_EQ(frame->status_bar()->GetStatusText(), "Exported to proof.html.");
    EXPECT_NE(html.find("<div class=\"print\">a</div><div class=\"braille\">\u2801"), std::string::npos) << html;
}

#ifdef __WXGTK__
// What a GTK chooser shows: its folder, or the file (or folder) picked in it.
// GTK applies both when it gets to them, so tests wait for them.
fs::path gtk_chooser_path(wxDialog* dialog, gchar* (*get)(GtkFileChooser*)) {
    // GTK returns a new string that the caller has to free, or null when nothing is set yet. Null
    // becomes an empty path, which simply does not match while a test is waiting.
    gchar* value = get(GTK_FILE_CHOOSER(dialog->GetHandle()));
    if (!value) return {};
    fs::path path(value);
    g_free(value);
    return path;
}
#endif

// The folder a file or folder chooser starts in.
fs::path shown_folder(wxDialog* dialog) {
#ifdef __WXGTK__
    // Under GTK the folder is read from the live chooser. Elsewhere the wxWidgets dialog is asked,
    // and the cast there relies on the caller having passed either a folder or a file dialog.
    return gtk_chooser_path(dialog, gtk_file_chooser_get_current_folder);
#else
    if (auto* d = dynamic_cast<wxDirDialog*>(dialog)) return fs::path(d->GetPath().utf8_string());
    return fs::path(static_cast<wxFileDialog*>(dialog)->GetDirectory().utf8_string());
#endif
}

// Answers a file or folder chooser with `path`, once it shows `start` (when given).
class ChooseIn : public wxModalExpectation {
public:
    // An empty start means that the starting folder is not checked, as for the first export, when
    // no folder has been remembered yet.
    ChooseIn(fs::path start, fs::path path) : start_(std::move(start)), path_(std::move(path)) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* file = dynamic_cast<wxFileDialog*>(dialog);
        auto* folder = dynamic_cast<wxDirDialog*>(dialog);
        if (!file && !folder) return wxID_NONE;
        if (!start_.empty()) {
            EXPECT_TRUE(wait_until([&] { return shown_folder(dialog) == start_; }, std::chrono::seconds(5)))
                << "starts in " << shown_folder(dialog) << ", not " << start_;
        }
        const wxString path = wxString::FromUTF8(path_.string());
        if (file) {
            // The chooser takes the path in later, so the answer may be given only when the dialog
            // reports it back. Accepting sooner could return the earlier choice.
            file->SetPath(path);
            EXPECT_TRUE(wait_until([&] { return file->GetPath() == path; }, std::chrono::seconds(5)));
        } else {
            folder->SetPath(path);
#ifdef __WXGTK__
            // The folder dialog takes its answer from the chooser when accepted.
            EXPECT_TRUE(wait_until([&] { return gtk_chooser_path(dialog, gtk_file_chooser_get_filename) == path_; },
                                   std::chrono::seconds(5)));
            // No button is pressed in the test, so accepting is done by hand. It must come after
            // the wait above, since it copies whatever the chooser holds at that moment into the
            // dialog.
            folder->GTKOnAccept();
#endif
            EXPECT_EQ(folder->GetPath(), path);
        }
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "a file or folder chooser"; }

private:
    fs::path start_;
    fs::path path_;
};

TEST_F(DocumentCommands, ExportsEndWithASpokenNoteAndTheNextOneStartsWhereTheLastWent) {
    // No text and no braille: current, and no export asks about it.
    open({{"doc", "", ""}});
    frame->document_list().select_row(0);
    FrameTestAccess::document_view(*frame).on_selection_changed();
    auto& exports = FrameTestAccess::document_exports(*frame);
    for (const char* folder : {"out", "all", "other"}) fs::create_directories(tmp / folder);
    // The note has to be both visible in the status bar and announced; either one without the
    // other fails.
    auto expect_note = [&](const std::string& note) {
        EXPECT_EQ(frame->status_bar()->GetStatusText().utf8_string(), note);
        EXPECT_EQ(platform::last_announcement(frame->status_bar()).utf8_string(), note) << "told a screen reader";
    };

    wxTEST_DIALOG(exports.on_export_document(document_export::Format::Brl), ChooseIn({}, tmp / "out" / "doc.brl"));
    EXPECT_TRUE(fs::exists(tmp / "out" / "doc.brl"));
    expect_note("Exported to doc.brl.");
    EXPECT_EQ(platform::get_accessible_name(frame->status_bar()), "Exported to doc.brl. Braille current.")
        << "the status bar's two parts as two sentences";
    // Another format, the same kind of dialog: where the last export went.
    wxTEST_DIALOG(exports.on_export_document(document_export::Format::Kvz),
                  ChooseIn(tmp / "out", tmp / "other" / "doc.kvz"));
    expect_note("Exported to doc.kvz.");
    wxTEST_DIALOG(exports.on_export_document(document_export::Format::Brl),
                  ChooseIn(tmp / "other", tmp / "other" / "again.brl"));

    // Export All keeps a folder of its own.
    wxTEST_DIALOG(exports.on_export_all_documents(document_export::Format::Brl), ChooseIn({}, tmp / "all"));
    EXPECT_TRUE(fs::exists(tmp / "all" / "doc.brl"));
    expect_note("Exported 1 document to all.");
    wxTEST_DIALOG(exports.on_export_all_documents(document_export::Format::Kvz), ChooseIn(tmp / "all", tmp / "all"));
    // The last single export wrote again.brl to "other". The two runs of Export All into "all"
    // came later and have not moved this folder, so the two kinds of export are remembered apart.
    EXPECT_EQ(config::get_folder("export_document"), (tmp / "other").string());

    // A cancelled dialog leaves the remembered folder as it was.
    wxTEST_DIALOG(exports.on_export_document(document_export::Format::Brl),
                  kelvaro::testing::Answer<wxFileDialog>(wxID_CANCEL));
    EXPECT_EQ(config::get_folder("export_document"), (tmp / "other").string());
}

// Answers the issue list, checking its lines as a screen reader reads them.
class ExpectIssues : public wxModalExpectation {
public:
    // One string for each row of the list, in order. The whole vector is compared, so a missing,
    // extra or reordered issue fails too.
    explicit ExpectIssues(std::vector<std::string> lines) : lines_(std::move(lines)) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<FileIssuesDialog*>(dialog);
        if (!d) return wxID_NONE;
        EXPECT_EQ(d->GetTitle(), "Import Issues");
        EXPECT_EQ(platform::get_accessible_cells(d->issue_list().window()), lines_);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the file issues dialog"; }

private:
    std::vector<std::string> lines_;
};

TEST_F(DocumentCommands, ImportOfTwoFilesListsTheOneIssue) {
    open({{"notes", "", ""}});
    // Differs from the existing "notes" only in case, which is enough to be refused. The issue
    // line repeats the name as the file has it.
    write_file(tmp / "in" / "Notes.txt", "taken");
    write_file(tmp / "in" / "ch1.txt", "one");
    write_file(tmp / "in" / "ch2.txt", "two");
    // Stands in for choosing files: the import receives these three paths without a file chooser.
    // One is refused and two are taken in, which makes three documents with the one already there.
    FrameTestAccess::answer_import(*frame, {tmp / "in" / "Notes.txt", tmp / "in" / "ch1.txt", tmp / "in" / "ch2.txt"});
    wxTEST_DIALOG(frame->commands().run("document.import", ImportSource::ReceivedFiles),
                  ExpectIssues({"Notes.txt: Document \"Notes\" already exists."}));
    EXPECT_EQ(platform::last_announcement(frame->status_bar()).utf8_string(),
              "Imported 2 documents. 1 file was skipped.");
    EXPECT_EQ(frame->document_list().count(), 3);
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "notes") << "two imported: the open document stays";
    EXPECT_TRUE(fs::exists(ws / "ch1.kvz"));
    // Importing stores the text with no braille value, the same state as the pending documents
    // that other tests set up.
    EXPECT_FALSE(dw::load_document_package(ws / "ch2.kvz").braille) << "imported text waits for its conversion";
}

// Picks the choice that starts with `start` in the encoding dialog.
class ChooseEncoding : public wxModalExpectation {
public:
    explicit ChooseEncoding(std::string start) : start_(std::move(start)) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<wxSingleChoiceDialog*>(dialog);
        if (!d) return wxID_NONE;
        EXPECT_EQ(d->GetTitle(), "Choose the Encoding");
        // The dialog does not hand out its list, so the first list box among its direct children
        // is used. Without one the dialog is cancelled and the import goes on as if the user had
        // declined.
        wxListBox* list = nullptr;
        for (wxWindow* child : d->GetChildren())
            if (!list) list = dynamic_cast<wxListBox*>(child);
        if (!list) return wxID_CANCEL;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            if (list->GetString(i).utf8_string().starts_with(start_)) d->SetSelection(static_cast<int>(i));
        // The selection is read back and compared again: if no choice began with the wanted text,
        // the dialog's earlier selection is still in place and would otherwise be accepted
        // unnoticed.
        const int chosen = d->GetSelection();
        EXPECT_TRUE(chosen >= 0 && list->GetString(static_cast<unsigned>(chosen)).utf8_string().starts_with(start_))
            << "offered";
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the encoding dialog"; }

private:
    std::string start_;
};

// A file whose encoding cannot be told is imported in the one the user
// chooses; a damaged file is listed and nothing else changes.
TEST_F(DocumentCommands, ImportAsksForAnUnsureEncodingAndListsDamagedFiles) {
    open({{"notes", "kept", ""}});
    write_file(tmp / "in" / "short.txt", "\xA7\x41\xA6\x6E");  // 你好 in Big5, too short to tell
    // Begins like a zip archive, which a DOCX file is, but nothing readable follows. It is
    // therefore refused as damaged and not imported as text.
    write_file(tmp / "in" / "broken.docx", "PK\x03\x04 not an archive");
    FrameTestAccess::answer_import(*frame, {tmp / "in" / "short.txt", tmp / "in" / "broken.docx"});
    wxTEST_DIALOG(frame->commands().run("document.import", ImportSource::ReceivedFiles), ChooseEncoding("Big5: "),
                  ExpectIssues({"broken.docx: The file is damaged, or it is not DOCX."}));
    // Two files were given but only one came through, and that count decides: a single imported
    // document is opened, while two leave the open document in place.
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "short") << "the one document imported is opened";
    EXPECT_EQ(frame->source_editor()->GetValue().utf8_string(), "你好");
    EXPECT_EQ(dw::load_document_package(ws / "notes.kvz").text, "kept");
    EXPECT_FALSE(fs::exists(ws / "broken.kvz"));
    EXPECT_EQ(frame->document_list().count(), 2);
}

// `kelvaro FILE...`: the open document is saved first, and the one document
// that results is opened; a package of this workspace is opened, not imported.
TEST_F(DocumentCommands, GivenFilesOpenTheOneResultingDocument) {
    open({{"notes", "old", ""}, {"other", "kept", "⠅"}});
    ASSERT_EQ(FrameTestAccess::open_name(*frame), "notes");
    // Typed but not saved. Opening the given file must write it to the "notes" package before the
    // editor's text is replaced.
    frame->source_editor()->SetValue("typed");
    write_file(tmp / "in" / "letter.txt", "hello");
    frame->open_files({tmp / "in" / "letter.txt"});
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "letter");
    EXPECT_EQ(frame->source_editor()->GetValue(), "hello");
    EXPECT_EQ(dw::load_document_package(ws / "notes.kvz").text, "typed");

    frame->open_files({ws / "other.kvz"});
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "other");
    EXPECT_EQ(frame->source_editor()->GetValue(), "kept");
    // "notes", "other" and the imported "letter". Giving the workspace's own package added no
    // further copy.
    EXPECT_EQ(frame->document_list().count(), 3);
}

TEST_F(DocumentCommands, UnavailableWorkspaceIsReportedOnceAndConversionStillWorks) {
    write_file(tmp / "blocked", "a file where a folder should be");
    // No folder can be made below a plain file, so the workspace cannot be created. This must be
    // set before open(), which then has no packages to write there.
    ws = tmp / "blocked" / "workspace";
    wxTEST_DIALOG(open({}), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(frame->document_list().count(), 0);
    // No document is open at all, not even the "new" one that an empty but usable workspace gets.
    // The editor and the conversion do not depend on having one.
    EXPECT_FALSE(FrameTestAccess::open_name(*frame));
    frame->source_editor()->SetValue("ab");
    convert_expecting("Conversion completed.");
    EXPECT_FALSE(frame->braille_editor()->GetValue().empty());
}

}  // namespace

// The braille that leaves the program is current, or the user said so.
class BrailleState : public DocumentCommands {
protected:
    // Computes the expected braille without going through the window, so comparing with it also
    // checks the settings the window used.
    std::string converted(const std::string& text, const std::string& mode = "unicode") const {
        return kelvaro::testing::braille_of(text, {table_map::default_tables(), 40, mode, {}});
    }
    // Only sends the key. The caller has to wait inside wxTEST_DIALOG, because the dialogs appear
    // while events are being handled.
    void press_ctrl_s() {
        frame->braille_editor()->SetFocus();
        ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->braille_editor(); }));
        sim.Char('S', wxMOD_CONTROL);
    }
    // Column 0 holds the name and column 1 the state. If no document is open or its row is
    // missing, the text returned matches no real state, and a failing check shows why.
    std::string open_row_state() const {
        for (int row = 0; row < frame->document_list().count(); ++row)
            if (frame->document_list().text_at(row) == FrameTestAccess::open_name(*frame))
                return frame->document_list().text_at(row, 1);
        return "(no open row)";
    }
};

// Answers the folder chooser of Export All with `folder`.
class ChooseFolder : public wxModalExpectation {
public:
    explicit ChooseFolder(fs::path folder) : folder_(std::move(folder)) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<wxDirDialog*>(dialog);
        if (!d) return wxID_NONE;
        const wxString path = wxString::FromUTF8(folder_.string());
        d->SetPath(path);
        // GTK sets the folder later, and the dialog reads it only when accepted.
        const auto accepted = [&] {
#ifdef __WXGTK__
            // The folder must be the chooser's before it is accepted.
            gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d->GetHandle()));
            // Null until something is chosen. The free on the next line accepts null, so both
            // cases can share it.
            const bool there = chosen && fs::path(chosen) == folder_;
            g_free(chosen);
            // Returning false makes wait_until try again after more events. The folder is thus
            // accepted only once GTK has taken it in, and the last comparison confirms that the
            // dialog read it.
            if (!there) return false;
            d->GTKOnAccept();
#endif
            return d->GetPath() == path;
        };
        // The condition does the accepting itself, so waiting for it and answering the dialog are
        // one step.
        EXPECT_TRUE(wait_until(accepted));
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the folder chooser"; }

private:
    fs::path folder_;
};

TEST_F(BrailleState, ConvertThenASavePointKeepsTheResultAndDoesNotConvertAgain) {
    // An imported document, never converted.
    open({{"imported", "abc", std::nullopt}, {"other", "", ""}});
    ASSERT_EQ(FrameTestAccess::open_name(*frame), std::optional<std::string>("imported"));
    EXPECT_EQ(open_row_state(), "Open now, not converted");
    EXPECT_EQ(frame->GetTitle().utf8_string(), "imported \u2014 Kelvaro");
    frame->settings().output_choice()->SetSelection(1);  // ASCII
    // Setting the selection from code sends no event, so the handler is called as a user's choice
    // would call it.
    frame->settings().on_output_mode_change();
    convert_expecting("Conversion completed.");
    const std::string ascii = frame->braille_editor()->GetValue().utf8_string();
    EXPECT_EQ(ascii, converted("abc", "ascii"));
    EXPECT_EQ(open_row_state(), "Open now");
    EXPECT_EQ(frame->status_bar()->GetStatusText(1), "Braille current");
    // Kept to prove a negative: if the number is the same after the save point, no further job was
    // started.
    const int jobs = FrameTestAccess::runner(*frame).job_id();

    // The output mode now differs from the one the braille was made with. Saving has to store the
    // ASCII result as it stands and mark it out of date, not quietly replace it by a Unicode one.
    frame->settings().output_choice()->SetSelection(0);  // Unicode, before the save point
    frame->settings().on_output_mode_change();
    frame->document_list().select_row(1);
    FrameTestAccess::document_view(*frame).on_selection_changed();
    frame->commands().run("document.open");
    EXPECT_EQ(FrameTestAccess::open_name(*frame), std::optional<std::string>("other"));
    EXPECT_EQ(FrameTestAccess::runner(*frame).job_id(), jobs) << "no second conversion";
    EXPECT_EQ(dw::load_document_package(ws / "imported.kvz").braille, ascii) << "the user's result kept";
    EXPECT_EQ(frame->GetTitle().utf8_string(), "other \u2014 Kelvaro");
    EXPECT_EQ(frame->document_list().text_at(0, 1), "Braille out of date") << "made with ASCII, now Unicode";
}

// The state follows the text: deleting all of it leaves old braille that is
// not current; typing (or undoing) back to the converted text makes it current.
TEST_F(BrailleState, FollowsTheTextDeletedAndTypedBack) {
    open({{"doc", "", ""}});
    frame->source_editor()->SetValue(wxString::FromUTF8("first"));
    convert_expecting("Conversion completed.");
    // The braille is never remade in these steps. "firs" differs from the converted "first" and is
    // out of date; one more letter makes the texts equal and the state current again, so it
    // depends on content and not on whether an edit took place.
    const struct {
        const char* text;
        const char* state;
    } steps[] = {
        {"", "Open now, braille out of date"}, {"firs", "Open now, braille out of date"}, {"first", "Open now"}};
    for (const auto& step : steps) {
        frame->source_editor()->SetValue(wxString::FromUTF8(step.text));
        EXPECT_EQ(open_row_state(), step.state) << '"' << step.text << '"';
    }
}

TEST_F(BrailleState, CtrlSAfterAnEditAsksAndWritesWhatTheUserChose) {
    open({{"doc", "", ""}});
    frame->source_editor()->SetValue(wxString::FromUTF8("first"));
    EXPECT_NE(platform::get_accessible_description(frame->braille_editor()).utf8_string().find("Ctrl+Enter"),
              std::string::npos);
    convert_expecting("Conversion completed.");
    EXPECT_EQ(platform::get_accessible_description(frame->braille_editor()), "") << "current: nothing left to say";
    const std::string old_braille = frame->braille_editor()->GetValue().utf8_string();
    frame->source_editor()->AppendText(wxString::FromUTF8(" second"));
    EXPECT_EQ(open_row_state(), "Open now, braille out of date");
    EXPECT_EQ(frame->status_bar()->GetStatusText(1), "Braille out of date");
    EXPECT_NE(platform::get_accessible_description(frame->braille_editor()).utf8_string().find("out of date"),
              std::string::npos);

    // The order matters. Cancel and No leave the braille out of date, so the next round is asked
    // again. Yes converts the text and makes the braille current, after which there would be no
    // question, so it comes last.
    const struct Case {
        int answer;
        const char* file;
        bool written;
    } cases[] = {
        {wxID_CANCEL, "cancelled.brl", false},
        {wxID_NO, "as_it_is.brl", true},
        {wxID_YES, "converted.brl", true},
    };
    for (const auto& c : cases) {
        if (c.written) {
            wxTEST_DIALOG(
                {
                    press_ctrl_s();
                    ASSERT_TRUE(wait_until([&] { return fs::exists(tmp / c.file); }, std::chrono::seconds(10)));
                },
                wxExpectModal<wxMessageDialog>(c.answer), kelvaro::testing::ChooseFile(tmp / c.file));
        } else {
            // No file chooser is expected after Cancel; if one opened, the test would fail.
            // Handling events here is what delivers the key and brings up the question.
            wxTEST_DIALOG(
                {
                    press_ctrl_s();
                    pump_events();
                },
                wxExpectModal<wxMessageDialog>(c.answer));
            EXPECT_FALSE(fs::exists(tmp / c.file));
        }
    }
    // Answering No wrote the braille made from "first", although the text already read "first
    // second".
    EXPECT_EQ(read_file(tmp / "as_it_is.brl"), old_braille);
    EXPECT_EQ(read_file(tmp / "converted.brl"), converted("first second"));
    EXPECT_EQ(frame->braille_editor()->GetValue().utf8_string(), converted("first second"));
    EXPECT_EQ(open_row_state(), "Open now");
}

TEST_F(BrailleState, ANewFontKeepsTheTextItsHistoryItsPagesAndItsCurrentBraille) {
    open({{"doc", "one\ntwo\nthree\nfour\nfive", std::nullopt}});
    FrameTestAccess::set_page_setup(*frame, 2, false);
    convert_expecting("Conversion completed.");
    ASSERT_EQ(frame->status_bar()->GetStatusText(1), "Braille current");
    const wxString text = frame->source_editor()->GetValue();
    const wxString braille = frame->braille_editor()->GetValue();
    const long page_end = frame->braille_editor()->XYToPosition(0, 1);  // the last line of page 1
    wxTextAttr style;
    ASSERT_TRUE(frame->braille_editor()->GetStyle(page_end, style));
    // Checked before the font changes, so that the same check afterwards shows that the mark was
    // kept and not that it was missing all along.
    ASSERT_TRUE(style.GetFontUnderlined());

    FrameTestAccess::set_view_font_size(*frame, 20);
    frame->view_settings().braille_font_choice()->SetSelection(1);  // SimBraille
    frame->view_settings().on_braille_font_change();
    pump_events();
    // The texts in the new font, the text already there included.
    for (wxTextCtrl* editor : {frame->source_editor(), frame->braille_editor()}) {
        ASSERT_TRUE(editor->GetStyle(1, style));
        EXPECT_EQ(style.GetFont().GetPointSize(), 20);
    }
    // After the loop the style is that of the braille editor, which comes last in the list, so
    // this face name is the braille font's.
    EXPECT_EQ(style.GetFont().GetFaceName(), font_support::SIMBRAILLE_FACE_NAME);
    EXPECT_EQ(frame->source_editor()->GetValue(), text);
    EXPECT_EQ(frame->braille_editor()->GetValue(), braille);
    ASSERT_TRUE(frame->braille_editor()->GetStyle(page_end, style));
    EXPECT_TRUE(style.GetFontUnderlined()) << "the page break stays marked";
    // No edit of the user's: the braille is still current, nothing to undo.
    EXPECT_EQ(frame->status_bar()->GetStatusText(1), "Braille current");
    EXPECT_EQ(open_row_state(), "Open now");
    EXPECT_EQ(platform::get_accessible_description(frame->braille_editor()).utf8_string().find("out of date"),
              std::string::npos);
    EXPECT_EQ(platform::get_accessible_name(frame->braille_editor()), "Braille Result");
    frame->commands().run("edit.undo");
    EXPECT_EQ(frame->source_editor()->GetValue(), text);
    // What is typed after takes the new font too.
    frame->source_editor()->AppendText("!");
    // The last position lies after the final character, so one less is the "!" just added.
    ASSERT_TRUE(frame->source_editor()->GetStyle(frame->source_editor()->GetLastPosition() - 1, style));
    EXPECT_EQ(style.GetFont().GetPointSize(), 20);
}

TEST_F(BrailleState, ExportAllConvertsANeverConvertedDocument) {
    open({{"a", "", ""}, {"never", "abc", std::nullopt}});
    fs::create_directories(tmp / "out");
    EXPECT_EQ(frame->document_list().text_at(1, 1), "Not converted");
    // No message is expected besides the folder chooser: a document that was never converted has
    // no older braille to choose, so it is converted without a question.
    wxTEST_DIALOG(frame->commands().run("document.export_all", document_export::Format::Brf),
                  ChooseFolder(tmp / "out"));
    const std::string brf = read_file(tmp / "out" / "never.brf");
    EXPECT_FALSE(brf.empty()) << "never an empty braille file for a text";
    // The package keeps Unicode braille although the exported file is BRF: the file's format does
    // not decide what is stored.
    EXPECT_EQ(dw::load_document_package(ws / "never.kvz").braille, converted("abc")) << "the conversion kept";
    EXPECT_EQ(frame->document_list().text_at(1, 1), "");
}

TEST_F(BrailleState, ATextChangedWhileConvertRunsLeavesTheResultOutOfDate) {
    open({{"doc", "", ""}});
    frame->source_editor()->SetValue("first");
    // Set by the test and read inside the conversion, which runs beside the window. It is captured
    // by reference, so the test must not end before the job does; the wait at the end sees to
    // that.
    std::atomic<bool> release{false};
    FrameTestAccess::runner(*frame).set_convert([&](const std::u32string& text, const conversion::Settings& settings,
                                                    const conversion::Progress& progress,
                                                    const std::atomic<bool>* cancel) {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The real conversion, only delayed. It works on the text handed over at the start, so its
        // result belongs to "first".
        return conversion::convert(text, settings, progress, cancel);
    });
    // Returns while the job is still held back, which leaves time to change the text underneath
    // it.
    frame->conversion().convert();
    // As a screen reader may, into the editor disabled while the job runs.
    frame->source_editor()->SetValue("second");
    // Released only after the edit, so the change always falls within the conversion, however fast
    // the machine is.
    release = true;
    wxTEST_DIALOG(ASSERT_TRUE(wait_until([&] { return !FrameTestAccess::runner(*frame).running(); })),
                  ExpectMessage("Conversion completed."));
    // The job finished normally and its result is shown, but it was made from "first" while the
    // editor holds "second", so it must not be marked as current.
    EXPECT_EQ(open_row_state(), "Open now, braille out of date");
}
