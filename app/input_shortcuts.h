#pragma once
// The key and wheel tests of the main window, as pure functions.

namespace kelvaro::input_shortcuts {

inline constexpr int RETURN_KEY_CODE = 13;          // WXK_RETURN
inline constexpr int NUMPAD_RETURN_KEY_CODE = 370;  // WXK_NUMPAD_ENTER
inline constexpr int S_KEY_CODE = 83;
inline constexpr int Y_KEY_CODE = 89;
inline constexpr int Z_KEY_CODE = 90;
inline constexpr int F2_KEY_CODE = 341;      // WXK_F2
inline constexpr int F6_KEY_CODE = 345;      // WXK_F6
inline constexpr int F7_KEY_CODE = 346;      // WXK_F7: Check Readings, as a spelling check
inline constexpr int DELETE_KEY_CODE = 127;  // WXK_DELETE
inline constexpr int F12_KEY_CODE = 351;     // WXK_F12

bool is_convert_shortcut(int key_code, bool ctrl);
bool is_brl_export_shortcut(int key_code, bool ctrl);
bool is_document_rename_shortcut(int key_code);
bool is_document_delete_shortcut(int key_code);
// Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z.
bool is_undo_shortcut(int key_code, bool ctrl, bool shift);
bool is_redo_shortcut(int key_code, bool ctrl, bool shift);
// 0 for any key but F6; -1 with Shift, +1 without.
int is_section_navigation_shortcut(int key_code, bool shift);
// F12 alone: the status line spoken.
bool is_status_shortcut(int key_code, bool any_modifier);
// +1 / -1 per wheel event with Ctrl held, whatever the rotation's size.
int get_font_size_step_from_wheel(int rotation, bool ctrl);

}  // namespace kelvaro::input_shortcuts
