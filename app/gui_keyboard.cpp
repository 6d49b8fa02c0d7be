// BrailleFrame: F6 section cycling, Ctrl+Enter, Ctrl+wheel.
#include "app/gui.h"
#include "app/input_shortcuts.h"
#include "app/section_navigation.h"
#include "app/text_format.h"
#include "base/unicode_text.h"
#include "platform/focus.h"
#include "platform/native_list.h"

namespace kelvaro {

std::vector<std::pair<std::string, std::vector<wxWindow*>>> BrailleFrame::get_section_controls() const {
    return {
        {section_navigation::CONVERSION_SECTION,
         {table_btn_, output_choice_, width_spin_, dictionary_choice_, actions_btn_, convert_btn_, lines_per_page_spin_,
          page_numbers_check_}},
        {section_navigation::DOCUMENT_LIST_SECTION, {document_list_->window()}},
        {section_navigation::VIEW_SECTION, {font_size_spin_, scheme_choice_, braille_font_choice_}},
        {section_navigation::SOURCE_TEXT_SECTION, {source_editor_}},
        {section_navigation::BRAILLE_RESULT_SECTION, {braille_editor_}},
    };
}

std::optional<std::string> BrailleFrame::get_current_section_name() const {
    // The focus inside a compound control counts for the control.
    for (const auto& [name, controls] : get_section_controls())
        for (const wxWindow* control : controls)
            if (platform::focus_is_within(control)) return name;
    return std::nullopt;
}

void BrailleFrame::focus_section(const std::string& section) {
    for (const auto& [name, controls] : get_section_controls())
        if (name == section && !controls.empty()) controls.front()->SetFocus();
}

void BrailleFrame::on_char_hook(wxKeyEvent& event) {
    const int step = input_shortcuts::is_section_navigation_shortcut(event.GetKeyCode(), event.ShiftDown());
    if (step == 0) {
        event.Skip();
        return;
    }
    const auto current = get_current_section_name();
    const std::string target =
        current ? section_navigation::get_adjacent_section(*current, step)
                : (step > 0 ? section_navigation::CONVERSION_SECTION : section_navigation::BRAILLE_RESULT_SECTION);
    focus_section(target);
}

void BrailleFrame::on_input_text_key_down(wxKeyEvent& event) {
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
    wxCommandEvent convert(wxEVT_BUTTON, convert_btn_->GetId());
    on_convert(convert);
}

void BrailleFrame::on_editor_mousewheel(wxMouseEvent& event) {
    const int step = input_shortcuts::get_font_size_step_from_wheel(event.GetWheelRotation(), event.ControlDown());
    if (step == 0) {
        event.Skip();
        return;
    }
    set_view_font_size(font_size_spin_->GetValue() + step);
}

void BrailleFrame::update_caret_status(wxTextCtrl* editor) {
    if (!status_bar_ || !editor) return;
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
    if (status_bar_->GetStatusText() != where) status_bar_->SetStatusText(where);
}

void BrailleFrame::on_input_text_changed(wxCommandEvent& event) {
    input_history_.record(text::to_u32(source_editor_->GetValue().utf8_string()));
    update_caret_status(source_editor_);
    schedule_snapshot();
    event.Skip();
}

void BrailleFrame::reset_input_history() {
    input_history_.reset(text::to_u32(source_editor_->GetValue().utf8_string()));
}

void BrailleFrame::undo_or_redo(bool redo) {
    const auto state = redo ? input_history_.redo() : input_history_.undo();
    if (!state) return;
    // ChangeValue: the history already knows this text.
    source_editor_->ChangeValue(text_format::utf8(text::to_utf8(state->text)));
    source_editor_->SetInsertionPoint(static_cast<long>(state->caret));
    update_caret_status(source_editor_);
}

}  // namespace kelvaro
