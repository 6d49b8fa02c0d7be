#include "app/documents_panel.h"

#include <tuple>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "app/editors_panel.h"
#include "app/gui.h"
#include "app/input_shortcuts.h"
#include "app/message_box.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "dialogs/file_issues_dialog.h"
#include "dialogs/invalid_workspace_files_dialog.h"
#include "dialogs/name_dialog.h"
#include "platform/accessible_name.h"
#include "platform/native_list.h"
#include "translation/conversion.h"

namespace kelvaro {

namespace dw = document_workspace;

namespace {

// Import reads "kvz" or "txt".
wxString import_wildcard(const std::string& format_key) {
    return wxGetTranslation(format_key == "kvz" ? KVZ_WILDCARD : TXT_WILDCARD);
}

wxString export_wildcard(document_export::Format format) {
    switch (format) {
    case document_export::Format::Kvz: return wxGetTranslation(KVZ_WILDCARD);
    case document_export::Format::Brf: return wxGetTranslation(BRF_WILDCARD);
    case document_export::Format::Pef: return wxGetTranslation(PEF_WILDCARD);
    case document_export::Format::ProofCopy: return wxGetTranslation(HTML_WILDCARD);
    case document_export::Format::Brl: break;
    }
    return wxGetTranslation(BRL_WILDCARD);
}

std::filesystem::path from_wx(const wxString& s) { return file_io::path_from_utf8(s.utf8_string()); }

}  // namespace

DocumentsPanel::DocumentsPanel(wxWindow* window, EditorsPanel& editors, const std::filesystem::path& workspace_dir,
                               Callbacks callbacks)
    : window_(window), editors_(editors), callbacks_(std::move(callbacks)), documents_(workspace_dir) {}

DocumentsPanel::~DocumentsPanel() = default;

wxSizer* DocumentsPanel::build(wxWindow* parent) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(parent, wxID_ANY, _("D&ocuments"));
    box->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    list_ = std::make_unique<platform::NativeList>(
        parent, std::vector<platform::NativeList::Column>{{_("Document Name"), 220}});
    list_->window()->SetMinSize(wxSize(240, -1));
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

void DocumentsPanel::refresh_document_list(const std::optional<std::string>& preferred_name) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& name : documents_.names()) rows.push_back({name});
    list_->set_rows(rows);
    const auto selected = documents_.select_preferred(preferred_name);
    if (!selected) return;
    const auto names = documents_.names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *selected) list_->select_row(static_cast<int>(i));
}

std::optional<std::string> DocumentsPanel::get_selected_document_name() const {
    const int row = list_->selected_row();
    const auto& documents = documents_.documents();
    if (row >= 0 && row < static_cast<int>(documents.size())) return documents[static_cast<std::size_t>(row)].name;
    return documents_.selected_name();
}

const dw::Document* DocumentsPanel::get_selected_document() const {
    return documents_.find(get_selected_document_name());
}

void DocumentsPanel::clear_document_selection() {
    list_->clear_selection();
    documents_.set_selected_name(std::nullopt);
}

void DocumentsPanel::open_document_by_name(const std::optional<std::string>& name) {
    const dw::Document* document = documents_.open(name);
    if (!document) {
        editors_.clear();
        return;
    }
    const dw::Document copy = *document;
    editors_.load(copy.text, copy.braille.value_or(""));
    refresh_document_list(copy.name);
}

bool DocumentsPanel::save_open_document_with_feedback() {
    const auto outcome = documents_.save_open(editors_.source_editor()->GetValue().utf8_string(),
                                              editors_.braille_editor()->GetValue().utf8_string(), callbacks_.convert);
    if (outcome.editor_braille) editors_.braille_editor()->SetValue(text_format::utf8(*outcome.editor_braille));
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
        message_box::file_error(window_, _("Failed to save document: {error}"), text_format::utf8(e.what()));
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
    if (!documents_.empty())
        open_document_by_name(documents_.documents().front().name);
    else
        create_default_document();
}

void DocumentsPanel::load_workspace_documents_at_startup() {
    std::vector<std::filesystem::path> invalid;
    try {
        invalid = documents_.load();
    } catch (const std::exception& e) {
        // Conversion still works; documents cannot be kept until the folder
        // can be created, and one message says so.
        workspace_available_ = false;
        message_box::file_error(window_, _("Failed to open the workspace folder: {error}"),
                                text_format::utf8(e.what()));
    }
    refresh_document_list();
    review_invalid_workspace_files(invalid);
    if (workspace_available_) ensure_open_document_exists();
}

void DocumentsPanel::review_invalid_workspace_files(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty()) return;
    bool remove = false;
    {
        InvalidWorkspaceFilesDialog dialog(window_, paths);
        dialog.ShowModal();
        remove = dialog.should_delete_invalid_files();
    }
    if (!remove) return;
    for (const auto& p : paths) {
        std::error_code ec;
        std::filesystem::remove(p, ec);
        if (ec)
            message_box::file_error(window_, _("Failed to delete invalid workspace file: {error}"),
                                    text_format::utf8(ec.message() + ": '" + file_io::path_to_utf8(p) + "'"));
    }
}

void DocumentsPanel::on_document_selection_changed() {
    const int row = list_->selected_row();
    const auto& documents = documents_.documents();
    if (row >= 0 && row < static_cast<int>(documents.size()))
        documents_.set_selected_name(documents[static_cast<std::size_t>(row)].name);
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
    create_document(*name);
}

void DocumentsPanel::on_rename_document() {
    const dw::Document* selected = get_selected_document();
    if (!selected) return;
    const std::string old_name = selected->name;
    if (!save_open_document_with_feedback()) return;
    if (!documents_.find(old_name)) return;
    const auto new_name = prompt_for_document_name(_("Rename Document"), old_name, old_name);
    if (!new_name || *new_name == old_name) return;
    try {
        documents_.rename(old_name, *new_name);
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to save document: {error}"), text_format::utf8(e.what()));
        return;
    }
    refresh_document_list(*new_name);
}

void DocumentsPanel::on_delete_document() {
    const dw::Document* selected = get_selected_document();
    if (!selected) return;
    const std::string name = selected->name;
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
        message_box::file_error(window_, _("Failed to delete document: {error}"), text_format::utf8(e.what()));
        return;
    }
    refresh_document_list(next);
    if (documents_.empty()) {
        editors_.clear();
        ensure_open_document_exists();
    } else if (was_open) {
        open_document_by_name(next);
    }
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
            open_document_by_name(documents_.documents().front().name);
        return;
    }
    refresh_document_list();
    editors_.clear();
    ensure_open_document_exists();
}

bool DocumentsPanel::on_document_list_key_down(wxKeyEvent& event) {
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
    const int count = static_cast<int>(documents_.documents().size());
    int target = -1;
    if (hit >= 0 && hit < count) {
        list_->select_row(hit);
        documents_.set_selected_name(documents_.documents()[static_cast<std::size_t>(hit)].name);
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
    FileIssuesDialog dialog(window_, title, message, DocumentsModel::issue_lines(issues));
    dialog.ShowModal();
}

void DocumentsPanel::on_import_document(const std::string& format_key) {
    if (!save_open_document_with_feedback()) return;
    std::vector<std::filesystem::path> paths;
    if (choose_import_files_) {
        paths = choose_import_files_(import_wildcard(format_key));
    } else {
        wxFileDialog dialog(window_, _("Import Document"), wxEmptyString, wxEmptyString, import_wildcard(format_key),
                            wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return;
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        for (const auto& p : chosen) paths.push_back(from_wx(p));
    }
    if (paths.empty()) return;
    const auto outcome = documents_.import_files(paths, format_key);
    if (outcome.added.size() == 1) {
        open_document_by_name(outcome.added.front());
    } else {
        refresh_document_list(documents_.open_name() ? documents_.open_name() : documents_.selected_name());
    }
    show_file_issues_dialog(_("Import Issues"), _("Some files were skipped during import."), outcome.issues);
}

void DocumentsPanel::open_files(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty() || !save_open_document_with_feedback()) return;
    const auto outcome = documents_.open_files(paths);
    if (outcome.documents.size() == 1) {
        open_document_by_name(outcome.documents.front());
    } else {
        refresh_document_list(documents_.open_name() ? documents_.open_name() : documents_.selected_name());
    }
    show_file_issues_dialog(_("Import Issues"), _("Some files were skipped during import."), outcome.issues);
}

void DocumentsPanel::on_export_document(const std::string& format_key) {
    const dw::Document* selected = get_selected_document();
    if (!selected) return;
    const dw::Document before = *selected;
    if (!save_open_document_with_feedback()) return;
    // The user has just cancelled this document's conversion: not a second time.
    if (last_save_cancelled_ && documents_.open_name() == before.name) return;
    const dw::Document* after = documents_.find(before.name);
    export_document_with_dialog(after ? *after : before, document_export::format_of(format_key));
}

void DocumentsPanel::export_document_with_dialog(const dw::Document& document, document_export::Format format) {
    // A pending document is converted before the dialog, for this export only.
    const auto [record, failure] = DocumentsModel::prepare_for_export(document, callbacks_.convert);
    if (DocumentsModel::is_cancellation(failure)) {
        // Nothing is written: empty braille for a text would be a wrong file.
        callbacks_.status(_("Conversion cancelled."));
        return;
    }
    const std::string extension = document_export::extension_for(format);
    std::filesystem::path path;
    {
        wxFileDialog dialog(window_, _("Export Document"), wxEmptyString, text_format::utf8(document.name + extension),
                            export_wildcard(format), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return;
        path = DocumentsModel::with_export_extension(from_wx(dialog.GetPath()), format);
    }
    try {
        document_export::write(record, path, format, callbacks_.pages());
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to export document: {error}"), text_format::utf8(e.what()));
        return;
    }
    if (failure)
        message_box::file_error(
            window_,
            _("Automatic conversion failed while exporting. The document was exported with empty braille "
              "output.\n\n{error}"),
            text_format::failure_text(failure));
}

void DocumentsPanel::on_export_all_documents(const std::string& format_key) {
    const document_export::Format format = document_export::format_of(format_key);
    if (documents_.empty()) return;
    if (!save_open_document_with_feedback()) return;
    std::filesystem::path folder;
    {
        wxDirDialog dialog(window_, _("Export All Documents"));
        if (dialog.ShowModal() != wxID_OK) return;
        folder = from_wx(dialog.GetPath());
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
        std::tie(prepared, issues) = documents_.prepare_all_for_export(format, callbacks_.convert);
    } catch (const conversion::Cancelled&) {
        callbacks_.status(_("Conversion cancelled."));
        return;
    }
    try {
        document_export::write_all(folder, prepared, format, callbacks_.pages());
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to export document: {error}"), text_format::utf8(e.what()));
        return;
    }
    show_file_issues_dialog(_("Export All Issues"),
                            _("Some documents were exported with empty braille output because automatic conversion "
                              "failed."),
                            issues);
}

void DocumentsPanel::on_output_text_key_down(wxKeyEvent& event) {
    if (!input_shortcuts::is_brl_export_shortcut(event.GetKeyCode(), event.ControlDown())) {
        event.Skip();
        return;
    }
    const dw::Document* open = documents_.open_document();
    if (callbacks_.converting() && open && !open->braille) {
        // Saving would convert the pending document while the worker uses
        // liblouis: refuse rather than run two translations.
        message_box::show(window_, _("A conversion is running. Please try again when it has finished."), _("Info"),
                          wxICON_INFORMATION);
    } else if (save_open_document_with_feedback()) {
        // Its conversion was just cancelled: there is no braille to export.
        const dw::Document* saved = last_save_cancelled_ ? nullptr : documents_.open_document();
        if (saved) {
            const dw::Document copy = *saved;
            export_document_with_dialog(copy, document_export::Format::Brl);
        }
    }
    editors_.braille_editor()->SetFocus();
}

}  // namespace kelvaro
