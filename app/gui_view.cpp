// BrailleFrame: font size, colour scheme and braille font of the editors.
#include "app/font_support.h"
#include "app/gui.h"

namespace kelvaro {

bool BrailleFrame::_register_output_font() { return register_braille_view_font(); }

bool register_braille_view_font() {
    // Once per process, whatever number of windows the process makes.
    static const bool registered =
        font_support::register_private_font(font_support::get_simbraille_font_path(resource_path(".")));
    return registered;
}

std::string BrailleFrame::_normalize_view_scheme(const std::string& scheme) const {
    return VIEW_SCHEMES().count(scheme) ? scheme : config::DEFAULT_VIEW_SCHEME;
}

void BrailleFrame::_set_scheme_selection(const std::string& scheme) { select_option(scheme_choice, _view_schemes, scheme); }

std::string BrailleFrame::_get_selected_scheme() const {
    return selected_option(scheme_choice, _view_schemes, config::DEFAULT_VIEW_SCHEME);
}

std::string BrailleFrame::_normalize_braille_font(const std::string& font) const {
    return valid_option(_braille_font_options, font, config::DEFAULT_BRAILLE_FONT);
}

void BrailleFrame::_set_braille_font_selection(const std::string& font) {
    select_option(braille_font_choice, _braille_font_options, font);
}

std::string BrailleFrame::_get_selected_braille_font() const {
    return selected_option(braille_font_choice, _braille_font_options, config::DEFAULT_BRAILLE_FONT);
}

void BrailleFrame::_apply_editor_font_size(int size) {
    wxFont source_font = input_txt->GetFont();
    source_font.SetPointSize(size);
    input_txt->SetFont(source_font);

    wxFont braille_font = _default_output_font;
    braille_font.SetPointSize(size);
    if (_normalize_braille_font(_get_selected_braille_font()) == "simbraille" &&
        (_simbraille_font_available || font_support::running_platform() == "win32"))
        braille_font.SetFaceName(font_support::SIMBRAILLE_FACE_NAME);
    output_txt->SetFont(braille_font);
}

void BrailleFrame::_apply_editor_scheme(const std::string& scheme) {
    const SchemeColours& colours = VIEW_SCHEMES().at(_normalize_view_scheme(scheme));
    for (wxTextCtrl* editor : {input_txt, output_txt}) {
        editor->SetBackgroundColour(colours.background);
        editor->SetForegroundColour(colours.foreground);
        // Existing text takes the colours too.
        editor->SetDefaultStyle(wxTextAttr(colours.foreground, colours.background));
        editor->Refresh();
    }
}

void BrailleFrame::_apply_editor_view_settings(int size, const std::string& scheme) {
    _apply_editor_font_size(size);
    _apply_editor_scheme(scheme);
    Layout();
}

void BrailleFrame::_set_view_font_size(int size) {
    const int clamped = _clamp_view_font_size(size);
    if (font_size_spin->GetValue() != clamped) font_size_spin->SetValue(clamped);
    _apply_editor_view_settings(clamped, _get_selected_scheme());
    config::set_view_font_size(clamped);
}

void BrailleFrame::on_font_size_change(wxCommandEvent&) { _set_view_font_size(font_size_spin->GetValue()); }

void BrailleFrame::on_scheme_change(wxCommandEvent&) {
    const std::string scheme = _normalize_view_scheme(_get_selected_scheme());
    _apply_editor_view_settings(_clamp_view_font_size(font_size_spin->GetValue()), scheme);
    config::set_view_scheme(scheme);
}

void BrailleFrame::on_braille_font_change(wxCommandEvent&) {
    const std::string font = _normalize_braille_font(_get_selected_braille_font());
    _apply_editor_view_settings(_clamp_view_font_size(font_size_spin->GetValue()), _get_selected_scheme());
    config::set_braille_font(font);
}

}  // namespace kelvaro
