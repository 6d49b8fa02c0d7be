/*
 * Carries out the commands that turn text into braille and reports their outcome to the user.
 * Convert starts a job and returns, and on_finished handles its end; the proof copy, the reading
 * check and convert_for_output instead wait for their result in run_modal. All of them use the one
 * runner, and reach the window's texts, settings and documents only through links_. Where braille
 * is handed on as a document's own, it goes with a stamp made from the same text and settings that
 * produced it.
 */
#include "app/conversion_controller.h"

#include <algorithm>

#include <wx/filedlg.h>

#include "app/commands.h"
#include "app/file_kinds.h"
#include "app/message_box.h"
#include "app/recent_folders.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "base/unicode_text.h"
#include "dialogs/reading_review_dialog.h"
#include "platform/resource_folder.h"
#include "storage/dictionary_entries.h"
#include "translation/braille_stamp.h"
#include "translation/reading_review.h"
#include "translation/zhuyin.h"

namespace kelvaro {

namespace {

// What the user is told when a conversion fails, looked up in the catalogue.
wxString failure_message(const std::exception_ptr& failure) {
    // Rethrowing is the way to get at the type of a stored exception. The handler for
    // ConversionError stands first because the first match wins, and only that type knows which
    // step failed.
    try {
        std::rethrow_exception(failure);
    } catch (const conversion::ConversionError& e) {
        return text_format::fill(e.step() == conversion::Step::Ascii ? _("ASCII conversion failed: {error}")
                                                                     : _("Translation failed: {error}"),
                                 {{"error", text_format::error_text(e)}});
    } catch (const std::exception& e) {
        return text_format::fill(_("Translation failed: {error}"), {{"error", text_format::error_text(e)}});
    }
}

// The chosen reading as a Bopomofo entry; an entry of the same text takes it.
void add_reading_entry(const std::filesystem::path& path, const reading_review::Proposal& proposal) {
    auto dictionary = dictionary_entries::load_dictionary(path, zhuyin::is_valid_reading);
    auto& entries = dictionary.entries;
    // Compared by text alone, so an entry of another type is turned into a Bopomofo entry instead
    // of gaining a twin. If several entries share the text, only the first changes.
    auto same = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.text == proposal.text; });
    if (same == entries.end()) {
        dictionary_entries::DictionaryEntry entry;
        entry.text = proposal.text;
        entry.braille = proposal.reading;
        entry.entry_type = dictionary_entries::BOPOMOFO;
        entries.push_back(std::move(entry));
    } else {
        same->braille = proposal.reading;
        same->entry_type = dictionary_entries::BOPOMOFO;
    }
    // Checked before saving, so an exception here leaves the file as it was.
    dictionary_entries::check_entries(entries, zhuyin::is_valid_reading);
    dictionary_entries::save_dictionary(path, dictionary);
}

}  // namespace

ConversionController::ConversionController(wxWindow* window, Links links) : window_(window), links_(std::move(links)) {
    // The callbacks capture this object and use links_, so the controller must stay at its address
    // and outlive the runner's work.
    runner_ = std::make_unique<ConversionRunner>(
        window,
        ConversionRunner::Callbacks{[this](bool busy) { links_.busy(busy); },
                                    [this](const ConversionRunner::Outcome& outcome) { on_finished(outcome); }});
}

// Also on a close that could not be vetoed: no worker outlives the window.
ConversionController::~ConversionController() = default;

void ConversionController::register_commands(commands::Handlers& handlers) {
    // These names must equal the action strings in the command table, or the rows find no handler.
    handlers.add("convert.convert", [this] { convert(); });
    handlers.add("document.check_readings", [this] { check_readings(); });
    handlers.add("document.export.proof_copy", [this] { export_proof_copy(); });
}

void ConversionController::convert() {
    // Returns without a message, unlike the export and the reading check, which tell the user that
    // a conversion is running.
    if (runner_->running()) return;
    if (!links_.table_chosen()) {
        message_box::show(window_, _("Please select a translation table first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    if (!links_.output_chosen()) {
        message_box::show(window_, _("Please select the output format first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    const std::string text = links_.source_text();
    const conversion::Settings now = links_.settings();
    // The job's document and stamp are set only after the start succeeded; a refused start must
    // not overwrite those of a job still under way.
    if (!runner_->start(text::to_u32(text), now)) return;
    job_document_ = links_.open_document();
    // Made from the text and settings handed to the job. Edits during the conversion therefore do
    // not enter the stamp, and the braille is not passed off as made from the newer text.
    job_stamp_ = braille_stamp::make(text, braille_stamp::settings_fingerprint(now));
}

std::string ConversionController::fingerprint() const { return braille_stamp::settings_fingerprint(links_.settings()); }

void ConversionController::on_finished(const ConversionRunner::Outcome& outcome) {
    if (outcome.cancelled) {
        // The result editor keeps what it had.
        links_.status(_("Conversion cancelled."));
        links_.focus_braille();
        return;
    }
    if (outcome.failure) {
        message_box::show(window_, failure_message(outcome.failure), _("Error"), wxICON_ERROR);
        return;
    }
    // From here on there is a result; cancellation and failure have left above without touching
    // the braille shown.
    if (!outcome.result) return;
    links_.show_result(text::to_utf8(outcome.result->braille));
    // The document is the one that was open at the start, even if another is open by now. With
    // none open then, the braille is shown but recorded for no document.
    if (job_document_) links_.converted(*job_document_, job_stamp_);
    links_.focus_braille();
    // One message, the completion with the characters no table has (all of
    // them, not one per character): a second box in a row would take the
    // keys typed after the first.
    const std::string undefined_list = conversion::describe_undefined(
        outcome.result->undefined, _("(line {lines})").utf8_string(), _("(lines {lines})").utf8_string());
    if (undefined_list.empty())
        message_box::show(window_, _("Conversion completed."), _("Info"), wxICON_INFORMATION);
    else
        message_box::show(window_,
                          text_format::fill(_("Conversion completed. No braille table defines these characters; each "
                                              "is written as the full cell {cell}: {characters}"),
                                            {{"cell", wxString::FromUTF8("\u28FF")},
                                             {"characters", text_format::utf8(undefined_list)}}),
                          _("Info"), wxICON_INFORMATION);
}

DocumentsModel::Converted ConversionController::convert_for_output(const std::string& text) {
    const conversion::Settings now = links_.settings();
    const std::string stamp = braille_stamp::make(text, braille_stamp::settings_fingerprint(now));
    // Tested before the table, so an empty text succeeds with empty braille and a valid stamp even
    // when no table is chosen.
    if (text.empty()) return {"", stamp};
    // Problems are thrown here and not shown in a box, which leaves the reporting to the caller.
    if (!links_.table_chosen()) throw std::runtime_error(_("Please select a translation table first.").utf8_string());
    // Refused while another job runs (liblouis translates one text at a time).
    const auto result = runner_->run_modal(text::to_u32(text), now);
    // A missing result means the user cancelled; throwing keeps that apart from empty braille.
    if (!result) throw conversion::Cancelled();
    return {text::to_utf8(result->braille), stamp};
}

void ConversionController::export_proof_copy() {
    const auto selected = links_.selected_document();
    if (!selected) return;
    const std::string& name = *selected;
    // Asked before save_open, so a refused export has no side effects.
    if (runner_->running()) {
        message_box::show(window_, _("A conversion is running. Please try again when it has finished."), _("Info"),
                          wxICON_INFORMATION);
        return;
    }
    // Must succeed before read_document, because the proof is made from the text read there and
    // not from the editor.
    if (!links_.save_open()) return;
    std::optional<document_workspace::Document> document;
    try {
        document = links_.read_document(name);
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to export document: {error}"), text_format::error_text(e));
        return;
    }
    if (!document) return;

    // The proof shows the text beside the braille made from it now.
    std::optional<conversion::Result> converted;
    // Converting before the file dialog means that a failed or cancelled conversion never asks for
    // a file name. The braille goes only into the proof: neither the editor nor the document's
    // stored braille is changed.
    try {
        converted = runner_->run_modal(text::to_u32(document->text), links_.settings());
    } catch (const conversion::ConversionError& e) {
        message_box::file_error(window_,
                                e.step() == conversion::Step::Ascii ? _("ASCII conversion failed: {error}")
                                                                    : _("Translation failed: {error}"),
                                text_format::failure_text(std::current_exception()));
        return;
    }
    if (!converted) {
        links_.status(_("Conversion cancelled."));
        return;
    }
    const conversion::Result& result = *converted;
    std::filesystem::path path;
    {
        // The inner block destroys the dialog before the file is written.
        wxFileDialog dialog(
            window_, _("Export Proof Copy"),
            text_format::utf8(recent_folders::start_folder(recent_folders::Kind::ExportProofCopy)),
            text_format::utf8(name + document_export::extension_for(document_export::Format::ProofCopy)),
            wxGetTranslation(document_export::row_of(document_export::Format::ProofCopy).wildcard),
            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return;
        path = with_export_extension(file_io::path_from_utf8(dialog.GetPath().utf8_string()),
                                     document_export::Format::ProofCopy);
        // Remembered before the write, so a retry after a failed write starts in the same folder.
        recent_folders::remember_file(recent_folders::Kind::ExportProofCopy, path);
    }
    try {
        // The document's text is passed twice: as the text to print and, through typed_source, to
        // relate the positions in the braille to the text as typed.
        document_export::write(
            {name, document->text, text::to_utf8(result.braille)}, path, document_export::Format::ProofCopy,
            links_.pages(),
            {conversion::typed_source(result.placed_source, text::to_u32(document->text)),
             _("Page {page}").utf8_string(), "zh-Hant-TW", platform::resource_path("data/SimBraille.ttf")});
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to export document: {error}"), text_format::error_text(e));
        return;
    }
    // Reached only after a successful write. The message names the file without its folder.
    links_.exported(text_format::fill(_("Exported to {file}."),
                                      {{"file", text_format::utf8(file_io::path_to_utf8(path.filename()))}}));
}

void ConversionController::check_readings() {
    if (runner_->running()) {
        message_box::show(window_, _("A conversion is running. Please try again when it has finished."), _("Info"),
                          wxICON_INFORMATION);
        return;
    }
    if (!links_.table_chosen()) {
        message_box::show(window_, _("Please select a translation table first."), _("Info"), wxICON_INFORMATION);
        return;
    }
    // The rows are read from a conversion of the text as it is now, which
    // the braille editor then shows too.
    auto review_now = [this]() -> std::optional<std::vector<reading_review::Row>> {
        const std::string text = links_.source_text();
        if (text.empty()) return std::vector<reading_review::Row>{};
        // One snapshot serves the conversion, the stamp and the review, so all three speak of the
        // same settings.
        const conversion::Settings now = links_.settings();
        std::optional<conversion::Result> result;
        try {
            result = runner_->run_modal(text::to_u32(text), now);
        } catch (const std::exception&) {
            message_box::show(window_, failure_message(std::current_exception()), _("Error"), wxICON_ERROR);
            return std::nullopt;
        }
        if (!result) {
            links_.status(_("Conversion cancelled."));
            return std::nullopt;
        }
        links_.set_braille(text::to_utf8(result->braille));
        if (const auto open = links_.open_document())
            links_.converted(*open, braille_stamp::make(text, braille_stamp::settings_fingerprint(now)));
        return reading_review::review(text::to_u32(text), result->braille, result->placed_source, now.dictionary);
    };
    auto rows = review_now();
    // Without a first list the dialog does not open.
    if (!rows) return;
    ReadingReviewDialog dialog(
        window_, std::move(*rows),
        [&](const reading_review::Proposal& proposal) -> std::optional<std::vector<reading_review::Row>> {
            try {
                // The entry is saved first and the text then converted again, with the settings
                // fetched anew. If that conversion fails or is cancelled, the callback returns
                // nullopt but the entry stays in the dictionary.
                add_reading_entry(links_.dictionary_path(), proposal);
            } catch (const std::exception& e) {
                message_box::file_error(window_, _("Failed to save dictionary: {error}"), text_format::error_text(e));
                return std::nullopt;
            }
            return review_now();
        });
    // Modal, so the local variables that the callback captured by reference live as long as the
    // dialog can call it.
    dialog.ShowModal();
}

}  // namespace kelvaro
