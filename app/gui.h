#pragma once
// The application object and the main window. BrailleFrame keeps the
// layout, the menus and the dispatch of commands; its settings groups
// (SettingsPanel, ViewPanel), its editors (EditorsPanel), the documents
// (DocumentsPanel, which owns the document list's view and the exports) and
// the dictionary commands (DictionariesPanel) are classes of their own, told
// what they need through callbacks. Its member functions live in several
// files by concern: gui_frame.cpp (layout, bindings, closing, command menus
// and dispatch), gui_recovery.cpp and gui_keyboard.cpp. The conversion
// commands are ConversionController's; find and go to are FindCommands';
// Help's are HelpCommands'; the menu bar is CommandMenuBar's. Each of them
// registers the handlers of its own command rows with the window's
// commands::Handlers.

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
#include "app/conversion_controller.h"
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

class CommandMenuBar;
class FindCommands;
class HelpCommands;
class StatusLine;
class WindowPlacement;

inline constexpr const char* LOCALE_DOMAIN = "kelvaro";
inline constexpr const char* LOCALE_LANGUAGE = "zh_TW";

// Opens the message catalogue: domain "kelvaro", language forced to zh_TW,
// from `locales` below the resource folder. Without it texts stay English.
void setup_message_catalogue();

// Where the window keeps the user's data; tests give folders of their own.
struct FrameFolders {
    std::optional<std::filesystem::path> dictionary_dir;
    std::optional<std::filesystem::path> workspace_dir;
};

class BrailleFrame : public wxFrame {
public:
    explicit BrailleFrame(wxWindow* parent, const FrameFolders& folders = {});
    ~BrailleFrame() override;

    // The panels: the Conversion group's settings, the View group's.
    SettingsPanel& settings() const { return *settings_; }
    ViewPanel& view_settings() const { return *view_; }
    ConversionController& conversion() const { return *conversion_; }
    // What carries out the command rows, by action.
    const commands::Handlers& commands() const { return handlers_; }

    wxTextCtrl* source_editor() const { return editors_->source_editor(); }
    wxTextCtrl* braille_editor() const { return editors_->braille_editor(); }
    platform::NativeList& document_list() const { return documents_->view().list(); }
    wxStatusBar* status_bar() const { return status_bar_; }

    // Imports or opens files given on the command line or by a second start.
    void open_files(const std::vector<std::filesystem::path>& paths);

private:
    friend struct FrameTestAccess;  // tests reach the panels through it

    // --- frame (gui_frame.cpp)
    void build_menu_bar();
    void build_controls();
    void bind_events();
    // How the editors show their text, as the View and Conversion groups say.
    ViewSettings view() const;
    std::unique_ptr<ConversionController> make_conversion_controller();
    // Every panel's and helper's command handlers, and the window's own.
    void register_commands();
    void on_close(wxCloseEvent& event);
    // Shows a menu of command rows at `anchor` on `window` and runs the one chosen.
    void run_command_menu(const std::vector<commands::Command>& rows, wxWindow* window, const wxPoint& anchor);
    // What the commands' enabled-when predicates look at.
    commands::State command_state() const;
    void run_command(const commands::Command& command);
    // The title and the status bar name the open document and its braille's state.
    void show_document_state(const std::optional<std::string>& name, DocumentsModel::BrailleState state);

    // --- keyboard (gui_keyboard.cpp)
    // The sections F6 cycles, each with its controls in Tab order.
    std::vector<std::pair<std::string, std::vector<wxWindow*>>> section_controls() const;
    void on_char_hook(wxKeyEvent& event);

    // --- crash recovery (gui_recovery.cpp)
    // Offers the snapshots a crash left, then keeps the open document's.
    void start_recovery();
    std::unique_ptr<RecoveryController> make_recovery_controller();

    std::unique_ptr<SettingsPanel> settings_;
    std::unique_ptr<ViewPanel> view_;
    std::unique_ptr<EditorsPanel> editors_;
    std::unique_ptr<DocumentsPanel> documents_;
    std::unique_ptr<DictionariesPanel> dictionaries_;
    wxStatusBar* status_bar_ = nullptr;
    std::unique_ptr<StatusLine> status_line_;
    std::unique_ptr<WindowPlacement> placement_;  // size, position, maximised across runs

    // Crash recovery: a snapshot a few seconds after the last change.
    std::unique_ptr<RecoveryController> recovery_;

    // Convert, save points, exports and the proof copy: one job at a time.
    std::unique_ptr<ConversionController> conversion_;
    std::unique_ptr<FindCommands> find_;
    std::unique_ptr<HelpCommands> help_;
    commands::Handlers handlers_;
    std::unique_ptr<CommandMenuBar> menu_bar_;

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
