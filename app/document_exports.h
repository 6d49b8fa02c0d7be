#pragma once
// Exporting documents: one document or all of them in a format, and Save and
// Export Braille. Braille that is not current is made first or exported as it
// is, as the user answers; what was made is kept in the workspace.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "app/documents_model.h"
#include "output/document_export.h"
#include "storage/document_workspace.h"

class wxWindow;

namespace kelvaro {

class EditorsPanel;

// A listed document's text and braille read for a command; absent when that
// failed (and said why with `failure`, which names the command).
std::optional<document_workspace::Document> read_document(wxWindow* window, const DocumentsModel& documents,
                                                          const std::string& name, const wxString& failure);
// The files a batch skipped, listed in a dialog; nothing when there are none.
void show_file_issues_dialog(wxWindow* window, const wxString& title, const wxString& message,
                             const std::vector<document_workspace::BatchIssue>& issues);

class DocumentExports {
public:
    struct Callbacks {
        DocumentsModel::Convert convert;                     // an export's conversion
        std::function<std::string()> fingerprint;            // the conversion settings' fingerprint now
        std::function<bool()> converting;                    // a Convert job is running
        std::function<document_export::PageSetup()> pages;   // the page settings now
        std::function<void(const wxString& text)> status;    // a short note in the status bar
        std::function<void(const wxString& text)> exported;  // an export's end: shown and announced
        // Saves the editors into the open document; false when that failed (and said why).
        std::function<bool()> save_open;
        // The last save point's conversion was cancelled.
        std::function<bool()> save_cancelled;
        std::function<std::optional<std::string>()> selected;  // the document the commands act on
        std::function<void()> show_braille_state;              // the documents' braille changed
    };

    DocumentExports(wxWindow* window, EditorsPanel& editors, DocumentsModel& documents, Callbacks callbacks);

    void on_export_document(document_export::Format format);
    void on_export_all_documents(document_export::Format format);
    // Ctrl+S in the braille result: save, then export the open document as BRL.
    void on_output_text_key_down(wxKeyEvent& event);
    // Saves the open document, then exports it as BRL (asking where).
    void save_and_export_braille();

private:
    void export_document_with_dialog(const document_workspace::Document& document, document_export::Format format);
    // Asked before exporting braille that is not current.
    enum class StaleAnswer { ConvertFirst, AsItIs, Cancel };
    StaleAnswer ask_about_stale(const wxString& message);
    // Makes a stored document's braille from its text and keeps it (in the
    // editors too when it is open); false when cancelled or failed (said).
    bool convert_stored(const std::string& name);
    // Before one document's export: its braille made or the user's word to
    // export it as it is; false to export nothing.
    bool ready_for_export(const std::string& name);

    wxWindow* window_;  // the parent of the dialogs
    EditorsPanel& editors_;
    DocumentsModel& documents_;
    Callbacks callbacks_;
};

}  // namespace kelvaro
