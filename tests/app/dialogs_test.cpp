// The translation table dialog and its handler in the main window; the name
// dialogs' checks.
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/gui.h"
#include "app/text_format.h"
#include "dialogs/dictionary_editor_dialog.h"
#include "dialogs/dictionary_entry_dialog.h"
#include "dialogs/name_dialog.h"
#include "dialogs/translation_table_dialog.h"
#include "platform/accessible_name.h"
#include "platform/focus.h"
#include "platform/native_list.h"
#include "platform/stock_labels.h"
#include "storage/config.h"
#include "storage/name_validation.h"
#include "tests/app/gui_test_support.h"
#include "tests/test_support.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

using namespace kelvaro;
using kelvaro::testing::pump_events;
using kelvaro::testing::TempDir;
using kelvaro::testing::wait_until;
using kelvaro::testing::write_file;

namespace {

// Reads the text the user sees in each row, not the stored file name, so a row that fell back to
// another option shows up in the comparison.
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
    // The empty file name comes first in a language's row and stands for no table. The "default"
    // row has no such option: it starts with a real table, as checked above.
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

// Each entry is a different way to miss: "nothing.ctb" is no option of the default row,
// "ko-g1.ctb" is not among those for zh, ja is stored as empty and en is not stored at all. The
// default row falls back to a real table and the others to none.
TEST(TranslationTableDialog, StoredValuesOutsideARowShowItsFirstOption) {
    const config::TableMap map = {{"default", "nothing.ctb"}, {"zh", "ko-g1.ctb"}, {"ja", ""}, {"ko", "ko-g1.ctb"}};
    TranslationTableDialog d(nullptr, map);
    EXPECT_EQ(shown(d)["default"], "Afrikaans grade 1");
    EXPECT_EQ(shown(d)["zh"], "None selected");
    EXPECT_EQ(shown(d)["ja"], "None selected");
    EXPECT_EQ(shown(d)["en"], "None selected");
    // Only the dialog's four rows come back. The stored "ko" is missing because it has no row, so
    // whoever takes this result has to merge it into the map, not replace the map with it.
    EXPECT_EQ(d.get_selected_tables(),
              (config::TableMap{{"default", "afr-za-g1.ctb"}, {"en", ""}, {"zh", ""}, {"ja", ""}}));
    d.Destroy();
}

// Picks the Japanese Kantenji table and confirms.
class ChooseKantenji : public wxModalExpectation {
protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<TranslationTableDialog*>(dialog);
        // wxID_NONE tells the toolkit's test hook that another dialog than the expected one was
        // opened.
        if (!d) return wxID_NONE;
        // Index 0 is "None selected", so 1 is the first real table, ja-kantenji.utb. SetSelection
        // sends no event; the choice counts only because the dialog's rows are read after OK.
        d->choice("ja")->SetSelection(1);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the translation table dialog"; }
};

TEST(TranslationTableDialog, OkUpdatesTheSharedMapAndTheSettings) {
    TempDir tmp;
    // Set before the frame is made, so that its settings are read from and saved to the temporary
    // folder.
    config::set_config_path(tmp / "config.json");
    auto* frame = new BrailleFrame(nullptr, {tmp / "dictionary", tmp / "workspace"});
    // "ko" has no row in the dialog. It is put in the map to show that confirming the dialog keeps
    // entries the dialog cannot show.
    config::set_table(frame->settings().tables(), "ko", "ko-g1.ctb");
    wxTEST_DIALOG(frame->settings().choose_tables(), kelvaro::testing::Answer<TranslationTableDialog>(wxID_CANCEL));
    // After Cancel the map still has the table it started with.
    EXPECT_EQ(*config::table_for(frame->settings().tables(), "ja"), "ja-rokutenkanji.utb");

    wxTEST_DIALOG(frame->settings().choose_tables(), ChooseKantenji());
    EXPECT_EQ(*config::table_for(frame->settings().tables(), "ja"), "ja-kantenji.utb");
    EXPECT_EQ(*config::table_for(frame->settings().tables(), "ko"), "ko-g1.ctb");
    // Read again through the configuration, so the choice was saved as well and not only changed
    // in the frame's own map.
    EXPECT_EQ(*config::table_for(config::get_translation_tables(table_map::default_tables()), "ja"), "ja-kantenji.utb");
    EXPECT_EQ(*config::table_for(config::get_translation_tables(table_map::default_tables()), "ko"), "ko-g1.ctb");
    frame->Destroy();
    // A top-level window is deleted only when events are next handled. Pumping them here lets the
    // frame go while the temporary folder still exists.
    pump_events();
}

// The first failing rule's message, on the trimmed name; the dictionary
// dialog alone reserves "default" and names it as stored.
TEST(NameDialogs, CheckTheNameBeforeClosing) {
    // Length is counted in characters, not bytes: the sixteen Chinese characters pass although
    // they take 48 bytes in UTF-8, and one more fails. Ideographic and no-break spaces are trimmed
    // like ordinary ones, so a name made of them counts as empty. "DeFault" shows that the
    // reserved name is compared without regard to case.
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
        {"a\x01"
         "b",
         "Document name cannot contain the control character U+0001.",
         "Dictionary name cannot contain the control character U+0001."},
        {"a\u0085b", "Document name cannot contain the control character U+0085.",
         "Dictionary name cannot contain the control character U+0085."},
        {"new", "", ""},
    };
    // The same two dialogs are used for all names, so a message must depend on the present text
    // only and not on the one before.
    for (const auto& c : cases) {
        document.name_ctrl()->SetValue(wxString::FromUTF8(c.typed));
        dictionary.name_ctrl()->SetValue(wxString::FromUTF8(c.typed));
        EXPECT_EQ(document.validate_name().utf8_string(), c.document) << c.typed;
        EXPECT_EQ(dictionary.validate_name().utf8_string(), c.dictionary) << c.typed;
    }
    // Validation trims for its check, and the name handed out has to be trimmed too, the
    // ideographic space at its end included.
    document.name_ctrl()->SetValue(wxString::FromUTF8("  Notes\u3000"));
    EXPECT_EQ(document.get_document_name(), "Notes");
    EXPECT_EQ(platform::get_accessible_name(document.name_ctrl()), "Document Name");
}

TEST(NameDialogs, TheInitialNameIsSelectedForTyping) {
    DocumentNameDialog dialog(nullptr, "Rename Document", "old");
    long from = 0, to = 0;
    dialog.name_ctrl()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    // The end of the selection is the length of "old", so the whole name is selected and the first
    // key typed replaces it.
    EXPECT_EQ(to, 3);
}

// Every label's Alt+letter in each dialog lands on the control it names,
// whatever held the focus before.
TEST(DialogMnemonics, EveryLabelLandsOnItsControl) {
    TempDir tmp;
    // The editor dialog below opens this file. It needs the header row and holds one entry.
    write_file(tmp / "words.csv", "text,braille,type\n\u884c,\u3112\u3127\u3125\u02ca,bopomofo\n");
    struct Case {
        char key;
        wxWindow* control;
    };
    const auto walk = [](wxDialog* dialog, const std::vector<Case>& cases) {
        dialog->Show();
        dialog->Raise();
        // Simulated keys go to whichever window is active, so nothing is sent until the dialog is.
        // A failure leaves only the lambda, and the remaining dialogs are still tried.
        ASSERT_TRUE(wait_until([&] { return dialog->IsActive(); }, std::chrono::seconds(5))) << dialog->GetTitle();
        wxUIActionSimulator sim;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // Starts from the next control in the list, wrapping round at the end, so that the
            // focus really has to move. With a single control the next one is that control itself,
            // and the OK button takes its place.
            wxWindow* start = cases[(i + 1) % cases.size()].control;
            if (start == cases[i].control) start = dialog->FindWindow(wxID_OK);
            start->SetFocus();
            // Setting the focus may take effect only after events are handled. Without this wait
            // the key could be sent while the focus is still elsewhere.
            ASSERT_TRUE(wait_until([&] { return platform::focus_is_within(start); })) << dialog->GetTitle();
            sim.Char(cases[i].key, wxMOD_ALT);
            EXPECT_TRUE(
                wait_until([&] { return platform::focus_is_within(cases[i].control); }, std::chrono::seconds(3)))
                << dialog->GetTitle() << " Alt+" << cases[i].key;
        }
        // Hidden before the next dialog is shown, so the two do not compete for being the active
        // window.
        dialog->Hide();
    };
    {
        DocumentNameDialog d(nullptr, "Add Document");
        walk(&d, {{'n', d.name_ctrl()}});
    }
    {
        DictionaryNameDialog d(nullptr);
        walk(&d, {{'n', d.name_ctrl()}});
    }
    {
        DictionaryEntryDialog d(nullptr, std::nullopt);
        walk(&d, {{'y', d.type_choice()}, {'t', d.identifier_ctrl()}, {'b', d.braille_ctrl()}});
    }
    {
        TranslationTableDialog d(nullptr, table_map::default_tables());
        walk(&d, {{'d', d.choice("default")}, {'e', d.choice("en")}, {'h', d.choice("zh")}, {'j', d.choice("ja")}});
    }
    {
        DictionaryEditorDialog d(nullptr, tmp / "words.csv");
        walk(&d, {{'t', d.entry_list().window()}});
    }
    pump_events();
}

// What the core reports reaches a Chinese window in Chinese, the values
// filled in after the translation.
TEST(Catalogue, CoreMessagesAreTranslated) {
    setup_message_catalogue();
    // Returns the translated text of what `work` throws, or an empty string when it throws
    // nothing, which then fails the comparison with the expected message.
    const auto failure = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& e) {
            return text_format::error_text(e).utf8_string();
        }
        return std::string();
    };
    const std::string invalid = failure([] { name_validation::normalize_base_name("a.b"); });
    const std::string control = failure([] {
        name_validation::normalize_base_name(
            "a\x01"
            "b");
    });
    // The template with {name} is what gets looked up; "PLAIN" is filled in afterwards. Filling it
    // in first would give a text that no catalogue holds.
    const std::string exists =
        text_format::translated({"Document \"{name}\" already exists.", {{"name", "PLAIN"}}}).utf8_string();
    const std::string plain = failure([] { throw std::runtime_error("as it is"); });
    // The translations are global to the process. All texts are collected before they are dropped
    // here, and the checks follow, so tests run later do not inherit the Chinese catalogue.
    wxTranslations::Set(nullptr);
    EXPECT_EQ(invalid, "名稱包含不允許的字元「.」。");
    EXPECT_EQ(control, "名稱包含控制字元 U+0001。");
    EXPECT_EQ(exists, "文件「PLAIN」已經存在。");
    EXPECT_EQ(plain, "as it is") << "a failure without a message keeps its text";
}

// The interface language from the settings: English has no catalogue, so
// ours and the toolkit's texts are the sources' own.
TEST(Catalogue, EnglishInterfaceLeavesTextsAsTheyAre) {
    TempDir tmp;
    config::set_config_path(tmp / "config.json");
    // Has to come before the catalogue is set up, which takes the language from the settings.
    config::set_interface_language("en");
    setup_message_catalogue();
    const wxString ours = _("Convert");
    const wxString cancel = wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS);
    wxTranslations::Set(nullptr);
    EXPECT_EQ(ours, "Convert");
    EXPECT_EQ(cancel, "Cancel");
}

// The toolkit's own texts come in the interface language too, from the
// catalogue shipped in the program folder.
TEST(Catalogue, StockButtonsAreTranslated) {
    setup_message_catalogue();
    // Asked for without a mnemonic, so the plain word can be compared on every platform.
    const wxString cancel = wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS);
    const wxString ours = _("Convert");
    EXPECT_EQ(cancel.utf8_string(), "取消");
    EXPECT_EQ(ours.utf8_string(), "轉換");

    // Buttons GTK would label by the system's locale (C here) get ours.
    wxDialog dialog(nullptr, wxID_ANY, "Dialog");
    dialog.SetSizer(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL));
    // Works on buttons that already exist, so it is called after the sizer has created them.
    platform::translate_stock_buttons(&dialog);
#ifdef __WXGTK__
    // GTK marks the mnemonic with an underscore where wxWidgets uses an ampersand, so the labels
    // are read from the native button in that form.
    for (const auto& [id, label] : {std::pair{wxID_OK, "確認(_O)"}, std::pair{wxID_CANCEL, "取消(_C)"}}) {
        GtkWidget* button = dialog.FindWindow(id)->GetHandle();
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(button)), label);
    }
#endif

    // A message box: its default labels become ours, its own stay as given.
    wxMessageDialog plain(nullptr, "m", "t", wxYES_NO | wxCANCEL);
    platform::translate_stock_labels(plain);
    wxMessageDialog custom(nullptr, "m", "t", wxYES_NO | wxCANCEL);
    // Tries both conversions to GTK's form: "&F" has to become "_F", while the underscore in
    // "Export_as it is" belongs to the text and has to be doubled so that GTK does not take it for
    // a mnemonic. Cancel is given no label here and still has to be translated.
    custom.SetYesNoLabels(wxString::FromUTF8("先轉換(&F)"), "Export_as it is");
    platform::translate_stock_labels(custom);
    // The labels were put into the dialogs above, so they keep their Chinese text after the
    // translations are dropped.
    wxTranslations::Set(nullptr);
#ifdef __WXGTK__
    EXPECT_EQ(plain.GetYesLabel().utf8_string(), "是(_Y)");
    EXPECT_EQ(plain.GetNoLabel().utf8_string(), "否(_N)");
    EXPECT_EQ(plain.GetCancelLabel().utf8_string(), "取消(_C)");
    EXPECT_EQ(custom.GetYesLabel().utf8_string(), "先轉換(_F)");
    EXPECT_EQ(custom.GetNoLabel().utf8_string(), "Export__as it is");
    EXPECT_EQ(custom.GetCancelLabel().utf8_string(), "取消(_C)");
#endif
}

}  // namespace
