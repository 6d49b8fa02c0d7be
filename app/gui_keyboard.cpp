// BrailleFrame: F6 section cycling, Ctrl+Enter, Ctrl+wheel.
#include "app/gui.h"
#include "app/input_shortcuts.h"
#include "app/section_navigation.h"
#include "platform/focus.h"
#include "platform/native_list.h"

namespace kelvaro {

std::vector<std::pair<std::string, std::vector<wxWindow*>>> BrailleFrame::get_section_controls() const {
    return {
        {section_navigation::CONVERSION_SECTION,
         {table_btn_, output_choice_, width_spin_, dictionary_choice_, actions_btn_, convert_btn_}},
        {section_navigation::DOCUMENT_LIST_SECTION, {document_list_->window()}},
        {section_navigation::VIEW_SECTION, {font_size_spin_, scheme_choice_, braille_font_choice_}},
        {section_navigation::SOURCE_TEXT_SECTION, {input_txt_}},
        {section_navigation::BRAILLE_RESULT_SECTION, {output_txt_}},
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
    if (!input_shortcuts::is_convert_shortcut(event.GetKeyCode(), event.ControlDown())) {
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

}  // namespace kelvaro
