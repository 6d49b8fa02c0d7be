// Shared main of the GUI tests: a wx application without its own window,
// a temporary home folder, failures instead of modal boxes.
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/log.h>

#include "tests/app/gui_test_support.h"
#include "tests/test_support.h"
#include "translation/braille_tables.h"
#include "translation/louis_gate.h"

namespace kelvaro::testing {

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// timeout. Events run between tests, letting handlers make it true.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        wxYield();
        wxMilliSleep(5);
    }
    return true;
}

void pump_events() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// Returning wxID_NONE tells the wx testing hook that this is not the expected dialog. A wrong text
// is recorded as a failure but still answered, so the test goes on.
int ExpectMessage::Invoke(wxDialog* dialog) const {
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    if (!box) return wxID_NONE;
    EXPECT_EQ(box->GetMessage().utf8_string(), message_.utf8_string());
    return answer_;
}

int ChooseFile::Invoke(wxDialog* dialog) const {
    auto* d = dynamic_cast<wxFileDialog*>(dialog);
    if (!d) return wxID_NONE;
    if (!proposed_.empty()) {
        EXPECT_EQ(d->GetFilename().utf8_string(), proposed_);
    }
    const wxString path = wxString::FromUTF8(path_.string());
    d->SetPath(path);
    // Events run until the dialog reports the new path, because the code that opened it may read
    // the path right after wxID_OK.
    EXPECT_TRUE(wait_until([&] { return d->GetPath() == path; }, std::chrono::seconds(5)));
    return wxID_OK;
}

}  // namespace kelvaro::testing

namespace {

// Catches any modal dialog no test expected (outside wxTEST_DIALOG).
class CatchAllHook : public wxModalDialogHook {
protected:
    // Any result but wxID_NONE keeps the dialog from being shown, so the run cannot block on it.
    // wx asks the latest registered hook first, so the one wxTEST_DIALOG installs during a test
    // goes before this one.
    int Enter(wxDialog* dialog) override {
        wxString text = dialog->GetTitle();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) text += ": " + box->GetMessage();
        ADD_FAILURE() << "unexpected dialog " << text.utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

class TestApp : public wxApp {
public:
    // The base version is not called, as it would parse the command line itself.
    bool OnInit() override { return true; }
};

void fail_on_assert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    ADD_FAILURE() << "wx assertion " << cond.utf8_string() << " " << msg.utf8_string() << " at " << file.utf8_string()
                  << ":" << line << " in " << func.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    kelvaro::testing::TempDir home;
    kelvaro::testing::isolate_test_process(home);

    // Set before wxEntryStart, which would otherwise create an application itself; wxEntryCleanup
    // deletes it.
    wxApp::SetInstance(new TestApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
    // SetActiveTarget hands back the previous target, which the caller then owns.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxSetAssertHandler(fail_on_assert);
    CatchAllHook catch_all;
    catch_all.Register();

    kelvaro::braille_tables::load();
    kelvaro::louis_gate::initialize();
    const int result = RUN_ALL_TESTS();
    kelvaro::louis_gate::terminate();
    catch_all.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
