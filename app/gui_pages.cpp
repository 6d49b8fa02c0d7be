// BrailleFrame: the page settings, the page view of the braille result and
// the proof copy of a document.
#include <wx/filedlg.h>

#include "app/gui.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "base/unicode_text.h"
#include "output/proof_copy.h"

namespace kelvaro {

document_export::PageSetup BrailleFrame::page_setup() const {
    return {{paging::clamp_lines_per_page(lines_per_page_spin_->GetValue()), page_numbers_check_->GetValue()},
            conversion::clamp_width(width_spin_->GetValue())};
}

void BrailleFrame::on_page_setup_change() {
    // Remembered for the next export; stored braille never changes with it.
    config::set_lines_per_page(lines_per_page_spin_->GetValue());
    config::set_page_numbers(page_numbers_check_->GetValue());
    update_page_view();
}

void BrailleFrame::update_page_view() {
    if (braille_editor_->GetLastPosition() > 0) {
        wxTextAttr plain;
        plain.SetFontUnderlined(false);
        braille_editor_->SetStyle(0, braille_editor_->GetLastPosition(), plain);
    }
    braille_places_.clear();
    const auto setup = page_setup();
    if (setup.layout.lines_per_page > 0) {
        const auto lines = paging::braille_lines(text::to_u32(braille_editor_->GetValue().utf8_string()));
        const auto pages = paging::paginate(lines, paging::line_width(lines, setup.width), setup.layout);
        braille_places_ = paging::places(pages, lines.size());
        // The last line of every page but the last is underlined: the break
        // shows without a character added to what is exported.
        wxTextAttr page_end;
        page_end.SetFontUnderlined(true);
        for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
            const auto& rows = pages[p].rows;
            const auto last =
                std::find_if(rows.rbegin(), rows.rend(), [](const auto& r) { return r.line.has_value(); });
            if (last == rows.rend()) continue;
            const long start = braille_editor_->XYToPosition(0, static_cast<long>(*last->line));
            if (start < 0) continue;
            braille_editor_->SetStyle(start, start + static_cast<long>(lines[*last->line].size()), page_end);
        }
    }
    if (wxWindow::FindFocus() == braille_editor_) update_caret_status(braille_editor_);
}

std::optional<paging::Place> BrailleFrame::braille_place(std::size_t line) const {
    if (line >= braille_places_.size()) return std::nullopt;
    return braille_places_[line];
}

void BrailleFrame::on_export_proof_copy() {
    const document_workspace::Document* selected = get_selected_document();
    if (!selected) return;
    const std::string name = selected->name;
    if (conversion_runner_->running()) {
        show_message(_("A conversion is running. Please try again when it has finished."), _("Info"),
                     wxICON_INFORMATION);
        return;
    }
    if (!save_open_document_with_feedback()) return;
    const document_workspace::Document* document = documents_.find(name);
    if (!document) return;

    // The proof shows the text beside the braille made from it now.
    std::optional<conversion::Result> converted;
    try {
        converted = conversion_runner_->run_modal(text::to_u32(document->text), conversion_settings());
    } catch (const conversion::ConversionError& e) {
        show_file_error(e.step() == conversion::Step::Ascii ? _("ASCII conversion failed: {error}")
                                                            : _("Translation failed: {error}"),
                        text_format::failure_text(std::current_exception()));
        return;
    }
    if (!converted) {
        status_bar_->SetStatusText(_("Conversion cancelled."));
        return;
    }
    const conversion::Result& result = *converted;
    std::filesystem::path path;
    {
        wxFileDialog dialog(this, _("Export Proof Copy"), wxEmptyString, text_format::utf8(name + ".html"),
                            wxGetTranslation(HTML_WILDCARD), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return;
        path = file_io::path_from_utf8(dialog.GetPath().utf8_string());
    }
    if (text::case_fold(file_io::path_to_utf8(path.extension())) != ".html") path.replace_extension(".html");

    const auto setup = page_setup();
    const auto lines = paging::braille_lines(result.braille);
    const auto pages = paging::paginate(lines, paging::line_width(lines, setup.width), setup.layout);
    std::vector<std::u32string> print_lines(1);
    for (char32_t c : result.placed_source) {
        if (c == U'\n')
            print_lines.emplace_back();
        else
            print_lines.back().push_back(c);
    }
    try {
        file_io::write_atomically(
            path, proof_copy::format_html(pages, print_lines, {name, _("Page {page}").utf8_string(), "zh-Hant-TW"},
                                          resource_path("data/SimBraille.ttf")));
    } catch (const std::exception& e) {
        show_file_error(_("Failed to export document: {error}"), text_format::utf8(e.what()));
    }
}

}  // namespace kelvaro
