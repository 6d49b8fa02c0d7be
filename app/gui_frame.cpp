// BrailleFrame: construction, layout, event bindings, Help menu, closing.
#include <wx/statbox.h>
#include <wx/utils.h>

#include "app/about.h"
#include "app/action_menu.h"
#include "app/document_list_view.h"
#include "app/gui.h"
#include "app/text_format.h"
#include "dialogs/translation_table_dialog.h"
#include "platform/accessible_name.h"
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

const std::map<std::string, SchemeColours>& VIEW_SCHEMES() {
    static const std::map<std::string, SchemeColours> schemes = {
        {"light", {wxColour(255, 255, 255), wxColour(0, 0, 0)}},
        {"dark", {wxColour(0, 0, 0), wxColour(255, 255, 255)}},
    };
    return schemes;
}

BrailleFrame::BrailleFrame(wxWindow* parent, const FrameFolders& folders)
    : wxFrame(parent, wxID_ANY, _("Kelvaro"), wxDefaultPosition, wxSize(900, 600)) {
    _build_menu_bar();

    dictionary_dir = dictionary_manager::get_dictionary_directory(folders.dictionary_dir);
    try {
        dictionary_manager::ensure_default_dictionary(dictionary_dir);
    } catch (const std::exception&) {
        // The refresh below tries again and fills what it can.
    }
    _saved_dictionary_name = config::get_selected_dictionary(dictionary_manager::DEFAULT_DICTIONARY_NAME);
    workspace_dir = document_workspace::get_workspace_directory(folders.workspace_dir);
    _simbraille_font_available = _register_output_font();
    _selected_document_name.reset();
    _open_document_name.reset();

    _output_modes = {{"unicode", "Unicode"}, {"ascii", "ASCII"}};
    _view_schemes = {{"light", "Light"}, {"dark", "Dark"}};
    _braille_font_options = {{"default", "Default"}, {"simbraille", "SimBraille"}};

    const std::string output_mode = _normalize_output_mode(config::get_output_mode(config::DEFAULT_OUTPUT_MODE));
    const int width = _clamp_conversion_width(config::get_conversion_width(config::DEFAULT_CONVERSION_WIDTH));
    const int font_size = _clamp_view_font_size(config::get_view_font_size(config::DEFAULT_VIEW_FONT_SIZE));
    const std::string scheme = _normalize_view_scheme(config::get_view_scheme(config::DEFAULT_VIEW_SCHEME));
    const std::string braille_font = _normalize_braille_font(config::get_braille_font(config::DEFAULT_BRAILLE_FONT));

    _build_controls(width, font_size);

    _set_output_mode_selection(output_mode);
    _set_scheme_selection(scheme);
    _set_braille_font_selection(braille_font);
    width_spin->SetValue(width);
    font_size_spin->SetValue(font_size);

    _convert_thread.reset();
    _convert_dialog = nullptr;
    _convert_dialog_timer.reset();
    _convert_job_id = 0;

    _refresh_dictionary_choice(_saved_dictionary_name);
    _apply_editor_view_settings(font_size, scheme);
    _bind_events();
    _clear_document_editors();
    _load_workspace_documents_at_startup();
    input_txt->SetFocus();
}

BrailleFrame::~BrailleFrame() {
    if (_convert_dialog_timer) _convert_dialog_timer->Stop();
}

void BrailleFrame::_build_menu_bar() {
    auto* help = new wxMenu();
    const int website_id = wxWindow::NewControlId();
    help->Append(website_id, _("Solvane Website"));
    help->Append(wxID_ABOUT, _("About"));
    auto* bar = new wxMenuBar();
    bar->Append(help, _("Help"));
    SetMenuBar(bar);
    Bind(wxEVT_MENU, &BrailleFrame::on_open_solvane_website, this, website_id);
    Bind(wxEVT_MENU, &BrailleFrame::on_about, this, wxID_ABOUT);
}

std::tuple<wxStaticBoxSizer*, wxStaticBox*, wxBoxSizer*> BrailleFrame::_create_labeled_group(wxWindow* parent,
                                                                                            const wxString& label) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, label);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    group->Add(row, 0, wxEXPAND | wxALL, 8);
    return {group, group->GetStaticBox(), row};
}

void BrailleFrame::_build_controls(int width, int font_size) {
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
    auto [conversion_group, conversion_parent, conversion_row] = _create_labeled_group(panel, _("Conversion"));
    table_btn = new wxButton(conversion_parent, wxID_ANY, _("Translation Tables..."));
    conversion_row->Add(table_btn, 0, wxRIGHT, 8);
    conversion_row->Add(label_of(conversion_parent, _("Braille Type")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    output_choice = choice_of(conversion_parent, _output_modes);
    conversion_row->Add(output_choice, 0, wxRIGHT, 8);
    conversion_row->Add(label_of(conversion_parent, _("Width")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    width_spin = new wxSpinCtrl(conversion_parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, CONVERSION_WIDTH_MIN, CONVERSION_WIDTH_MAX, width);
    conversion_row->Add(width_spin, 0, wxRIGHT, 8);
    conversion_row->Add(label_of(conversion_parent, _("Dictionary")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    dictionary_choice = new wxChoice(conversion_parent, wxID_ANY);
    dictionary_choice->SetMinSize(wxSize(160, -1));
    conversion_row->Add(dictionary_choice, 0, wxRIGHT, 8);
    actions_btn = new wxButton(conversion_parent, wxID_ANY,
                               text_format::utf8(action_menu::build_actions_button_label(_("Actions").utf8_string())));
    conversion_row->Add(actions_btn, 0, wxRIGHT, 8);
    convert_btn = new wxButton(conversion_parent, wxID_ANY, _("Convert"));
    conversion_row->Add(convert_btn, 0);
    conversion_box->Add(conversion_group, 0, wxEXPAND);
    main->Add(conversion_box, 0, wxEXPAND | wxALL, 8);

    // Documents and editors
    auto* content = new wxBoxSizer(wxHORIZONTAL);
    auto* documents_box = new wxBoxSizer(wxVERTICAL);
    documents_box->Add(label_of(panel, _("Documents")), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    document_list = std::make_unique<DocumentListView>(panel, _("Document Name"), 220);
    document_list->window()->SetMinSize(wxSize(240, -1));
    documents_box->Add(document_list->window(), 1, wxEXPAND | wxALL, 8);
    content->Add(documents_box, 0, wxEXPAND | wxLEFT | wxBOTTOM, 8);

    auto* editors = new wxBoxSizer(wxVERTICAL);
    auto [view_group, view_parent, view_row] = _create_labeled_group(panel, _("View"));
    view_row->Add(label_of(view_parent, _("Font Size")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    font_size_spin = new wxSpinCtrl(view_parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, VIEW_FONT_SIZE_MIN, VIEW_FONT_SIZE_MAX, font_size);
    view_row->Add(font_size_spin, 0, wxRIGHT, 12);
    view_row->Add(label_of(view_parent, _("Scheme")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    scheme_choice = choice_of(view_parent, _view_schemes);
    view_row->Add(scheme_choice, 0, wxRIGHT, 12);
    view_row->Add(label_of(view_parent, _("Braille Font")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    braille_font_choice = choice_of(view_parent, _braille_font_options);
    view_row->Add(braille_font_choice, 0);
    view_row->AddStretchSpacer();
    editors->Add(view_group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    input_txt = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    editors->Add(input_txt, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    output_txt = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY);
    editors->Add(output_txt, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    content->Add(editors, 1, wxEXPAND | wxRIGHT | wxBOTTOM, 8);
    main->Add(content, 1, wxEXPAND);
    panel->SetSizer(main);
    // GTK's spin controls are wide: grow past 900 pixels rather than hide
    // the Convert button.
    const wxSize best = panel->GetBestSize();
    SetClientSize(wxSize(std::max(GetClientSize().x, best.x), std::max(GetClientSize().y, best.y)));
    _default_output_font = output_txt->GetFont();

    _set_control_accessible_name(document_list->window(), _("Document List"),
                                 _("Press the Applications key to open the menu."));
    _set_control_accessible_name(input_txt, _("Source Text"));
    _set_control_accessible_name(output_txt, _("Braille Result"));
    // Controls without a label of their own read as the text beside them.
    platform::set_accessible_name(output_choice, _("Braille Type"));
    platform::set_accessible_name(width_spin, _("Width"));
    platform::set_accessible_name(dictionary_choice, _("Dictionary"));
    platform::set_accessible_name(font_size_spin, _("Font Size"));
    platform::set_accessible_name(scheme_choice, _("Scheme"));
    platform::set_accessible_name(braille_font_choice, _("Braille Font"));
}

void BrailleFrame::_bind_events() {
    table_btn->Bind(wxEVT_BUTTON, &BrailleFrame::on_open_table_dialog, this);
    output_choice->Bind(wxEVT_CHOICE, &BrailleFrame::on_output_mode_change, this);
    width_spin->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& e) { on_width_change(e); });
    width_spin->Bind(wxEVT_TEXT, &BrailleFrame::on_width_change, this);
    dictionary_choice->Bind(wxEVT_CHOICE, &BrailleFrame::on_dictionary_change, this);
    convert_btn->Bind(wxEVT_BUTTON, &BrailleFrame::on_convert, this);
    font_size_spin->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& e) { on_font_size_change(e); });
    font_size_spin->Bind(wxEVT_TEXT, &BrailleFrame::on_font_size_change, this);
    scheme_choice->Bind(wxEVT_CHOICE, &BrailleFrame::on_scheme_change, this);
    braille_font_choice->Bind(wxEVT_CHOICE, &BrailleFrame::on_braille_font_change, this);
    input_txt->Bind(wxEVT_KEY_DOWN, &BrailleFrame::on_input_text_key_down, this);
    input_txt->Bind(wxEVT_MOUSEWHEEL, &BrailleFrame::on_editor_mousewheel, this);
    output_txt->Bind(wxEVT_MOUSEWHEEL, &BrailleFrame::on_editor_mousewheel, this);
    document_list->on_selection_changed = [this] { on_document_selection_changed(); };
    document_list->on_activated = [this] { on_document_activated(); };
    Bind(wxEVT_CHAR_HOOK, &BrailleFrame::on_char_hook, this);
    Bind(wxEVT_CLOSE_WINDOW, &BrailleFrame::_on_close, this);
}

void BrailleFrame::_show_message(const wxString& message, const wxString& caption, long icon) {
    wxMessageDialog dialog(this, message, caption, wxOK | icon);
    dialog.ShowModal();
}

void BrailleFrame::_show_file_error(const wxString& message_template, const wxString& error) {
    _show_message(text_format::fill(message_template, {{"error", error}}), _("Error"), wxICON_ERROR);
}

void BrailleFrame::_set_control_accessible_name(wxWindow* control, const wxString& name, const wxString& description) {
    platform::set_accessible_name(control, name, description);
}

void BrailleFrame::on_open_solvane_website(wxCommandEvent&) {
    if (!wxLaunchDefaultBrowser(about::url))
        _show_file_error(_("Failed to open website: {error}"), _("No web browser could be started."));
}

void BrailleFrame::on_about(wxCommandEvent&) { _show_message(about::aboutMessage(), _("About Kelvaro"), wxICON_INFORMATION); }

void BrailleFrame::on_open_table_dialog(wxCommandEvent&) {
    TranslationTableDialog dialog(this, language_map_translate_table());
    if (dialog.ShowModal() != wxID_OK) return;
    for (const auto& [key, file] : dialog.get_selected_tables()) config::set_table(language_map_translate_table(), key, file);
    config::set_translation_tables(language_map_translate_table());
}

void BrailleFrame::_on_close(wxCloseEvent& event) {
    if (_conversion_running() && event.CanVeto()) {
        event.Veto();
        return;
    }
    if (!_save_open_document_with_feedback()) {
        if (event.CanVeto()) event.Veto();
        return;
    }
    _close_converting_dialog();
    Destroy();
}

int BrailleFrame::_clamp_conversion_width(int width) const { return clamp(width, CONVERSION_WIDTH_MIN, CONVERSION_WIDTH_MAX); }

int BrailleFrame::_clamp_view_font_size(int size) const { return clamp(size, VIEW_FONT_SIZE_MIN, VIEW_FONT_SIZE_MAX); }

}  // namespace kelvaro
