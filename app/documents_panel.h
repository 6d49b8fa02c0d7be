#pragma once
// The document list and the open document: the list control, the workspace
// (DocumentsModel keeps its rules), opening, saving, creating, importing and
// exporting documents, and the document commands' bodies. The window tells
// it what it needs through the callbacks it hands in.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/string.h>

#include "app/commands.h"
#include "app/documents_model.h"
#include "output/document_export.h"
#include "storage/document_workspace.h"

class wxWindow;

namespace kelvaro {

namespace platform {
class NativeList;
}

class EditorsPanel;

class DocumentsPanel {
public:
    struct Callbacks {
        // A save point's or an export's conversion; conversion::Cancelled when cancelled.
        DocumentsModel::Convert convert;
        // braille_stamp::settings_fingerprint of the conversion settings now.
        std::function<std::string()> fingerprint;
        // The open document and its braille's state changed.
        std::function<void(const std::optional<std::string>& name, DocumentsModel::BrailleState state)> state_shown;
        std::function<bool()> converting;                    // a Convert job is running
        std::function<document_export::PageSetup()> pages;   // the page settings now
        std::function<void(const std::string& name)> saved;  // a save point of the named document
        std::function<void(const wxString& text)> status;    // a short note in the status bar
        std::function<void(const wxString& text)> exported;  // an export's end: shown and announced
        // A document command chosen by its key in the list; run when enabled.
        std::function<void(const commands::Command& command)> run_command;
        // The document commands' menu at `anchor` on the list.
        std::function<void(wxWindow* list, const wxPoint& anchor)> command_menu;
    };

    DocumentsPanel(wxWindow* window, EditorsPanel& editors, const std::filesystem::path& workspace_dir,
                   Callbacks callbacks);
    ~DocumentsPanel();
    DocumentsPanel(const DocumentsPanel&) = delete;
    DocumentsPanel& operator=(const DocumentsPanel&) = delete;

    // Creates the labelled list in `parent`.
    wxSizer* build(wxWindow* parent);
    // The document commands and Save and Export Braille.
    void register_commands(commands::Handlers& handlers);
    // A conversion job runs: the list waits.
    void set_busy(bool busy);

    platform::NativeList& list() const { return *list_; }
    const DocumentsModel& model() const { return documents_; }
    // False when the workspace folder could not be opened at start-up.
    bool workspace_available() const { return workspace_available_; }

    // The document the commands act on: the list's selected row, else the model's selection.
    std::optional<std::string> get_selected_document_name() const;
    // Loads the document into the editors; when its package cannot be read,
    // says why and leaves what was open open.
    void open_document_by_name(const std::optional<std::string>& name);
    // Saves the editors into the open document; false when that failed (and said why).
    bool save_open_document_with_feedback();
    bool create_document(const std::string& name, const std::string& text = "",
                         const std::optional<std::string>& braille = std::string(), bool focus_input = false);
    void load_workspace_documents_at_startup();

    // The open document's braille: its state shown in the list, on the
    // braille editor and through `state_shown`. After a change of the
    // settings or the documents.
    void show_braille_state();
    // The source text changed; cheap, for every key.
    void on_source_edited();
    // Convert made the editors' braille from their text.
    void on_converted(const std::string& name, const std::string& stamp);
    // The editors hold a snapshot's texts.
    void on_restored(const std::optional<std::string>& stamp);

    // The list's events.
    void on_document_selection_changed();
    void on_document_activated() { on_open_document(); }
    void on_document_context_menu(const wxPoint& screen_position);
    // Ctrl+S in the braille result: save, then export the open document as BRL.
    void on_output_text_key_down(wxKeyEvent& event);
    // Saves the open document, then exports it as BRL (asking where).
    void save_and_export_braille();

    // The document commands.
    void on_open_document();
    void on_add_document();
    void on_rename_document();
    void on_delete_document();
    void on_delete_all_documents();
    void on_import_document(ImportSource source);
    // Files given to the program (`kelvaro FILE...`), with the Import command's
    // rules and messages (DocumentsModel::open_files): the open document is
    // saved first; when exactly one document results, it is opened.
    void open_files(const std::vector<std::filesystem::path>& paths);
    void on_export_document(document_export::Format format);
    void on_export_all_documents(document_export::Format format);

    // Asks for the files to import (empty when cancelled); tests answer it
    // instead, since a file chooser cannot be given several paths from code.
    void set_import_chooser(std::function<std::vector<std::filesystem::path>(const wxString& wildcard)> chooser) {
        choose_import_files_ = std::move(chooser);
    }

private:
    void refresh_document_list(const std::optional<std::string>& preferred_name = std::nullopt);
    // The state column's text of a row, set when it changed.
    void show_state_words(std::size_t row, const std::string& words);
    // A listed document's text and braille read for a command; absent when
    // that failed (and said why with `failure`, which names the command).
    std::optional<document_workspace::Document> read_document(const std::string& name, const wxString& failure);
    void clear_document_selection();
    std::optional<std::string> prompt_for_document_name(const wxString& title, const std::string& initial_name = "",
                                                        const std::optional<std::string>& exclude_name = std::nullopt);
    bool create_default_document();
    void ensure_open_document_exists();
    void review_invalid_workspace_files(const std::vector<DocumentsModel::InvalidPackage>& files);
    bool on_document_list_key_down(wxKeyEvent& event);
    void export_document_with_dialog(const document_workspace::Document& document, document_export::Format format);
    // The open document's state, shown.
    void show_open_state(DocumentsModel::BrailleState state);
    // Asked before exporting braille that is not current.
    enum class StaleAnswer { ConvertFirst, AsItIs, Cancel };
    StaleAnswer ask_about_stale(const wxString& message);
    // Makes a stored document's braille from its text and keeps it (in the
    // editors too when it is open); false when cancelled or failed (said).
    bool convert_stored(const std::string& name);
    // Before one document's export: its braille made or the user's word to
    // export it as it is; false to export nothing.
    bool ready_for_export(const std::string& name);
    void show_file_issues_dialog(const wxString& title, const wxString& message,
                                 const std::vector<document_workspace::BatchIssue>& issues);
    // Files whose encoding could not be told are imported again in the one
    // the user chooses; those left stay issues.
    void import_in_chosen_encodings(std::vector<std::string>& added,
                                    std::vector<document_workspace::BatchIssue>& issues);
    // The encoding the user chooses for the file (none when cancelled).
    std::optional<std::string> ask_encoding(const document_workspace::BatchIssue& unsure);

    wxWindow* window_;  // the parent of the dialogs
    EditorsPanel& editors_;
    Callbacks callbacks_;
    std::unique_ptr<platform::NativeList> list_;
    DocumentsModel documents_;
    bool last_save_cancelled_ = false;  // the last save point's conversion was cancelled
    bool workspace_available_ = true;
    std::string fingerprint_;  // the settings' fingerprint when the state was last shown
    std::optional<DocumentsModel::BrailleState> open_state_;
    // What the list shows: its names and state words, row by row.
    std::vector<std::string> shown_names_;
    std::vector<std::string> shown_states_;
    std::function<std::vector<std::filesystem::path>(const wxString& wildcard)> choose_import_files_;
};

}  // namespace kelvaro
