// BrailleFrame: the Convert command, its worker thread and the conversion
// settings (output form, width, dictionary).
#include <chrono>
#include <mutex>
#include <thread>

#include "app/gui.h"
#include "app/text_format.h"
#include "base/unicode_text.h"
#include "dialogs/converting_dialog.h"
#include "platform/native_list.h"
#include "storage/dictionary_entries.h"
#include "storage/dictionary_manager.h"
#include "translation/conversion.h"
#include "translation/zhuyin.h"

namespace kelvaro {

namespace {

constexpr int CONVERTING_DIALOG_DELAY_MS = 2000;

constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(250);

bool frame_alive(BrailleFrame* frame) {
    return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), frame) != wxTopLevelWindows.end() &&
           !frame->IsBeingDeleted();
}

// Runs on the worker thread with values only; touches no control.
void run_conversion(BrailleFrame* frame, int job_id, const std::string& raw_text, const conversion::Settings& settings,
                    const std::shared_ptr<std::atomic<bool>>& running,
                    const std::shared_ptr<std::atomic<bool>>& cancel) {
    std::string display;
    std::string error;
    std::optional<conversion::Step> failed_step;
    std::vector<driver::UndefinedCharacter> undefined;
    // A few gauge updates a second at most, whatever the pieces' pace.
    std::mutex progress_mutex;
    auto last_report = std::chrono::steady_clock::now() - PROGRESS_INTERVAL;
    const driver::Progress progress = [&](std::size_t done, std::size_t total) {
        std::lock_guard lock(progress_mutex);
        const auto now = std::chrono::steady_clock::now();
        if (now - last_report < PROGRESS_INTERVAL || !wxTheApp) return;
        last_report = now;
        const int percent = total ? static_cast<int>(done * 100 / total) : 100;
        wxTheApp->CallAfter([frame, job_id, percent] {
            if (frame_alive(frame)) frame->show_conversion_progress(job_id, percent);
        });
    };
    try {
        const conversion::Result result = conversion::convert(text::to_u32(raw_text), settings, progress, cancel.get());
        display = text::to_utf8(result.braille);
        undefined = result.undefined;
    } catch (const conversion::Cancelled&) {
        running->store(false);
        if (wxTheApp)
            wxTheApp->CallAfter([frame, job_id] {
                if (frame_alive(frame)) frame->finish_cancelled_conversion(job_id);
            });
        return;
    } catch (const conversion::ConversionError& e) {
        failed_step = e.step();
        error = e.what();
    } catch (const std::exception& e) {
        failed_step = conversion::Step::Translation;
        error = e.what();
    }
    running->store(false);
    if (!wxTheApp) return;  // the program is ending
    // Messages are looked up in the catalogue on the GUI thread.
    const std::string undefined_list = conversion::describe_undefined(undefined);
    wxTheApp->CallAfter([frame, job_id, display, error, failed_step, undefined_list] {
        // The window may have gone when the system forced it shut.
        if (!frame_alive(frame)) return;
        wxString message;
        if (failed_step == conversion::Step::Translation)
            message = text_format::fill(_("Translation failed: {error}"), {{"error", text_format::utf8(error)}});
        else if (failed_step == conversion::Step::Ascii)
            message = text_format::fill(_("ASCII conversion failed: {error}"), {{"error", text_format::utf8(error)}});
        frame->finish_conversion(job_id, display, message, undefined_list);
    });
}

}  // namespace

std::vector<wxWindow*> BrailleFrame::conversion_controls() const {
    return {table_btn(),   output_choice(),          width_spin(),   dictionary_choice(), actions_btn(),
            convert_btn(), document_list_->window(), source_editor()};
}

bool BrailleFrame::conversion_running() const { return convert_thread_ && convert_thread_->load(); }

void BrailleFrame::on_convert(wxCommandEvent&) {
    if (conversion_running()) return;
    const std::string* table = config::table_for(language_map_translate_table(), "default");
    if (!table || table->empty()) {
        show_message(_("Please select a translation table first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    if (output_choice()->GetSelection() == wxNOT_FOUND) {
        show_message(_("Please select the output format first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    start_conversion(source_editor()->GetValue().utf8_string(), conversion_settings());
}

conversion::Settings BrailleFrame::conversion_settings() const {
    conversion::Settings settings{language_map_translate_table(), settings_->width(), settings_->output_mode(), {},
                                  config::get_lang()};
    // Read afresh for each conversion: the editor may have changed it.
    try {
        settings.dictionary =
            dictionary_entries::load_dictionary(settings_->dictionary().selected_path(), zhuyin::is_valid_reading)
                .entries;
    } catch (const std::exception& e) {
        settings.dictionary_error = e.what();
    }
    return settings;
}

void BrailleFrame::start_conversion(const std::string& raw_text, const conversion::Settings& settings) {
    const int job_id = ++convert_job_id_;
    set_conversion_busy(true);
    close_converting_dialog();
    convert_dialog_timer_ = std::make_unique<wxTimer>();
    convert_dialog_timer_->Bind(wxEVT_TIMER, [this, job_id](wxTimerEvent&) { show_converting_dialog(job_id); });
    convert_dialog_timer_->StartOnce(CONVERTING_DIALOG_DELAY_MS);
    convert_thread_ = std::make_shared<std::atomic<bool>>(true);
    convert_cancel_ = std::make_shared<std::atomic<bool>>(false);
    convert_progress_ = 0;
    std::thread(run_conversion, this, job_id, raw_text, settings, convert_thread_, convert_cancel_).detach();
}

void BrailleFrame::show_converting_dialog(int job_id) {
    if (job_id != convert_job_id_ || !conversion_running() || convert_dialog_) return;
    convert_dialog_ = new ConvertingDialog(this, [this] { cancel_conversion(); });
    convert_dialog_->set_progress(convert_progress_);
    convert_dialog_->Show();
    convert_dialog_->Raise();
}

void BrailleFrame::show_conversion_progress(int job_id, int percent) {
    if (job_id != convert_job_id_) return;
    convert_progress_ = percent;
    if (convert_dialog_) convert_dialog_->set_progress(percent);
}

void BrailleFrame::cancel_conversion() {
    if (convert_cancel_) convert_cancel_->store(true);
}

void BrailleFrame::finish_cancelled_conversion(int job_id) {
    if (job_id != convert_job_id_) return;
    end_conversion_job();
    // The result editor keeps what it had.
    status_bar_->SetStatusText(_("Conversion cancelled."));
    braille_editor()->SetFocus();
}

void BrailleFrame::end_conversion_job() {
    if (convert_dialog_timer_) {
        convert_dialog_timer_->Stop();
        convert_dialog_timer_.reset();
    }
    close_converting_dialog();
    convert_thread_.reset();
    convert_cancel_.reset();
    set_conversion_busy(false);
}

void BrailleFrame::close_converting_dialog() {
    if (!convert_dialog_) return;
    ConvertingDialog* dialog = convert_dialog_;
    convert_dialog_ = nullptr;
    dialog->allow_close();
    dialog->Destroy();
}

void BrailleFrame::finish_conversion(int job_id, const std::string& display_text, const wxString& error_message,
                                     const std::string& undefined_list) {
    if (job_id != convert_job_id_) return;
    end_conversion_job();
    if (!error_message.empty()) {
        show_message(error_message, _("Error"), wxICON_ERROR);
        return;
    }
    braille_editor()->SetValue(text_format::utf8(display_text));
    braille_editor()->SetFocus();
    show_message(_("Conversion completed."), _("Info"), wxICON_INFORMATION);
    // One message for all of them, not one per character.
    if (!undefined_list.empty())
        show_message(text_format::fill(
                         _("No braille table defines these characters; each is written as the full "
                           "cell {cell}: {characters}"),
                         {{"cell", wxString::FromUTF8("\u28FF")}, {"characters", text_format::utf8(undefined_list)}}),
                     _("Info"), wxICON_INFORMATION);
}

void BrailleFrame::set_conversion_busy(bool busy) {
    for (wxWindow* control : conversion_controls()) control->Enable(!busy);
}

std::string BrailleFrame::convert_text_for_output(const std::string& raw_text) {
    if (raw_text.empty()) return {};
    const std::string* table = config::table_for(language_map_translate_table(), "default");
    if (!table || table->empty()) throw std::runtime_error(_("Please select a translation table first.").utf8_string());
    // liblouis runs one translation at a time; waiting here would freeze the
    // window for as long as the worker runs.
    if (conversion_running())
        throw std::runtime_error(_("A conversion is running. Please try again when it has finished.").utf8_string());
    return conversion::convert_for_output(raw_text, conversion_settings());
}

}  // namespace kelvaro
