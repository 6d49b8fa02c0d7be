#pragma once
// The application object and the main window. BrailleFrame's member
// functions live in several files by concern: gui_frame.cpp (layout,
// bindings, Help menu, closing), gui_conversion.cpp, gui_documents.cpp,
// gui_view.cpp and gui_keyboard.cpp.

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/spinctrl.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include "app/conversion_runner.h"
#include "app/documents_model.h"
#include "app/edit_history.h"
#include "app/recovery_controller.h"
#include "output/document_export.h"
#include "output/paging.h"
#include "storage/config.h"
#include "storage/document_workspace.h"
#include "storage/recovery.h"
#include "translation/conversion.h"

namespace kelvaro {

namespace platform {
class NativeList;
}

inline constexpr int VIEW_FONT_SIZE_MIN = 8;
inline constexpr int VIEW_FONT_SIZE_MAX = 48;
inline constexpr const char* LOCALE_DOMAIN = "kelvaro";
inline constexpr const char* LOCALE_LANGUAGE = "zh_TW";
inline constexpr const char* CSV_WILDCARD = wxTRANSLATE("CSV files (*.csv)|*.csv");
inline constexpr const char* KVZ_WILDCARD = wxTRANSLATE("Kelvaro files (*.kvz)|*.kvz");
inline constexpr const char* TXT_WILDCARD = wxTRANSLATE("Text files (*.txt)|*.txt");
inline constexpr const char* BRL_WILDCARD = wxTRANSLATE("Braille files (*.brl)|*.brl");
inline constexpr const char* BRF_WILDCARD = wxTRANSLATE("Braille ASCII files (*.brf)|*.brf");
inline constexpr const char* PEF_WILDCARD = wxTRANSLATE("Portable Embosser Format files (*.pef)|*.pef");
inline constexpr const char* HTML_WILDCARD = wxTRANSLATE("HTML files (*.html)|*.html");

struct SchemeColours {
    wxColour background;
    wxColour foreground;
};
const std::map<std::string, SchemeColours>& view_schemes();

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
    wxButton* table_btn() const { return table_btn_; }
    wxChoice* output_choice() const { return output_choice_; }
    wxSpinCtrl* width_spin() const { return width_spin_; }
    wxChoice* dictionary_choice() const { return dictionary_choice_; }
    wxButton* actions_btn() const { return actions_btn_; }
    wxButton* convert_btn() const { return convert_btn_; }
    wxSpinCtrl* lines_per_page_spin() const { return lines_per_page_spin_; }
    wxCheckBox* page_numbers_check() const { return page_numbers_check_; }
    platform::NativeList& document_list() const { return *document_list_; }
    wxSpinCtrl* font_size_spin() const { return font_size_spin_; }
    wxChoice* scheme_choice() const { return scheme_choice_; }
    wxChoice* braille_font_choice() const { return braille_font_choice_; }
    wxTextCtrl* source_editor() const { return source_editor_; }
    wxTextCtrl* braille_editor() const { return braille_editor_; }
    wxStatusBar* status_bar() const { return status_bar_; }

    // Commands and event handlers.
    void on_open_solvane_website(wxCommandEvent& event);
    void on_about(wxCommandEvent& event);
    void on_open_table_dialog(wxCommandEvent& event);
    void on_convert(wxCommandEvent& event);
    void on_output_mode_change(wxCommandEvent& event);
    void on_dictionary_change(wxCommandEvent& event);
    void on_width_change(wxCommandEvent& event);
    void on_font_size_change(wxCommandEvent& event);
    void on_scheme_change(wxCommandEvent& event);
    void on_braille_font_change(wxCommandEvent& event);
    void on_document_selection_changed();
    void on_document_activated();
    void on_document_context_menu(const wxPoint& screen_position);
    void on_open_document();
    void on_add_document();
    void on_rename_document();
    void on_delete_document();
    void on_delete_all_documents();
    void on_import_document(const std::string& format_key);
    void on_export_document(const std::string& format_key);
    void on_export_all_documents(const std::string& format_key);
    void on_open_dictionary_actions(wxCommandEvent& event);
    void on_edit_dictionary();
    void on_delete_dictionary();
    void on_rename_dictionary();
    void on_add_dictionary();
    void on_import_dictionary();
    void on_export_dictionary();

private:
    friend struct FrameTestAccess;  // tests reach the conversion state through it

    // --- frame (gui_frame.cpp)
    void build_menu_bar();
    void build_controls(int width, int font_size);
    void bind_events();
    std::tuple<wxStaticBoxSizer*, wxStaticBox*, wxBoxSizer*> create_labeled_group(wxWindow* parent,
                                                                                  const wxString& label);
    void show_file_error(const wxString& message_template, const wxString& error);
    void show_message(const wxString& message, const wxString& caption, long icon);
    void set_control_accessible_name(wxWindow* control, const wxString& name, const wxString& description = {});
    void on_close(wxCloseEvent& event);

    // --- conversion (gui_conversion.cpp)
    // The conversion settings as the window shows them now.
    conversion::Settings conversion_settings() const;
    std::unique_ptr<ConversionRunner> make_conversion_runner();
    // A Convert job's end: the result into the braille editor, or why not.
    void on_conversion_finished(const ConversionRunner::Outcome& outcome);
    // A save point's or an export's conversion, with the busy dialog while
    // it runs; conversion::Cancelled when the user cancels it.
    std::string convert_text_for_output(const std::string& raw_text);
    std::string normalize_output_mode(const std::string& mode) const;
    void set_output_mode_selection(const std::string& mode);
    std::string get_selected_output_mode() const;
    void refresh_dictionary_choice(const std::optional<std::string>& preferred_name = std::nullopt);
    std::string get_selected_dictionary_name() const;
    std::filesystem::path get_selected_dictionary_path() const;
    std::vector<wxWindow*> conversion_controls() const;

    // --- view (gui_view.cpp)
    bool register_output_font();
    int clamp_view_font_size(int size) const;
    std::string normalize_view_scheme(const std::string& scheme) const;
    void set_scheme_selection(const std::string& scheme);
    std::string get_selected_scheme() const;
    std::string normalize_braille_font(const std::string& font) const;
    void set_braille_font_selection(const std::string& font);
    std::string get_selected_braille_font() const;
    void apply_editor_font_size(int size);
    void apply_editor_scheme(const std::string& scheme);
    void apply_editor_view_settings(int size, const std::string& scheme);
    void set_view_font_size(int size);

    // --- keyboard (gui_keyboard.cpp)
    std::vector<std::pair<std::string, std::vector<wxWindow*>>> get_section_controls() const;
    std::optional<std::string> get_current_section_name() const;
    void focus_section(const std::string& section);
    void on_char_hook(wxKeyEvent& event);
    void on_input_text_key_down(wxKeyEvent& event);
    void on_editor_mousewheel(wxMouseEvent& event);
    // The caret's line and column (cell in the braille) in the status bar.
    void update_caret_status(wxTextCtrl* editor);
    void on_input_text_changed(wxCommandEvent& event);
    void undo_or_redo(bool redo);
    // The source editor now holds a document's text: nothing to undo.
    void reset_input_history();

    // --- documents (gui_documents.cpp)
    void refresh_document_list(const std::optional<std::string>& preferred_name = std::nullopt);
    void clear_document_editors();
    void load_document_into_editors(const document_workspace::Document& document);
    std::optional<std::string> get_selected_document_name() const;
    const document_workspace::Document* get_selected_document() const;
    void clear_document_selection();
    void open_document_by_name(const std::optional<std::string>& name);
    bool save_open_document_with_feedback();
    std::optional<std::string> prompt_for_document_name(const wxString& title, const std::string& initial_name = "",
                                                        const std::optional<std::string>& exclude_name = std::nullopt);
    bool create_document(const std::string& name, const std::string& text = "",
                         const std::optional<std::string>& braille = std::string(), bool focus_input = false);
    bool create_default_document();
    void ensure_open_document_exists();
    void load_workspace_documents_at_startup();
    void review_invalid_workspace_files(const std::vector<std::filesystem::path>& paths);
    bool on_document_list_key_down(wxKeyEvent& event);
    // Pops `menu` up on `window` at `anchor` (client coordinates) and returns
    // the chosen item's id, or wxID_NONE.
    static int popup_menu(wxWindow* window, wxMenu& menu, const wxPoint& anchor);
    document_workspace::AutoConvert auto_convert();

    // --- dictionaries (gui_dictionaries.cpp)
    // Runs a dictionary store operation and reports its failures as the
    // commands do: the name taken, a refused value (`invalid_message`, or the
    // store's own text when empty), any other failure through
    // `failure_template`. The resulting path, or absent after a failure.
    std::optional<std::filesystem::path> run_dictionary_operation(
        const std::string& name, const std::function<std::filesystem::path()>& operation,
        const wxString& invalid_message, const wxString& failure_template);

    // --- import and export (gui_transfer.cpp)
    void export_document_with_dialog(const document_workspace::Document& document, const std::string& format_key);
    void show_file_issues_dialog(const wxString& title, const wxString& message,
                                 const std::vector<document_workspace::BatchIssue>& issues);
    void on_output_text_key_down(wxKeyEvent& event);
    void on_export_proof_copy();

    // --- crash recovery (gui_recovery.cpp)
    // Offers the snapshots a crash left, then keeps the open document's.
    void start_recovery();
    void offer_recovery(const std::filesystem::path& dir);
    std::unique_ptr<RecoveryController> make_recovery_controller();
    void schedule_snapshot() { recovery_->schedule(); }
    void forget_snapshot(const std::string& name) { recovery_->forget(name); }
    // Stops the timer and finishes the writer's work.
    void stop_recovery() { recovery_->stop(); }

    // --- pages (gui_pages.cpp)
    // The page settings as the window shows them, with the width for an
    // empty document.
    document_export::PageSetup page_setup() const;
    void on_page_setup_change();
    // Marks the last line of each page in the braille result and works out
    // where each of its lines stands; call whenever the result changes.
    void update_page_view();
    // The page and row of a braille result line, when pages are on.
    std::optional<paging::Place> braille_place(std::size_t line) const;

    wxButton* table_btn_ = nullptr;
    wxChoice* output_choice_ = nullptr;
    wxSpinCtrl* width_spin_ = nullptr;
    wxChoice* dictionary_choice_ = nullptr;
    wxButton* actions_btn_ = nullptr;
    wxButton* convert_btn_ = nullptr;
    wxSpinCtrl* lines_per_page_spin_ = nullptr;
    wxCheckBox* page_numbers_check_ = nullptr;
    std::unique_ptr<platform::NativeList> document_list_;
    wxSpinCtrl* font_size_spin_ = nullptr;
    wxChoice* scheme_choice_ = nullptr;
    wxChoice* braille_font_choice_ = nullptr;
    wxTextCtrl* source_editor_ = nullptr;
    wxTextCtrl* braille_editor_ = nullptr;
    wxStatusBar* status_bar_ = nullptr;
    EditHistory input_history_;
    std::vector<paging::Place> braille_places_;  // per line of the braille result; empty without pages

    // Crash recovery: a snapshot a few seconds after the last change.
    std::unique_ptr<RecoveryController> recovery_;

    std::filesystem::path dictionary_dir_;
    std::vector<std::string> dictionary_names_;
    std::string saved_dictionary_name_;
    DocumentsModel documents_;
    bool workspace_available_ = true;  // false when the folder could not be opened at start-up
    bool simbraille_font_available_ = false;
    wxFont default_output_font_;

    // Convert, save points, exports and the proof copy: one job at a time.
    std::unique_ptr<ConversionRunner> conversion_runner_;

    // Shows a context menu and returns the chosen id; tests answer it instead.
    std::function<int(wxMenu& menu, const wxPoint& anchor)> present_menu_;
    // Asks for the files to import (empty when cancelled); tests answer it
    // instead, since a file chooser cannot be given several paths from code.
    std::function<std::vector<std::filesystem::path>(const wxString& wildcard)> choose_import_files_;

    OptionList output_modes_;
    OptionList view_schemes_;
    OptionList braille_font_options_;
};

class BrailleApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

    BrailleFrame* frame = nullptr;
};

}  // namespace kelvaro
