#pragma once
// The application object and the main window. BrailleFrame keeps the
// layout, the menus and the dispatch of commands; its settings groups
// (SettingsPanel), its editors (EditorsPanel), the document list
// (DocumentsPanel) and the dictionary commands (DictionariesPanel) are
// classes of their own, told what they need through callbacks. Its member
// functions live in several files by concern: gui_frame.cpp (layout,
// bindings, Help menu, closing, command menus and dispatch),
// gui_conversion.cpp, gui_recovery.cpp, gui_pages.cpp and gui_keyboard.cpp.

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
#include "app/dictionaries_panel.h"
#include "app/documents_panel.h"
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
    platform::NativeList& document_list() const { return documents_->list(); }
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

    // The document and dictionary commands (rows of commands::document_commands
    // and commands::dictionary_commands), carried out by their panels.
    void on_open_document() override { documents_->on_open_document(); }
    void on_add_document() override { documents_->on_add_document(); }
    void on_rename_document() override { documents_->on_rename_document(); }
    void on_delete_document() override { documents_->on_delete_document(); }
    void on_delete_all_documents() override { documents_->on_delete_all_documents(); }
    void on_import_document(const std::string& format_key) override { documents_->on_import_document(format_key); }
    void on_export_document(const std::string& format_key) override { documents_->on_export_document(format_key); }
    void on_export_all_documents(const std::string& format_key) override {
        documents_->on_export_all_documents(format_key);
    }
    void on_export_proof_copy() override;
    void on_edit_dictionary() override { dictionaries_->on_edit_dictionary(); }
    void on_delete_dictionary() override { dictionaries_->on_delete_dictionary(); }
    void on_rename_dictionary() override { dictionaries_->on_rename_dictionary(); }
    void on_add_dictionary() override { dictionaries_->on_add_dictionary(); }
    void on_import_dictionary() override { dictionaries_->on_import_dictionary(); }
    void on_export_dictionary() override { dictionaries_->on_export_dictionary(); }
    void open_files(const std::vector<std::filesystem::path>& paths);

private:
    friend struct FrameTestAccess;  // tests reach the conversion state and the panels through it

    // --- frame (gui_frame.cpp)
    void build_menu_bar();
    void build_controls();
    void bind_events();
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

    // --- crash recovery (gui_recovery.cpp)
    // Offers the snapshots a crash left, then keeps the open document's.
    void start_recovery();
    std::unique_ptr<RecoveryController> make_recovery_controller();

    std::unique_ptr<SettingsPanel> settings_;
    std::unique_ptr<EditorsPanel> editors_;
    std::unique_ptr<DocumentsPanel> documents_;
    std::unique_ptr<DictionariesPanel> dictionaries_;
    wxStatusBar* status_bar_ = nullptr;

    // Crash recovery: a snapshot a few seconds after the last change.
    std::unique_ptr<RecoveryController> recovery_;

    // Convert, save points, exports and the proof copy: one job at a time.
    std::unique_ptr<ConversionRunner> conversion_runner_;

    // Shows a context menu and returns the chosen id; tests answer it instead.
    std::function<int(wxMenu& menu, const wxPoint& anchor)> present_menu_;
};

class BrailleApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

    BrailleFrame* frame = nullptr;
};

}  // namespace kelvaro
