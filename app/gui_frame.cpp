// BrailleFrame: construction, layout, event bindings, closing, the command
// menus.
#include "app/command_menu.h"
#include "app/find_commands.h"
#include "app/gui.h"
#include "app/help_commands.h"
#include "app/message_box.h"
#include "app/status_line.h"
#include "app/text_format.h"
#include "app/window_placement.h"
#include "platform/accessible_name.h"
#include "platform/announcement.h"
#include "platform/native_list.h"
#include "storage/dictionary_manager.h"

namespace kelvaro {

// Creates the parts first, then the controls, then binds events, then loads the documents. The
// parts do not know each other; they talk through the lambdas given here. Several of these use
// members created further down, which works because a member is looked up when the lambda runs, so
// none may be called before its member exists.
BrailleFrame::BrailleFrame(wxWindow* parent, const FrameFolders& folders)
    : wxFrame(parent, wxID_ANY, _("Kelvaro"), wxDefaultPosition, wxSize(900, 600)) {
    // Before the editors, whose events schedule snapshots through it.
    recovery_ = make_recovery_controller();

    const auto dictionary_dir = dictionary_manager::get_dictionary_directory(folders.dictionary_dir);
    // A failure here must not keep the window from opening.
    try {
        dictionary_manager::ensure_default_dictionary(dictionary_dir);
    } catch (const std::exception&) {
        // The refresh below tries again and fills what it can.
    }
    // Kept until the dictionary list has its controls; the refresh further down selects this name.
    const std::string saved_dictionary_name =
        config::get_selected_dictionary(dictionary_manager::DEFAULT_DICTIONARY_NAME);
    // The panels tell the window what changed; the window passes it on.
    editors_ = std::make_unique<EditorsPanel>(EditorsPanel::Events{
        .source_edited =
            [this] {
                // An edit of the source does two things: it schedules a snapshot and tells the
                // document view that its braille may no longer match. A change of the braille only
                // schedules a snapshot.
                recovery_->schedule();
                documents_->view().on_source_edited();
            },
        .braille_changed = [this] { recovery_->schedule(); },
        .caret_moved =
            [this](const wxString& where) {
                // The status line is made in build_controls; caret reports that come earlier are
                // dropped.
                if (status_line_) status_line_->show_caret(where);
            },
        .convert_requested = [this] { conversion_->convert(); },
        .font_size_step = [this](int step) { view_->set_font_size(view_->font_size_spin()->GetValue() + step); },
        .pages = [this] { return settings_->page_setup(); },
    });
    // Takes the editors by reference, so they must have been created already.
    documents_ = std::make_unique<DocumentsPanel>(
        this, *editors_, document_workspace::get_workspace_directory(folders.workspace_dir),
        DocumentsPanel::Callbacks{
            .convert = [this](const std::string& text) { return conversion_->convert_for_output(text); },
            .fingerprint = [this] { return conversion_->fingerprint(); },
            .state_shown = [this](const std::optional<std::string>& name,
                                  DocumentsModel::BrailleState state) { show_document_state(name, state); },
            .converting = [this] { return conversion_->running(); },
            .pages = [this] { return settings_->page_setup(); },
            .saved = [this](const std::string& name) { recovery_->forget(name); },
            .status = [this](const wxString& text) { status_line_->note(text); },
            .announce = [this](const wxString& text) { status_line_->announce(text); },
            .run_command =
                [this](const commands::Command& command) {
                    // The check belongs here because run_command does not look at enabled itself.
                    if (command.enabled(command_state())) run_command(command);
                },
            .command_menu =
                [this](wxWindow* list, const wxPoint& anchor) {
                    run_command_menu(commands::document_commands(), list, anchor);
                },
        });
    settings_ = std::make_unique<SettingsPanel>(
        dictionary_dir,
        SettingsPanel::Events{
            .font_changed = [this] { editors_->apply_font(view()); },
            .pages_changed = [this] { editors_->update_page_view(); },
            .conversion_changed = [this] { documents_->view().show_braille_state(); },
            .error = [this](const wxString& message) { message_box::show(this, message, _("Error"), wxICON_ERROR); },
        });
    // The controls can change size with the view, so the window is laid out again after the
    // editors have taken it over.
    view_ = std::make_unique<ViewPanel>([this] {
        editors_->apply_view(view());
        Layout();
    });
    // Takes the settings panel by reference and so must come after it.
    dictionaries_ =
        std::make_unique<DictionariesPanel>(this, *settings_, [this](wxWindow* button, const wxPoint& anchor) {
            run_command_menu(commands::dictionary_commands(), button, anchor);
        });
    conversion_ = make_conversion_controller();
    find_ = std::make_unique<FindCommands>(this, *editors_,
                                           FindCommands::Events{
                                               .note = [this](const wxString& text) { status_line_->note(text); },
                                               .speak_place = [this] { status_line_->speak(); },
                                           });
    help_ = std::make_unique<HelpCommands>(this);
    // Calls into six of the parts, so all of them must exist by now.
    register_commands();

    build_menu_bar();
    build_controls();
    // Only after build_controls, when there are labels and controls to work with.
    platform::name_by_labels(this);
    settings_->dictionary().refresh(saved_dictionary_name);
    editors_->apply_view(view());
    Layout();
    placement_ = std::make_unique<WindowPlacement>(this);
    // Bound after the controls exist and after the first fill above, whose events these handlers
    // therefore do not see.
    bind_events();
    // The editors start out empty; loading the workspace then opens a document or, if the folder
    // is unusable, leaves them so.
    editors_->clear();
    documents_->load_workspace_documents_at_startup();
    source_editor()->SetFocus();
    // Once the window is up: the question about a crash's snapshot has a
    // window behind it.
    CallAfter([this] { start_recovery(); });
}

BrailleFrame::~BrailleFrame() {
    // Also on a close that could not be vetoed: no worker outlives the window.
    conversion_.reset();
    // on_close has normally done this already; this call covers the ways out that do not pass
    // through its end.
    recovery_->stop();
}

// The controller holds no panel, only these links. Each one asks the panels at the moment of the
// call, so settings, text and selection are the current ones and not those from construction.
std::unique_ptr<ConversionController> BrailleFrame::make_conversion_controller() {
    return std::make_unique<ConversionController>(
        this, ConversionController::Links{
                  .settings = [this] { return settings_->conversion_settings(); },
                  .table_chosen = [this] { return settings_->table_chosen(); },
                  .output_chosen = [this] { return settings_->output_chosen(); },
                  .pages = [this] { return settings_->page_setup(); },
                  .dictionary_path = [this] { return settings_->dictionary().selected_path(); },
                  .source_text = [this] { return editors_->source_text(); },
                  .show_result = [this](const std::string& braille) { editors_->show_braille(braille); },
                  .set_braille =
                      [this](const std::string& braille) { braille_editor()->SetValue(text_format::utf8(braille)); },
                  .focus_braille = [this] { braille_editor()->SetFocus(); },
                  .open_document = [this] { return documents_->model().open_name(); },
                  .selected_document = [this] { return documents_->view().selected_name(); },
                  .converted = [this](const std::string& name,
                                      const std::string& stamp) { documents_->on_converted(name, stamp); },
                  .save_open = [this] { return documents_->save_open_document_with_feedback(); },
                  .read_document = [this](const std::string& name) { return documents_->model().document(name); },
                  .busy =
                      [this](bool busy) {
                          // Each panel holds back what must not change while a job runs.
                          settings_->set_busy(busy);
                          // A job reads settings and text and may write braille back, so three
                          // panels are told, both when it starts and when it ends.
                          documents_->view().set_busy(busy);
                          editors_->set_busy(busy);
                      },
                  .status = [this](const wxString& text) { status_line_->note(text); },
                  .exported = [this](const wxString& text) { status_line_->announce(text); },
              });
}

// The parts put their handlers into one table, which run_command uses for menus and keys alike.
void BrailleFrame::register_commands() {
    documents_->register_commands(handlers_);
    dictionaries_->register_commands(handlers_);
    editors_->register_commands(handlers_);
    conversion_->register_commands(handlers_);
    find_->register_commands(handlers_);
    help_->register_commands(handlers_);
    // Close without force goes through on_close with a veto allowed, so a running conversion or a
    // failed save can still keep the window open.
    handlers_.add("file.exit", [this] { Close(); });
}

// The state is passed as a function and not as a value, so the menu bar can ask for it anew.
void BrailleFrame::build_menu_bar() {
    menu_bar_ = std::make_unique<CommandMenuBar>(
        this, [this] { return command_state(); }, [this](const commands::Command& command) { run_command(command); });
}

void BrailleFrame::build_controls() {
    auto* panel = new wxPanel(this);
    auto* main = new wxBoxSizer(wxVERTICAL);
    // Created in Tab order: Conversion, documents, View, the editors.
    main->Add(settings_->build_conversion_group(panel), 0, wxEXPAND | wxALL, 8);

    auto* content = new wxBoxSizer(wxHORIZONTAL);
    content->Add(documents_->view().build(panel), 0, wxEXPAND | wxLEFT | wxBOTTOM, 8);

    auto* editors = new wxBoxSizer(wxVERTICAL);
    editors->Add(view_->build(panel), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // Proportion 1 gives the editors the spare height, while the view group above keeps its own.
    // The same holds for content and the conversion group in the main sizer.
    editors->Add(editors_->build(panel), 1, wxEXPAND);
    content->Add(editors, 1, wxEXPAND | wxRIGHT | wxBOTTOM, 8);
    main->Add(content, 1, wxEXPAND);
    panel->SetSizer(main);
    // The caret's place and short notes; the open document's braille state.
    status_bar_ = CreateStatusBar(2);
    // -1 takes what is left beside the fixed 220 pixels: in a bar 900 wide, about 680 for the
    // caret's place and notes.
    const int widths[] = {-1, 220};
    status_bar_->SetStatusWidths(2, widths);
    // From here on status_line_ is set and the callbacks that test it begin to show something.
    status_line_ = std::make_unique<StatusLine>(status_bar_);
    // GTK's spin controls are wide: grow past 900 pixels rather than hide
    // the Convert button, and never shrink below what shows every control.
    const wxSize best = panel->GetBestSize();
    // For example, a best size of 1000 by 640 with a bar 24 high gives a minimum of 1000 by 664. A
    // client area of 900 by 560 then grows to 1000 by 664, and a larger one keeps its size.
    SetMinClientSize(wxSize(best.x, best.y + status_bar_->GetSize().y));
    SetClientSize(
        wxSize(std::max(GetClientSize().x, best.x), std::max(GetClientSize().y, best.y + status_bar_->GetSize().y)));

    platform::name_status_bar(status_bar_, _("Status"));
}

void BrailleFrame::bind_events() {
    settings_->convert_btn()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { conversion_->convert(); });
    settings_->actions_btn()->Bind(wxEVT_BUTTON,
                                   [this](wxCommandEvent&) { dictionaries_->on_open_dictionary_actions(); });
    braille_editor()->Bind(wxEVT_KEY_DOWN, &DocumentExports::on_output_text_key_down, &documents_->exports());
    Bind(wxEVT_CHAR_HOOK, &BrailleFrame::on_char_hook, this);
    // The conversion settings decide whether braille is current. After the
    // settings panel has kept the change.
    auto settings_changed = [this](wxCommandEvent& e) {
        // Skip lets the settings panel's own handler see the event too. CallAfter puts the check
        // behind all handlers of this event, so it compares against the new setting.
        e.Skip();
        CallAfter([this] { documents_->view().show_braille_state(); });
    };
    settings_->output_choice()->Bind(wxEVT_CHOICE, settings_changed);
    settings_->dictionary_choice()->Bind(wxEVT_CHOICE, settings_changed);
    // A wxSpinEvent is also a wxCommandEvent, so the small wrapper can pass it to the shared
    // handler.
    settings_->width_spin()->Bind(wxEVT_SPINCTRL, [settings_changed](wxSpinEvent& e) { settings_changed(e); });
    // Covers a width typed into the field, besides the arrows.
    settings_->width_spin()->Bind(wxEVT_TEXT, settings_changed);
    Bind(wxEVT_CLOSE_WINDOW, &BrailleFrame::on_close, this);
}

// The output form belongs to the settings panel; the view panel combines it with its own values.
ViewSettings BrailleFrame::view() const { return view_->view(settings_->output_mode()); }

// Runs the command without asking whether it is enabled, then shows the braille state again.
void BrailleFrame::run_command(const commands::Command& command) {
    handlers_.run(command);
    // A dictionary's change changes what current braille is.
    documents_->view().show_braille_state();
}

// Puts the open document into the title, as in "Notes — Kelvaro", and its braille state into the
// status bar. The title is set even before there is a status line.
void BrailleFrame::show_document_state(const std::optional<std::string>& name, DocumentsModel::BrailleState state) {
    SetTitle(name ? text_format::utf8(*name) + wxString::FromUTF8(" \u2014 ") + _("Kelvaro") : _("Kelvaro"));
    if (!status_line_) return;
    // Stays empty when no document is open, which clears the state field.
    wxString words;
    if (name) {
        switch (state) {
        case DocumentsModel::BrailleState::Current: words = _("Braille current"); break;
        case DocumentsModel::BrailleState::Stale: words = _("Braille out of date"); break;
        case DocumentsModel::BrailleState::NotConverted: words = _("Not converted"); break;
        }
    }
    status_line_->show_state(words);
}

// The values are given by position: a document is selected, there are documents, there are
// dictionaries, the selected dictionary is not the default one. The last is false whenever there
// are no dictionaries.
commands::State BrailleFrame::command_state() const {
    const bool any_dictionary = !settings_->dictionary().names().empty();
    return {documents_->view().selected_name().has_value(), !documents_->model().empty(), any_dictionary,
            any_dictionary && !dictionary_manager::is_default_dictionary(settings_->dictionary().selected_name())};
}

// Shows the rows as a menu at the anchor and runs the choice. If present_menu_ is set, it receives
// the same menu and anchor and picks in place of the popup.
void BrailleFrame::run_command_menu(const std::vector<commands::Command>& rows, wxWindow* window,
                                    const wxPoint& anchor) {
    // Enabled and disabled rows are settled here, from the state at opening.
    CommandMenu menu(rows, command_state());
    // A choice that matches no command gives a null pointer below, and nothing runs.
    const int chosen =
        present_menu_ ? present_menu_(menu.menu(), anchor) : CommandMenu::popup(window, menu.menu(), anchor);
    // The command runs once the menu has closed, so that its dialogs are not
    // opened from inside the menu's own loop.
    if (const commands::Command* command = menu.command(chosen); command && command->runs()) run_command(*command);
}

// Closes in stages, each of which may return early: refuse while a conversion runs, unwind a
// waiting save point, save the open document, then clean up and destroy the window.
void BrailleFrame::on_close(wxCloseEvent& event) {
    // Only a close that may be vetoed is refused; a forced one goes on and ends the conversion
    // itself.
    if (conversion_->running() && event.CanVeto()) {
        event.Veto();
        message_box::show(this, _("A conversion is running. Please try again when it has finished."), _("Info"),
                          wxICON_INFORMATION);
        return;
    }
    if (conversion_->waiting()) {
        // A save point waits for its conversion further up the stack: end
        // that first, then close.
        conversion_->cancel();
        // Returning without Destroy leaves the window alive while the stack unwinds. The second
        // Close is forced, so it cannot be vetoed and passes the running check above.
        CallAfter([this] { Close(true); });
        return;
    }
    // Forced: the Convert result is not wanted any more, and the save below
    // may need liblouis.
    conversion_->stop();
    // Saved before the snapshot is forgotten, so the text is in at least one place at every
    // moment.
    if (!documents_->save_open_document_with_feedback()) {
        // Veto may only be called when CanVeto allows it.
        if (event.CanVeto()) event.Veto();
        return;
    }
    // Reached only after a successful save.
    documents_->remember_place();
    // A normal close leaves no snapshot: the open document was just saved.
    if (const auto& open = documents_->model().open_name()) recovery_->forget(*open);
    recovery_->stop();
    // Stored while the window still exists.
    placement_->save();
    // wxWidgets deletes a top-level window later, once pending events are handled; the destructor
    // runs then.
    Destroy();
}

}  // namespace kelvaro
