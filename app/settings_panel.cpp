/*
 * Builds the conversion and view groups and turns their controls into settings for the rest of the
 * program. Each group is built in one order: controls filled from the stored configuration,
 * accessible names, label links, then event handlers. A handler stores the new value and, except
 * for the language, tells the owner through a callback. The accessors read the controls at the
 * moment of the call, so the group must have been built first; the translation tables alone live
 * in a member, changed through their dialog.
 */
#include "app/settings_panel.h"

#include <algorithm>
#include <tuple>

#include <wx/choice.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/action_menu.h"
#include "app/interface_language.h"
#include "app/message_box.h"
#include "app/text_format.h"
#include "dialogs/translation_table_dialog.h"
#include "output/paging.h"
#include "platform/accessible_name.h"
#include "storage/config.h"
#include "storage/dictionary_entries.h"
#include "translation/conversion.h"
#include "translation/table_map.h"
#include "translation/zhuyin.h"

namespace kelvaro {

namespace {

// A titled group: its box (the parent of its controls), and its first row.
std::tuple<wxStaticBoxSizer*, wxStaticBox*, wxBoxSizer*> labeled_group(wxWindow* parent, const wxString& label) {
    // The row's sizer belongs to the group once added; callers only fill it. Further rows are
    // added to the group itself.
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, label);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    group->Add(row, 0, wxEXPAND | wxALL, 8);
    return {group, group->GetStaticBox(), row};
}

wxStaticText* label_of(wxWindow* parent, const wxString& text) { return new wxStaticText(parent, wxID_ANY, text); }

// Used on the stored size as well as on the control's value, so both obey the same limits.
int clamp_font_size(int size) { return std::clamp(size, VIEW_FONT_SIZE_MIN, VIEW_FONT_SIZE_MAX); }

// The control's index is used directly on options(), which works because ViewPanel::build()
// appends the names in that order. With no selection (-1) the result is Chinese, the same default
// as from_setting().
std::string chosen_language(const wxChoice* choice) {
    const int i = choice->GetSelection();
    const auto& options = interface_language::options();
    if (i < 0 || i >= static_cast<int>(options.size())) return interface_language::CHINESE;
    return options[static_cast<std::size_t>(i)].code;
}

}  // namespace

// Reads only the tables; the controls do not exist until build_conversion_group() has run.
SettingsPanel::SettingsPanel(std::filesystem::path dictionary_dir, Events events)
    : events_(std::move(events)), dictionary_dir_(std::move(dictionary_dir)) {
    tables_ = config::get_translation_tables(table_map::default_tables());
    // The stored list may itself be empty despite the default passed above, so the default is
    // applied again.
    if (tables_.empty()) tables_ = table_map::default_tables();
}

// The box, not `parent`, is the parent of the controls, while the returned sizer is for the caller
// to place in its layout.
wxSizer* SettingsPanel::build_conversion_group(wxWindow* parent) {
    auto [group, box, row] = labeled_group(parent, _("Conversion"));
    table_btn_ = new wxButton(box, wxID_ANY, _("Translation Tables..."));
    row->Add(table_btn_, 0, wxRIGHT, 8);
    auto* braille_type_label = label_of(box, _("Braille &Type"));
    row->Add(braille_type_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // wxTRANSLATE only marks a label for the message catalogue; OptionChoice looks up the
    // translation. The keys "unicode" and "ascii" are what gets stored.
    output_ = std::make_unique<OptionChoice>(
        box, OptionList{{"unicode", wxTRANSLATE("Unicode")}, {"ascii", wxTRANSLATE("ASCII")}},
        config::DEFAULT_OUTPUT_MODE);
    row->Add(output_->control(), 0, wxRIGHT, 8);
    auto* width_label = label_of(box, _("&Width"));
    row->Add(width_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // A stored width can lie outside the allowed range, so it is clamped before it becomes the
    // control's value.
    const int width = conversion::clamp_width(config::get_conversion_width(config::DEFAULT_CONVERSION_WIDTH));
    width_spin_ = new wxSpinCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                 conversion::MIN_WIDTH, conversion::MAX_WIDTH, width);
    row->Add(width_spin_, 0, wxRIGHT, 8);
    auto* dictionary_label = label_of(box, _("&Dictionary"));
    row->Add(dictionary_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    dictionary_ = std::make_unique<DictionaryChoice>(box, dictionary_dir_, events_.error);
    // At least 160 pixels wide, so the box does not shrink to fit short names; -1 leaves the
    // height to the control.
    dictionary_->control()->SetMinSize(wxSize(160, -1));
    row->Add(dictionary_->control(), 0, wxRIGHT, 8);
    actions_btn_ = new wxButton(box, wxID_ANY,
                                text_format::utf8(action_menu::build_actions_button_label(_("Actions").utf8_string())));
    row->Add(actions_btn_, 0, wxRIGHT, 8);
    convert_btn_ = new wxButton(box, wxID_ANY, _("Convert"));
    row->Add(convert_btn_, 0);
    // Pages: for the exports to BRF and PEF and the page view of the result.
    auto* page_row = new wxBoxSizer(wxHORIZONTAL);
    group->Add(page_row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* lines_per_page_label = label_of(box, _("Lines per &Page"));
    page_row->Add(lines_per_page_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The range starts at 0, which stands for no pages, not for an empty page.
    lines_per_page_spin_ =
        new wxSpinCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                       paging::MAX_LINES_PER_PAGE, paging::clamp_lines_per_page(config::get_lines_per_page()));
    page_row->Add(lines_per_page_spin_, 0, wxRIGHT, 12);
    page_numbers_check_ = new wxCheckBox(box, wxID_ANY, _("Page &Numbers"));
    page_numbers_check_->SetValue(config::get_page_numbers());
    page_row->Add(page_numbers_check_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    auto* numbers_label = label_of(box, _("Numbe&rs in Chinese Text"));
    page_row->Add(numbers_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    numbers_ = std::make_unique<OptionChoice>(box,
                                              OptionList{{conversion::NUMBERS_ENGLISH, wxTRANSLATE("As in English")},
                                                         {conversion::NUMBERS_TAIWAN, wxTRANSLATE("As in Taiwan")}},
                                              conversion::NUMBERS_ENGLISH);
    // A stored key that is not in the list selects the fallback, so an unknown setting still
    // leaves a valid choice.
    numbers_->select(config::get_numbers_in_chinese(conversion::NUMBERS_ENGLISH));
    page_row->Add(numbers_->control(), 0);

    output_->select(config::get_output_mode(config::DEFAULT_OUTPUT_MODE));
    width_spin_->SetValue(width);

    // Controls without a label of their own read as the text beside them.
    platform::set_accessible_name(output_->control(), _("Braille Type"));
    platform::set_accessible_name(width_spin_, _("Width"));
    platform::set_accessible_name(lines_per_page_spin_, _("Lines per Page"),
                                  _("0 for no pages. Applies to the next export and to the page view."));
    platform::set_accessible_name(dictionary_->control(), _("Dictionary"));
    platform::set_accessible_name(numbers_->control(), _("Numbers in Chinese Text"),
                                  _("As in English: the number sign and the upper-cell digits of English braille. "
                                    "As in Taiwan: the number sign and the lower-cell digits of Taiwan's Chinese "
                                    "braille."));
    platform::set_accessible_name(actions_btn_, _("Actions"), _("Opens a menu."));
    // Alt+letter of each label moves to its control.
    for (auto [label, control] : {std::pair<wxWindow*, wxWindow*>{braille_type_label, output_->control()},
                                  {width_label, width_spin_},
                                  {dictionary_label, dictionary_->control()},
                                  {lines_per_page_label, lines_per_page_spin_},
                                  {numbers_label, numbers_->control()}})
        platform::link_label(label, control);
    // Comes last because it dereferences the controls created above, and so that filling them with
    // stored values cannot run handlers that would save and report a change.
    bind_events();
    return group;
}

// The callback is called without a test for an empty function, so it must be set.
ViewPanel::ViewPanel(std::function<void()> view_changed) : view_changed_(std::move(view_changed)) {}

wxSizer* ViewPanel::build(wxWindow* parent) {
    auto [group, box, row] = labeled_group(parent, _("View"));
    auto* font_size_label = label_of(box, _("Font &Size"));
    row->Add(font_size_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Clamped before use, as the width is in the conversion group; the same value is set again
    // below, once the controls exist.
    const int font_size = clamp_font_size(config::get_view_font_size(config::DEFAULT_VIEW_FONT_SIZE));
    font_size_spin_ = new wxSpinCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                     VIEW_FONT_SIZE_MIN, VIEW_FONT_SIZE_MAX, font_size);
    row->Add(font_size_spin_, 0, wxRIGHT, 12);
    auto* scheme_label = label_of(box, _("Sche&me"));
    row->Add(scheme_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    scheme_ = std::make_unique<OptionChoice>(
        box, OptionList{{"light", wxTRANSLATE("Light")}, {"dark", wxTRANSLATE("Dark")}}, config::DEFAULT_VIEW_SCHEME);
    row->Add(scheme_->control(), 0, wxRIGHT, 12);
    auto* braille_font_label = label_of(box, _("&Braille Font"));
    row->Add(braille_font_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    braille_font_ = std::make_unique<OptionChoice>(
        box, OptionList{{"default", wxTRANSLATE("Default")}, {"simbraille", wxTRANSLATE("SimBraille")}},
        config::DEFAULT_BRAILLE_FONT);
    row->Add(braille_font_->control(), 0, wxRIGHT, 12);
    auto* language_label = label_of(box, _("Interface &Language"));
    row->Add(language_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    language_choice_ = new wxChoice(box, wxID_ANY);
    // Reduced to one of the two codes in options(), so a setting such as "en_US" still matches the
    // entry "en" in the loop below.
    const std::string language = interface_language::from_setting(config::get_interface_language());
    for (const auto& option : interface_language::options()) {
        language_choice_->Append(wxString::FromUTF8(option.name));
        // GetCount() - 1 is the item just appended. Since from_setting() returns a listed code,
        // exactly one entry matches and the choice is never left blank.
        if (language == option.code) language_choice_->SetSelection(static_cast<int>(language_choice_->GetCount() - 1));
    }
    // Room for the widest name with the arrow beside it: GTK measures the
    // names in the window's font, and a Chinese name drawn in a fallback
    // font came out wider than measured and was cut off.
    int widest = 0;
    // Measured over the names themselves, not taken from the best size, which is the figure that
    // can come out too small.
    for (const auto& option : interface_language::options())
        widest = std::max(widest, language_choice_->GetTextExtent(wxString::FromUTF8(option.name)).GetWidth());
    // FromDIP() scales the extra room to the display. With a widest name of 60 and no scaling this
    // asks for 60 + 56 = 116, unless the control's own best size is larger.
    language_choice_->SetMinSize(
        wxSize(std::max(language_choice_->GetBestSize().GetWidth(), widest + language_choice_->FromDIP(56)), -1));
    row->Add(language_choice_, 0);
    // Takes up the spare width, so the controls stay together at the start of the row when the
    // window grows.
    row->AddStretchSpacer();

    scheme_->select(config::get_view_scheme(config::DEFAULT_VIEW_SCHEME));
    braille_font_->select(config::get_braille_font(config::DEFAULT_BRAILLE_FONT));
    font_size_spin_->SetValue(font_size);

    platform::set_accessible_name(font_size_spin_, _("Font Size"));
    platform::set_accessible_name(scheme_->control(), _("Scheme"));
    platform::set_accessible_name(braille_font_->control(), _("Braille Font"));
    platform::set_accessible_name(language_choice_, _("Interface Language"), _("Applies when Kelvaro starts again."));
    // Pairs each label with the control it describes, so the letter marked by "&" in the label
    // moves to that control.
    for (auto [label, control] : {std::pair<wxWindow*, wxWindow*>{font_size_label, font_size_spin_},
                                  {scheme_label, scheme_->control()},
                                  {braille_font_label, braille_font_->control()},
                                  {language_label, language_choice_}})
        platform::link_label(label, control);
    // As in the conversion group, bound only once the controls exist and hold their stored values.
    bind_events();
    return group;
}

void SettingsPanel::bind_events() {
    table_btn_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { choose_tables(); });
    output_->control()->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { on_output_mode_change(); });
    // Two events reach the same handler: the spin event for the arrows, and the text event for
    // typed digits, which therefore count without Enter or leaving the field. The lines-per-page
    // control does the same.
    width_spin_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { on_width_change(); });
    width_spin_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { on_width_change(); });
    lines_per_page_spin_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { on_page_setup_change(); });
    lines_per_page_spin_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { on_page_setup_change(); });
    page_numbers_check_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { on_page_setup_change(); });
    numbers_->control()->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { on_numbers_change(); });
}

void ViewPanel::bind_events() {
    // Both events pass the control's current value, not the event's, so a typed and a stepped size
    // take the same path.
    font_size_spin_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { set_font_size(font_size_spin_->GetValue()); });
    font_size_spin_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { set_font_size(font_size_spin_->GetValue()); });
    scheme_->control()->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { on_scheme_change(); });
    braille_font_->control()->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { on_braille_font_change(); });
    language_choice_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { on_language_change(); });
}

// Clamped on reading too, so callers get a width within the limits whatever the control reports.
int SettingsPanel::width() const { return conversion::clamp_width(width_spin_->GetValue()); }

std::string SettingsPanel::output_mode() const { return output_->selected(); }

// Gathers what one conversion needs from the controls, the tables and the configuration.
// get_lang() is not the interface language chosen in ViewPanel, which has no effect on a
// conversion.
conversion::Settings SettingsPanel::conversion_settings() const {
    conversion::Settings settings{tables_, width(), output_mode(), {}, config::get_lang()};
    settings.numbers_in_chinese = numbers_->selected();
    settings.bullet = config::get_bullet(conversion::DEFAULT_BULLET);
    try {
        // is_valid_reading is handed to the loader as the rule for readings, so the storage code
        // needs no knowledge of zhuyin.
        settings.dictionary =
            dictionary_entries::load_dictionary(dictionary_->selected_path(), zhuyin::is_valid_reading).entries;
    } catch (const std::exception& e) {
        // A dictionary that cannot be loaded does not throw out of here: the settings are still
        // returned, without its entries and with the reason, and the caller must look at
        // dictionary_error before converting.
        settings.dictionary_error = e.what();
    }
    return settings;
}

// Only the "default" entry counts. A missing entry (null) and an entry with no file name both mean
// that no table is chosen.
bool SettingsPanel::table_chosen() const {
    const std::string* table = config::table_for(tables_, "default");
    return table && !table->empty();
}

// Asks the control itself, because OptionChoice::selected() returns the fallback when nothing is
// selected and so cannot tell the two cases apart.
bool SettingsPanel::output_chosen() const { return output_->control()->GetSelection() != wxNOT_FOUND; }

// Cancelling leaves the member and the configuration untouched. After OK the member is updated and
// stored before the owner is told, so a callback that asks for conversion_settings() gets the new
// tables.
void SettingsPanel::choose_tables() {
    TranslationTableDialog dialog(wxGetTopLevelParent(table_btn_), tables_);
    if (dialog.ShowModal() != wxID_OK) return;
    for (const auto& [key, file] : dialog.get_selected_tables()) config::set_table(tables_, key, file);
    config::set_translation_tables(tables_);
    events_.conversion_changed();
}

// The page controls are not in the list: they act on exports and the page view, not on the braille
// being produced.
void SettingsPanel::set_busy(bool busy) {
    for (wxWindow* control : std::initializer_list<wxWindow*>{table_btn_, output_->control(), width_spin_,
                                                              dictionary_->control(), actions_btn_, convert_btn_})
        control->Enable(!busy);
}

// The output mode is passed in because its control belongs to SettingsPanel; the other three
// values come from this panel's own controls.
ViewSettings ViewPanel::view(const std::string& output_mode) const {
    return {clamp_font_size(font_size_spin_->GetValue()), scheme_->selected(), braille_font_->selected(), output_mode};
}

// The inner braces hold the lines per page and the page number switch; the width stands beside
// them, the same one a conversion would use now.
document_export::PageSetup SettingsPanel::page_setup() const {
    return {{paging::clamp_lines_per_page(lines_per_page_spin_->GetValue()), page_numbers_check_->GetValue()}, width()};
}

// The mode is part of the view settings as well as of the conversion, so two callbacks follow:
// first the font, then the conversion. Both come after the value is stored.
void SettingsPanel::on_output_mode_change() {
    config::set_output_mode(output_mode());
    events_.font_changed();
    events_.conversion_changed();
}

void SettingsPanel::on_numbers_change() {
    config::set_numbers_in_chinese(numbers_->selected());
    events_.conversion_changed();
}

// SetValue() may raise a text event and enter this handler again. It is called only when clamping
// changed the value, so the second pass finds the value in range and the recursion ends.
void SettingsPanel::on_width_change() {
    const int value = width_spin_->GetValue();
    const int clamped = conversion::clamp_width(value);
    if (clamped != value) width_spin_->SetValue(clamped);
    config::set_conversion_width(clamped);
    events_.conversion_changed();
}

// The control is corrected before view_changed_() runs, because view() reads the size from it. As
// with the width, it is set only when it differs, so a repeated event stops there.
void ViewPanel::set_font_size(int size) {
    const int clamped = clamp_font_size(size);
    if (font_size_spin_->GetValue() != clamped) font_size_spin_->SetValue(clamped);
    view_changed_();
    config::set_view_font_size(clamped);
}

// The owner is told before the scheme is stored, so during the callback the new value must be read
// through view(); the configuration still holds the old one.
void ViewPanel::on_scheme_change() {
    view_changed_();
    config::set_view_scheme(scheme_->selected());
}

// Same order as for the scheme: the view is refreshed from the control, then the choice is stored.
void ViewPanel::on_braille_font_change() {
    view_changed_();
    config::set_braille_font(braille_font_->selected());
}

void ViewPanel::on_language_change() {
    // The window's texts are read once, as it is built: the new language
    // comes with the next start rather than half of it now. The conversion
    // does not read it.
    config::set_interface_language(chosen_language(language_choice_));
    message_box::show(language_choice_, _("The interface language changes when Kelvaro starts again."), _("Info"),
                      wxICON_INFORMATION);
}

void SettingsPanel::on_page_setup_change() {
    // Remembered for the next export; stored braille never changes with it.
    config::set_lines_per_page(lines_per_page_spin_->GetValue());
    // Both page values are stored whichever of the controls changed, since the three events share
    // this handler; the owner is told once, after both.
    config::set_page_numbers(page_numbers_check_->GetValue());
    events_.pages_changed();
}

}  // namespace kelvaro
