// The application object, the shared table map, resources and catalogue.
#include <wx/intl.h>
#include <wx/translation.h>

#include "app/gui.h"
#include "base/file_io.h"
#include "platform/accessible_name.h"
#include "platform/resource_folder.h"
#include "translation/braille_tables.h"
#include "translation/louis_gate.h"
#include "translation/table_map.h"

namespace kelvaro {

config::TableMap& language_map_translate_table() {
    static config::TableMap map = [] {
        config::TableMap m = config::get_translation_tables(table_map::default_tables());
        return m.empty() ? table_map::default_tables() : m;
    }();
    return map;
}

void setup_message_catalogue() {
    auto* translations = new wxTranslations();
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
        wxString::FromUTF8(file_io::path_to_utf8(platform::resource_path("locales"))));
    translations->SetLanguage(LOCALE_LANGUAGE);
    wxTranslations::Set(translations);
    // The toolkit's own texts (OK, Cancel, its messages) in the same language,
    // but only beside ours: without our catalogue everything stays English.
    // Ours is added last so that it is asked first.
    std::error_code ec;
    if (std::filesystem::exists(
            platform::resource_path("locales") / LOCALE_LANGUAGE / "LC_MESSAGES" / (std::string(LOCALE_DOMAIN) + ".mo"),
            ec))
        translations->AddStdCatalog();
    translations->AddCatalog(LOCALE_DOMAIN);
}

bool BrailleApp::OnInit() {
    register_braille_view_font();
    setup_message_catalogue();
    platform::name_message_boxes_by_title();
    platform::name_dialogs_by_labels();
    braille_tables::load([](const char* english) { return wxGetTranslation(english).utf8_string(); });
    (void)language_map_translate_table();
    louis_gate::initialize();
    frame = new BrailleFrame(nullptr);
    frame->Show();
    return true;
}

int BrailleApp::OnExit() {
    louis_gate::terminate();
    return 0;
}

}  // namespace kelvaro
