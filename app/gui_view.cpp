// BrailleFrame: font size, colour scheme and braille font of the editors.
#include "app/font_support.h"
#include "app/gui.h"
#include "platform/private_font.h"
#include "platform/resource_folder.h"

namespace kelvaro {

bool BrailleFrame::register_output_font() { return register_braille_view_font(); }

bool register_braille_view_font() {
    // Once per process, whatever number of windows the process makes.
    static const bool registered =
        font_support::register_private_font(font_support::get_simbraille_font_path(platform::resource_folder()));
    return registered;
}

std::string BrailleFrame::normalize_view_scheme(const std::string& scheme) const {
    return view_schemes().count(scheme) ? scheme : config::DEFAULT_VIEW_SCHEME;
}

void BrailleFrame::set_scheme_selection(const std::string& scheme) {
    select_option(scheme_choice_, view_schemes_, scheme);
}

std::string BrailleFrame::get_selected_scheme() const {
    return selected_option(scheme_choice_, view_schemes_, config::DEFAULT_VIEW_SCHEME);
}

std::string BrailleFrame::normalize_braille_font(const std::string& font) const {
    return valid_option(braille_font_options_, font, config::DEFAULT_BRAILLE_FONT);
}

void BrailleFrame::set_braille_font_selection(const std::string& font) {
    select_option(braille_font_choice_, braille_font_options_, font);
}

std::string BrailleFrame::get_selected_braille_font() const {
    return selected_option(braille_font_choice_, braille_font_options_, config::DEFAULT_BRAILLE_FONT);
}

void BrailleFrame::apply_editor_font_size(int size) {
    wxFont source_font = source_editor_->GetFont();
    source_font.SetPointSize(size);
    source_editor_->SetFont(source_font);

    wxFont braille_font = default_output_font_;
    braille_font.SetPointSize(size);
    if (normalize_braille_font(get_selected_braille_font()) == "simbraille" &&
        (simbraille_font_available_ || platform::running_platform() == "win32"))
        braille_font.SetFaceName(font_support::SIMBRAILLE_FACE_NAME);
    else if (get_selected_output_mode() == conversion::OUTPUT_ASCII)
        // ASCII braille lines up cell by cell only in a fixed-width face.
        braille_font = wxFont(wxFontInfo(size).Family(wxFONTFAMILY_TELETYPE));
    braille_editor_->SetFont(braille_font);
}

void BrailleFrame::apply_editor_scheme(const std::string& scheme) {
    const SchemeColours& colours = view_schemes().at(normalize_view_scheme(scheme));
    for (wxTextCtrl* editor : {source_editor_, braille_editor_}) {
        editor->SetBackgroundColour(colours.background);
        editor->SetForegroundColour(colours.foreground);
        // New text and the text already there take the colours.
        const wxTextAttr style(colours.foreground, colours.background);
        editor->SetDefaultStyle(style);
        editor->SetStyle(0, editor->GetLastPosition(), style);
        editor->Refresh();
    }
}

void BrailleFrame::apply_editor_view_settings(int size, const std::string& scheme) {
    apply_editor_font_size(size);
    apply_editor_scheme(scheme);
    Layout();
}

void BrailleFrame::set_view_font_size(int size) {
    const int clamped = clamp_view_font_size(size);
    if (font_size_spin_->GetValue() != clamped) font_size_spin_->SetValue(clamped);
    apply_editor_view_settings(clamped, get_selected_scheme());
    config::set_view_font_size(clamped);
}

void BrailleFrame::on_font_size_change(wxCommandEvent&) { set_view_font_size(font_size_spin_->GetValue()); }

void BrailleFrame::on_scheme_change(wxCommandEvent&) {
    const std::string scheme = normalize_view_scheme(get_selected_scheme());
    apply_editor_view_settings(clamp_view_font_size(font_size_spin_->GetValue()), scheme);
    config::set_view_scheme(scheme);
}

void BrailleFrame::on_braille_font_change(wxCommandEvent&) {
    const std::string font = normalize_braille_font(get_selected_braille_font());
    apply_editor_view_settings(clamp_view_font_size(font_size_spin_->GetValue()), get_selected_scheme());
    config::set_braille_font(font);
}

}  // namespace kelvaro
