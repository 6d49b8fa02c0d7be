#include "app/documents_panel.h"

#include <algorithm>
#include <set>
#include <tuple>

#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "app/editors_panel.h"
#include "app/file_kinds.h"
#include "app/input_shortcuts.h"
#include "app/message_box.h"
#include "app/recent_folders.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "dialogs/file_issues_dialog.h"
#include "dialogs/invalid_workspace_files_dialog.h"
#include "dialogs/name_dialog.h"
#include "platform/accessible_name.h"
#include "platform/native_list.h"
#include "received/received.h"
#include "translation/braille_stamp.h"
#include "translation/conversion.h"

namespace kelvaro {

namespace dw = document_workspace;

namespace {

std::string translated(const char* english) { return wxGetTranslation(english).utf8_string(); }

wxString import_wildcard(ImportSource source) {
    if (source == ImportSource::Packages)
        return wxGetTranslation(document_export::row_of(document_export::Format::Kvz).wildcard);
    return wxString::FromUTF8(received::dialog_wildcard(translated));
}

wxString export_wildcard(document_export::Format format) {
    return wxGetTranslation(document_export::row_of(format).wildcard);
}

std::filesystem::path from_wx(const wxString& s) { return file_io::path_from_utf8(s.utf8_string()); }

}  // namespace

DocumentsPanel::DocumentsPanel(wxWindow* window, EditorsPanel& editors, const std::filesystem::path& workspace_dir,
                               Callbacks callbacks)
    : window_(window), editors_(editors), callbacks_(std::move(callbacks)), documents_(workspace_dir) {}

DocumentsPanel::~DocumentsPanel() = default;

void DocumentsPanel::register_commands(commands::Handlers& handlers) {
    handlers.add("document.open", [this] { on_open_document(); });
    handlers.add("document.add", [this] { on_add_document(); });
    handlers.add("document.rename", [this] { on_rename_document(); });
    handlers.add("document.delete", [this] { on_delete_document(); });
    handlers.add("document.delete_all", [this] { on_delete_all_documents(); });
    handlers.add_with_argument("document.import", [this](const commands::Argument& source) {
        on_import_document(std::get<ImportSource>(source));
    });
    handlers.add_with_argument("document.export", [this](const commands::Argument& format) {
        on_export_document(std::get<document_export::Format>(format));
    });
    handlers.add_with_argument("document.export_all", [this](const commands::Argument& format) {
        on_export_all_documents(std::get<document_export::Format>(format));
    });
    handlers.add("file.save_and_export_braille", [this] {
        wxWindow* focus = wxWindow::FindFocus();
        save_and_export_braille();
        // Back where the user was, as after any dialog.
        if (focus) focus->SetFocus();
    });
}

void DocumentsPanel::set_busy(bool busy) { list_->window()->Enable(!busy); }

wxSizer* DocumentsPanel::build(wxWindow* parent) {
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
    list_->on_selection_changed = [this] { on_document_selection_changed(); };
    list_->on_activated = [this] { on_document_activated(); };
    list_->on_context_menu = [this](const wxPoint& position) { on_document_context_menu(position); };
    list_->on_key_down = [this](wxKeyEvent& e) { return on_document_list_key_down(e); };
    return box;
}

namespace {

wxString state_words(DocumentsModel::BrailleState state, bool open);

}  // namespace

void DocumentsPanel::refresh_document_list(const std::optional<std::string>& preferred_name) {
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
    show_braille_state();
    const auto selected = documents_.select_preferred(preferred_name);
    if (!selected) return;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *selected) list_->select_row(static_cast<int>(i));
}

void DocumentsPanel::show_state_words(std::size_t row, const std::string& words) {
    if (row >= shown_states_.size() || static_cast<int>(row) >= list_->count() || shown_states_[row] == words) return;
    list_->set_text(static_cast<int>(row), 1, words);
    shown_states_[row] = words;
}

namespace {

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

void DocumentsPanel::show_braille_state() {
    fingerprint_ = callbacks_.fingerprint ? callbacks_.fingerprint() : std::string();
    const auto names = documents_.names();
    const auto& open_name = documents_.open_name();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == open_name) continue;
        show_state_words(i, state_words(documents_.braille_state(names[i], fingerprint_), false).utf8_string());
    }
    open_state_.reset();
    show_open_state(documents_.open_braille_state(fingerprint_, editors_.source_editor()->IsEmpty()));
}

void DocumentsPanel::show_open_state(DocumentsModel::BrailleState state) {
    if (open_state_ == state) return;
    open_state_ = state;
    const auto& open_name = documents_.open_name();
    const auto names = documents_.names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == open_name) show_state_words(i, state_words(state, true).utf8_string());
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

void DocumentsPanel::on_source_edited() {
    documents_.note_open_text_changed();
    if (!documents_.open_name()) return;
    show_open_state(documents_.open_braille_state(fingerprint_, editors_.source_editor()->IsEmpty()));
}

void DocumentsPanel::on_converted(const std::string& name, const std::string& stamp) {
    if (documents_.open_name() != name) return;
    // The text may have changed while the job ran (a screen reader can type
    // into the disabled editor): then the result is not current.
    const bool same_text = braille_stamp::text_matches(stamp, editors_.source_text());
    documents_.note_open_converted(same_text ? stamp : std::string());
    show_braille_state();
}

void DocumentsPanel::on_restored(const std::optional<std::string>& stamp) {
    const bool made_from_this = stamp && braille_stamp::text_matches(*stamp, editors_.source_text());
    documents_.note_open_restored(made_from_this ? stamp : std::nullopt);
    show_braille_state();
}

std::optional<std::string> DocumentsPanel::get_selected_document_name() const {
    const int row = list_->selected_row();
    if (row >= 0 && row < static_cast<int>(documents_.size())) return documents_.names()[static_cast<std::size_t>(row)];
    return documents_.contains(documents_.selected_name()) ? documents_.selected_name() : std::nullopt;
}

std::optional<dw::Document> DocumentsPanel::read_document(const std::string& name, const wxString& failure) {
    try {
        return documents_.document(name);
    } catch (const std::exception& e) {
        message_box::file_error(window_, failure, text_format::error_text(e));
        return std::nullopt;
    }
}

void DocumentsPanel::clear_document_selection() {
    list_->clear_selection();
    documents_.set_selected_name(std::nullopt);
}

void DocumentsPanel::open_document_by_name(const std::optional<std::string>& name) {
    if (!documents_.contains(name)) {
        documents_.open(std::nullopt);
        editors_.clear();
        show_braille_state();
        return;
    }
    // Read before anything changes: a package that cannot be read leaves the
    // open document open, and is never saved over with empty text.
    std::optional<dw::Document> content = read_document(*name, _("Failed to open document: {error}"));
    if (!content) {
        if (!documents_.open_document()) {
            documents_.open(std::nullopt);
            editors_.clear();
        }
        refresh_document_list(documents_.open_name());
        return;
    }
    // The editors first: loading them is a change of the text, which the
    // document opened after it must not hear.
    editors_.load(content->text, content->braille.value_or(""));
    documents_.open(std::move(*content));
    refresh_document_list(name);
}

bool DocumentsPanel::save_open_document_with_feedback() {
    const auto outcome = documents_.save_open(editors_.source_text(), editors_.braille_text(), callbacks_.convert);
    if (outcome.editor_braille) editors_.show_braille(*outcome.editor_braille);
    show_braille_state();
    if (outcome.file_error) {
        message_box::file_error(window_, _("Failed to save document: {error}"), text_format::utf8(*outcome.file_error));
        return false;
    }
    // A save point: the package holds the editors now.
    if (outcome.saved && documents_.open_name()) callbacks_.saved(*documents_.open_name());
    last_save_cancelled_ = outcome.conversion_cancelled;
    if (outcome.conversion_cancelled)
        message_box::show(window_,
                          _("The conversion was cancelled. The text was saved; its braille will be made at the next "
                            "save."),
                          _("Info"), wxICON_INFORMATION);
    if (outcome.conversion_failure)
        message_box::file_error(
            window_,
            _("Automatic conversion failed while saving. The document was saved with empty braille output.\n\n{error}"),
            text_format::failure_text(outcome.conversion_failure));
    return true;
}

std::optional<std::string> DocumentsPanel::prompt_for_document_name(const wxString& title,
                                                                    const std::string& initial_name,
                                                                    const std::optional<std::string>& exclude_name) {
    std::string prefill = initial_name;
    while (true) {
        std::string name;
        {
            DocumentNameDialog dialog(window_, title, text_format::utf8(prefill));
            if (dialog.ShowModal() != wxID_OK) return std::nullopt;
            name = dw::normalize_document_name(dialog.get_document_name());
        }
        if (!documents_.name_exists(name, exclude_name)) return name;
        message_box::show(
            window_, text_format::fill(_("Document \"{name}\" already exists."), {{"name", text_format::utf8(name)}}),
            _("Error"), wxICON_ERROR);
        prefill = name;
    }
}

bool DocumentsPanel::create_document(const std::string& name, const std::string& text,
                                     const std::optional<std::string>& braille, bool focus_input) {
    try {
        documents_.create(dw::Document{name, text, braille});
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to save document: {error}"), text_format::error_text(e));
        return false;
    }
    refresh_document_list(name);
    open_document_by_name(name);
    if (focus_input) editors_.source_editor()->SetFocus();
    return true;
}

bool DocumentsPanel::create_default_document() {
    const dw::Document d = dw::create_default_document();
    return create_document(d.name, d.text, d.braille, true);
}

void DocumentsPanel::ensure_open_document_exists() {
    if (documents_.empty()) {
        create_default_document();
        return;
    }
    // The first document that can be read.
    for (const std::string& name : documents_.names()) {
        open_document_by_name(name);
        if (documents_.open_document()) return;
    }
}

void DocumentsPanel::load_workspace_documents_at_startup() {
    std::vector<DocumentsModel::InvalidPackage> invalid;
    try {
        invalid = documents_.load();
    } catch (const std::exception& e) {
        // Conversion still works; documents cannot be kept until the folder
        // can be created, and one message says so.
        workspace_available_ = false;
        message_box::file_error(window_, _("Failed to open the workspace folder: {error}"), text_format::error_text(e));
    }
    refresh_document_list();
    if (workspace_available_) ensure_open_document_exists();
    // Once the window is up, with it behind the question.
    if (!invalid.empty()) window_->CallAfter([this, invalid] { review_invalid_workspace_files(invalid); });
}

void DocumentsPanel::review_invalid_workspace_files(const std::vector<DocumentsModel::InvalidPackage>& files) {
    if (files.empty()) return;
    bool remove = false;
    {
        InvalidWorkspaceFilesDialog dialog(window_, files);
        dialog.ShowModal();
        remove = dialog.should_delete_invalid_files();
    }
    if (!remove) return;
    for (const auto& file : files) {
        // What may load later is never deleted.
        if (!file.removable()) continue;
        const std::filesystem::path& p = file.path;
        std::error_code ec;
        std::filesystem::remove(p, ec);
        if (ec)
            message_box::file_error(window_, _("Failed to delete invalid workspace file: {error}"),
                                    text_format::utf8(ec.message() + ": '" + file_io::path_to_utf8(p) + "'"));
    }
}

void DocumentsPanel::on_document_selection_changed() {
    const int row = list_->selected_row();
    if (row >= 0 && row < static_cast<int>(documents_.size()))
        documents_.set_selected_name(documents_.names()[static_cast<std::size_t>(row)]);
    else
        documents_.set_selected_name(std::nullopt);
}

void DocumentsPanel::on_open_document() {
    const auto name = get_selected_document_name();
    if (!name) return;
    if (!save_open_document_with_feedback()) return;
    open_document_by_name(name);
    editors_.source_editor()->SetFocus();
}

void DocumentsPanel::on_add_document() {
    if (!save_open_document_with_feedback()) return;
    const auto name = prompt_for_document_name(_("Add Document"));
    if (!name) return;
    if (create_document(*name)) list_->focus_selected_row();
}

void DocumentsPanel::on_rename_document() {
    const auto selected = get_selected_document_name();
    if (!selected) return;
    const std::string& old_name = *selected;
    if (!save_open_document_with_feedback()) return;
    if (!documents_.contains(old_name)) return;
    const auto new_name = prompt_for_document_name(_("Rename Document"), old_name, old_name);
    if (!new_name || *new_name == old_name) return;
    try {
        documents_.rename(old_name, *new_name);
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to save document: {error}"), text_format::error_text(e));
        return;
    }
    refresh_document_list(*new_name);
    list_->focus_selected_row();
}

void DocumentsPanel::on_delete_document() {
    const auto selected = get_selected_document_name();
    if (!selected) return;
    const std::string& name = *selected;
    if (!save_open_document_with_feedback()) return;
    wxMessageDialog ask(
        window_,
        text_format::fill(_("Do you want to delete document \"{name}\"?"), {{"name", text_format::utf8(name)}}),
        _("Confirm Delete Document"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    if (ask.ShowModal() != wxID_YES) return;
    const bool was_open = documents_.open_name() == name;
    std::optional<std::string> next;
    try {
        next = documents_.remove(name);
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to delete document: {error}"), text_format::error_text(e));
        return;
    }
    refresh_document_list(next);
    if (documents_.empty()) {
        // The new empty document takes the focus in its text, as at start-up.
        editors_.clear();
        ensure_open_document_exists();
        return;
    }
    if (was_open) open_document_by_name(next);
    list_->focus_selected_row();
}

void DocumentsPanel::on_delete_all_documents() {
    if (documents_.empty()) return;
    if (!save_open_document_with_feedback()) return;
    wxMessageDialog ask(window_, _("Delete All will remove all documents. Do you want to continue?"),
                        _("Confirm Delete All"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    if (ask.ShowModal() != wxID_YES) return;
    const auto outcome = documents_.remove_all();
    if (outcome.error) {
        message_box::file_error(window_, _("Failed to delete document: {error}"), text_format::utf8(*outcome.error));
        refresh_document_list();
        review_invalid_workspace_files(outcome.invalid);
        if (documents_.empty())
            editors_.clear();
        else
            ensure_open_document_exists();
        return;
    }
    refresh_document_list();
    editors_.clear();
    ensure_open_document_exists();
}

bool DocumentsPanel::on_document_list_key_down(wxKeyEvent& event) {
    // GTK's list binds some Ctrl+letters of its own (Ctrl+F searches its
    // rows, Ctrl+N moves down) before the menu bar sees them: the menu bar's
    // commands come first here. Those of the clipboard and undo act on text,
    // which the list has none of.
    const int key = event.GetKeyCode();
    if (event.GetModifiers() == wxMOD_CONTROL && key >= 'A' && key <= 'Z') {
        const commands::Command* command = commands::for_accelerator("Ctrl+" + std::string(1, static_cast<char>(key)));
        static const std::set<std::string> text_only = {"edit.undo", "edit.redo",  "edit.cut",
                                                        "edit.copy", "edit.paste", "edit.select_all"};
        if (command && command->runs() && !text_only.count(command->id)) {
            callbacks_.run_command(*command);
            return true;
        }
    }
    const commands::Command* command = commands::for_shortcut(commands::document_commands(), event.GetKeyCode());
    if (!command) return false;
    callbacks_.run_command(*command);
    return true;
}

void DocumentsPanel::on_document_context_menu(const wxPoint& screen_position) {
    // A mouse click brings a screen position; the keyboard brings none.
    const bool from_keyboard = screen_position == wxDefaultPosition;
    wxWindow* list = list_->window();
    const wxPoint point = from_keyboard ? wxPoint(0, 0) : list->ScreenToClient(screen_position);
    const int hit = from_keyboard ? -1 : list_->hit_test(point);
    const int count = static_cast<int>(documents_.size());
    int target = -1;
    if (hit >= 0 && hit < count) {
        list_->select_row(hit);
        documents_.set_selected_name(documents_.names()[static_cast<std::size_t>(hit)]);
        target = hit;
    } else if (from_keyboard && list_->selected_row() >= 0) {
        target = list_->selected_row();
    } else {
        clear_document_selection();
    }
    wxPoint anchor = point;
    if (target >= 0) {
        const wxRect row = list_->row_rect(target);
        anchor = wxPoint(row.GetLeft(), row.GetBottom() + 1);
    }
    callbacks_.command_menu(list, anchor);
}

void DocumentsPanel::show_file_issues_dialog(const wxString& title, const wxString& message,
                                             const std::vector<dw::BatchIssue>& issues) {
    if (issues.empty()) return;
    FileIssuesDialog dialog(window_, title, message, issue_lines(issues, [](const Message& m) {
                                return text_format::translated(m).utf8_string();
                            }));
    dialog.ShowModal();
}

void DocumentsPanel::on_import_document(ImportSource source) {
    if (!save_open_document_with_feedback()) return;
    std::vector<std::filesystem::path> paths;
    if (choose_import_files_) {
        paths = choose_import_files_(import_wildcard(source));
    } else {
        wxFileDialog dialog(window_, _("Import Document"),
                            text_format::utf8(recent_folders::start_folder(recent_folders::Kind::ImportDocument)),
                            wxEmptyString, import_wildcard(source), wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return;
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        for (const auto& p : chosen) paths.push_back(from_wx(p));
        if (!paths.empty()) recent_folders::remember_file(recent_folders::Kind::ImportDocument, paths.front());
    }
    if (paths.empty()) return;
    auto outcome = documents_.import_files(paths, source);
    import_in_chosen_encodings(outcome.added, outcome.issues);
    if (outcome.added.size() == 1) {
        open_document_by_name(outcome.added.front());
    } else {
        refresh_document_list(documents_.open_name() ? documents_.open_name() : documents_.selected_name());
    }
    show_file_issues_dialog(_("Import Issues"), _("Some files were skipped during import."), outcome.issues);
}

void DocumentsPanel::open_files(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty() || !save_open_document_with_feedback()) return;
    auto outcome = documents_.open_files(paths);
    import_in_chosen_encodings(outcome.documents, outcome.issues);
    if (outcome.documents.size() == 1) {
        open_document_by_name(outcome.documents.front());
    } else {
        refresh_document_list(documents_.open_name() ? documents_.open_name() : documents_.selected_name());
    }
    show_file_issues_dialog(_("Import Issues"), _("Some files were skipped during import."), outcome.issues);
}

void DocumentsPanel::import_in_chosen_encodings(std::vector<std::string>& added, std::vector<dw::BatchIssue>& issues) {
    std::vector<dw::BatchIssue> left;
    for (auto& issue : issues) {
        const auto chosen = issue.encodings.empty() ? std::nullopt : ask_encoding(issue);
        if (!chosen) {
            left.push_back(std::move(issue));
            continue;
        }
        auto again = documents_.import_files({issue.path}, ImportSource::ReceivedFiles, {{issue.path, *chosen}});
        added.insert(added.end(), again.added.begin(), again.added.end());
        left.insert(left.end(), again.issues.begin(), again.issues.end());
    }
    issues = std::move(left);
}

std::optional<std::string> DocumentsPanel::ask_encoding(const dw::BatchIssue& unsure) {
    wxArrayString choices;
    for (const auto& c : unsure.encodings)
        choices.Add(wxString::FromUTF8(c.encoding) + wxS(": ") + wxString::FromUTF8(c.preview));
    wxSingleChoiceDialog dialog(
        window_,
        wxString::Format(_("Kelvaro cannot tell which encoding \"%s\" is in. Choose the one in which its "
                           "first words read correctly."),
                         text_format::utf8(file_io::path_to_utf8(unsure.path.filename()))),
        _("Choose the Encoding"), choices);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return unsure.encodings.at(static_cast<std::size_t>(dialog.GetSelection())).encoding;
}

DocumentsPanel::StaleAnswer DocumentsPanel::ask_about_stale(const wxString& message) {
    wxMessageDialog ask(window_, message, _("Braille Out of Date"),
                        wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
    ask.SetYesNoCancelLabels(_("Convert first"), _("Export as it is"), _("Cancel"));
    switch (ask.ShowModal()) {
    case wxID_YES: return StaleAnswer::ConvertFirst;
    case wxID_NO: return StaleAnswer::AsItIs;
    default: return StaleAnswer::Cancel;
    }
}

bool DocumentsPanel::convert_stored(const std::string& name) {
    const auto document = read_document(name, _("Failed to export document: {error}"));
    if (!document) return false;
    DocumentsModel::Converted converted;
    try {
        converted = callbacks_.convert(document->text);
    } catch (const conversion::Cancelled&) {
        // Nothing is written: the user stopped it.
        callbacks_.status(_("Conversion cancelled."));
        return false;
    } catch (...) {
        message_box::file_error(window_, _("Failed to export document: {error}"),
                                text_format::failure_text(std::current_exception()));
        return false;
    }
    if (documents_.open_name() == name) editors_.show_braille(converted.braille);
    try {
        documents_.store_conversion(name, converted);
    } catch (const std::exception& e) {
        // The export goes on with the new braille; the package keeps the old.
        message_box::file_error(window_, _("Failed to save document: {error}"), text_format::error_text(e));
    }
    show_braille_state();
    return true;
}

bool DocumentsPanel::ready_for_export(const std::string& name) {
    const DocumentsModel::Summary* document = documents_.summary(name);
    if (!document) return false;
    switch (documents_.braille_state(name, callbacks_.fingerprint())) {
    case DocumentsModel::BrailleState::Current: return true;
    case DocumentsModel::BrailleState::NotConverted: return convert_stored(name);
    case DocumentsModel::BrailleState::Stale: break;
    }
    // Empty braille for a text is never written, not even as it is.
    if (document->braille_empty) return convert_stored(name);
    switch (ask_about_stale(text_format::fill(_("The braille of \"{name}\" was not made from its text as it is now, "
                                                "or with the conversion settings now. Convert it before exporting?"),
                                              {{"name", text_format::utf8(name)}}))) {
    case StaleAnswer::ConvertFirst: return convert_stored(name);
    case StaleAnswer::AsItIs: return true;
    case StaleAnswer::Cancel: break;
    }
    return false;
}

void DocumentsPanel::on_export_document(document_export::Format format) {
    const auto selected = get_selected_document_name();
    if (!selected) return;
    const std::string& name = *selected;
    if (!save_open_document_with_feedback()) return;
    // The user has just cancelled this document's conversion: not a second time.
    if (last_save_cancelled_ && documents_.open_name() == name) return;
    if (!ready_for_export(name)) return;
    if (const auto document = read_document(name, _("Failed to export document: {error}")))
        export_document_with_dialog(*document, format);
}

void DocumentsPanel::export_document_with_dialog(const dw::Document& document, document_export::Format format) {
    const std::string extension = document_export::extension_for(format);
    std::filesystem::path path;
    {
        wxFileDialog dialog(window_, _("Export Document"),
                            text_format::utf8(recent_folders::start_folder(recent_folders::Kind::ExportDocument)),
                            text_format::utf8(document.name + extension), export_wildcard(format),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return;
        path = with_export_extension(from_wx(dialog.GetPath()), format);
        recent_folders::remember_file(recent_folders::Kind::ExportDocument, path);
    }
    try {
        document_export::write(document, path, format, callbacks_.pages());
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to export document: {error}"), text_format::error_text(e));
        return;
    }
    callbacks_.exported(text_format::fill(_("Exported to {file}."),
                                          {{"file", text_format::utf8(file_io::path_to_utf8(path.filename()))}}));
}

void DocumentsPanel::on_export_all_documents(document_export::Format format) {
    if (documents_.empty()) return;
    if (!save_open_document_with_feedback()) return;
    // Never-converted documents are converted in any case; stale braille is
    // the user's choice, asked once for all.
    const std::string fingerprint = callbacks_.fingerprint();
    std::vector<std::string> to_convert =
        documents_.names_in_state(DocumentsModel::BrailleState::NotConverted, fingerprint);
    std::vector<std::string> stale;
    for (const std::string& name : documents_.names_in_state(DocumentsModel::BrailleState::Stale, fingerprint)) {
        if (documents_.summary(name)->braille_empty)
            to_convert.push_back(name);
        else
            stale.push_back(name);
    }
    if (!stale.empty()) {
        const wxString message =
            stale.size() == 1
                ? text_format::fill(_("The braille of \"{name}\" was not made from its text as it is now, or with the "
                                      "conversion settings now. Convert it before exporting?"),
                                    {{"name", text_format::utf8(stale.front())}})
                : text_format::fill(_("The braille of {count} documents was not made from their texts as they are now, "
                                      "or with the conversion settings now. Convert them before exporting?"),
                                    {{"count", wxString::Format("%zu", stale.size())}});
        switch (ask_about_stale(message)) {
        case StaleAnswer::ConvertFirst: to_convert.insert(to_convert.end(), stale.begin(), stale.end()); break;
        case StaleAnswer::AsItIs: break;
        case StaleAnswer::Cancel: return;
        }
    }
    std::filesystem::path folder;
    {
        wxDirDialog dialog(window_, _("Export All Documents"),
                           text_format::utf8(recent_folders::start_folder(recent_folders::Kind::ExportAllDocuments)));
        if (dialog.ShowModal() != wxID_OK) return;
        folder = from_wx(dialog.GetPath());
        recent_folders::remember_folder(recent_folders::Kind::ExportAllDocuments, folder);
    }
    if (!documents_.export_conflicts(folder, format).empty()) {
        wxMessageDialog ask(window_,
                            _("The destination folder already contains one or more files that would be overwritten. "
                              "Do you want to overwrite all of them?"),
                            _("Confirm Overwrite"), wxYES_NO | wxYES_DEFAULT | wxICON_WARNING);
        if (ask.ShowModal() != wxID_YES) return;
    }
    std::vector<dw::Document> prepared;
    std::vector<dw::BatchIssue> issues;
    try {
        std::tie(prepared, issues) = documents_.prepare_all_for_export(
            format, to_convert, callbacks_.convert,
            [this](const std::string& name, std::size_t number, std::size_t count) {
                callbacks_.status(text_format::fill(_("Converting \"{name}\" ({number} of {count})..."),
                                                    {{"name", text_format::utf8(name)},
                                                     {"number", wxString::Format("%zu", number)},
                                                     {"count", wxString::Format("%zu", count)}}));
            });
    } catch (const conversion::Cancelled&) {
        show_braille_state();
        callbacks_.status(_("Conversion cancelled."));
        return;
    }
    // The open document's braille may be new.
    if (const dw::Document* open = documents_.open_document();
        open && std::find(to_convert.begin(), to_convert.end(), open->name) != to_convert.end())
        editors_.show_braille(open->braille.value_or(""));
    show_braille_state();
    try {
        document_export::write_all(folder, prepared, format, callbacks_.pages());
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to export document: {error}"), text_format::error_text(e));
        return;
    }
    callbacks_.exported(text_format::fill(
        prepared.size() == 1 ? _("Exported 1 document to {folder}.") : _("Exported {count} documents to {folder}."),
        {{"count", wxString::Format("%zu", prepared.size())},
         {"folder", text_format::utf8(file_io::path_to_utf8(folder.has_filename() ? folder.filename() : folder))}}));
    show_file_issues_dialog(_("Export All Issues"),
                            _("Some documents were not exported because their conversion failed."), issues);
}

void DocumentsPanel::on_output_text_key_down(wxKeyEvent& event) {
    if (!input_shortcuts::is_brl_export_shortcut(event.GetKeyCode(), event.ControlDown())) {
        event.Skip();
        return;
    }
    save_and_export_braille();
    editors_.braille_editor()->SetFocus();
}

void DocumentsPanel::save_and_export_braille() {
    const dw::Document* open = documents_.open_document();
    if (callbacks_.converting() && open) {
        // Saving or exporting may convert while the worker uses liblouis:
        // refuse rather than run two translations.
        message_box::show(window_, _("A conversion is running. Please try again when it has finished."), _("Info"),
                          wxICON_INFORMATION);
    } else if (save_open_document_with_feedback()) {
        // Its conversion was just cancelled: there is no braille to export.
        const auto name = last_save_cancelled_ ? std::nullopt : documents_.open_name();
        if (name && ready_for_export(*name)) {
            if (const auto saved = read_document(*name, _("Failed to export document: {error}")))
                export_document_with_dialog(*saved, document_export::Format::Brl);
        }
    }
}

}  // namespace kelvaro
