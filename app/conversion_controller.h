#pragma once
// The conversion commands of the main window: Convert (its result into the
// braille editor), Check Readings, the conversions at save points and
// exports, and the proof copy. Every conversion goes through one
// ConversionRunner, so that only one runs at a time and none on the GUI
// thread. It knows no panel: what it reads and what it tells come through
// the links the window hands in.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/string.h>

#include "app/conversion_runner.h"
#include "app/documents_model.h"
#include "output/document_export.h"
#include "storage/document_workspace.h"
#include "translation/conversion.h"

class wxWindow;

namespace kelvaro {

namespace commands {
class Handlers;
}

class ConversionController {
public:
    struct Links {
        // From the settings: the conversion settings now (the dictionary
        // read afresh), whether a table and an output form are chosen, the
        // pages and the selected dictionary's file.
        std::function<conversion::Settings()> settings;
        std::function<bool()> table_chosen;
        std::function<bool()> output_chosen;
        std::function<document_export::PageSetup()> pages;
        std::function<std::filesystem::path()> dictionary_path;
        // From and to the editors: the source text; Convert's result shown;
        // Check Readings' conversion put into the braille editor; the focus
        // on the braille.
        std::function<std::string()> source_text;
        std::function<void(const std::string& braille)> show_result;
        std::function<void(const std::string& braille)> set_braille;
        std::function<void()> focus_braille;
        // From and to the documents: the open and the selected document,
        // braille made for the named one from the text with this stamp, a
        // save point (false when it failed and said so), a stored document
        // (throws when it cannot be read).
        std::function<std::optional<std::string>()> open_document;
        std::function<std::optional<std::string>()> selected_document;
        std::function<void(const std::string& name, const std::string& stamp)> converted;
        std::function<bool()> save_open;
        std::function<std::optional<document_workspace::Document>(const std::string& name)> read_document;
        // To the window: a job started (true) or ended (false), a short
        // note, the end of an export (also spoken).
        std::function<void(bool busy)> busy;
        std::function<void(const wxString& text)> status;
        std::function<void(const wxString& text)> exported;
    };

    ConversionController(wxWindow* window, Links links);
    ~ConversionController();
    ConversionController(const ConversionController&) = delete;
    ConversionController& operator=(const ConversionController&) = delete;

    ConversionRunner& runner() { return *runner_; }
    bool running() const { return runner_->running(); }

    // The braille_stamp fingerprint of the conversion settings now.
    std::string fingerprint() const;
    // Convert, Check Readings and the proof copy.
    void register_commands(commands::Handlers& handlers);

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
    Links links_;
    std::unique_ptr<ConversionRunner> runner_;
    // The running Convert job's document and what its braille is made from.
    std::optional<std::string> job_document_;
    std::string job_stamp_;
};

}  // namespace kelvaro
