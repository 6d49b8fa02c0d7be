// The document commands as the window shows them: the context menu, F2 and
// Delete, the name dialog's retry, Ctrl+S, import with its issue list.
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/gui.h"
#include "base/unicode_text.h"
#include "dialogs/file_issues_dialog.h"
#include "dialogs/name_dialog.h"
#include "platform/accessible_name.h"
#include "platform/native_list.h"
#include "storage/document_workspace.h"
#include "tests/app/gui_test_support.h"
#include "tests/test_support.h"
#include "translation/conversion.h"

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
    int shown = 0;
    std::map<std::string, bool> enabled;  // top-level label -> enabled
    wxPoint anchor;
};

// Answers the name dialog with `name`, checking what it was opened with.
class TypeName : public wxModalExpectation {
public:
    TypeName(std::string name, std::string expected_initial = "", int answer = wxID_OK)
        : name_(std::move(name)), initial_(std::move(expected_initial)), answer_(answer) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<DocumentNameDialog*>(dialog);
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

class DocumentCommands : public kelvaro::testing::WindowTest {
protected:
    BrailleFrame* open(const std::vector<dw::Document>& documents) {
        for (const auto& d : documents) dw::save_document_package(ws / (d.name + ".kvz"), d);
        open_window(ws);
        FrameTestAccess::answer_menus(*frame, [this](wxMenu& menu, const wxPoint& anchor) {
            ++menu_.shown;
            menu_.anchor = anchor;
            menu_.enabled.clear();
            for (wxMenuItem* item : menu.GetMenuItems())
                menu_.enabled[item->GetItemLabelText().utf8_string()] = item->IsEnabled();
            return wxID_NONE;
        });
        return frame;
    }
    wxPoint screen_point_of_row(int row) const {
        const wxRect r = frame->document_list().row_rect(row);
        return frame->document_list().window()->ClientToScreen(r.GetPosition() +
                                                               wxPoint(r.GetWidth() / 2, r.GetHeight() / 2));
    }
    std::map<std::string, bool> all(bool open, bool remove, bool rename, bool export_one) const {
        return {{"Open", open},     {"Delete", remove}, {"Delete All", true},   {"Add", true},
                {"Rename", rename}, {"Import", true},   {"Export", export_one}, {"Export All", true}};
    }
    void focus_list() {
        frame->document_list().window()->SetFocus();
        ASSERT_TRUE(wait_until([&] { return frame->document_list().contains(wxWindow::FindFocus()); }));
    }

    fs::path ws = tmp / "workspace";
    ShownMenu menu_;
    wxUIActionSimulator sim;
};

TEST_F(DocumentCommands, ContextMenuFromARowFromEmptySpaceAndFromTheKeyboard) {
    open({{"A", "", ""}, {"b", "", ""}});

    FrameTestAccess::documents_panel(*frame).on_document_context_menu(screen_point_of_row(1));
    EXPECT_EQ(menu_.shown, 1);
    EXPECT_EQ(menu_.enabled, all(true, true, true, true));
    EXPECT_EQ(frame->document_list().selected_row(), 1) << "a right click selects the row";
    const wxRect row1 = frame->document_list().row_rect(1);
    EXPECT_EQ(menu_.anchor, wxPoint(row1.GetLeft(), row1.GetBottom() + 1));

    const wxWindow* list = frame->document_list().window();
    const wxPoint empty = list->ClientToScreen(wxPoint(10, list->GetClientSize().GetHeight() - 5));
    FrameTestAccess::documents_panel(*frame).on_document_context_menu(empty);
    EXPECT_EQ(menu_.enabled, all(false, false, false, false));
    EXPECT_EQ(frame->document_list().selected_row(), -1) << "empty space clears the selection";

    // The Applications key and Shift+F10 on the selected row, anchored below it.
    frame->document_list().select_row(0);
    FrameTestAccess::documents_panel(*frame).on_document_selection_changed();
    focus_list();
    sim.Char(WXK_F10, wxMOD_SHIFT);
    ASSERT_TRUE(wait_until([&] { return menu_.shown == 3; }, std::chrono::seconds(5)));
    EXPECT_EQ(menu_.enabled, all(true, true, true, true));
    const wxRect row0 = frame->document_list().row_rect(0);
    EXPECT_EQ(menu_.anchor, wxPoint(row0.GetLeft(), row0.GetBottom() + 1));
    pump_events();
    EXPECT_EQ(menu_.shown, 3) << "one key, one menu";
    // Xvfb's keymap has no Applications key; its key event is sent directly.
    wxKeyEvent menu_key(wxEVT_KEY_DOWN);
    menu_key.m_keyCode = WXK_WINDOWS_MENU;
    menu_key.SetEventObject(frame->document_list().window());
    frame->document_list().window()->GetEventHandler()->ProcessEvent(menu_key);
    EXPECT_EQ(menu_.shown, 4);
    EXPECT_EQ(menu_.anchor, wxPoint(row0.GetLeft(), row0.GetBottom() + 1));
}

TEST_F(DocumentCommands, F2RenamesAndDeleteDeletesTheSelectedDocument) {
    open({{"A", "first", ""}, {"b", "second", ""}});
    frame->document_list().select_row(1);
    FrameTestAccess::documents_panel(*frame).on_document_selection_changed();
    focus_list();
    wxTEST_DIALOG(
        {
            sim.Char(WXK_F2);
            ASSERT_TRUE(wait_until([&] { return fs::exists(ws / "c.kvz"); }, std::chrono::seconds(5)));
        },
        TypeName("c", "b"));
    EXPECT_FALSE(fs::exists(ws / "b.kvz"));
    EXPECT_EQ(frame->document_list().text_at(1), "c");
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "A") << "renaming opens nothing";

    focus_list();
    wxTEST_DIALOG(
        {
            sim.Char(WXK_DELETE);
            ASSERT_TRUE(wait_until([&] { return !fs::exists(ws / "c.kvz"); }, std::chrono::seconds(5)));
        },
        ExpectMessage("Do you want to delete document \"c\"?", wxID_YES));
    EXPECT_EQ(frame->document_list().count(), 1);
    EXPECT_EQ(frame->source_editor()->GetValue(), "first") << "the open document stays";
}

TEST_F(DocumentCommands, DeletingTheLastDocumentCreatesNew) {
    open({{"only", "text", ""}});
    wxTEST_DIALOG(frame->on_delete_document(), ExpectMessage("Do you want to delete document \"only\"?", wxID_YES));
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "new");
    EXPECT_TRUE(fs::exists(ws / "new.kvz"));
    EXPECT_FALSE(fs::exists(ws / "only.kvz"));
    EXPECT_EQ(wxWindow::FindFocus(), frame->source_editor());
}

TEST_F(DocumentCommands, AddWithATakenNameComesBackPrefilled) {
    open({});
    wxTEST_DIALOG(frame->on_add_document(), TypeName("  NEW "), ExpectMessage("Document \"NEW\" already exists."),
                  TypeName("", "NEW", wxID_CANCEL));
    EXPECT_EQ(frame->document_list().count(), 1);
    wxTEST_DIALOG(frame->on_add_document(), TypeName("Chapter 1"));
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "Chapter 1");
    EXPECT_TRUE(fs::exists(ws / "Chapter 1.kvz"));
}

TEST_F(DocumentCommands, CtrlSExportsTheOpenDocumentAndKeepsTheFocus) {
    open({{"doc", "", ""}});
    frame->source_editor()->SetValue(wxString::FromUTF8("你好 Hello 123"));
    convert_expecting("Conversion completed.");
    frame->braille_editor()->SetFocus();
    ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->braille_editor(); }));
    wxTEST_DIALOG(
        {
            sim.Char('S', wxMOD_CONTROL);
            ASSERT_TRUE(wait_until([&] { return fs::exists(tmp / "out.brl"); }, std::chrono::seconds(5)));
        },
        kelvaro::testing::ChooseFile(tmp / "out.txt", "doc.brl"));
    conversion::Settings settings{table_map::default_tables(), 40, "unicode", {}};
    EXPECT_EQ(read_file(tmp / "out.brl"), conversion::convert_for_output("你好 Hello 123", settings));
    EXPECT_EQ(dw::load_document_package(ws / "doc.kvz").text, "你好 Hello 123") << "saved first";
    EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->braille_editor(); }));
}

TEST_F(DocumentCommands, CtrlSOnAPendingDocumentDuringAConversionIsRefused) {
    open({{"pending", "x", std::nullopt}});
    ConversionRunner& runner = FrameTestAccess::runner(*frame);
    runner.set_convert(kelvaro::testing::run_until_cancelled);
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
    EXPECT_FALSE(dw::load_document_package(ws / "pending.kvz").braille) << "nothing converted or saved";
    runner.stop();
}

// 300,000 characters: long enough for the busy dialog.
std::string long_text() {
    std::u32string text;
    while (text.size() < 300000) text += U"第一段的文字，這是一行中文。\n";
    return text::to_utf8(text);
}

TEST_F(DocumentCommands, ALongSaveTimeConversionShowsTheBusyDialogAndCancelLeavesItPending) {
    open({{"long", "", std::nullopt}});
    const std::string text = long_text();
    frame->source_editor()->SetValue(wxString::FromUTF8(text));
    wxTEST_DIALOG(frame->on_open_document(),  // a save point
                  kelvaro::testing::CancelBusyDialog(),
                  ExpectMessage("The conversion was cancelled. The text was saved; its braille will be made at the "
                                "next save."));
    const dw::Document saved = dw::load_document_package(ws / "long.kvz");
    EXPECT_EQ(saved.text, text);
    EXPECT_FALSE(saved.braille) << "still pending";
    EXPECT_EQ(frame->source_editor()->GetValue().utf8_string(), text);
    EXPECT_FALSE(FrameTestAccess::runner(*frame).running());
}

TEST_F(DocumentCommands, ACancelledExportConversionWritesNothing) {
    // "a" is open and converted; "long" is pending.
    open({{"a", "x", "\u2801"}, {"long", long_text(), std::nullopt}});
    FrameTestAccess::answer_menus(*frame, [](wxMenu& menu, const wxPoint&) {
        for (wxMenuItem* item : menu.GetMenuItems())
            if (item->IsSubMenu() && item->GetItemLabelText() == "Export")
                for (wxMenuItem* sub : item->GetSubMenu()->GetMenuItems())
                    if (sub->GetItemLabelText() == "BRL") return sub->GetId();
        return static_cast<int>(wxID_NONE);
    });
    auto& documents = FrameTestAccess::documents_panel(*frame);
    frame->document_list().select_row(1);
    documents.on_document_selection_changed();
    // Cancelled: no file is asked for, so nothing with empty braille is written.
    wxTEST_DIALOG(documents.on_document_context_menu(wxDefaultPosition), kelvaro::testing::CancelBusyDialog());
    EXPECT_EQ(frame->status_bar()->GetStatusText(), "Conversion cancelled.");
    EXPECT_FALSE(FrameTestAccess::runner(*frame).running());

    // The open document's own save-point conversion cancelled: asked once, not twice.
    documents.on_document_activated();
    ASSERT_EQ(documents.model().open_name(), std::optional<std::string>("long"));
    wxTEST_DIALOG(documents.on_document_context_menu(wxDefaultPosition), kelvaro::testing::CancelBusyDialog(),
                  ExpectMessage("The conversion was cancelled. The text was saved; its braille will be made at the "
                                "next save."));
    EXPECT_FALSE(FrameTestAccess::runner(*frame).running());
}

TEST_F(DocumentCommands, TheProofCopysConversionShowsTheBusyDialog) {
    open({{"long", long_text(), ""}});
    FrameTestAccess::answer_menus(*frame, [](wxMenu& menu, const wxPoint&) {
        for (wxMenuItem* item : menu.GetMenuItems())
            if (item->IsSubMenu() && item->GetItemLabelText() == "Export")
                for (wxMenuItem* sub : item->GetSubMenu()->GetMenuItems())
                    if (sub->GetItemLabelText() == "Proof Copy (HTML)") return sub->GetId();
        return static_cast<int>(wxID_NONE);
    });
    frame->document_list().select_row(0);
    FrameTestAccess::documents_panel(*frame).on_document_selection_changed();
    // Cancelled: no file is asked for.
    wxTEST_DIALOG(FrameTestAccess::documents_panel(*frame).on_document_context_menu(wxDefaultPosition),
                  kelvaro::testing::CancelBusyDialog());
    EXPECT_EQ(frame->status_bar()->GetStatusText(), "Conversion cancelled.");
    EXPECT_FALSE(FrameTestAccess::runner(*frame).running());
}

TEST_F(DocumentCommands, ExportSubmenusOfferThePagedFormatsAndTheProofCopy) {
    open({{"book", "a", "\u2801\u2800\n\u2803\u2800\n\u2809\u2800\n"}});
    FrameTestAccess::set_page_setup(*frame, 2, false);
    std::map<std::string, std::vector<std::string>> submenus;
    std::string wanted_submenu, wanted_item;
    FrameTestAccess::answer_menus(*frame, [&](wxMenu& menu, const wxPoint&) {
        int chosen = wxID_NONE;
        for (wxMenuItem* item : menu.GetMenuItems()) {
            if (!item->IsSubMenu()) continue;
            const std::string label = item->GetItemLabelText().utf8_string();
            submenus[label].clear();
            for (wxMenuItem* sub : item->GetSubMenu()->GetMenuItems()) {
                if (sub->IsSeparator()) continue;
                submenus[label].push_back(sub->GetItemLabelText().utf8_string());
                if (label == wanted_submenu && sub->GetItemLabelText() == wanted_item) chosen = sub->GetId();
            }
        }
        return chosen;
    });
    frame->document_list().select_row(0);
    FrameTestAccess::documents_panel(*frame).on_document_selection_changed();

    fs::create_directories(tmp / "out");  // the file chooser goes only where a folder is
    wanted_submenu = "Export";
    wanted_item = "PEF";
    wxTEST_DIALOG(FrameTestAccess::documents_panel(*frame).on_document_context_menu(wxDefaultPosition),
                  kelvaro::testing::ChooseFile(tmp / "out" / "book.pef", "book.pef"));
    EXPECT_EQ(submenus["Export"], (std::vector<std::string>{"KVZ", "BRL", "BRF", "PEF", "Proof Copy (HTML)"}));
    EXPECT_EQ(submenus["Export All"], (std::vector<std::string>{"KVZ", "BRL", "BRF", "PEF"}));
    const std::string pef = read_file(tmp / "out" / "book.pef");
    EXPECT_NE(pef.find("<volume cols=\"2\" rows=\"2\""), std::string::npos) << pef;
    std::size_t pages = 0;
    for (auto at = pef.find("<page>"); at != std::string::npos; at = pef.find("<page>", at + 1)) ++pages;
    EXPECT_EQ(pages, 2u) << "three lines, two a page";

    wanted_item = "Proof Copy (HTML)";
    wxTEST_DIALOG(FrameTestAccess::documents_panel(*frame).on_document_context_menu(wxDefaultPosition),
                  kelvaro::testing::ChooseFile(tmp / "out" / "proof", "book.html"));
    const std::string html = read_file(tmp / "out" / "proof.html");
    EXPECT_NE(html.find("<div class=\"print\">a</div><div class=\"braille\">\u2801"), std::string::npos) << html;
}

// Answers the issue list, checking its lines as a screen reader reads them.
class ExpectIssues : public wxModalExpectation {
public:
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
    write_file(tmp / "in" / "Notes.txt", "taken");
    write_file(tmp / "in" / "ch1.txt", "one");
    write_file(tmp / "in" / "ch2.txt", "two");
    FrameTestAccess::answer_import(*frame, {tmp / "in" / "Notes.txt", tmp / "in" / "ch1.txt", tmp / "in" / "ch2.txt"});
    wxTEST_DIALOG(frame->on_import_document("txt"), ExpectIssues({"Notes.txt: Document \"Notes\" already exists."}));
    EXPECT_EQ(frame->document_list().count(), 3);
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "notes") << "two imported: the open document stays";
    EXPECT_TRUE(fs::exists(ws / "ch1.kvz"));
    EXPECT_FALSE(dw::load_document_package(ws / "ch2.kvz").braille) << "imported text waits for its conversion";
}

// `kelvaro FILE...`: the open document is saved first, and the one document
// that results is opened; a package of this workspace is opened, not imported.
TEST_F(DocumentCommands, GivenFilesOpenTheOneResultingDocument) {
    open({{"notes", "old", ""}, {"other", "kept", "⠅"}});
    ASSERT_EQ(FrameTestAccess::open_name(*frame), "notes");
    frame->source_editor()->SetValue("typed");
    write_file(tmp / "in" / "letter.txt", "hello");
    frame->open_files({tmp / "in" / "letter.txt"});
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "letter");
    EXPECT_EQ(frame->source_editor()->GetValue(), "hello");
    EXPECT_EQ(dw::load_document_package(ws / "notes.kvz").text, "typed");

    frame->open_files({ws / "other.kvz"});
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "other");
    EXPECT_EQ(frame->source_editor()->GetValue(), "kept");
    EXPECT_EQ(frame->document_list().count(), 3);
}

TEST_F(DocumentCommands, UnavailableWorkspaceIsReportedOnceAndConversionStillWorks) {
    write_file(tmp / "blocked", "a file where a folder should be");
    ws = tmp / "blocked" / "workspace";
    wxTEST_DIALOG(open({}), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(frame->document_list().count(), 0);
    EXPECT_FALSE(FrameTestAccess::open_name(*frame));
    frame->source_editor()->SetValue("ab");
    convert_expecting("Conversion completed.");
    EXPECT_FALSE(frame->braille_editor()->GetValue().empty());
}

}  // namespace
