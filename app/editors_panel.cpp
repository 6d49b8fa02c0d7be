/*
 * Builds an editable source editor above a read-only braille result and reports what happens in
 * them through the callbacks in events_. A user's edit reaches history_ through source_watch_,
 * while the text event passes it on as source_edited. Texts put in by the program go through
 * quietly, which mutes the handlers and pauses the watch, so methods such as show_braille and
 * undo_or_redo fire the matching callback themselves. The page positions in braille_places_ are
 * filled by update_page_view and read for the caret's status text. The build method must run
 * first, because it creates the controls and the watch that the other methods use.
 */
#include "app/editors_panel.h"

#include <algorithm>

#include <wx/stattext.h>
#include <wx/textentry.h>

#include "app/commands.h"
#include "app/font_support.h"
#include "app/input_shortcuts.h"
#include "app/text_format.h"
#include "base/text_change.h"
#include "base/unicode_text.h"
#include "platform/accessible_name.h"
#include "platform/private_font.h"
#include "platform/text_control.h"
#include "translation/conversion.h"

namespace kelvaro {

namespace {

// The text field that has the focus, if any: the clipboard commands act on it.
wxTextEntry* focused_entry() { return dynamic_cast<wxTextEntry*>(wxWindow::FindFocus()); }

}  // namespace

EditorsPanel::EditorsPanel(Events events)
    : events_(std::move(events)), simbraille_available_(register_braille_view_font()) {}

wxSizer* EditorsPanel::build(wxWindow* parent) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Each editor has a label of its own: otherwise GTK reads the source
    // editor as labelled by the View group above it.
    auto* source_label = new wxStaticText(parent, wxID_ANY, _("Source Te&xt"));
    sizer->Add(source_label, 0, wxLEFT | wxRIGHT, 8);
    source_editor_ = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    sizer->Add(source_editor_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* result_label = new wxStaticText(parent, wxID_ANY, _("Braille Res&ult"));
    sizer->Add(result_label, 0, wxLEFT | wxRIGHT, 8);
    // The braille lines are the lines that will be embossed: never wrapped.
    braille_editor_ = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    // A small minimum, so that the two share the height equally whatever
    // their text and font size.
    for (wxTextCtrl* editor : {source_editor_, braille_editor_}) editor->SetMinSize(wxSize(200, 80));
    sizer->Add(braille_editor_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // Kept before any view settings are applied: apply_font starts from this font each time, so a
    // braille face chosen once does not linger after the setting changes.
    default_braille_font_ = braille_editor_->GetFont();

    // Each edit of the user's goes into the history as it is made.
    source_watch_ = std::make_unique<platform::TextChangeWatch>(
        source_editor_, platform::TextChangeWatch::Listener{
                            .changed = [this](text::TextChange change) { history_.record(std::move(change)); },
                            .action_began = [this] { history_.begin_action(); },
                            .action_ended = [this] { history_.end_action(); },
                        });

    platform::set_accessible_name(source_editor_, _("Source Text"));
    platform::set_accessible_name(braille_editor_, _("Braille Result"));
    platform::link_label(source_label, source_editor_);
    platform::link_label(result_label, braille_editor_);
    bind_events();
    return sizer;
}

void EditorsPanel::bind_events() {
    source_editor_->Bind(wxEVT_KEY_DOWN, &EditorsPanel::on_source_key_down, this);
    source_editor_->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        // The program is putting a text in: the caller reports that change itself, so passing it
        // on here would report it twice or treat a freshly loaded document as edited.
        if (replacing_) {
            e.Skip();
            return;
        }
        update_caret_status(source_editor_);
        events_.source_edited();
        e.Skip();
    });
    // The result changes only as a whole (conversion, another document).
    braille_editor_->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        if (replacing_) return;
        update_page_view();
        events_.braille_changed();
    });
    // The caret moves with keys, clicks and focus: follow it in the status bar.
    for (wxTextCtrl* editor : {source_editor_, braille_editor_}) {
        auto follow = [this, editor](auto& e) {
            e.Skip();
            // The key, click or focus event arrives before the control has acted on it. Reading
            // the caret is put off until the event has been handled, otherwise the status would
            // show the place the caret has just left.
            editor->CallAfter([this, editor] { update_caret_status(editor); });
        };
        editor->Bind(wxEVT_KEY_UP, [follow](wxKeyEvent& e) { follow(e); });
        editor->Bind(wxEVT_LEFT_UP, [follow](wxMouseEvent& e) { follow(e); });
        editor->Bind(wxEVT_SET_FOCUS, [follow](wxFocusEvent& e) { follow(e); });
        editor->Bind(wxEVT_MOUSEWHEEL, &EditorsPanel::on_mousewheel, this);
    }
}

// Runs `change` with the text handlers muted and the watch paused. The destructor of the local
// object lifts both, so they are lifted even when `change` throws. Calls must not be nested: the
// end of the inner one would clear replacing_ while the outer one is still changing text.
void EditorsPanel::quietly(const std::function<void()>& change) {
    struct Quiet {
        EditorsPanel& panel;
        explicit Quiet(EditorsPanel& p) : panel(p) {
            panel.replacing_ = true;
            panel.source_watch_->pause(true);
        }
        ~Quiet() {
            panel.replacing_ = false;
            panel.source_watch_->pause(false);
        }
    } quiet(*this);
    change();
}

// A null pointer leaves that editor as it is. The braille is handed on to update_page_view, which
// then need not read it back from the control; its own handler, which would have updated the
// pages, is muted meanwhile.
void EditorsPanel::replace_texts(const std::string* text, const std::string* braille) {
    quietly([&] {
        if (text) platform::set_text(source_editor_, *text);
        if (braille) platform::set_text(braille_editor_, *braille);
    });
    if (text) update_caret_status(source_editor_);
    if (braille) update_page_view(braille);
}

// The history is reset after the new texts are in, so that the watch resyncs with the new source
// text and no step of the previous document can be replayed on it. Neither source_edited nor
// braille_changed is fired.
void EditorsPanel::load(const std::string& text, const std::string& braille) {
    replace_texts(&text, &braille);
    reset_history();
}

void EditorsPanel::clear() { load(std::string(), std::string()); }

void EditorsPanel::reset_history() {
    history_.reset();
    source_watch_->resync();
}

void EditorsPanel::show_braille(const std::string& braille) {
    replace_texts(nullptr, &braille);
    // Fired by hand, since the braille editor's handler returns early while quietly runs.
    events_.braille_changed();
}

std::string EditorsPanel::source_text() const { return platform::text_of(source_editor_); }

std::string EditorsPanel::braille_text() const { return platform::text_of(braille_editor_); }

// A shortcut handled here is not skipped, which keeps the key from the control: undo would
// otherwise also reach a native undo where the toolkit has one, and the convert key could change
// the text.
void EditorsPanel::on_source_key_down(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (input_shortcuts::is_undo_shortcut(key, event.ControlDown(), event.ShiftDown())) {
        undo_or_redo(false);
        return;
    }
    if (input_shortcuts::is_redo_shortcut(key, event.ControlDown(), event.ShiftDown())) {
        undo_or_redo(true);
        return;
    }
    if (!input_shortcuts::is_convert_shortcut(key, event.ControlDown())) {
        event.Skip();
        return;
    }
    events_.convert_requested();
}

void EditorsPanel::on_mousewheel(wxMouseEvent& event) {
    const int step = input_shortcuts::get_font_size_step_from_wheel(event.GetWheelRotation(), event.ControlDown());
    if (step == 0) {
        event.Skip();
        return;
    }
    events_.font_size_step(step);
}

// Each edit's position counts characters in the text as the edits before it left it, so they are
// applied strictly in order. Before each one the span is compared with the text it should remove;
// at the first mismatch the rest are dropped. Edits already made stay, and the returned count
// tells the caller how far it got.
std::size_t EditorsPanel::apply_edits(const std::vector<EditHistory::Edit>& edits) {
    std::size_t applied = 0;
    quietly([&] {
        for (const auto& edit : edits) {
            const std::size_t end = edit.position + edit.removed.size();
            if (platform::text_range(source_editor_, edit.position, end) != text::to_utf8(edit.removed)) return;
            platform::replace_range(source_editor_, edit.position, end, text::to_utf8(edit.inserted));
            ++applied;
        }
    });
    return applied;
}

void EditorsPanel::register_commands(commands::Handlers& handlers) {
    auto undo_or_redo = [this](bool redo) {
        // A field of its own (a spin control's text) keeps its own undo; the
        // source text's history is the program's.
        wxTextEntry* entry = focused_entry();
        // With the focus on either editor, or on something that is not a text field, the command
        // falls through to the source text's history.
        if (entry && wxWindow::FindFocus() != source_editor_ && wxWindow::FindFocus() != braille_editor_) {
            if (redo ? entry->CanRedo() : entry->CanUndo()) redo ? entry->Redo() : entry->Undo();
            return;
        }
        this->undo_or_redo(redo);
    };
    handlers.add("edit.undo", [undo_or_redo] { undo_or_redo(false); });
    handlers.add("edit.redo", [undo_or_redo] { undo_or_redo(true); });
    handlers.add("edit.cut", [] {
        if (wxTextEntry* entry = focused_entry(); entry && entry->CanCut()) entry->Cut();
    });
    handlers.add("edit.copy", [] {
        if (wxTextEntry* entry = focused_entry(); entry && entry->CanCopy()) entry->Copy();
    });
    handlers.add("edit.paste", [] {
        if (wxTextEntry* entry = focused_entry(); entry && entry->CanPaste()) entry->Paste();
    });
    handlers.add("edit.select_all", [] {
        if (wxTextEntry* entry = focused_entry()) entry->SelectAll();
    });
}

// Disabling the source editor keeps the user from typing in it while busy; the braille result is
// read-only anyway.
void EditorsPanel::set_busy(bool busy) { source_editor_->Enable(!busy); }

void EditorsPanel::undo_or_redo(bool redo) {
    const auto replay = redo ? history_.redo() : history_.undo();
    if (!replay) return;
    // Only the span each step changed: the history knows these edits already.
    const std::size_t applied = apply_edits(replay->edits);
    if (applied < replay->edits.size()) {
        // Never replay edits onto a text they do not fit: start afresh from it.
        history_.reset();
        source_watch_->resync();
        // With nothing applied the text is unchanged, so there is no edit to report. After a
        // partial replay the text did change, and the caret status and source_edited below are
        // still needed.
        if (applied == 0) return;
    } else {
        platform::set_caret(source_editor_, replay->caret);
    }
    update_caret_status(source_editor_);
    // A change of the text like any other: the braille and the snapshot follow.
    events_.source_edited();
}

void EditorsPanel::replace_source_text(const std::u32string& text, std::size_t caret) {
    // The one span between the first and the last replacement changes.
    text::TextChange change = text::change_between(text::to_u32(source_text()), text);
    // The watch is paused while apply_edits works, so the change is recorded here, and only if it
    // was really made. As a step of its own, a single undo takes back the whole replacement.
    if (apply_edits({change}) == 1) history_.record_step(std::move(change));
    platform::set_caret(source_editor_, caret);
    update_caret_status(source_editor_);
    events_.source_edited();
}

void EditorsPanel::update_caret_status(wxTextCtrl* editor) {
    long column = 0, line = 0;
    if (!editor->PositionToXY(editor->GetInsertionPoint(), &column, &line)) return;
    wxString where;
    if (editor != braille_editor_) {
        where = text_format::fill(
            _("Source text: line {line}, column {column}"),
            {{"line", wxString::Format("%ld", line + 1)}, {"column", wxString::Format("%ld", column + 1)}});
    } else if (const auto place = braille_place(static_cast<std::size_t>(line))) {
        where = text_format::fill(_("Braille result: page {page}, line {line}, cell {cell}"),
                                  {{"page", wxString::Format("%d", place->page)},
                                   {"line", wxString::Format("%d", place->row)},
                                   {"cell", wxString::Format("%ld", column + 1)}});
    } else {
        where = text_format::fill(
            _("Braille result: line {line}, cell {cell}"),
            {{"line", wxString::Format("%ld", line + 1)}, {"cell", wxString::Format("%ld", column + 1)}});
    }
    events_.caret_moved(where);
}

void EditorsPanel::apply_font(const ViewSettings& view) {
    wxFont source_font = source_editor_->GetFont();
    source_font.SetPointSize(view.font_size);
    platform::set_font(source_editor_, source_font);

    wxFont braille_font = default_braille_font_;
    braille_font.SetPointSize(view.font_size);
    // When the chosen face is not available the test falls through to the output mode, so ASCII
    // braille still gets a fixed-width font; other output keeps the editor's default face.
    if (view.braille_font == "simbraille" && (simbraille_available_ || platform::running_platform() == "win32"))
        braille_font.SetFaceName(font_support::SIMBRAILLE_FACE_NAME);
    else if (view.output_mode == conversion::OUTPUT_ASCII)
        // ASCII braille lines up cell by cell only in a fixed-width face.
        braille_font = wxFont(wxFontInfo(view.font_size).Family(wxFONTFAMILY_TELETYPE));
    platform::set_font(braille_editor_, braille_font);
}

void EditorsPanel::apply_view(const ViewSettings& view) {
    apply_font(view);
    // Colouring a book's text takes a while: only for a new scheme.
    if (view.scheme == applied_scheme_) return;
    const SchemeColours& colours = view_schemes().at(view.scheme);
    // Remembered so that later calls, for a new font size for example, stop after apply_font.
    applied_scheme_ = view.scheme;
    for (wxTextCtrl* editor : {source_editor_, braille_editor_}) {
        editor->SetBackgroundColour(colours.background);
        editor->SetForegroundColour(colours.foreground);
        // New text and the text already there take the colours.
        const wxTextAttr style(colours.foreground, colours.background);
        editor->SetDefaultStyle(style);
        editor->SetStyle(0, editor->GetLastPosition(), style);
        editor->Refresh();
    }
}

// Recomputes which page and row each braille line falls on. Without a positive page length the
// places stay empty, the caret status falls back to plain line and cell, and underline_lines gets
// an empty list.
void EditorsPanel::update_page_view(const std::string* braille) {
    braille_places_.clear();
    // The last line of every page but the last is underlined: the break
    // shows without a character added to what is exported.
    std::vector<std::size_t> page_ends;
    const auto setup = events_.pages();
    if (setup.layout.lines_per_page > 0) {
        const auto lines = paging::braille_lines(text::to_u32(braille ? *braille : braille_text()));
        const auto pages = paging::paginate(lines, paging::line_width(lines, setup.width), setup.layout);
        braille_places_ = paging::places(pages, lines.size());
        // Written as p + 1 < size because the size is unsigned: with no pages, size - 1 would wrap
        // round to a huge number. Three pages give p = 0 and 1.
        for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
            const auto& rows = pages[p].rows;
            const auto last =
                std::find_if(rows.rbegin(), rows.rend(), [](const auto& r) { return r.line.has_value(); });
            // Rows that carry no braille line are passed over from the bottom up; a page made up
            // of such rows alone gets no underline.
            if (last != rows.rend()) page_ends.push_back(*last->line);
        }
    }
    platform::underline_lines(braille_editor_, page_ends);
    // The same caret position may now lie on another page. With the focus elsewhere the status is
    // left alone, so that it does not replace the source editor's place.
    if (wxWindow::FindFocus() == braille_editor_) update_caret_status(braille_editor_);
}

std::optional<paging::Place> EditorsPanel::braille_place(std::size_t line) const {
    // The list is empty when there is no page layout, and then every line ends here.
    if (line >= braille_places_.size()) return std::nullopt;
    return braille_places_[line];
}

}  // namespace kelvaro
