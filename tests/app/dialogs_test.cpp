// The translation table dialog and its handler in the main window; the name
// dialogs' checks.
#include <wx/choice.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>

#include "app/gui.h"
#include "dialogs/name_dialog.h"
#include "dialogs/translation_table_dialog.h"
#include "platform/accessible_name.h"
#include "tests/app/gui_test_support.h"
#include "tests/test_support.h"

using namespace kelvaro;
using kelvaro::testing::pump_events;
using kelvaro::testing::TempDir;

namespace {

std::map<std::string, wxString> shown(const TranslationTableDialog& d) {
    std::map<std::string, wxString> out;
    for (const auto& [key, choice] : d.choices()) out[key] = choice->GetStringSelection();
    return out;
}

TEST(TranslationTableDialog, OffersOutputTablesPerLanguage) {
    TranslationTableDialog d(nullptr, table_map::default_tables());
    EXPECT_EQ(d.table_options().size(), 196u);
    EXPECT_EQ(d.options("default").front().display_name, "Afrikaans grade 1");
    const std::vector<std::string> japanese = {"", "ja-kantenji.utb", "ja-rokutenkanji.utb"};
    std::vector<std::string> files;
    for (const auto& o : d.options("ja")) files.push_back(o.file_name);
    EXPECT_EQ(files, japanese);
    EXPECT_EQ(d.options("ja").front().display_name, "None selected");
    EXPECT_EQ(d.options("zh").size(), 7u);  // zhcn- tables too
    EXPECT_EQ(d.options("en").size(), 11u);
    EXPECT_EQ(shown(d), (std::map<std::string, wxString>{{"default", "Chinese (Taiwan, Mandarin)"},
                                                         {"en", "Unified English Braille Code grade 1"},
                                                         {"zh", "Chinese (Taiwan, Mandarin)"},
                                                         {"ja", "Japanese (Rokuten Kanji) Braille"}}));
    d.Destroy();
}

TEST(TranslationTableDialog, StoredValuesOutsideARowShowItsFirstOption) {
    const config::TableMap map = {{"default", "nothing.ctb"}, {"zh", "ko-g1.ctb"}, {"ja", ""}, {"ko", "ko-g1.ctb"}};
    TranslationTableDialog d(nullptr, map);
    EXPECT_EQ(shown(d)["default"], "Afrikaans grade 1");
    EXPECT_EQ(shown(d)["zh"], "None selected");
    EXPECT_EQ(shown(d)["ja"], "None selected");
    EXPECT_EQ(shown(d)["en"], "None selected");
    EXPECT_EQ(d.get_selected_tables(),
              (config::TableMap{{"default", "afr-za-g1.ctb"}, {"en", ""}, {"zh", ""}, {"ja", ""}}));
    d.Destroy();
}

// Picks the Japanese Kantenji table and confirms.
class ChooseKantenji : public wxModalExpectation {
protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<TranslationTableDialog*>(dialog);
        if (!d) return wxID_NONE;
        d->choice("ja")->SetSelection(1);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the translation table dialog"; }
};

TEST(TranslationTableDialog, OkUpdatesTheSharedMapAndTheSettings) {
    TempDir tmp;
    config::set_config_path(tmp / "config.json");
    language_map_translate_table() = table_map::default_tables();
    config::set_table(language_map_translate_table(), "ko", "ko-g1.ctb");
    auto* frame = new BrailleFrame(nullptr, {tmp / "dictionary", tmp / "workspace"});
    wxTEST_DIALOG(frame->conversion().choose_tables(), kelvaro::testing::Answer<TranslationTableDialog>(wxID_CANCEL));
    EXPECT_EQ(*config::table_for(language_map_translate_table(), "ja"), "ja-rokutenkanji.utb");

    wxTEST_DIALOG(frame->conversion().choose_tables(), ChooseKantenji());
    EXPECT_EQ(*config::table_for(language_map_translate_table(), "ja"), "ja-kantenji.utb");
    EXPECT_EQ(*config::table_for(language_map_translate_table(), "ko"), "ko-g1.ctb");
    EXPECT_EQ(*config::table_for(config::get_translation_tables(table_map::default_tables()), "ja"), "ja-kantenji.utb");
    EXPECT_EQ(*config::table_for(config::get_translation_tables(table_map::default_tables()), "ko"), "ko-g1.ctb");
    frame->Destroy();
    pump_events();
}

// The first failing rule's message, on the trimmed name; the dictionary
// dialog alone reserves "default" and names it as stored.
TEST(NameDialogs, CheckTheNameBeforeClosing) {
    DocumentNameDialog document(nullptr, "Add Document");
    DictionaryNameDialog dictionary(nullptr);
    struct Case {
        std::string typed;
        std::string document;
        std::string dictionary;
    } cases[] = {
        {"", "Please enter the document name.", "Please enter the dictionary name."},
        {" \u3000\u00a0", "Please enter the document name.", "Please enter the dictionary name."},
        {"一二三四五六七八九十一二三四五六", "", ""},
        {"一二三四五六七八九十一二三四五六七", "Document name must be 1 to 16 characters.",
         "Dictionary name must be 1 to 16 characters."},
        {"a.b", "Document name cannot contain \".\", \"/\", or \"\\\".",
         "Dictionary name cannot contain \".\", \"/\", or \"\\\"."},
        {"a\\b", "Document name cannot contain \".\", \"/\", or \"\\\".",
         "Dictionary name cannot contain \".\", \"/\", or \"\\\"."},
        {"DeFault", "", "Dictionary name \"default\" is reserved."},
        {"new", "", ""},
    };
    for (const auto& c : cases) {
        document.name_ctrl()->SetValue(wxString::FromUTF8(c.typed));
        dictionary.name_ctrl()->SetValue(wxString::FromUTF8(c.typed));
        EXPECT_EQ(document.validate_name().utf8_string(), c.document) << c.typed;
        EXPECT_EQ(dictionary.validate_name().utf8_string(), c.dictionary) << c.typed;
    }
    document.name_ctrl()->SetValue(wxString::FromUTF8("  Notes\u3000"));
    EXPECT_EQ(document.get_document_name(), "Notes");
    EXPECT_EQ(platform::get_accessible_name(document.name_ctrl()), "Document Name");
}

TEST(NameDialogs, TheInitialNameIsSelectedForTyping) {
    DocumentNameDialog dialog(nullptr, "Rename Document", "old");
    long from = 0, to = 0;
    dialog.name_ctrl()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3);
}

// The toolkit's own texts come in the interface language too, from the
// catalogue shipped in the program folder.
TEST(Catalogue, StockButtonsAreTranslated) {
    setup_message_catalogue();
    const wxString cancel = wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS);
    const wxString ours = _("Convert");
    wxTranslations::Set(nullptr);
    EXPECT_EQ(cancel.utf8_string(), "取消");
    EXPECT_EQ(ours.utf8_string(), "轉換");
}

}  // namespace
