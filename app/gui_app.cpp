// The application object, the shared table map, resources and catalogue.
#include <wx/intl.h>
#include <wx/translation.h>

#include "app/gui.h"
#include "app/message_box.h"
#include "app/single_instance.h"
#include "base/file_io.h"
#include "platform/accessible_name.h"
#include "platform/command_line.h"
#include "platform/resource_folder.h"
#include "storage/document_workspace.h"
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

void BrailleFrame::open_files(const std::vector<std::filesystem::path>& paths) { documents_->open_files(paths); }

bool BrailleApp::OnInit() {
    register_braille_view_font();
    setup_message_catalogue();
    platform::name_message_boxes_by_title();
    // `kelvaro FILE...`: every argument is a file to open.
    std::vector<std::filesystem::path> files;
    for (const auto& arg : platform::utf8_arguments(argc, argv)) files.push_back(file_io::path_from_utf8(arg));
    switch (single_instance::claim(document_workspace::get_workspace_directory(), files)) {
    case single_instance::Start::first: break;
    case single_instance::Start::passed_on:
        // No window of our own: end with status 0 once the loop runs.
        CallAfter([this] { ExitMainLoop(); });
        return true;
    case single_instance::Start::unanswered:
        message_box::show(nullptr,
                          _("Kelvaro is already running with this workspace folder but does not answer. Close it "
                            "(or end it in the task manager) and start Kelvaro again."),
                          _("Kelvaro"), wxICON_ERROR);
        return false;
    }
    braille_tables::load([](const char* english) { return wxGetTranslation(english).utf8_string(); });
    (void)language_map_translate_table();
    louis_gate::initialize();
    frame = new BrailleFrame(nullptr);
    frame->Show();
    single_instance::serve(
        [](const std::vector<std::filesystem::path>& paths) {
            // The window may already be gone while the program ends.
            if (auto* window = dynamic_cast<BrailleFrame*>(wxTheApp->GetTopWindow())) window->open_files(paths);
        },
        files);
    return true;
}

int BrailleApp::OnExit() {
    single_instance::release();
    louis_gate::terminate();
    return 0;
}

}  // namespace kelvaro
