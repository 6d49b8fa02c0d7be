#pragma once
// Running the real main window inside gtest: modal dialogs answered by
// expectation, unexpected ones failed and cancelled, input awaited by polling.

#define wxTEST_DIALOG_HOOK_CLASS kelvaro::testing::TestDialogHook
#include <wx/testing.h>
#include <wx/wx.h>

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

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

}  // namespace kelvaro::testing
