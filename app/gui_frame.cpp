// BrailleFrame: construction, layout, event bindings, Help menu, closing.
#include <wx/log.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "app/about.h"
#include "app/action_menu.h"
#include "app/gui.h"
#include "app/text_format.h"
#include "dialogs/translation_table_dialog.h"
#include "output/paging.h"
#include "platform/accessible_name.h"
#include "platform/native_list.h"
#include "storage/dictionary_manager.h"

namespace kelvaro {

namespace {

int clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

void select_option(wxChoice* choice, const OptionList& options, const std::string& key) {
    int index = 0;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].first == key) index = static_cast<int>(i);
    choice->SetSelection(index);
}

std::string selected_option(const wxChoice* choice, const OptionList& options, const std::string& fallback) {
    const int i = choice->GetSelection();
    if (i == wxNOT_FOUND || i >= static_cast<int>(options.size())) return fallback;
    return options[static_cast<std::size_t>(i)].first;
}

std::string valid_option(const OptionList& options, const std::string& key, const std::string& fallback) {
    for (const auto& option : options)
        if (option.first == key) return key;
    return fallback;
}

const std::map<std::string, SchemeColours>& view_schemes() {
    static const std::map<std::string, SchemeColours> schemes = {
        {"light", {wxColour(255, 255, 255), wxColour(0, 0, 0)}},
        {"dark", {wxColour(0, 0, 0), wxColour(255, 255, 255)}},
    };
    return schemes;
}

BrailleFrame::BrailleFrame(wxWindow* parent, const FrameFolders& folders)
    : wxFrame(parent, wxID_ANY, _("Kelvaro"), wxDefaultPosition, wxSize(900, 600)),
      documents_(document_workspace::get_workspace_directory(folders.workspace_dir)) {
    recovery_ = make_recovery_controller();
    conversion_runner_ = make_conversion_runner();
    build_menu_bar();

    dictionary_dir_ = dictionary_manager::get_dictionary_directory(folders.dictionary_dir);
    try {
        dictionary_manager::ensure_default_dictionary(dictionary_dir_);
    } catch (const std::exception&) {
        // The refresh below tries again and fills what it can.
    }
    saved_dictionary_name_ = config::get_selected_dictionary(dictionary_manager::DEFAULT_DICTIONARY_NAME);
    simbraille_font_available_ = register_output_font();

    output_modes_ = {{"unicode", "Unicode"}, {"ascii", "ASCII"}};
    view_schemes_ = {{"light", "Light"}, {"dark", "Dark"}};
    braille_font_options_ = {{"default", "Default"}, {"simbraille", "SimBraille"}};

    const std::string output_mode = normalize_output_mode(config::get_output_mode(config::DEFAULT_OUTPUT_MODE));
    const int width = conversion::clamp_width(config::get_conversion_width(config::DEFAULT_CONVERSION_WIDTH));
    const int font_size = clamp_view_font_size(config::get_view_font_size(config::DEFAULT_VIEW_FONT_SIZE));
    const std::string scheme = normalize_view_scheme(config::get_view_scheme(config::DEFAULT_VIEW_SCHEME));
    const std::string braille_font = normalize_braille_font(config::get_braille_font(config::DEFAULT_BRAILLE_FONT));

    build_controls(width, font_size);

    set_output_mode_selection(output_mode);
    set_scheme_selection(scheme);
    set_braille_font_selection(braille_font);
    width_spin_->SetValue(width);
    font_size_spin_->SetValue(font_size);

    refresh_dictionary_choice(saved_dictionary_name_);
    apply_editor_view_settings(font_size, scheme);
    bind_events();
    clear_document_editors();
    load_workspace_documents_at_startup();
    source_editor_->SetFocus();
    // Once the window is up: the question about a crash's snapshot has a
    // window behind it.
    CallAfter([this] { start_recovery(); });
}

BrailleFrame::~BrailleFrame() {
    // Also on a close that could not be vetoed: no worker outlives the window.
    conversion_runner_.reset();
    stop_recovery();
}

void BrailleFrame::build_menu_bar() {
    auto* help = new wxMenu();
    const int website_id = wxWindow::NewControlId();
    help->Append(website_id, _("&Solvane Website"));
    help->Append(wxID_ABOUT, _("&About"));
    auto* bar = new wxMenuBar();
    bar->Append(help, _("&Help"));
    SetMenuBar(bar);
    Bind(wxEVT_MENU, &BrailleFrame::on_open_solvane_website, this, website_id);
    Bind(wxEVT_MENU, &BrailleFrame::on_about, this, wxID_ABOUT);
}

std::tuple<wxStaticBoxSizer*, wxStaticBox*, wxBoxSizer*> BrailleFrame::create_labeled_group(wxWindow* parent,
                                                                                            const wxString& label) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, label);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    group->Add(row, 0, wxEXPAND | wxALL, 8);
    return {group, group->GetStaticBox(), row};
}

void BrailleFrame::build_controls(int width, int font_size) {
    auto* panel = new wxPanel(this);
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto choice_of = [](wxWindow* parent, const OptionList& options) {
        wxArrayString labels;
        for (const auto& [key, label] : options) labels.Add(wxGetTranslation(label));
        return new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels);
    };
    auto label_of = [](wxWindow* parent, const wxString& text) { return new wxStaticText(parent, wxID_ANY, text); };

    // Conversion
    auto* conversion_box = new wxBoxSizer(wxVERTICAL);
    auto [conversion_group, conversion_parent, conversion_row] = create_labeled_group(panel, _("Conversion"));
    table_btn_ = new wxButton(conversion_parent, wxID_ANY, _("Translation Tables..."));
    conversion_row->Add(table_btn_, 0, wxRIGHT, 8);
    auto* braille_type_label = label_of(conversion_parent, _("Braille &Type"));
    conversion_row->Add(braille_type_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    output_choice_ = choice_of(conversion_parent, output_modes_);
    conversion_row->Add(output_choice_, 0, wxRIGHT, 8);
    auto* width_label = label_of(conversion_parent, _("&Width"));
    conversion_row->Add(width_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    width_spin_ = new wxSpinCtrl(conversion_parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, conversion::MIN_WIDTH, conversion::MAX_WIDTH, width);
    conversion_row->Add(width_spin_, 0, wxRIGHT, 8);
    auto* dictionary_label = label_of(conversion_parent, _("&Dictionary"));
    conversion_row->Add(dictionary_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    dictionary_choice_ = new wxChoice(conversion_parent, wxID_ANY);
    dictionary_choice_->SetMinSize(wxSize(160, -1));
    conversion_row->Add(dictionary_choice_, 0, wxRIGHT, 8);
    actions_btn_ = new wxButton(conversion_parent, wxID_ANY,
                                text_format::utf8(action_menu::build_actions_button_label(_("Actions").utf8_string())));
    conversion_row->Add(actions_btn_, 0, wxRIGHT, 8);
    convert_btn_ = new wxButton(conversion_parent, wxID_ANY, _("Convert"));
    conversion_row->Add(convert_btn_, 0);
    // Pages: for the exports to BRF and PEF and the page view of the result.
    auto* page_row = new wxBoxSizer(wxHORIZONTAL);
    conversion_group->Add(page_row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* lines_per_page_label = label_of(conversion_parent, _("Lines per &Page"));
    page_row->Add(lines_per_page_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    lines_per_page_spin_ =
        new wxSpinCtrl(conversion_parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                       paging::MAX_LINES_PER_PAGE, paging::clamp_lines_per_page(config::get_lines_per_page()));
    page_row->Add(lines_per_page_spin_, 0, wxRIGHT, 12);
    page_numbers_check_ = new wxCheckBox(conversion_parent, wxID_ANY, _("Page &Numbers"));
    page_numbers_check_->SetValue(config::get_page_numbers());
    page_row->Add(page_numbers_check_, 0, wxALIGN_CENTER_VERTICAL);
    conversion_box->Add(conversion_group, 0, wxEXPAND);
    main->Add(conversion_box, 0, wxEXPAND | wxALL, 8);

    // Documents and editors
    auto* content = new wxBoxSizer(wxHORIZONTAL);
    auto* documents_box = new wxBoxSizer(wxVERTICAL);
    auto* documents_label = label_of(panel, _("D&ocuments"));
    documents_box->Add(documents_label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    document_list_ = std::make_unique<platform::NativeList>(
        panel, std::vector<platform::NativeList::Column>{{_("Document Name"), 220}});
    document_list_->window()->SetMinSize(wxSize(240, -1));
    documents_box->Add(document_list_->window(), 1, wxEXPAND | wxALL, 8);
    content->Add(documents_box, 0, wxEXPAND | wxLEFT | wxBOTTOM, 8);

    auto* editors = new wxBoxSizer(wxVERTICAL);
    auto [view_group, view_parent, view_row] = create_labeled_group(panel, _("View"));
    auto* font_size_label = label_of(view_parent, _("Font &Size"));
    view_row->Add(font_size_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    font_size_spin_ = new wxSpinCtrl(view_parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxSP_ARROW_KEYS, VIEW_FONT_SIZE_MIN, VIEW_FONT_SIZE_MAX, font_size);
    view_row->Add(font_size_spin_, 0, wxRIGHT, 12);
    auto* scheme_label = label_of(view_parent, _("Sch&eme"));
    view_row->Add(scheme_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    scheme_choice_ = choice_of(view_parent, view_schemes_);
    view_row->Add(scheme_choice_, 0, wxRIGHT, 12);
    auto* braille_font_label = label_of(view_parent, _("Braille &Font"));
    view_row->Add(braille_font_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    braille_font_choice_ = choice_of(view_parent, braille_font_options_);
    view_row->Add(braille_font_choice_, 0);
    view_row->AddStretchSpacer();
    editors->Add(view_group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    // Each editor has a label of its own: otherwise GTK reads the source
    // editor as labelled by the View group above it.
    auto* source_label = label_of(panel, _("Source Te&xt"));
    editors->Add(source_label, 0, wxLEFT | wxRIGHT, 8);
    source_editor_ = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    editors->Add(source_editor_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* result_label = label_of(panel, _("Braille Res&ult"));
    editors->Add(result_label, 0, wxLEFT | wxRIGHT, 8);
    // The braille lines are the lines that will be embossed: never wrapped.
    braille_editor_ = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    // A small minimum, so that the two share the height equally whatever
    // their text and font size.
    for (wxTextCtrl* editor : {source_editor_, braille_editor_}) editor->SetMinSize(wxSize(200, 80));
    editors->Add(braille_editor_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    content->Add(editors, 1, wxEXPAND | wxRIGHT | wxBOTTOM, 8);
    main->Add(content, 1, wxEXPAND);
    panel->SetSizer(main);
    status_bar_ = CreateStatusBar(1);
    // GTK's spin controls are wide: grow past 900 pixels rather than hide
    // the Convert button, and never shrink below what shows every control.
    const wxSize best = panel->GetBestSize();
    SetMinClientSize(wxSize(best.x, best.y + status_bar_->GetSize().y));
    SetClientSize(
        wxSize(std::max(GetClientSize().x, best.x), std::max(GetClientSize().y, best.y + status_bar_->GetSize().y)));
    default_output_font_ = braille_editor_->GetFont();

    set_control_accessible_name(document_list_->window(), _("Document List"),
                                _("Press the Applications key to open the menu."));
    set_control_accessible_name(source_editor_, _("Source Text"));
    set_control_accessible_name(braille_editor_, _("Braille Result"));
    // Controls without a label of their own read as the text beside them.
    platform::set_accessible_name(output_choice_, _("Braille Type"));
    platform::set_accessible_name(width_spin_, _("Width"));
    platform::set_accessible_name(lines_per_page_spin_, _("Lines per Page"),
                                  _("0 for no pages. Applies to the next export and to the page view."));
    platform::set_accessible_name(dictionary_choice_, _("Dictionary"));
    platform::set_accessible_name(font_size_spin_, _("Font Size"));
    platform::set_accessible_name(scheme_choice_, _("Scheme"));
    platform::set_accessible_name(braille_font_choice_, _("Braille Font"));
    platform::set_accessible_name(status_bar_, _("Status"));
    // Alt+letter of each label moves to its control.
    for (auto [label, control] : {std::pair<wxWindow*, wxWindow*>{braille_type_label, output_choice_},
                                  {width_label, width_spin_},
                                  {dictionary_label, dictionary_choice_},
                                  {lines_per_page_label, lines_per_page_spin_},
                                  {documents_label, document_list_->window()},
                                  {font_size_label, font_size_spin_},
                                  {scheme_label, scheme_choice_},
                                  {braille_font_label, braille_font_choice_},
                                  {source_label, source_editor_},
                                  {result_label, braille_editor_}})
        platform::link_label(label, control);
}

void BrailleFrame::bind_events() {
    table_btn_->Bind(wxEVT_BUTTON, &BrailleFrame::on_open_table_dialog, this);
    output_choice_->Bind(wxEVT_CHOICE, &BrailleFrame::on_output_mode_change, this);
    width_spin_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& e) { on_width_change(e); });
    width_spin_->Bind(wxEVT_TEXT, &BrailleFrame::on_width_change, this);
    dictionary_choice_->Bind(wxEVT_CHOICE, &BrailleFrame::on_dictionary_change, this);
    convert_btn_->Bind(wxEVT_BUTTON, &BrailleFrame::on_convert, this);
    lines_per_page_spin_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { on_page_setup_change(); });
    lines_per_page_spin_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { on_page_setup_change(); });
    page_numbers_check_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { on_page_setup_change(); });
    actions_btn_->Bind(wxEVT_BUTTON, &BrailleFrame::on_open_dictionary_actions, this);
    font_size_spin_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& e) { on_font_size_change(e); });
    font_size_spin_->Bind(wxEVT_TEXT, &BrailleFrame::on_font_size_change, this);
    scheme_choice_->Bind(wxEVT_CHOICE, &BrailleFrame::on_scheme_change, this);
    braille_font_choice_->Bind(wxEVT_CHOICE, &BrailleFrame::on_braille_font_change, this);
    source_editor_->Bind(wxEVT_KEY_DOWN, &BrailleFrame::on_input_text_key_down, this);
    source_editor_->Bind(wxEVT_TEXT, &BrailleFrame::on_input_text_changed, this);
    // The result changes only as a whole (conversion, another document).
    braille_editor_->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        update_page_view();
        schedule_snapshot();
    });
    // The caret moves with keys, clicks and focus: follow it in the status bar.
    for (wxTextCtrl* editor : {source_editor_, braille_editor_}) {
        auto follow = [this, editor](auto& e) {
            e.Skip();
            CallAfter([this, editor] { update_caret_status(editor); });
        };
        editor->Bind(wxEVT_KEY_UP, [follow](wxKeyEvent& e) { follow(e); });
        editor->Bind(wxEVT_LEFT_UP, [follow](wxMouseEvent& e) { follow(e); });
        editor->Bind(wxEVT_SET_FOCUS, [follow](wxFocusEvent& e) { follow(e); });
    }
    source_editor_->Bind(wxEVT_MOUSEWHEEL, &BrailleFrame::on_editor_mousewheel, this);
    braille_editor_->Bind(wxEVT_MOUSEWHEEL, &BrailleFrame::on_editor_mousewheel, this);
    document_list_->on_selection_changed = [this] { on_document_selection_changed(); };
    document_list_->on_activated = [this] { on_document_activated(); };
    document_list_->on_context_menu = [this](const wxPoint& position) { on_document_context_menu(position); };
    document_list_->on_key_down = [this](wxKeyEvent& e) { return on_document_list_key_down(e); };
    braille_editor_->Bind(wxEVT_KEY_DOWN, &BrailleFrame::on_output_text_key_down, this);
    Bind(wxEVT_CHAR_HOOK, &BrailleFrame::on_char_hook, this);
    Bind(wxEVT_CLOSE_WINDOW, &BrailleFrame::on_close, this);
}

void BrailleFrame::show_message(const wxString& message, const wxString& caption, long icon) {
    wxMessageDialog dialog(this, message, caption, wxOK | icon);
    dialog.ShowModal();
}

void BrailleFrame::show_file_error(const wxString& message_template, const wxString& error) {
    show_message(text_format::fill(message_template, {{"error", error}}), _("Error"), wxICON_ERROR);
}

void BrailleFrame::set_control_accessible_name(wxWindow* control, const wxString& name, const wxString& description) {
    platform::set_accessible_name(control, name, description);
}

void BrailleFrame::on_open_solvane_website(wxCommandEvent&) {
    bool launched = false;
    {
        wxLogNull quiet;  // the toolkit's own English box would come first
        launched = wxLaunchDefaultBrowser(about::url);
    }
    if (!launched) show_file_error(_("Failed to open website: {error}"), _("No web browser could be started."));
}

void BrailleFrame::on_about(wxCommandEvent&) {
    show_message(about::about_message(), _("About Kelvaro"), wxICON_INFORMATION);
}

void BrailleFrame::on_open_table_dialog(wxCommandEvent&) {
    TranslationTableDialog dialog(this, language_map_translate_table());
    if (dialog.ShowModal() != wxID_OK) return;
    for (const auto& [key, file] : dialog.get_selected_tables())
        config::set_table(language_map_translate_table(), key, file);
    config::set_translation_tables(language_map_translate_table());
}

void BrailleFrame::on_close(wxCloseEvent& event) {
    if (conversion_runner_->running() && event.CanVeto()) {
        event.Veto();
        show_message(_("A conversion is running. Please try again when it has finished."), _("Info"),
                     wxICON_INFORMATION);
        return;
    }
    if (conversion_runner_->waiting()) {
        // A save point waits for its conversion further up the stack: end
        // that first, then close.
        conversion_runner_->cancel();
        CallAfter([this] { Close(true); });
        return;
    }
    // Forced: the Convert result is not wanted any more, and the save below
    // may need liblouis.
    conversion_runner_->stop();
    if (!save_open_document_with_feedback()) {
        if (event.CanVeto()) event.Veto();
        return;
    }
    // A normal close leaves no snapshot: the open document was just saved.
    if (const auto& open = documents_.open_name()) forget_snapshot(*open);
    stop_recovery();
    Destroy();
}

int BrailleFrame::clamp_view_font_size(int size) const { return clamp(size, VIEW_FONT_SIZE_MIN, VIEW_FONT_SIZE_MAX); }

}  // namespace kelvaro
