/*
 * Carries the find, replace and go-to commands from their dialogs to the two editors. Matching
 * runs on a UTF-32 copy of the editor's text, so offsets pass through text_positions on their way
 * from and to the control. The latest search stays in last_, where it seeds the next dialog and
 * drives Find Next. Replacements go through EditorsPanel::replace_source_text and change the
 * source text only. Go To turns a line or page into a position, and land() moves the caret there.
 */
#include "app/find_commands.h"

#include <algorithm>

#include <wx/textctrl.h>

#include "app/commands.h"
#include "app/editors_panel.h"
#include "app/go_to.h"
#include "app/message_box.h"
#include "app/text_format.h"
#include "app/text_search.h"
#include "base/unicode_text.h"
#include "output/paging.h"
#include "platform/text_positions.h"

namespace kelvaro {

namespace {

// Holds one element per code point, so an offset into the result must not be handed to a control
// without text_positions::to_control.
std::u32string u32(const wxString& s) { return text::to_u32(s.utf8_string()); }

text_search::Options options_of(const FindReplaceDialog::Request& request) {
    return {.match_case = request.match_case, .whole_word = request.whole_word};
}

wxString not_found(const FindReplaceDialog::Request& request) {
    return text_format::fill(_("Cannot find \"{text}\"."), {{"text", request.find}});
}

// Counts the line breaks plus one: an empty text has 1 line, and "a\n" has 2, the second one
// empty.
std::size_t line_count(const std::u32string& text) { return std::count(text.begin(), text.end(), U'\n') + 1; }

}  // namespace

FindCommands::FindCommands(wxWindow* window, EditorsPanel& editors, Events events)
    : window_(window), editors_(editors), events_(std::move(events)) {}

void FindCommands::register_commands(commands::Handlers& handlers) {
    handlers.add("edit.find", [this] { find(); });
    handlers.add("edit.find_next", [this] { find_next(); });
    handlers.add("edit.replace", [this] { replace(); });
    handlers.add("edit.go_to", [this] { go_to(); });
}

wxTextCtrl* FindCommands::editor_for(const FindReplaceDialog::Request& request) const {
    return request.in_braille ? editors_.braille_editor() : editors_.source_editor();
}

FindReplaceDialog::Request FindCommands::initial_request() const {
    FindReplaceDialog::Request request = last_;
    // Where the focus is tells where to look; text selected there is what to find.
    wxWindow* focus = wxWindow::FindFocus();
    // A focused editor overrides the side searched last time; with the focus anywhere else, the
    // side kept in last_ stands.
    if (focus == editors_.braille_editor()) request.in_braille = true;
    if (focus == editors_.source_editor()) request.in_braille = false;
    if (auto* editor = dynamic_cast<wxTextCtrl*>(focus);
        editor == editors_.braille_editor() || editor == editors_.source_editor()) {
        const wxString selected = editor->GetStringSelection();
        // A selection that spans lines is taken as a passage, not a search term, and the previous
        // term stays.
        if (!selected.empty() && !selected.Contains("\n")) request.find = selected;
    }
    return request;
}

void FindCommands::find() {
    FindReplaceDialog dialog(window_, FindReplaceDialog::Mode::Find, initial_request());
    if (dialog.ShowModal() != wxID_OK) return;
    last_ = dialog.request();
    const wxString problem = search(last_, Landing::Focus);
    if (!problem.empty()) message_box::show(window_, problem, _("Find"), wxICON_INFORMATION);
}

void FindCommands::find_next() {
    // An empty term also covers a Find dialog confirmed with nothing typed, so the dialog opens
    // again.
    if (last_.find.empty()) {
        find();
        return;
    }
    const wxString problem = search(last_, Landing::Focus);
    if (!problem.empty()) message_box::show(window_, problem, _("Find"), wxICON_INFORMATION);
}

wxString FindCommands::search(const FindReplaceDialog::Request& request, Landing landing) {
    wxTextCtrl* editor = editor_for(request);
    const std::u32string text = u32(editor->GetValue());
    long from = 0, to = 0;
    editor->GetSelection(&from, &to);
    // Starting at the selection's end moves a repeated search past the match it selected before:
    // with 4 to 7 selected, it goes on from 7.
    const std::size_t start = platform::text_positions::from_control(text, std::max(from, to));
    // The braille search takes no options, so match case and whole word have no effect there.
    const auto found = request.in_braille ? text_search::find_next_in_braille(text, u32(request.find), start)
                                          : text_search::find_next(text, u32(request.find), start, options_of(request));
    // Leaves here before the selection is touched, so a failed search keeps the caret where it
    // was.
    if (!found) return not_found(request);
    const long begin = platform::text_positions::to_control(text, found->match.position);
    const long end = platform::text_positions::to_control(text, found->match.position + found->match.length);
    editor->SetSelection(begin, end);
    editor->ShowPosition(begin);
    if (landing == Landing::Focus) editor->SetFocus();
    editors_.update_caret_status(editor);
    long column = 0, line = 0;
    editor->PositionToXY(begin, &column, &line);
    wxString where = text_format::fill(_("Found on line {line}."), {{"line", wxString::Format("%ld", line + 1)}});
    if (found->wrapped) where = _("Passed the end; continued from the beginning.") + " " + where;
    events_.note(where);
    // With Landing::Focus an empty text means success, and callers show a message box for anything
    // else. With StayInDialog the place itself goes back to the dialog.
    return landing == Landing::Focus ? wxString() : where;
}

wxString FindCommands::replace_one(const FindReplaceDialog::Request& request) {
    wxTextCtrl* editor = editors_.source_editor();
    const std::u32string text = u32(editor->GetValue());
    long from = 0, to = 0;
    editor->GetSelection(&from, &to);
    // Starts at the selection's beginning, unlike search(), so that a match already selected is
    // found again and can be recognised as the selection.
    const std::size_t start = platform::text_positions::from_control(text, from);
    // The selection is replaced only when it is a match; otherwise the first
    // press finds one.
    const auto found = text_search::find_next(text, u32(request.find), start, options_of(request));
    if (!found) return not_found(request);
    // In "cat cat" with the caret at 0, the match ends at 3 but the selection at 0, so this press
    // only selects. On the next press both ends agree and the word is replaced.
    if (found->match.position != start ||
        found->match.position + found->match.length != platform::text_positions::from_control(text, to))
        return search(request, Landing::StayInDialog);
    std::u32string replaced = text;
    const std::u32string replacement = u32(request.replace);
    replaced.replace(found->match.position, found->match.length, replacement);
    // The caret goes behind the new text, and the search below starts there. Replacing "a" with
    // "aa" therefore does not at once match its own result.
    editors_.replace_source_text(replaced, found->match.position + replacement.size());
    const wxString next = search(request, Landing::StayInDialog);
    return _("Replaced.") + " " + next;
}

void FindCommands::replace_all(wxWindow* parent, const FindReplaceDialog::Request& request) {
    wxTextCtrl* editor = editors_.source_editor();
    const std::u32string text = u32(editor->GetValue());
    const auto result = text_search::replace_all(text, u32(request.find), u32(request.replace), options_of(request));
    // Returning here leaves the text alone and adds no undo step.
    if (result.count == 0) {
        message_box::show(parent, not_found(request), _("Replace"), wxICON_INFORMATION);
        return;
    }
    // The caret keeps its old offset, cut to the new length: at 10 in a text that shrinks to 6, it
    // ends at 6.
    const auto caret =
        std::min(platform::text_positions::from_control(text, editor->GetInsertionPoint()), result.text.size());
    editors_.replace_source_text(result.text, caret);
    const wxString report = result.count == 1 ? _("Replaced 1 occurrence.")
                                              : text_format::fill(_("Replaced {count} occurrences."),
                                                                  {{"count", wxString::Format("%zu", result.count)}});
    events_.note(report);
    message_box::show(parent, report, _("Replace"), wxICON_INFORMATION);
}

void FindCommands::replace() {
    FindReplaceDialog::Request initial = initial_request();
    // The braille result is not edited here, so the side that initial_request took from the focus
    // is overruled.
    initial.in_braille = false;
    // The actions are needed to construct the dialog, yet replace_all needs the dialog as its
    // parent. The lambda therefore captures this pointer by reference, and it is set before
    // ShowModal lets a button be pressed.
    FindReplaceDialog* shown = nullptr;
    FindReplaceDialog::Actions actions{
        .find_next =
            [this](const FindReplaceDialog::Request& request) {
                last_ = request;
                return search(request, Landing::StayInDialog);
            },
        .replace =
            [this](const FindReplaceDialog::Request& request) {
                last_ = request;
                return replace_one(request);
            },
        .replace_all =
            [this, &shown](const FindReplaceDialog::Request& request) {
                last_ = request;
                replace_all(shown, request);
            },
    };
    FindReplaceDialog dialog(window_, FindReplaceDialog::Mode::Replace, initial, std::move(actions));
    shown = &dialog;
    dialog.ShowModal();
    last_ = dialog.request();
    editors_.source_editor()->SetFocus();
}

void FindCommands::go_to() {
    const auto& places = editors_.braille_places();
    const int pages = go_to::page_count(places);
    GoToDialog::Request initial = last_go_to_;
    // Braille is the default unless the source text has the focus.
    initial.in_braille = wxWindow::FindFocus() != editors_.source_editor();
    GoToDialog dialog(window_, initial, pages);
    if (dialog.ShowModal() != wxID_OK) return;
    const GoToDialog::Request request = dialog.request();
    last_go_to_ = request;
    wxString problem;
    if (!request.in_braille) {
        const std::size_t count = line_count(u32(editors_.source_editor()->GetValue()));
        if (const auto line = go_to::plain_line(count, request.line)) {
            land(editors_.source_editor(), editors_.source_editor()->XYToPosition(0, static_cast<long>(*line)));
            return;
        }
        problem =
            text_format::fill(_("The source text has {count} lines."), {{"count", wxString::Format("%zu", count)}});
    } else if (pages > 0) {
        // Here request.line is a row on the page, and the caret may land on a later row when that
        // one holds no text.
        if (const auto line = go_to::braille_line(places, request.page, request.line)) {
            land(editors_.braille_editor(), editors_.braille_editor()->XYToPosition(0, static_cast<long>(*line)));
            return;
        }
        // With 12 pages, asking for page 15 reports the page count; page 12 with too high a row
        // reports the missing line.
        problem = request.page > pages ? text_format::fill(_("The braille result has {count} pages."),
                                                           {{"count", wxString::Format("%d", pages)}})
                                       : text_format::fill(_("Page {page} has no line {line}."),
                                                           {{"page", wxString::Format("%d", request.page)},
                                                            {"line", wxString::Format("%d", request.line)}});
    } else {
        // Without pages the request is a plain line number, counted by paging::braille_lines
        // instead of line_count.
        const std::size_t count = paging::braille_lines(u32(editors_.braille_editor()->GetValue())).size();
        if (const auto line = go_to::plain_line(count, request.line)) {
            land(editors_.braille_editor(), editors_.braille_editor()->XYToPosition(0, static_cast<long>(*line)));
            return;
        }
        problem =
            text_format::fill(_("The braille result has {count} lines."), {{"count", wxString::Format("%zu", count)}});
    }
    message_box::show(window_, problem, _("Go To"), wxICON_INFORMATION);
}

void FindCommands::land(wxTextCtrl* editor, long position) {
    // The caret must move before the status and speech calls, or they would give the place it
    // left.
    editor->SetFocus();
    editor->SetInsertionPoint(position);
    editor->ShowPosition(position);
    editors_.update_caret_status(editor);
    events_.speak_place();
}

}  // namespace kelvaro
