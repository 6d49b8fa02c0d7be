#pragma once
// The application object and the main window. BrailleFrame's member
// functions live in several files by concern: gui_frame.cpp (layout,
// bindings, Help menu, closing), gui_conversion.cpp, gui_documents.cpp,
// gui_view.cpp and gui_keyboard.cpp.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/wx.h>
#include <wx/spinctrl.h>
#include <wx/timer.h>

#include "storage/config.h"
#include "storage/document_workspace.h"

namespace kelvaro {

class DocumentListView;
class ConvertingDialog;

inline constexpr int CONVERSION_WIDTH_MIN = 10;
inline constexpr int CONVERSION_WIDTH_MAX = 200;
inline constexpr int VIEW_FONT_SIZE_MIN = 8;
inline constexpr int VIEW_FONT_SIZE_MAX = 48;
inline constexpr const char* LOCALE_DOMAIN = "kelvaro";
inline constexpr const char* LOCALE_LANGUAGE = "zh_TW";
inline constexpr const char* CSV_WILDCARD = "CSV files (*.csv)|*.csv";
inline constexpr const char* KVZ_WILDCARD = "Kelvaro files (*.kvz)|*.kvz";
inline constexpr const char* TXT_WILDCARD = "Text files (*.txt)|*.txt";
inline constexpr const char* BRL_WILDCARD = "Braille files (*.brl)|*.brl";

struct SchemeColours {
    wxColour background;
    wxColour foreground;
};
const std::map<std::string, SchemeColours>& VIEW_SCHEMES();

// The process-wide table map: language code -> liblouis table file name.
config::TableMap& language_map_translate_table();

// A resource that ships with the program ("locales", "data/...").
std::filesystem::path resource_path(const std::string& relative_path);

// Opens the message catalogue: domain "kelvaro", language forced to zh_TW,
// from `locales` below the resource folder. Without it texts stay English.
void setup_message_catalogue();

// Registers SimBraille for this process, once. GTK's font map is built at the
// first font use, so the application calls this before any window exists.
bool register_braille_view_font();

using OptionList = std::vector<std::pair<std::string, wxString>>;  // (key, English label)

// Selects the option of `key` in `choice`, or the first one.
void select_option(wxChoice* choice, const OptionList& options, const std::string& key);
// The key of the selected option, or `fallback` when none is selected.
std::string selected_option(const wxChoice* choice, const OptionList& options, const std::string& fallback);
// `key` when it is one of the options, else `fallback`.
std::string valid_option(const OptionList& options, const std::string& key, const std::string& fallback);

// Where the window keeps the user's data; tests give folders of their own.
struct FrameFolders {
    std::optional<std::filesystem::path> dictionary_dir;
    std::optional<std::filesystem::path> workspace_dir;
};

class BrailleFrame : public wxFrame {
public:
    explicit BrailleFrame(wxWindow* parent, const FrameFolders& folders = {});
    ~BrailleFrame() override;

    // Controls, in creation (Tab) order.
    wxButton* table_btn = nullptr;
    wxChoice* output_choice = nullptr;
    wxSpinCtrl* width_spin = nullptr;
    wxChoice* dictionary_choice = nullptr;
    wxButton* actions_btn = nullptr;
    wxButton* convert_btn = nullptr;
    std::unique_ptr<DocumentListView> document_list;
    wxSpinCtrl* font_size_spin = nullptr;
    wxChoice* scheme_choice = nullptr;
    wxChoice* braille_font_choice = nullptr;
    wxTextCtrl* input_txt = nullptr;
    wxTextCtrl* output_txt = nullptr;

    std::filesystem::path dictionary_dir;
    std::vector<std::string> _dictionary_names;
    std::string _saved_dictionary_name;
    std::filesystem::path workspace_dir;
    std::vector<document_workspace::Document> documents;
    bool _simbraille_font_available = false;
    std::optional<std::string> _selected_document_name;
    std::optional<std::string> _open_document_name;
    wxFont _default_output_font;

    // Conversion state.
    int _convert_job_id = 0;
    std::shared_ptr<std::atomic<bool>> _convert_thread;  // the worker's "still running" flag
    ConvertingDialog* _convert_dialog = nullptr;
    std::unique_ptr<wxTimer> _convert_dialog_timer;

    OptionList _output_modes;
    OptionList _view_schemes;
    OptionList _braille_font_options;

    // --- frame (gui_frame.cpp)
    void _show_file_error(const wxString& message_template, const wxString& error);
    void _show_message(const wxString& message, const wxString& caption, long icon);
    void _set_control_accessible_name(wxWindow* control, const wxString& name, const wxString& description = {});
    void on_open_solvane_website(wxCommandEvent& event);
    void on_about(wxCommandEvent& event);
    void on_open_table_dialog(wxCommandEvent& event);
    void _on_close(wxCloseEvent& event);

    // --- conversion (gui_conversion.cpp)
    void on_convert(wxCommandEvent& event);
    void _start_conversion(const std::string& table_file, const std::string& raw_text, int width,
                           const std::string& output_mode, const std::filesystem::path& dictionary_path);
    void _show_converting_dialog(int job_id);
    void _close_converting_dialog();
    void _finish_conversion(int job_id, const std::string& display_text, const wxString& error_message);
    void _set_conversion_busy(bool busy);
    bool _conversion_running() const;
    std::string _convert_text_for_output(const std::string& raw_text);
    std::string _normalize_output_mode(const std::string& mode) const;
    void _set_output_mode_selection(const std::string& mode);
    std::string _get_selected_output_mode() const;
    void on_output_mode_change(wxCommandEvent& event);
    void _refresh_dictionary_choice(const std::optional<std::string>& preferred_name = std::nullopt);
    std::string _get_selected_dictionary_name() const;
    std::filesystem::path _get_selected_dictionary_path() const;
    void on_dictionary_change(wxCommandEvent& event);
    int _clamp_conversion_width(int width) const;
    void on_width_change(wxCommandEvent& event);
    std::vector<wxWindow*> _conversion_controls() const;

    // --- view (gui_view.cpp)
    bool _register_output_font();
    int _clamp_view_font_size(int size) const;
    std::string _normalize_view_scheme(const std::string& scheme) const;
    void _set_scheme_selection(const std::string& scheme);
    std::string _get_selected_scheme() const;
    std::string _normalize_braille_font(const std::string& font) const;
    void _set_braille_font_selection(const std::string& font);
    std::string _get_selected_braille_font() const;
    void _apply_editor_font_size(int size);
    void _apply_editor_scheme(const std::string& scheme);
    void _apply_editor_view_settings(int size, const std::string& scheme);
    void _set_view_font_size(int size);
    void on_font_size_change(wxCommandEvent& event);
    void on_scheme_change(wxCommandEvent& event);
    void on_braille_font_change(wxCommandEvent& event);

    // --- keyboard (gui_keyboard.cpp)
    std::vector<std::pair<std::string, std::vector<wxWindow*>>> _get_section_controls() const;
    std::optional<std::string> _get_current_section_name() const;
    void _focus_section(const std::string& section);
    void on_char_hook(wxKeyEvent& event);
    void on_input_text_key_down(wxKeyEvent& event);
    void on_editor_mousewheel(wxMouseEvent& event);

    // --- documents (gui_documents.cpp)
    std::vector<std::string> _get_document_names() const;
    void _sort_documents();
    document_workspace::Document* _get_document_by_name(const std::optional<std::string>& name);
    void _replace_document(const document_workspace::Document& document);
    void _refresh_document_list(const std::optional<std::string>& preferred_name = std::nullopt);
    void _clear_document_editors();
    void _load_document_into_editors(const document_workspace::Document& document);
    std::optional<std::string> _get_selected_document_name() const;
    void _open_document_by_name(const std::optional<std::string>& name);
    std::exception_ptr _save_open_document();
    bool _save_open_document_with_feedback();
    bool _create_document(const std::string& name, const std::string& text = "",
                          const std::optional<std::string>& braille = std::string(), bool focus_input = false);
    bool _create_default_document();
    void _ensure_open_document_exists();
    void _load_workspace_documents_at_startup();
    void _review_invalid_workspace_files(const std::vector<std::filesystem::path>& paths);
    void on_document_selection_changed();
    void on_document_activated();
    void on_open_document();

private:
    void _build_menu_bar();
    void _build_controls(int width, int font_size);
    void _bind_events();
    std::tuple<wxStaticBoxSizer*, wxStaticBox*, wxBoxSizer*> _create_labeled_group(wxWindow* parent,
                                                                                  const wxString& label);
};

class BrailleApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

    BrailleFrame* frame = nullptr;
};

}  // namespace kelvaro
