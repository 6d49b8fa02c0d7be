#pragma once
// Running the real main window inside gtest: modal dialogs answered by
// expectation, unexpected ones failed and cancelled, input awaited by polling.

#define wxTEST_DIALOG_HOOK_CLASS kelvaro::testing::TestDialogHook
#include <wx/gauge.h>
#include <wx/testing.h>
#include <wx/wx.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "app/command_menu.h"
#include "app/gui.h"
#include "app/help_commands.h"
#include "dialogs/converting_dialog.h"
#include "platform/native_list.h"
#include "tests/test_support.h"

namespace kelvaro::testing {

// An unexpected dialog is a test failure and is cancelled, never shown.
class TestDialogHook : public wxTestingModalHook {
public:
    TestDialogHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func) {}

protected:
    int Enter(wxDialog* dialog) override {
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};

// Pumps events until `done` holds or `timeout` passes; returns `done()`.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Lets pending events and idle handlers run.
void pump_events();

// A message box expected to show `message`, answered with `answer`.
class ExpectMessage : public wxModalExpectation {
public:
    ExpectMessage(const wxString& message, int answer = wxID_OK) : message_(message), answer_(answer) {}

protected:
    int Invoke(wxDialog* dialog) const override;
    wxString GetDefaultDescription() const override { return "message box \"" + message_ + "\""; }

private:
    wxString message_;
    int answer_;
};

// A dialog of class T expected, answered with `answer` without being shown.
template <class T>
class Answer : public wxModalExpectation {
public:
    explicit Answer(int answer) : answer_(answer) {}

protected:
    int Invoke(wxDialog* dialog) const override { return dynamic_cast<T*>(dialog) ? answer_ : wxID_NONE; }
    wxString GetDefaultDescription() const override { return "a dialog of the expected class"; }

private:
    int answer_;
};

// Answers a file dialog with `path` (which must exist for an open dialog),
// checking the proposed file name when one is given. GTK applies SetPath
// asynchronously, so the answer waits until the dialog holds it.
class ChooseFile : public wxModalExpectation {
public:
    explicit ChooseFile(std::filesystem::path path, std::string proposed_name = {})
        : path_(std::move(path)), proposed_(std::move(proposed_name)) {}

protected:
    int Invoke(wxDialog* dialog) const override;
    wxString GetDefaultDescription() const override { return "a file dialog"; }

private:
    std::filesystem::path path_;
    std::string proposed_;
};

// The busy dialog of a job waited for, expected: it shows the progress and a
// Cancel button, and is answered with Cancel. `percent` receives the gauge.
class CancelBusyDialog : public wxModalExpectation {
public:
    explicit CancelBusyDialog(int* percent = nullptr) : percent_(percent) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* busy = dynamic_cast<ConvertingDialog*>(dialog);
        if (!busy) return wxID_NONE;
        EXPECT_EQ(busy->cancel_button()->GetLabel(), "Cancel");
        EXPECT_EQ(busy->gauge()->GetRange(), 100);
        if (percent_) *percent_ = busy->gauge()->GetValue();
        return wxID_CANCEL;
    }
    wxString GetDefaultDescription() const override { return "the busy dialog"; }

private:
    int* percent_;
};

// A conversion that runs until it is cancelled, in place of the real one.
inline conversion::Result run_until_cancelled(const std::u32string&, const conversion::Settings&,
                                              const conversion::Progress&, const std::atomic<bool>* cancel) {
    while (!cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    throw conversion::Cancelled();
}

}  // namespace kelvaro::testing

namespace kelvaro {

// What only tests reach inside the main window: the conversion runner, the
// in-memory documents and the panels that carry out the commands.
struct FrameTestAccess {
    static ConversionRunner& runner(BrailleFrame& f) { return f.conversion_->runner(); }
    // The controls that stay disabled while a conversion job runs.
    static std::vector<wxWindow*> conversion_controls(const BrailleFrame& f) {
        const SettingsPanel& s = *f.settings_;
        return {s.table_btn(),   s.output_choice(),          s.width_spin(),   s.dictionary_choice(), s.actions_btn(),
                s.convert_btn(), f.document_list().window(), f.source_editor()};
    }
    static std::string convert_text_for_output(BrailleFrame& f, const std::string& text) {
        return f.conversion_->convert_for_output(text).braille;
    }
    static void set_view_font_size(BrailleFrame& f, int size) { f.view_->set_font_size(size); }
    static bool simbraille_available(const BrailleFrame& f) { return f.editors_->simbraille_available(); }
    // The source text as it is now is where undo stops.
    static void reset_history(BrailleFrame& f) { f.editors_->reset_history(); }
    // Every listed document, read as a command would.
    static std::vector<document_workspace::Document> documents(const BrailleFrame& f) {
        std::vector<document_workspace::Document> all;
        for (const auto& name : f.documents_->model().names()) all.push_back(*f.documents_->model().document(name));
        return all;
    }
    static const std::optional<std::string>& open_name(const BrailleFrame& f) {
        return f.documents_->model().open_name();
    }
    static DocumentsPanel& documents_panel(BrailleFrame& f) { return *f.documents_; }
    static DocumentListView& document_view(BrailleFrame& f) { return f.documents_->view(); }
    static DocumentExports& document_exports(BrailleFrame& f) { return f.documents_->exports(); }
    static DictionariesPanel& dictionaries_panel(BrailleFrame& f) { return *f.dictionaries_; }
    static void answer_menus(BrailleFrame& f, std::function<int(wxMenu&, const wxPoint&)> presenter) {
        f.present_menu_ = std::move(presenter);
    }
    // As if the user had changed the page settings.
    static void set_page_setup(BrailleFrame& f, int lines_per_page, bool page_numbers) {
        f.settings_->lines_per_page_spin()->SetValue(lines_per_page);
        f.settings_->page_numbers_check()->SetValue(page_numbers);
        f.settings_->on_page_setup_change();
    }
    static CommandMenuBar& menu_bar(BrailleFrame& f) { return *f.menu_bar_; }
    // What Help and the website would open, instead of a browser.
    static void answer_urls(BrailleFrame& f, std::function<bool(const wxString&)> opener) {
        f.help_->set_url_opener(std::move(opener));
    }
    static void answer_import(BrailleFrame& f, const std::vector<std::filesystem::path>& paths) {
        f.documents_->set_import_chooser([paths](const wxString&) { return paths; });
    }
};

}  // namespace kelvaro

namespace kelvaro::testing {

// A test with the real main window on temporary folders: settings in a home
// of its own (so the default table map), the window destroyed afterwards.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { config::set_config_path(tmp / "home" / ".Kelvaro" / "config.json"); }
    void TearDown() override {
        if (frame) {
            frame->Destroy();
            pump_events();
        }
    }
    BrailleFrame* open_window(const std::filesystem::path& workspace) {
        frame = new BrailleFrame(nullptr, {tmp / "dictionary", workspace});
        frame->Show();
        frame->Raise();
        pump_events();
        return frame;
    }
    // Runs Convert and answers the message that ends the job.
    void convert_expecting(const wxString& message) {
        wxTEST_DIALOG(
            {
                frame->conversion().convert();
                ASSERT_TRUE(wait_until([&] { return !FrameTestAccess::runner(*frame).running(); }));
            },
            ExpectMessage(message));
    }

    TempDir tmp;
    BrailleFrame* frame = nullptr;
};

}  // namespace kelvaro::testing
