// BrailleFrame: the Convert command, its worker thread and the conversion
// settings (output form, width, dictionary).
#include <thread>


#include "app/document_list_view.h"
#include "app/gui.h"
#include "app/text_format.h"
#include "dialogs/converting_dialog.h"
#include "storage/dictionary_manager.h"
#include "storage/unicode_text.h"
#include "translation/conversion.h"

namespace kelvaro {

namespace {

constexpr int CONVERTING_DIALOG_DELAY_MS = 2000;

enum class Failure { None, Translation, Ascii };

// Runs on the worker thread with values only; touches no control.
// `table_file` is the map's "default" entry; the driver reads it from the map.
void _run_conversion(BrailleFrame* frame, int job_id, const std::string& /*table_file*/,
                     const std::string& raw_text, int width, const std::string& output_mode,
                     const std::filesystem::path& dictionary_path, config::TableMap tables,
                     std::shared_ptr<std::atomic<bool>> running) {
    std::string display;
    std::string error;
    Failure failure = Failure::None;
    if (!raw_text.empty()) {
        const conversion::Settings settings{std::move(tables), width, output_mode, dictionary_path};
        std::u32string braille;
        try {
            braille = conversion::translate_text(text::to_u32(raw_text), settings);
        } catch (const std::exception& e) {
            failure = Failure::Translation;
            error = e.what();
        }
        if (failure == Failure::None && output_mode == conversion::OUTPUT_ASCII) {
            try {
                braille = conversion::to_ascii(braille);
            } catch (const std::exception& e) {
                failure = Failure::Ascii;
                error = e.what();
            }
        }
        if (failure == Failure::None) display = text::to_utf8(braille);
    }
    running->store(false);
    if (!wxTheApp) return;  // the program is ending
    // Messages are looked up in the catalogue on the GUI thread.
    wxTheApp->CallAfter([frame, job_id, display, error, failure] {
        // The window may have gone when the system forced it shut.
        if (std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), frame) == wxTopLevelWindows.end() ||
            frame->IsBeingDeleted())
            return;
        wxString message;
        if (failure == Failure::Translation)
            message = text_format::fill(_("Translation failed: {error}"), {{"error", text_format::utf8(error)}});
        else if (failure == Failure::Ascii)
            message = text_format::fill(_("ASCII conversion failed: {error}"), {{"error", text_format::utf8(error)}});
        frame->_finish_conversion(job_id, display, message);
    });
}

}  // namespace

std::vector<wxWindow*> BrailleFrame::_conversion_controls() const {
    return {table_btn, output_choice, width_spin, dictionary_choice, actions_btn, convert_btn, document_list->window(), input_txt};
}

bool BrailleFrame::_conversion_running() const { return _convert_thread && _convert_thread->load(); }

void BrailleFrame::on_convert(wxCommandEvent&) {
    if (_conversion_running()) return;
    const std::string* table = config::table_for(language_map_translate_table(), "default");
    if (!table || table->empty()) {
        _show_message(_("Please select a translation table first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    if (output_choice->GetSelection() == wxNOT_FOUND) {
        _show_message(_("Please select the output format first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    _start_conversion(*table, input_txt->GetValue().utf8_string(), _clamp_conversion_width(width_spin->GetValue()),
                      _get_selected_output_mode(), _get_selected_dictionary_path());
}

void BrailleFrame::_start_conversion(const std::string& table_file, const std::string& raw_text, int width,
                                     const std::string& output_mode, const std::filesystem::path& dictionary_path) {
    const int job_id = ++_convert_job_id;
    _set_conversion_busy(true);
    _close_converting_dialog();
    _convert_dialog_timer = std::make_unique<wxTimer>();
    _convert_dialog_timer->Bind(wxEVT_TIMER, [this, job_id](wxTimerEvent&) { _show_converting_dialog(job_id); });
    _convert_dialog_timer->StartOnce(CONVERTING_DIALOG_DELAY_MS);
    _convert_thread = std::make_shared<std::atomic<bool>>(true);
    std::thread(_run_conversion, this, job_id, table_file, raw_text, width, output_mode,
                dictionary_path, language_map_translate_table(), _convert_thread)
        .detach();
}

void BrailleFrame::_show_converting_dialog(int job_id) {
    if (job_id != _convert_job_id || !_conversion_running() || _convert_dialog) return;
    _convert_dialog = new ConvertingDialog(this);
    _convert_dialog->Show();
    _convert_dialog->Raise();
}

void BrailleFrame::_close_converting_dialog() {
    if (!_convert_dialog) return;
    ConvertingDialog* dialog = _convert_dialog;
    _convert_dialog = nullptr;
    dialog->allow_close();
    dialog->Destroy();
}

void BrailleFrame::_finish_conversion(int job_id, const std::string& display_text, const wxString& error_message) {
    if (job_id != _convert_job_id) return;
    if (_convert_dialog_timer) {
        _convert_dialog_timer->Stop();
        _convert_dialog_timer.reset();
    }
    _close_converting_dialog();
    _convert_thread.reset();
    _set_conversion_busy(false);
    if (!error_message.empty()) {
        _show_message(error_message, _("Error"), wxICON_ERROR);
        return;
    }
    output_txt->SetValue(text_format::utf8(display_text));
    output_txt->SetFocus();
    _show_message(_("Conversion completed."), _("Info"), wxICON_INFORMATION);
}

void BrailleFrame::_set_conversion_busy(bool busy) {
    for (wxWindow* control : _conversion_controls()) control->Enable(!busy);
}

std::string BrailleFrame::_convert_text_for_output(const std::string& raw_text) {
    if (raw_text.empty()) return {};
    const std::string* table = config::table_for(language_map_translate_table(), "default");
    if (!table || table->empty()) throw std::runtime_error(_("Please select a translation table first.").utf8_string());
    // liblouis runs one translation at a time; waiting here would freeze the
    // window for as long as the worker runs.
    if (_conversion_running())
        throw std::runtime_error(_("A conversion is running. Please try again when it has finished.").utf8_string());
    const conversion::Settings settings{language_map_translate_table(), _clamp_conversion_width(width_spin->GetValue()),
                                        _get_selected_output_mode(), _get_selected_dictionary_path()};
    return conversion::convert_for_output(raw_text, settings);
}

std::string BrailleFrame::_normalize_output_mode(const std::string& mode) const {
    return valid_option(_output_modes, mode, config::DEFAULT_OUTPUT_MODE);
}

void BrailleFrame::_set_output_mode_selection(const std::string& mode) { select_option(output_choice, _output_modes, mode); }

std::string BrailleFrame::_get_selected_output_mode() const {
    return selected_option(output_choice, _output_modes, config::DEFAULT_OUTPUT_MODE);
}

void BrailleFrame::on_output_mode_change(wxCommandEvent&) { config::set_output_mode(_get_selected_output_mode()); }

void BrailleFrame::_refresh_dictionary_choice(const std::optional<std::string>& preferred_name) {
    try {
        dictionary_manager::ensure_default_dictionary(dictionary_dir);
        _dictionary_names = dictionary_manager::list_dictionary_names(dictionary_dir);
    } catch (const std::exception& e) {
        _dictionary_names.clear();
        _show_file_error(_("Failed to load dictionaries: {error}"), text_format::utf8(e.what()));
    }
    const std::string chosen = dictionary_manager::resolve_selected_dictionary(_dictionary_names, preferred_name);
    dictionary_choice->Clear();
    for (std::size_t i = 0; i < _dictionary_names.size(); ++i) {
        dictionary_choice->Append(text_format::utf8(_dictionary_names[i]));
        if (_dictionary_names[i] == chosen) dictionary_choice->SetSelection(static_cast<int>(i));
    }
    config::set_selected_dictionary(chosen);
}

std::string BrailleFrame::_get_selected_dictionary_name() const {
    const int i = dictionary_choice->GetSelection();
    if (i == wxNOT_FOUND || i >= static_cast<int>(_dictionary_names.size())) return dictionary_manager::DEFAULT_DICTIONARY_NAME;
    return _dictionary_names[static_cast<std::size_t>(i)];
}

std::filesystem::path BrailleFrame::_get_selected_dictionary_path() const {
    return dictionary_manager::dictionary_path_for_name(_get_selected_dictionary_name(), dictionary_dir);
}

void BrailleFrame::on_dictionary_change(wxCommandEvent&) { config::set_selected_dictionary(_get_selected_dictionary_name()); }

void BrailleFrame::on_width_change(wxCommandEvent&) {
    const int value = width_spin->GetValue();
    const int clamped = _clamp_conversion_width(value);
    if (clamped != value) width_spin->SetValue(clamped);
    config::set_conversion_width(clamped);
}

}  // namespace kelvaro
