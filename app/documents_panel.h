#pragma once
// The documents and the open document: the workspace (DocumentsModel keeps
// its rules), opening, saving, creating, renaming, deleting and importing
// documents, and the document commands' bodies; the list on screen and the
// exports are classes of their own that it owns. The window tells it what it
// needs through the callbacks it hands in.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "app/commands.h"
#include "app/document_exports.h"
#include "app/document_list_view.h"
#include "app/documents_model.h"
#include "app/import_source.h"
#include "output/document_export.h"
#include "storage/document_workspace.h"

class wxWindow;

namespace kelvaro {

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
        std::function<void(const wxString& text)> announce;  // an export's or import's end: shown and announced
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

    // The document commands and Save and Export Braille.
    void register_commands(commands::Handlers& handlers);
    // Where the caret is in the open document, kept for when it is opened
    // again (this run or the next).
    void remember_place();

    DocumentListView& view() { return view_; }
    DocumentExports& exports() { return exports_; }
    const DocumentsModel& model() const { return documents_; }
    // False when the workspace folder could not be opened at start-up.
    bool workspace_available() const { return workspace_available_; }

    // Loads the document into the editors; when its package cannot be read,
    // says why and leaves what was open open.
    void open_document_by_name(const std::optional<std::string>& name);
    // Saves the editors into the open document; false when that failed (and said why).
    bool save_open_document_with_feedback();
    bool create_document(const std::string& name, const std::string& text = "",
                         const std::optional<std::string>& braille = std::string(), bool focus_input = false);
    void load_workspace_documents_at_startup();

    // Convert made the editors' braille from their text.
    void on_converted(const std::string& name, const std::string& stamp);
    // The editors hold a snapshot's texts.
    void on_restored(const std::optional<std::string>& stamp);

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

    // Asks for the files to import (empty when cancelled); tests answer it
    // instead, since a file chooser cannot be given several paths from code.
    void set_import_chooser(std::function<std::vector<std::filesystem::path>(const wxString& wildcard)> chooser) {
        choose_import_files_ = std::move(chooser);
    }

private:
    std::optional<std::string> prompt_for_document_name(const wxString& title, const std::string& initial_name = "",
                                                        const std::optional<std::string>& exclude_name = std::nullopt);
    bool create_default_document();
    void ensure_open_document_exists();
    void review_invalid_workspace_files(const std::vector<DocumentsModel::InvalidPackage>& files);
    // Files whose encoding could not be told are imported again in the one
    // the user chooses; those left stay issues.
    void go_to_place(const std::string& name);
    void say_imported(std::size_t count, const std::vector<document_workspace::BatchIssue>& issues);
    void import_in_chosen_encodings(std::vector<std::string>& added,
                                    std::vector<document_workspace::BatchIssue>& issues);
    // The encoding the user chooses for the file (none when cancelled).
    std::optional<std::string> ask_encoding(const document_workspace::BatchIssue& unsure);

    wxWindow* window_;  // the parent of the dialogs
    EditorsPanel& editors_;
    Callbacks callbacks_;
    DocumentsModel documents_;
    DocumentListView view_;
    DocumentExports exports_;
    bool last_save_cancelled_ = false;  // the last save point's conversion was cancelled
    bool workspace_available_ = true;
    std::function<std::vector<std::filesystem::path>(const wxString& wildcard)> choose_import_files_;
};

}  // namespace kelvaro
