/*
 * Shows the model's documents as rows of name and state words, and turns list events into
 * selection changes and commands. shown_names_ and shown_states_ mirror the list, so rows are
 * rebuilt and cells rewritten when something differs from them. Closed documents take their state
 * from the stored summaries, while the open one is judged by the editors, which may hold unsaved
 * text. build must run before the methods that use list_, as it creates the list. The fingerprint
 * cached by show_braille_state is reused for edits of the source text.
 */
#include "app/document_list_view.h"

#include <set>

#include <wx/stattext.h>

#include "app/editors_panel.h"
#include "platform/accessible_name.h"
#include "platform/native_list.h"

namespace kelvaro {

namespace {

// Current braille is the unmarked case: a closed document gets an empty cell, the open one just
// "Open now".
wxString state_words(DocumentsModel::BrailleState state, bool open) {
    using State = DocumentsModel::BrailleState;
    switch (state) {
    case State::Stale: return open ? _("Open now, braille out of date") : _("Braille out of date");
    case State::NotConverted: return open ? _("Open now, not converted") : _("Not converted");
    case State::Current: break;
    }
    return open ? _("Open now") : wxString();
}

}  // namespace

DocumentListView::DocumentListView(DocumentsModel& documents, EditorsPanel& editors, Callbacks callbacks)
    : documents_(documents), editors_(editors), callbacks_(std::move(callbacks)) {}

// Defined here, where NativeList is a complete type; the header merely declares it, and the
// unique_ptr needs the full type to delete the list.
DocumentListView::~DocumentListView() = default;

void DocumentListView::set_busy(bool busy) { list_->window()->Enable(!busy); }

wxSizer* DocumentListView::build(wxWindow* parent) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(parent, wxID_ANY, _("D&ocuments"));
    box->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    // The second column says which document is open and whether its
    // braille is current: a screen reader reads it with the row.
    list_ = std::make_unique<platform::NativeList>(
        parent, std::vector<platform::NativeList::Column>{{_("Document Name"), 200}, {_("State"), 160}});
    list_->window()->SetMinSize(wxSize(380, -1));
    box->Add(list_->window(), 1, wxEXPAND | wxALL, 8);
    platform::set_accessible_name(list_->window(), _("Document List"),
                                  _("Press the Applications key to open the menu."));
    // Alt+O moves to the list.
    platform::link_label(label, list_->window());
    // These handlers hold `this`, so the view must exist for as long as the list can send events.
    list_->on_selection_changed = [this] { on_selection_changed(); };
    list_->on_activated = [this] { on_activated(); };
    list_->on_context_menu = [this](const wxPoint& position) { on_context_menu(position); };
    list_->on_key_down = [this](wxKeyEvent& e) { return on_key_down(e); };
    return box;
}

void DocumentListView::refresh(const std::optional<std::string>& preferred_name) {
    const auto names = documents_.names();
    // The rows are made again only when the names changed: with thousands
    // of documents, filling the list is what a start or an open waits for.
    if (names != shown_names_ || list_->count() != static_cast<int>(names.size())) {
        fingerprint_ = callbacks_.fingerprint ? callbacks_.fingerprint() : std::string();
        std::vector<std::vector<std::string>> rows;
        rows.reserve(names.size());
        shown_states_.clear();
        for (const auto& name : names) {
            // The open document's words follow from the editors, below.
            shown_states_.push_back(
                name == documents_.open_name()
                    ? std::string()
                    : state_words(documents_.braille_state(name, fingerprint_), false).utf8_string());
            rows.push_back({name, shown_states_.back()});
        }
        list_->set_rows(rows);
        shown_names_ = names;
    }
    // Also fills the open document's cell, left empty above, and corrects the words when the open
    // document or the settings changed but the names did not.
    show_braille_state();
    // Falls back to the first document when the preferred name is absent or not listed, and gives
    // nothing for an empty list.
    const auto selected = documents_.select_preferred(preferred_name);
    if (!selected) return;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *selected) list_->select_row(static_cast<int>(i));
}

void DocumentListView::show_state_words(std::size_t row, const std::string& words) {
    // The same index means the same document in the list, in shown_states_ and in the model's
    // names. The range checks cover the time when the model has changed and the rows have not been
    // rebuilt yet.
    if (row >= shown_states_.size() || static_cast<int>(row) >= list_->count() || shown_states_[row] == words) return;
    list_->set_text(static_cast<int>(row), 1, words);
    shown_states_[row] = words;
}

void DocumentListView::show_braille_state() {
    fingerprint_ = callbacks_.fingerprint ? callbacks_.fingerprint() : std::string();
    const auto names = documents_.names();
    const auto& open_name = documents_.open_name();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Left to show_open_state below, since the stored summary may be behind what the editors
        // hold.
        if (names[i] == open_name) continue;
        show_state_words(i, state_words(documents_.braille_state(names[i], fingerprint_), false).utf8_string());
    }
    // Without the reset, show_open_state would return early when the new state equals the last
    // one. If one Stale document is opened after another, the new row would then miss its "Open
    // now" words.
    open_state_.reset();
    show_open_state(documents_.open_braille_state(fingerprint_, editor_texts()));
}

DocumentsModel::EditorTexts DocumentListView::editor_texts() const {
    // The source text is passed as a function, so that open_braille_state fetches it just when the
    // emptiness flags and the stamp's settings have not already decided.
    return {[this] { return editors_.source_text(); }, editors_.source_editor()->IsEmpty(),
            editors_.braille_editor()->IsEmpty()};
}

// Brings the state to the row, to the braille editor's accessible description and to the
// state_shown callback. The early return spares this work while typing leaves the state as it was.
void DocumentListView::show_open_state(DocumentsModel::BrailleState state) {
    if (open_state_ == state) return;
    open_state_ = state;
    const auto& open_name = documents_.open_name();
    const auto names = documents_.names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == open_name) show_state_words(i, state_words(state, true).utf8_string());
    // Stays empty for Current braille and when no document is open, as there is nothing to convert
    // then.
    wxString description;
    if (open_name && state == DocumentsModel::BrailleState::Stale)
        description =
            _("The braille is out of date: it was not made from the text as it is now. Press Ctrl+Enter "
              "in the source text to convert.");
    else if (open_name && state == DocumentsModel::BrailleState::NotConverted)
        description = _("The text has not been converted yet. Press Ctrl+Enter in the source text to convert.");
    platform::set_accessible_name(editors_.braille_editor(), _("Braille Result"), description);
    if (callbacks_.state_shown) callbacks_.state_shown(open_name, state);
}

void DocumentListView::on_source_edited() {
    if (!documents_.open_name()) return;
    // Uses the cached fingerprint instead of asking for a new one, so a change of the settings has
    // to go through show_braille_state.
    show_open_state(documents_.open_braille_state(fingerprint_, editor_texts()));
}

// The row is checked against the model's size, since the list may still show rows of documents
// that the model has dropped.
std::optional<std::string> DocumentListView::selected_name() const {
    const int row = list_->selected_row();
    if (row >= 0 && row < static_cast<int>(documents_.size())) return documents_.names()[static_cast<std::size_t>(row)];
    return documents_.contains(documents_.selected_name()) ? documents_.selected_name() : std::nullopt;
}

void DocumentListView::clear_selection() {
    list_->clear_selection();
    documents_.set_selected_name(std::nullopt);
}

// Keeps the model's selection in step with the list's; no row, or one beyond the model's
// documents, clears it.
void DocumentListView::on_selection_changed() {
    const int row = list_->selected_row();
    if (row >= 0 && row < static_cast<int>(documents_.size()))
        documents_.set_selected_name(documents_.names()[static_cast<std::size_t>(row)]);
    else
        documents_.set_selected_name(std::nullopt);
}

// Returns true when a command was passed to run_command, and false when the key has none here.
bool DocumentListView::on_key_down(wxKeyEvent& event) {
    // GTK's list binds some Ctrl+letters of its own (Ctrl+F searches its
    // rows, Ctrl+N moves down) before the menu bar sees them: the menu bar's
    // commands come first here. Those of the clipboard and undo act on text,
    // which the list has none of.
    const int key = event.GetKeyCode();
    // Takes Ctrl alone, so Ctrl+Shift+F is not matched. For Ctrl+F the key code is 'F' and the
    // lookup asks for "Ctrl+F".
    if (event.GetModifiers() == wxMOD_CONTROL && key >= 'A' && key <= 'Z') {
        const commands::Command* command = commands::for_accelerator("Ctrl+" + std::string(1, static_cast<char>(key)));
        static const std::set<std::string> text_only = {"edit.undo", "edit.redo",  "edit.cut",
                                                        "edit.copy", "edit.paste", "edit.select_all"};
        if (command && command->runs() && !text_only.count(command->id)) {
            callbacks_.run_command(*command);
            return true;
        }
    }
    // Also reached by Ctrl+letters that were not run above, such as those of the text commands.
    const commands::Command* command = commands::for_shortcut(commands::document_commands(), event.GetKeyCode());
    if (!command) return false;
    callbacks_.run_command(*command);
    return true;
}

void DocumentListView::on_context_menu(const wxPoint& screen_position) {
    // A mouse click brings a screen position; the keyboard brings none.
    const bool from_keyboard = screen_position == wxDefaultPosition;
    wxWindow* list = list_->window();
    const wxPoint point = from_keyboard ? wxPoint(0, 0) : list->ScreenToClient(screen_position);
    const int hit = from_keyboard ? -1 : list_->hit_test(point);
    const int count = static_cast<int>(documents_.size());
    int target = -1;
    if (hit >= 0 && hit < count) {
        // The row under the pointer is selected in the list and in the model before the menu
        // opens, so that the menu's commands act on it.
        list_->select_row(hit);
        documents_.set_selected_name(documents_.names()[static_cast<std::size_t>(hit)]);
        target = hit;
    } else if (from_keyboard && list_->selected_row() >= 0) {
        target = list_->selected_row();
    } else {
        // A click beside the rows, or the keyboard with no row selected, leaves the menu without a
        // document to act on.
        clear_selection();
    }
    wxPoint anchor = point;
    if (target >= 0) {
        const wxRect row = list_->row_rect(target);
        // GetBottom is the last pixel line inside the row, so 1 more puts the menu just below it:
        // a row at top 40 with height 20 has its bottom at 59 and the anchor at 60.
        anchor = wxPoint(row.GetLeft(), row.GetBottom() + 1);
    }
    callbacks_.command_menu(list, anchor);
}

}  // namespace kelvaro
