#pragma once
// The application object and the main window. BrailleFrame keeps the
// layout, the menus and the commands; its settings groups (SettingsPanel)
// and its editors (EditorsPanel) are classes of their own that tell it of
// changes through callbacks. Its member functions live in several files by
// concern: gui_frame.cpp (layout, bindings, Help menu, closing, command
// menus), gui_conversion.cpp, gui_documents.cpp, gui_dictionaries.cpp,
// gui_transfer.cpp, gui_recovery.cpp, gui_pages.cpp and gui_keyboard.cpp.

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

#include "app/commands.h"
#include "app/conversion_runner.h"
#include "app/documents_model.h"
#include "app/editors_panel.h"
#include "app/recovery_controller.h"
#include "app/settings_panel.h"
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

// Opens the message catalogue: domain "kelvaro", language forced to zh_TW,
// from `locales` below the resource folder. Without it texts stay English.
void setup_message_catalogue();

// Registers SimBraille for this process, once. GTK's font map is built at the
// first font use, so the application calls this before any window exists.
bool register_braille_view_font();

// Where the window keeps the user's data; tests give folders of their own.
struct FrameFolders {
    std::optional<std::filesystem::path> dictionary_dir;
    std::optional<std::filesystem::path> workspace_dir;
};

class BrailleFrame : public wxFrame, public commands::Target {
public:
    explicit BrailleFrame(wxWindow* parent, const FrameFolders& folders = {});
    ~BrailleFrame() override;

    // Controls, in creation (Tab) order.
    wxButton* table_btn() const { return settings_->table_btn(); }
    wxChoice* output_choice() const { return settings_->output_choice(); }
    wxSpinCtrl* width_spin() const { return settings_->width_spin(); }
    wxChoice* dictionary_choice() const { return settings_->dictionary_choice(); }
    wxButton* actions_btn() const { return settings_->actions_btn(); }
    wxButton* convert_btn() const { return settings_->convert_btn(); }
    wxSpinCtrl* lines_per_page_spin() const { return settings_->lines_per_page_spin(); }
    wxCheckBox* page_numbers_check() const { return settings_->page_numbers_check(); }
    platform::NativeList& document_list() const { return *document_list_; }
    wxSpinCtrl* font_size_spin() const { return settings_->font_size_spin(); }
    wxChoice* scheme_choice() const { return settings_->scheme_choice(); }
    wxChoice* braille_font_choice() const { return settings_->braille_font_choice(); }
    wxTextCtrl* source_editor() const { return editors_->source_editor(); }
    wxTextCtrl* braille_editor() const { return editors_->braille_editor(); }
    wxStatusBar* status_bar() const { return status_bar_; }

    // Event handlers.
    void on_open_table_dialog(wxCommandEvent& event);
    void on_convert(wxCommandEvent& event);
    void on_output_mode_change(wxCommandEvent&) { settings_->on_output_mode_change(); }
    void on_width_change(wxCommandEvent&) { settings_->on_width_change(); }
    void on_scheme_change(wxCommandEvent&) { settings_->on_scheme_change(); }
    void on_braille_font_change(wxCommandEvent&) { settings_->on_braille_font_change(); }
    void on_document_selection_changed();
    void on_document_activated();
    void on_document_context_menu(const wxPoint& screen_position);
    void on_open_dictionary_actions(wxCommandEvent& event);

    // The document and dictionary commands (rows of commands::document_commands
    // and commands::dictionary_commands).
    void on_open_document() override;
    void on_add_document() override;
    void on_rename_document() override;
    void on_delete_document() override;
    void on_delete_all_documents() override;
    void on_import_document(const std::string& format_key) override;
    void on_export_document(const std::string& format_key) override;
    void on_export_all_documents(const std::string& format_key) override;
    void on_export_proof_copy() override;
    void on_edit_dictionary() override;
    void on_delete_dictionary() override;
    void on_rename_dictionary() override;
    void on_add_dictionary() override;
    void on_import_dictionary() override;
    void on_export_dictionary() override;

private:
    friend struct FrameTestAccess;  // tests reach the conversion state through it

    // --- frame (gui_frame.cpp)
    void build_menu_bar();
    void build_controls();
    void bind_events();
    void show_file_error(const wxString& message_template, const wxString& error);
    void show_message(const wxString& message, const wxString& caption, long icon);
    void on_close(wxCloseEvent& event);
    // Shows a menu of command rows at `anchor` on `window` and runs the one chosen.
    void run_command_menu(const std::vector<commands::Command>& rows, wxWindow* window, const wxPoint& anchor);
    // What the commands' enabled-when predicates look at.
    commands::State command_state() const;

    // --- conversion (gui_conversion.cpp)
    // The conversion settings as the window shows them now.
    conversion::Settings conversion_settings() const;
    std::unique_ptr<ConversionRunner> make_conversion_runner();
    // A Convert job's end: the result into the braille editor, or why not.
    void on_conversion_finished(const ConversionRunner::Outcome& outcome);
    // A save point's or an export's conversion, with the busy dialog while
    // it runs; conversion::Cancelled when the user cancels it.
    std::string convert_text_for_output(const std::string& raw_text);
    std::vector<wxWindow*> conversion_controls() const;

    // --- keyboard (gui_keyboard.cpp)
    // The sections F6 cycles, each with its controls in Tab order.
    std::vector<std::pair<std::string, std::vector<wxWindow*>>> section_controls() const;
    void on_char_hook(wxKeyEvent& event);

    // --- documents (gui_documents.cpp)
    void refresh_document_list(const std::optional<std::string>& preferred_name = std::nullopt);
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
    void export_document_with_dialog(const document_workspace::Document& document, document_export::Format format);
    void show_file_issues_dialog(const wxString& title, const wxString& message,
                                 const std::vector<document_workspace::BatchIssue>& issues);
    void on_output_text_key_down(wxKeyEvent& event);

    // --- crash recovery (gui_recovery.cpp)
    // Offers the snapshots a crash left, then keeps the open document's.
    void start_recovery();
    void offer_recovery(const std::filesystem::path& dir);
    std::unique_ptr<RecoveryController> make_recovery_controller();
    void schedule_snapshot() { recovery_->schedule(); }
    void forget_snapshot(const std::string& name) { recovery_->forget(name); }
    // Stops the timer and finishes the writer's work.
    void stop_recovery() { recovery_->stop(); }

    // The page settings as the window shows them, with the width for an
    // empty document.
    document_export::PageSetup page_setup() const { return settings_->page_setup(); }

    std::unique_ptr<SettingsPanel> settings_;
    std::unique_ptr<platform::NativeList> document_list_;
    std::unique_ptr<EditorsPanel> editors_;
    wxStatusBar* status_bar_ = nullptr;

    // Crash recovery: a snapshot a few seconds after the last change.
    std::unique_ptr<RecoveryController> recovery_;

    DocumentsModel documents_;
    bool workspace_available_ = true;  // false when the folder could not be opened at start-up

    // Convert, save points, exports and the proof copy: one job at a time.
    std::unique_ptr<ConversionRunner> conversion_runner_;

    // Shows a context menu and returns the chosen id; tests answer it instead.
    std::function<int(wxMenu& menu, const wxPoint& anchor)> present_menu_;
    // Asks for the files to import (empty when cancelled); tests answer it
    // instead, since a file chooser cannot be given several paths from code.
    std::function<std::vector<std::filesystem::path>(const wxString& wildcard)> choose_import_files_;
};

class BrailleApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

    BrailleFrame* frame = nullptr;
};

}  // namespace kelvaro
