// BrailleFrame: the Convert command and the conversions at save points,
// both through ConversionRunner, and the conversion settings (output form,
// width, dictionary).
#include "app/gui.h"
#include "app/message_box.h"
#include "app/text_format.h"
#include "base/unicode_text.h"
#include "platform/native_list.h"
#include "storage/dictionary_entries.h"
#include "storage/dictionary_manager.h"
#include "translation/conversion.h"
#include "translation/zhuyin.h"

namespace kelvaro {

namespace {

// What the user is told when a conversion fails, looked up in the catalogue.
wxString failure_message(const std::exception_ptr& failure) {
    // An exception_ptr can only be examined by throwing it again. The handlers go from the
    // specific type to the general one: a ConversionError also tells which step failed, and an
    // Ascii step gets its own wording, while any other step and any other std::exception read as a
    // failed translation.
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

// What make_conversion_runner disables while a job runs: the controls that could change the text,
// the settings or the open document under it. The braille editor is not among them.
std::vector<wxWindow*> BrailleFrame::conversion_controls() const {
    return {table_btn(),   output_choice(),          width_spin(),   dictionary_choice(), actions_btn(),
            convert_btn(), document_list().window(), source_editor()};
}

// Both callbacks capture this, so the runner must not outlive the window.
std::unique_ptr<ConversionRunner> BrailleFrame::make_conversion_runner() {
    return std::make_unique<ConversionRunner>(
        this, ConversionRunner::Callbacks{
                  [this](bool busy) {
                      for (wxWindow* control : conversion_controls()) control->Enable(!busy);
                  },
                  [this](const ConversionRunner::Outcome& outcome) { on_conversion_finished(outcome); }});
}

void BrailleFrame::on_convert(wxCommandEvent&) {
    // A second request during a running job is dropped without a message.
    if (conversion_runner_->running()) return;
    // No entry and an empty table name both count as nothing chosen.
    const std::string* table = config::table_for(language_map_translate_table(), "default");
    if (!table || table->empty()) {
        message_box::show(this, _("Please select a translation table first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    if (output_choice()->GetSelection() == wxNOT_FOUND) {
        message_box::show(this, _("Please select the output format first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    // The result does not come back from this call but through on_conversion_finished.
    conversion_runner_->start(text::to_u32(source_editor()->GetValue().utf8_string()), conversion_settings());
}

// Gathers everything a conversion needs into one value, for the Convert command and for save
// points alike. A dictionary that cannot be read does not throw from here: its message travels in
// dictionary_error.
conversion::Settings BrailleFrame::conversion_settings() const {
    conversion::Settings settings{
        language_map_translate_table(), settings_->width(), settings_->output_mode(), {}, config::get_lang()};
    // Read afresh for each conversion: the editor may have changed it.
    try {
        // Assigned only once loading has succeeded, so after a failure the entries are still the
        // empty list set above.
        settings.dictionary =
            dictionary_entries::load_dictionary(settings_->dictionary().selected_path(), zhuyin::is_valid_reading)
                .entries;
    } catch (const std::exception& e) {
        settings.dictionary_error = e.what();
    }
    return settings;
}

// Takes the outcomes in order: cancelled, failed, then a result. The first two return before the
// braille editor's text is touched.
void BrailleFrame::on_conversion_finished(const ConversionRunner::Outcome& outcome) {
    if (outcome.cancelled) {
        // The result editor keeps what it had.
        status_bar_->SetStatusText(_("Conversion cancelled."));
        braille_editor()->SetFocus();
        return;
    }
    if (outcome.failure) {
        message_box::show(this, failure_message(outcome.failure), _("Error"), wxICON_ERROR);
        return;
    }
    // Neither cancelled nor failed, but nothing to show: the editor stays as it is.
    if (!outcome.result) return;
    braille_editor()->SetValue(text_format::utf8(text::to_utf8(outcome.result->braille)));
    braille_editor()->SetFocus();
    message_box::show(this, _("Conversion completed."), _("Info"), wxICON_INFORMATION);
    // One message for all of them, not one per character.
    const std::string undefined_list = conversion::describe_undefined(outcome.result->undefined);
    // An empty description means that each character had a definition, and no second message
    // appears.
    if (!undefined_list.empty())
        message_box::show(this,
                          text_format::fill(_("No braille table defines these characters; each is written as the full "
                                              "cell {cell}: {characters}"),
                                            {{"cell", wxString::FromUTF8("\u28FF")},
                                             {"characters", text_format::utf8(undefined_list)}}),
                          _("Info"), wxICON_INFORMATION);
}

// The conversion for save points. It throws instead of showing messages, so that the caller can
// finish the save and report afterwards. Empty text gives empty braille at once, even with no
// table chosen.
std::string BrailleFrame::convert_text_for_output(const std::string& raw_text) {
    if (raw_text.empty()) return {};
    const std::string* table = config::table_for(language_map_translate_table(), "default");
    if (!table || table->empty()) throw std::runtime_error(_("Please select a translation table first.").utf8_string());
    // Refused while another job runs (liblouis translates one text at a time).
    const auto result = conversion_runner_->run_modal(text::to_u32(raw_text), conversion_settings());
    // No result means the user cancelled; the separate type lets the caller tell that from a
    // failure.
    if (!result) throw conversion::Cancelled();
    return text::to_utf8(result->braille);
}

}  // namespace kelvaro
