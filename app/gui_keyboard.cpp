// BrailleFrame: F6 section cycling. Ctrl+Enter, Ctrl+wheel and undo belong
// to the editors (EditorsPanel).
#include "app/gui.h"
#include "app/input_shortcuts.h"
#include "app/section_navigation.h"
#include "app/status_line.h"
#include "platform/focus.h"
#include "platform/native_list.h"

namespace kelvaro {

namespace {

using Sections = std::vector<std::pair<std::string, std::vector<wxWindow*>>>;

// Gives the first section, in list order, that owns the focused control. The result is empty when
// the focus is in none of them, and on_char_hook then picks an end of the cycle.
std::optional<std::string> current_section(const Sections& sections) {
    // The focus inside a compound control counts for the control.
    for (const auto& [name, controls] : sections)
        for (const wxWindow* control : controls)
            if (platform::focus_is_within(control)) return name;
    return std::nullopt;
}

void focus_section(const Sections& sections, const std::string& section) {
    // An unknown name or a section without controls leaves the focus where it is.
    for (const auto& [name, controls] : sections)
        if (name == section && !controls.empty()) controls.front()->SetFocus();
}

}  // namespace

// The order inside each group matters: focus_section goes to the front control, so F6 into the
// conversion section lands on the table button.
Sections BrailleFrame::section_controls() const {
    return {
        {section_navigation::CONVERSION_SECTION,
         {settings_->table_btn(), settings_->output_choice(), settings_->width_spin(), settings_->dictionary_choice(),
          settings_->actions_btn(), settings_->convert_btn(), settings_->lines_per_page_spin(),
          settings_->page_numbers_check()}},
        {section_navigation::DOCUMENT_LIST_SECTION, {document_list().window()}},
        {section_navigation::VIEW_SECTION,
         {view_->font_size_spin(), view_->scheme_choice(), view_->braille_font_choice(), view_->language_choice()}},
        {section_navigation::SOURCE_TEXT_SECTION, {source_editor()}},
        {section_navigation::BRAILLE_RESULT_SECTION, {braille_editor()}},
    };
}

// A key handled here ends without Skip(), so the focused control does not get it as well.
void BrailleFrame::on_char_hook(wxKeyEvent& event) {
    if (input_shortcuts::is_status_shortcut(event.GetKeyCode(), event.HasAnyModifiers())) {
        status_line_->speak();
        return;
    }
    // F7 checks the readings from anywhere in the window, not only the list.
    if (event.GetKeyCode() == input_shortcuts::F7_KEY_CODE && !event.HasAnyModifiers()) {
        // The lookup may find no command, and a disabled one must not run. F7 is used up in both
        // cases.
        const commands::Command* command =
            commands::for_shortcut(commands::document_commands(), input_shortcuts::F7_KEY_CODE);
        if (command && command->enabled(command_state())) run_command(*command);
        return;
    }
    // F6 gives 1 and Shift+F6 gives -1; 0 means another key, which has to be passed on with Skip()
    // or typing would stop working.
    const int step = input_shortcuts::is_section_navigation_shortcut(event.GetKeyCode(), event.ShiftDown());
    if (step == 0) {
        event.Skip();
        return;
    }
    const Sections sections = section_controls();
    const auto current = current_section(sections);
    // With the focus outside the sections, F6 enters at the conversion settings and Shift+F6 at
    // the braille result.
    const std::string target =
        current ? section_navigation::get_adjacent_section(*current, step)
                : (step > 0 ? section_navigation::CONVERSION_SECTION : section_navigation::BRAILLE_RESULT_SECTION);
    focus_section(sections, target);
}

}  // namespace kelvaro
