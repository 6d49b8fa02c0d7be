#pragma once
// The conversion commands of the main window: the table choice, Convert
// (its result into the braille editor), the conversions at save points and
// exports, and the proof copy. Every conversion goes through one
// ConversionRunner, so that only one runs at a time and none on the GUI
// thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "app/conversion_runner.h"
#include "app/documents_model.h"
#include "translation/conversion.h"

class wxWindow;

namespace kelvaro {

class DocumentsPanel;
class EditorsPanel;
class SettingsPanel;

class ConversionController {
public:
    // `status`: a short note; `exported`: the end of an export, also spoken.
    ConversionController(wxWindow* window, SettingsPanel& settings, EditorsPanel& editors, DocumentsPanel& documents,
                         std::function<void(const wxString& text)> status,
                         std::function<void(const wxString& text)> exported);
    ~ConversionController();
    ConversionController(const ConversionController&) = delete;
    ConversionController& operator=(const ConversionController&) = delete;

    ConversionRunner& runner() { return *runner_; }
    bool running() const { return runner_->running(); }

    // The conversion settings as the window shows them now.
    conversion::Settings settings() const;
    // Their braille_stamp fingerprint.
    std::string fingerprint() const;
    // The controls that stay disabled while Convert runs.
    std::vector<wxWindow*> controls() const;

    // The table button: the tables dialog, its choice remembered.
    void choose_tables();
    // Convert: the source editor's text in the background; the result into
    // the braille editor.
    void convert();
    // A save point's or an export's conversion, with the busy dialog while
    // it runs; conversion::Cancelled when the user cancels it.
    DocumentsModel::Converted convert_for_output(const std::string& text);
    // The selected document's proof copy, converted afresh.
    void export_proof_copy();
    // Check Readings: the source editor's text converted, its characters of
    // more than one reading listed; a reading chosen there goes into the
    // selected dictionary and the text is converted again.
    void check_readings();

    // Closing: whether a conversion keeps the window open, and ending it.
    bool waiting() const { return runner_->waiting(); }
    void cancel() { runner_->cancel(); }
    void stop() { runner_->stop(); }

private:
    void on_finished(const ConversionRunner::Outcome& outcome);

    wxWindow* window_;
    SettingsPanel& settings_;
    EditorsPanel& editors_;
    DocumentsPanel& documents_;
    std::function<void(const wxString& text)> status_;
    std::function<void(const wxString& text)> exported_;
    std::unique_ptr<ConversionRunner> runner_;
    // The running Convert job's document and what its braille is made from.
    std::optional<std::string> job_document_;
    std::string job_stamp_;
};

}  // namespace kelvaro
