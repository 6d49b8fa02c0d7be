#pragma once
// The document list on screen: its rows, the state column that says whether
// each document's braille is current, the selection, and the list's keys and
// menu. DocumentsModel keeps the rules; this class only shows them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/sizer.h>

#include "app/commands.h"
#include "app/documents_model.h"

class wxWindow;

namespace kelvaro {

namespace platform {
class NativeList;
}

class EditorsPanel;

class DocumentListView {
public:
    struct Callbacks {
        // braille_stamp::settings_fingerprint of the conversion settings now.
        std::function<std::string()> fingerprint;
        // The open document and its braille's state changed.
        std::function<void(const std::optional<std::string>& name, DocumentsModel::BrailleState state)> state_shown;
        std::function<void()> activated;  // a row activated: open it
        // A document command chosen by its key in the list; run when enabled.
        std::function<void(const commands::Command& command)> run_command;
        // The document commands' menu at `anchor` on the list.
        std::function<void(wxWindow* list, const wxPoint& anchor)> command_menu;
    };

    DocumentListView(DocumentsModel& documents, EditorsPanel& editors, Callbacks callbacks);
    ~DocumentListView();
    DocumentListView(const DocumentListView&) = delete;
    DocumentListView& operator=(const DocumentListView&) = delete;

    // Creates the labelled list in `parent`.
    wxSizer* build(wxWindow* parent);
    // A conversion job runs: the list waits.
    void set_busy(bool busy);
    platform::NativeList& list() const { return *list_; }

    // The document the commands act on: the list's selected row, else the model's selection.
    std::optional<std::string> selected_name() const;
    // The rows again when the names changed, the states, and the preferred selection.
    void refresh(const std::optional<std::string>& preferred_name = std::nullopt);

    // The open document's braille: its state shown in the list, on the
    // braille editor and through `state_shown`. After a change of the
    // settings or the documents.
    void show_braille_state();
    // The source text changed; cheap, for every key.
    void on_source_edited();

    // The list's events.
    void on_selection_changed();
    void on_activated() { callbacks_.activated(); }
    void on_context_menu(const wxPoint& screen_position);

private:
    bool on_key_down(wxKeyEvent& event);
    void clear_selection();
    // The state column's text of a row, set when it changed.
    void show_state_words(std::size_t row, const std::string& words);
    // The open document's state, shown.
    void show_open_state(DocumentsModel::BrailleState state);
    DocumentsModel::EditorTexts editor_texts() const;

    DocumentsModel& documents_;
    EditorsPanel& editors_;
    Callbacks callbacks_;
    std::unique_ptr<platform::NativeList> list_;
    std::string fingerprint_;  // the settings' fingerprint when the state was last shown
    std::optional<DocumentsModel::BrailleState> open_state_;
    // What the list shows: its names and state words, row by row.
    std::vector<std::string> shown_names_;
    std::vector<std::string> shown_states_;
};

}  // namespace kelvaro
