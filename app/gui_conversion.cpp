// BrailleFrame: the Convert command and the conversions at save points,
// both through ConversionRunner, and the conversion settings (output form,
// width, dictionary).
#include "app/gui.h"
#include "app/text_format.h"
#include "base/unicode_text.h"
#include "platform/native_list.h"
#include "storage/dictionary_manager.h"
#include "translation/conversion.h"

namespace kelvaro {

namespace {

// What the user is told when a conversion fails, looked up in the catalogue.
wxString failure_message(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const conversion::ConversionError& e) {
        return text_format::fill(e.step() == conversion::Step::Ascii ? _("ASCII conversion failed: {error}")
                                                                     : _("Translation failed: {error}"),
                                 {{"error", text_format::utf8(e.what())}});
    } catch (const std::exception& e) {
        return text_format::fill(_("Translation failed: {error}"), {{"error", text_format::utf8(e.what())}});
    }
}

}  // namespace

std::vector<wxWindow*> BrailleFrame::conversion_controls() const {
    return {table_btn_,   output_choice_,           width_spin_,   dictionary_choice_, actions_btn_,
            convert_btn_, document_list_->window(), source_editor_};
}

std::unique_ptr<ConversionRunner> BrailleFrame::make_conversion_runner() {
    return std::make_unique<ConversionRunner>(
        this, ConversionRunner::Callbacks{
                  [this](bool busy) {
                      for (wxWindow* control : conversion_controls()) control->Enable(!busy);
                  },
                  [this](const ConversionRunner::Outcome& outcome) { on_conversion_finished(outcome); }});
}

void BrailleFrame::on_convert(wxCommandEvent&) {
    if (conversion_runner_->running()) return;
    const std::string* table = config::table_for(language_map_translate_table(), "default");
    if (!table || table->empty()) {
        show_message(_("Please select a translation table first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    if (output_choice_->GetSelection() == wxNOT_FOUND) {
        show_message(_("Please select the output format first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    conversion_runner_->start(text::to_u32(source_editor_->GetValue().utf8_string()), conversion_settings());
}

conversion::Settings BrailleFrame::conversion_settings() const {
    return {language_map_translate_table(), conversion::clamp_width(width_spin_->GetValue()),
            get_selected_output_mode(), get_selected_dictionary_path(), config::get_lang()};
}

void BrailleFrame::on_conversion_finished(const ConversionRunner::Outcome& outcome) {
    if (outcome.cancelled) {
        // The result editor keeps what it had.
        status_bar_->SetStatusText(_("Conversion cancelled."));
        braille_editor_->SetFocus();
        return;
    }
    if (outcome.failure) {
        show_message(failure_message(outcome.failure), _("Error"), wxICON_ERROR);
        return;
    }
    if (!outcome.result) return;
    braille_editor_->SetValue(text_format::utf8(text::to_utf8(outcome.result->braille)));
    braille_editor_->SetFocus();
    show_message(_("Conversion completed."), _("Info"), wxICON_INFORMATION);
    // One message for all of them, not one per character.
    const std::string undefined_list = conversion::describe_undefined(outcome.result->undefined);
    if (!undefined_list.empty())
        show_message(text_format::fill(
                         _("No braille table defines these characters; each is written as the full "
                           "cell {cell}: {characters}"),
                         {{"cell", wxString::FromUTF8("\u28FF")}, {"characters", text_format::utf8(undefined_list)}}),
                     _("Info"), wxICON_INFORMATION);
}

std::string BrailleFrame::convert_text_for_output(const std::string& raw_text) {
    if (raw_text.empty()) return {};
    const std::string* table = config::table_for(language_map_translate_table(), "default");
    if (!table || table->empty()) throw std::runtime_error(_("Please select a translation table first.").utf8_string());
    // Refused while another job runs (liblouis translates one text at a time).
    const auto result = conversion_runner_->run_modal(text::to_u32(raw_text), conversion_settings());
    if (!result) throw conversion::Cancelled();
    return text::to_utf8(result->braille);
}

std::string BrailleFrame::normalize_output_mode(const std::string& mode) const {
    return valid_option(output_modes_, mode, config::DEFAULT_OUTPUT_MODE);
}

void BrailleFrame::set_output_mode_selection(const std::string& mode) {
    select_option(output_choice_, output_modes_, mode);
}

std::string BrailleFrame::get_selected_output_mode() const {
    return selected_option(output_choice_, output_modes_, config::DEFAULT_OUTPUT_MODE);
}

void BrailleFrame::on_output_mode_change(wxCommandEvent&) {
    config::set_output_mode(get_selected_output_mode());
    apply_editor_font_size(clamp_view_font_size(font_size_spin_->GetValue()));
}

void BrailleFrame::refresh_dictionary_choice(const std::optional<std::string>& preferred_name) {
    try {
        dictionary_manager::ensure_default_dictionary(dictionary_dir_);
        dictionary_names_ = dictionary_manager::list_dictionary_names(dictionary_dir_);
    } catch (const std::exception& e) {
        dictionary_names_.clear();
        show_file_error(_("Failed to load dictionaries: {error}"), text_format::utf8(e.what()));
    }
    const std::string chosen = dictionary_manager::resolve_selected_dictionary(dictionary_names_, preferred_name);
    dictionary_choice_->Clear();
    for (std::size_t i = 0; i < dictionary_names_.size(); ++i) {
        dictionary_choice_->Append(text_format::utf8(dictionary_names_[i]));
        if (dictionary_names_[i] == chosen) dictionary_choice_->SetSelection(static_cast<int>(i));
    }
    config::set_selected_dictionary(chosen);
}

std::string BrailleFrame::get_selected_dictionary_name() const {
    const int i = dictionary_choice_->GetSelection();
    if (i == wxNOT_FOUND || i >= static_cast<int>(dictionary_names_.size()))
        return dictionary_manager::DEFAULT_DICTIONARY_NAME;
    return dictionary_names_[static_cast<std::size_t>(i)];
}

std::filesystem::path BrailleFrame::get_selected_dictionary_path() const {
    return dictionary_manager::dictionary_path_for_name(get_selected_dictionary_name(), dictionary_dir_);
}

void BrailleFrame::on_dictionary_change(wxCommandEvent&) {
    config::set_selected_dictionary(get_selected_dictionary_name());
}

void BrailleFrame::on_width_change(wxCommandEvent&) {
    const int value = width_spin_->GetValue();
    const int clamped = conversion::clamp_width(value);
    if (clamped != value) width_spin_->SetValue(clamped);
    config::set_conversion_width(clamped);
}

}  // namespace kelvaro
