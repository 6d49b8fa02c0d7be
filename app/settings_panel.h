#pragma once
// The conversion and view settings of the main window: the Conversion group
// (tables, output form, width, dictionary, Actions, Convert, pages) and the
// View group (font size, scheme, braille font), one class each. Each setting
// is remembered as it changes; the window hears of changes through the
// events it hands in.
// The Convert and Actions buttons' commands are the window's.

#include <filesystem>
#include <functional>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include "app/dictionary_choice.h"
#include "app/option_choice.h"
#include "app/view_style.h"
#include "output/document_export.h"
#include "storage/config.h"
#include "translation/conversion.h"

namespace kelvaro {

class SettingsPanel {
public:
    struct Events {
        std::function<void()> font_changed;        // the output form: the braille face may change
        std::function<void()> pages_changed;       // lines per page, page numbers
        std::function<void()> conversion_changed;  // a setting the braille is made with
        std::function<void(const wxString&)> error;
    };

    SettingsPanel(std::filesystem::path dictionary_dir, Events events);

    // The Conversion group, created in `parent` in Tab order.
    wxSizer* build_conversion_group(wxWindow* parent);

    wxButton* table_btn() const { return table_btn_; }
    wxChoice* output_choice() const { return output_->control(); }
    wxSpinCtrl* width_spin() const { return width_spin_; }
    wxChoice* dictionary_choice() const { return dictionary_->control(); }
    wxButton* actions_btn() const { return actions_btn_; }
    wxButton* convert_btn() const { return convert_btn_; }
    wxSpinCtrl* lines_per_page_spin() const { return lines_per_page_spin_; }
    wxCheckBox* page_numbers_check() const { return page_numbers_check_; }
    wxChoice* numbers_choice() const { return numbers_->control(); }

    DictionaryChoice& dictionary() const { return *dictionary_; }
    // The translation tables by language, as stored when the window opened
    // and as the tables dialog changed them since.
    config::TableMap& tables() { return tables_; }
    int width() const;
    std::string output_mode() const;
    // What a conversion reads now: the tables, width, output form and the
    // selected dictionary, read afresh (the editor may have changed it).
    conversion::Settings conversion_settings() const;
    // Whether the default table and an output form are chosen.
    bool table_chosen() const;
    bool output_chosen() const;
    // The table button: the tables dialog, its choice remembered.
    void choose_tables();
    // A conversion job runs: the conversion settings and commands wait.
    void set_busy(bool busy);
    // The page settings, with the width for an empty document.
    document_export::PageSetup page_setup() const;

    // What the controls' events run; the window's handlers call them too.
    void on_output_mode_change();
    void on_numbers_change();
    void on_width_change();
    void on_page_setup_change();

private:
    void bind_events();

    Events events_;
    std::filesystem::path dictionary_dir_;
    config::TableMap tables_;
    wxButton* table_btn_ = nullptr;
    std::unique_ptr<OptionChoice> output_;
    std::unique_ptr<OptionChoice> numbers_;
    wxSpinCtrl* width_spin_ = nullptr;
    std::unique_ptr<DictionaryChoice> dictionary_;
    wxButton* actions_btn_ = nullptr;
    wxButton* convert_btn_ = nullptr;
    wxSpinCtrl* lines_per_page_spin_ = nullptr;
    wxCheckBox* page_numbers_check_ = nullptr;
};

// The View group: font size, scheme, braille font and the interface
// language, each remembered as it changes.
class ViewPanel {
public:
    // Font size, scheme or braille font changed.
    explicit ViewPanel(std::function<void()> view_changed);

    // The group, created in `parent` in Tab order.
    wxSizer* build(wxWindow* parent);

    wxSpinCtrl* font_size_spin() const { return font_size_spin_; }
    wxChoice* scheme_choice() const { return scheme_->control(); }
    wxChoice* braille_font_choice() const { return braille_font_->control(); }
    wxChoice* language_choice() const { return language_choice_; }

    // How the editors show their text, with the output form the Conversion group shows.
    ViewSettings view(const std::string& output_mode) const;

    // What the controls' events run; the window's handlers call them too.
    void on_scheme_change();
    void on_braille_font_change();
    // Stored for the next start, and said so.
    void on_language_change();
    // Clamped to the group's range, shown and remembered.
    void set_font_size(int size);

private:
    void bind_events();

    std::function<void()> view_changed_;
    wxSpinCtrl* font_size_spin_ = nullptr;
    std::unique_ptr<OptionChoice> scheme_;
    std::unique_ptr<OptionChoice> braille_font_;
    wxChoice* language_choice_ = nullptr;
};

}  // namespace kelvaro
