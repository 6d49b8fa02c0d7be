// Crash recovery with the real window: a snapshot while typing, the
// question at the next start, Restore and Discard, and a normal close.
#include "app/gui.h"
#include "platform/native_list.h"
#include "storage/document_workspace.h"
#include "storage/recovery.h"
#include "tests/app/gui_test_support.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::ExpectMessage;
using kelvaro::testing::pump_events;
using kelvaro::testing::wait_until;
namespace dw = kelvaro::document_workspace;

namespace {

class CrashRecovery : public kelvaro::testing::WindowTest {
protected:
    fs::path snapshot() const { return recovery::snapshot_path(recovery::recovery_directory(ws), "chapter"); }
    // Types into the source editor and waits for the snapshot of it.
    void type_and_wait(const std::string& text) {
        frame->source_editor()->SetFocus();
        frame->source_editor()->AppendText(wxString::FromUTF8(text));
        ASSERT_TRUE(wait_until([&] { return fs::exists(snapshot()); }, std::chrono::seconds(15)));
    }
    // As a crash would: the window goes without its close handler.
    void crash() {
        frame->Destroy();
        frame = nullptr;
        pump_events();
    }
    const wxString question =
        wxString::FromUTF8("Kelvaro did not close normally. Restore the unsaved changes to \"chapter\"?");
    fs::path ws = tmp / "workspace";
};

TEST_F(CrashRecovery, RestoreGivesBackWhatWasTyped) {
    dw::save_document_package(ws / "chapter.kvz", {"chapter", "saved ", ""});
    open_window(ws);
    type_and_wait("第一段 typed");
    crash();
    EXPECT_EQ(dw::load_document_package(ws / "chapter.kvz").text, "saved ") << "the package keeps its meaning";

    wxTEST_DIALOG(open_window(ws), ExpectMessage(question, wxID_YES));
    EXPECT_EQ(frame->source_editor()->GetValue().utf8_string(), "saved 第一段 typed");
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "chapter");
    EXPECT_EQ(frame->document_list().count(), 1) << "no snapshot is ever listed";

    // A normal close saves it into the package and leaves no snapshot.
    frame->Close();
    frame = nullptr;
    pump_events();
    EXPECT_EQ(dw::load_document_package(ws / "chapter.kvz").text, "saved 第一段 typed");
    EXPECT_FALSE(fs::exists(snapshot()));
}

TEST_F(CrashRecovery, DiscardRemovesTheSnapshotAndAGoneDocumentComesBack) {
    dw::save_document_package(ws / "chapter.kvz", {"chapter", "", ""});
    open_window(ws);
    type_and_wait("lost?");
    crash();
    wxTEST_DIALOG(open_window(ws), ExpectMessage(question, wxID_NO));
    EXPECT_FALSE(fs::exists(snapshot()));
    EXPECT_EQ(frame->source_editor()->GetValue(), "");
    frame->source_editor()->AppendText("again");
    ASSERT_TRUE(wait_until([&] { return fs::exists(snapshot()); }, std::chrono::seconds(15)));
    crash();

    // Its package deleted meanwhile: Restore makes the document anew.
    fs::remove(ws / "chapter.kvz");
    dw::save_document_package(ws / "other.kvz", {"other", "", ""});
    wxTEST_DIALOG(open_window(ws), ExpectMessage(question, wxID_YES));
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "chapter");
    EXPECT_EQ(frame->source_editor()->GetValue(), "again");
}

TEST_F(CrashRecovery, ASavePointRemovesTheSnapshot) {
    dw::save_document_package(ws / "chapter.kvz", {"chapter", "", ""});
    open_window(ws);
    type_and_wait("x");
    frame->commands().run("document.open");  // saves the open document first
    EXPECT_TRUE(wait_until([&] { return !fs::exists(snapshot()); }, std::chrono::seconds(5)));
    EXPECT_EQ(dw::load_document_package(ws / "chapter.kvz").text, "x");
}

}  // namespace
