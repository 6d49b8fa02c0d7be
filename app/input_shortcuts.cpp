/*
 * Tests key codes and modifiers without keeping state, so event handlers can ask in any order.
 */
#include "app/input_shortcuts.h"

namespace kelvaro::input_shortcuts {

bool is_status_shortcut(int key_code, bool any_modifier) { return key_code == F12_KEY_CODE && !any_modifier; }

bool is_convert_shortcut(int key_code, bool ctrl) {
    return ctrl && (key_code == RETURN_KEY_CODE || key_code == NUMPAD_RETURN_KEY_CODE);
}

bool is_brl_export_shortcut(int key_code, bool ctrl) { return ctrl && key_code == S_KEY_CODE; }

bool is_undo_shortcut(int key_code, bool ctrl, bool shift) { return ctrl && !shift && key_code == Z_KEY_CODE; }

// Ctrl+Y counts with or without Shift, while Z needs Shift, which keeps it apart from undo.
bool is_redo_shortcut(int key_code, bool ctrl, bool shift) {
    return ctrl && (key_code == Y_KEY_CODE || (shift && key_code == Z_KEY_CODE));
}

bool is_document_rename_shortcut(int key_code) { return key_code == F2_KEY_CODE; }

bool is_document_delete_shortcut(int key_code) { return key_code == DELETE_KEY_CODE; }

int is_section_navigation_shortcut(int key_code, bool shift) {
    if (key_code != F6_KEY_CODE) return 0;
    return shift ? -1 : 1;
}

// Only the sign counts: rotations of 120 and 240 both give 1, and -120 gives -1.
int get_font_size_step_from_wheel(int rotation, bool ctrl) {
    if (!ctrl || rotation == 0) return 0;
    return rotation > 0 ? 1 : -1;
}

}  // namespace kelvaro::input_shortcuts
