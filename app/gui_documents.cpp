// BrailleFrame: the document list, the open document and its saving.
#include <algorithm>

#include "app/document_list_view.h"
#include "app/gui.h"
#include "app/text_format.h"
#include "base/unicode_text.h"
#include "dialogs/invalid_workspace_files_dialog.h"

namespace kelvaro {

namespace dw = document_workspace;

std::vector<std::string> BrailleFrame::get_document_names() const {
    std::vector<std::string> names;
    for (const auto& d : documents_) names.push_back(d.name);
    return names;
}

void BrailleFrame::sort_documents() { dw::sort_documents(documents_); }

dw::Document* BrailleFrame::get_document_by_name(const std::optional<std::string>& name) {
    if (!name || name->empty()) return nullptr;
    for (auto& d : documents_)
        if (d.name == *name) return &d;
    return nullptr;
}

void BrailleFrame::replace_document(const dw::Document& document) {
    if (dw::Document* d = get_document_by_name(document.name)) *d = document;
}

void BrailleFrame::refresh_document_list(const std::optional<std::string>& preferred_name) {
    sort_documents();
    document_list_->set_names(get_document_names());
    if (documents_.empty()) {
        selected_document_name_.reset();
        return;
    }
    std::size_t row = 0;
    if (preferred_name)
        for (std::size_t i = 0; i < documents_.size(); ++i)
            if (documents_[i].name == *preferred_name) row = i;
    selected_document_name_ = documents_[row].name;
    document_list_->select_row(static_cast<int>(row));
}

void BrailleFrame::clear_document_editors() {
    input_txt_->Clear();
    output_txt_->Clear();
}

void BrailleFrame::load_document_into_editors(const dw::Document& document) {
    input_txt_->SetValue(text_format::utf8(document.text));
    output_txt_->SetValue(text_format::utf8(document.braille.value_or("")));
}

std::optional<std::string> BrailleFrame::get_selected_document_name() const {
    const int row = document_list_->selected_row();
    if (row >= 0 && row < static_cast<int>(documents_.size())) return documents_[static_cast<std::size_t>(row)].name;
    return selected_document_name_;
}

void BrailleFrame::open_document_by_name(const std::optional<std::string>& name) {
    const dw::Document* document = get_document_by_name(name);
    if (!document) {
        open_document_name_.reset();
        clear_document_editors();
        return;
    }
    const dw::Document copy = *document;
    open_document_name_ = copy.name;
    selected_document_name_ = copy.name;
    load_document_into_editors(copy);
    refresh_document_list(copy.name);
}

std::exception_ptr BrailleFrame::save_open_document() {
    const dw::Document* open = get_document_by_name(open_document_name_);
    if (!open) return nullptr;
    const bool pending = !open->braille.has_value();
    auto [prepared, failure] = dw::prepare_document_for_save(
        *open, input_txt_->GetValue().utf8_string(), output_txt_->GetValue().utf8_string(),
        [this](const std::string& text) { return convert_text_for_output(text); });
    if (pending) output_txt_->SetValue(text_format::utf8(prepared.braille.value_or("")));
    replace_document(prepared);
    dw::save_document_package(dw::document_package_path_for_name(prepared.name, workspace_dir_), prepared);
    return failure;
}

bool BrailleFrame::save_open_document_with_feedback() {
    std::exception_ptr failure;
    try {
        failure = save_open_document();
    } catch (const std::exception& e) {
        show_file_error(_("Failed to save document: {error}"), text_format::utf8(e.what()));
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
        show_file_error(
            _("Automatic conversion failed while saving. The document was saved with empty braille output.\n\n{error}"),
            reason);
    }
    return true;
}

bool BrailleFrame::create_document(const std::string& name, const std::string& text,
                                   const std::optional<std::string>& braille, bool focus_input) {
    const dw::Document document{name, text, braille};
    try {
        dw::save_document_package(dw::document_package_path_for_name(name, workspace_dir_), document);
    } catch (const std::exception& e) {
        show_file_error(_("Failed to save document: {error}"), text_format::utf8(e.what()));
        return false;
    }
    documents_.push_back(document);
    refresh_document_list(name);
    open_document_by_name(name);
    if (focus_input) input_txt_->SetFocus();
    return true;
}

bool BrailleFrame::create_default_document() {
    const dw::Document d = dw::create_default_document();
    return create_document(d.name, d.text, d.braille, true);
}

void BrailleFrame::ensure_open_document_exists() {
    if (!documents_.empty())
        open_document_by_name(documents_.front().name);
    else
        create_default_document();
}

void BrailleFrame::load_workspace_documents_at_startup() {
    std::vector<std::filesystem::path> invalid;
    try {
        workspace_dir_ = dw::ensure_workspace_directory(workspace_dir_);
        auto [loaded, bad] = dw::load_workspace_documents(workspace_dir_);
        documents_ = std::move(loaded);
        invalid = std::move(bad);
    } catch (const std::exception& e) {
        // Without a workspace folder nothing can be kept; say so once.
        show_file_error(_("Failed to open the workspace folder: {error}"), text_format::utf8(e.what()));
    }
    refresh_document_list();
    review_invalid_workspace_files(invalid);
    ensure_open_document_exists();
}

void BrailleFrame::review_invalid_workspace_files(const std::vector<std::filesystem::path>& paths) {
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
            show_file_error(_("Failed to delete invalid workspace file: {error}"),
                            text_format::utf8(ec.message() + ": '" + p.string() + "'"));
    }
}

void BrailleFrame::on_document_selection_changed() {
    const int row = document_list_->selected_row();
    if (row >= 0 && row < static_cast<int>(documents_.size()))
        selected_document_name_ = documents_[static_cast<std::size_t>(row)].name;
    else
        selected_document_name_.reset();
}

void BrailleFrame::on_document_activated() { on_open_document(); }

void BrailleFrame::on_open_document() {
    const auto name = get_selected_document_name();
    if (!name) return;
    if (!save_open_document_with_feedback()) return;
    open_document_by_name(name);
    input_txt_->SetFocus();
}

}  // namespace kelvaro
