// BrailleFrame: F6 section cycling, Ctrl+Enter, Ctrl+wheel.
#include "app/document_list_view.h"
#include "app/gui.h"
#include "app/input_shortcuts.h"
#include "app/section_navigation.h"
#include "platform/focus.h"

namespace kelvaro {

std::vector<std::pair<std::string, std::vector<wxWindow*>>> BrailleFrame::_get_section_controls() const {
    return {
        {section_navigation::CONVERSION_SECTION,
         {table_btn, output_choice, width_spin, dictionary_choice, actions_btn, convert_btn}},
        {section_navigation::DOCUMENT_LIST_SECTION, {document_list->window()}},
        {section_navigation::VIEW_SECTION, {font_size_spin, scheme_choice, braille_font_choice}},
        {section_navigation::SOURCE_TEXT_SECTION, {input_txt}},
        {section_navigation::BRAILLE_RESULT_SECTION, {output_txt}},
    };
}

std::optional<std::string> BrailleFrame::_get_current_section_name() const {
    // The focus inside a compound control counts for the control.
    for (const auto& [name, controls] : _get_section_controls())
        for (const wxWindow* control : controls)
            if (platform::focus_is_within(control)) return name;
    return std::nullopt;
}

void BrailleFrame::_focus_section(const std::string& section) {
    for (const auto& [name, controls] : _get_section_controls())
        if (name == section && !controls.empty()) controls.front()->SetFocus();
}

void BrailleFrame::on_char_hook(wxKeyEvent& event) {
    const int step = input_shortcuts::is_section_navigation_shortcut(event.GetKeyCode(), event.ShiftDown());
    if (step == 0) {
        event.Skip();
        return;
    }
    const auto current = _get_current_section_name();
    const std::string target = current ? section_navigation::get_adjacent_section(*current, step)
                                       : (step > 0 ? section_navigation::CONVERSION_SECTION
                                                   : section_navigation::BRAILLE_RESULT_SECTION);
    _focus_section(target);
}

void BrailleFrame::on_input_text_key_down(wxKeyEvent& event) {
    if (!input_shortcuts::is_convert_shortcut(event.GetKeyCode(), event.ControlDown())) {
        event.Skip();
        return;
    }
    wxCommandEvent convert(wxEVT_BUTTON, convert_btn->GetId());
    on_convert(convert);
}

void BrailleFrame::on_editor_mousewheel(wxMouseEvent& event) {
    const int step = input_shortcuts::get_font_size_step_from_wheel(event.GetWheelRotation(), event.ControlDown());
    if (step == 0) {
        event.Skip();
        return;
    }
    _set_view_font_size(font_size_spin->GetValue() + step);
}

}  // namespace kelvaro
