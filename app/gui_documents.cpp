// BrailleFrame: the document list, the open document and its saving.
#include <algorithm>

#include "app/document_list_view.h"
#include "app/gui.h"
#include "app/text_format.h"
#include "dialogs/invalid_workspace_files_dialog.h"
#include "storage/unicode_text.h"

namespace kelvaro {

namespace dw = document_workspace;

std::vector<std::string> BrailleFrame::_get_document_names() const {
    std::vector<std::string> names;
    for (const auto& d : documents) names.push_back(d.name);
    return names;
}

void BrailleFrame::_sort_documents() { dw::sort_documents(documents); }

dw::Document* BrailleFrame::_get_document_by_name(const std::optional<std::string>& name) {
    if (!name || name->empty()) return nullptr;
    for (auto& d : documents)
        if (d.name == *name) return &d;
    return nullptr;
}

void BrailleFrame::_replace_document(const dw::Document& document) {
    if (dw::Document* d = _get_document_by_name(document.name)) *d = document;
}

void BrailleFrame::_refresh_document_list(const std::optional<std::string>& preferred_name) {
    _sort_documents();
    document_list->set_names(_get_document_names());
    if (documents.empty()) {
        _selected_document_name.reset();
        return;
    }
    std::size_t row = 0;
    if (preferred_name)
        for (std::size_t i = 0; i < documents.size(); ++i)
            if (documents[i].name == *preferred_name) row = i;
    _selected_document_name = documents[row].name;
    document_list->select_row(static_cast<int>(row));
}

void BrailleFrame::_clear_document_editors() {
    input_txt->Clear();
    output_txt->Clear();
}

void BrailleFrame::_load_document_into_editors(const dw::Document& document) {
    input_txt->SetValue(text_format::utf8(document.text));
    output_txt->SetValue(text_format::utf8(document.braille.value_or("")));
}

std::optional<std::string> BrailleFrame::_get_selected_document_name() const {
    const int row = document_list->selected_row();
    if (row >= 0 && row < static_cast<int>(documents.size())) return documents[static_cast<std::size_t>(row)].name;
    return _selected_document_name;
}

void BrailleFrame::_open_document_by_name(const std::optional<std::string>& name) {
    const dw::Document* document = _get_document_by_name(name);
    if (!document) {
        _open_document_name.reset();
        _clear_document_editors();
        return;
    }
    const dw::Document copy = *document;
    _open_document_name = copy.name;
    _selected_document_name = copy.name;
    _load_document_into_editors(copy);
    _refresh_document_list(copy.name);
}

std::exception_ptr BrailleFrame::_save_open_document() {
    const dw::Document* open = _get_document_by_name(_open_document_name);
    if (!open) return nullptr;
    const bool pending = !open->braille.has_value();
    auto [prepared, failure] = dw::prepare_document_for_save(
        *open, input_txt->GetValue().utf8_string(), output_txt->GetValue().utf8_string(),
        [this](const std::string& text) { return _convert_text_for_output(text); });
    if (pending) output_txt->SetValue(text_format::utf8(prepared.braille.value_or("")));
    _replace_document(prepared);
    dw::save_document_package(dw::document_package_path_for_name(prepared.name, workspace_dir), prepared);
    return failure;
}

bool BrailleFrame::_save_open_document_with_feedback() {
    std::exception_ptr failure;
    try {
        failure = _save_open_document();
    } catch (const std::exception& e) {
        _show_file_error(_("Failed to save document: {error}"), text_format::utf8(e.what()));
        return false;
    }
    if (failure) {
        wxString reason;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reason = text_format::utf8(e.what());
        } catch (...) {
            reason = _("Unknown error");
        }
        _show_file_error(
            _("Automatic conversion failed while saving. The document was saved with empty braille output.\n\n{error}"),
            reason);
    }
    return true;
}

bool BrailleFrame::_create_document(const std::string& name, const std::string& text,
                                    const std::optional<std::string>& braille, bool focus_input) {
    const dw::Document document{name, text, braille};
    try {
        dw::save_document_package(dw::document_package_path_for_name(name, workspace_dir), document);
    } catch (const std::exception& e) {
        _show_file_error(_("Failed to save document: {error}"), text_format::utf8(e.what()));
        return false;
    }
    documents.push_back(document);
    _refresh_document_list(name);
    _open_document_by_name(name);
    if (focus_input) input_txt->SetFocus();
    return true;
}

bool BrailleFrame::_create_default_document() {
    const dw::Document d = dw::create_default_document();
    return _create_document(d.name, d.text, d.braille, true);
}

void BrailleFrame::_ensure_open_document_exists() {
    if (!documents.empty())
        _open_document_by_name(documents.front().name);
    else
        _create_default_document();
}

void BrailleFrame::_load_workspace_documents_at_startup() {
    std::vector<std::filesystem::path> invalid;
    try {
        workspace_dir = dw::ensure_workspace_directory(workspace_dir);
        auto [loaded, bad] = dw::load_workspace_documents(workspace_dir);
        documents = std::move(loaded);
        invalid = std::move(bad);
    } catch (const std::exception& e) {
        // Without a workspace folder nothing can be kept; say so once.
        _show_file_error(_("Failed to open the workspace folder: {error}"), text_format::utf8(e.what()));
    }
    _refresh_document_list();
    _review_invalid_workspace_files(invalid);
    _ensure_open_document_exists();
}

void BrailleFrame::_review_invalid_workspace_files(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty()) return;
    bool remove = false;
    {
        InvalidWorkspaceFilesDialog dialog(this, paths);
        dialog.ShowModal();
        remove = dialog.should_delete_invalid_files();
    }
    if (!remove) return;
    for (const auto& p : paths) {
        std::error_code ec;
        std::filesystem::remove(p, ec);
        if (ec)
            _show_file_error(_("Failed to delete invalid workspace file: {error}"),
                             text_format::utf8(ec.message() + ": '" + p.string() + "'"));
    }
}

void BrailleFrame::on_document_selection_changed() {
    const int row = document_list->selected_row();
    if (row >= 0 && row < static_cast<int>(documents.size()))
        _selected_document_name = documents[static_cast<std::size_t>(row)].name;
    else
        _selected_document_name.reset();
}

void BrailleFrame::on_document_activated() { on_open_document(); }

void BrailleFrame::on_open_document() {
    const auto name = _get_selected_document_name();
    if (!name) return;
    if (!_save_open_document_with_feedback()) return;
    _open_document_by_name(name);
    input_txt->SetFocus();
}

}  // namespace kelvaro
