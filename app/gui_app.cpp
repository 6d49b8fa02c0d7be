// The application object, resources and catalogue.
#include <fstream>
#include <string>

#include <wx/intl.h>
#include <wx/translation.h>

#include "app/gui.h"
#include "app/interface_language.h"
#include "app/message_box.h"
#include "app/single_instance.h"
#include "app/view_style.h"
#include "base/file_io.h"
#include "platform/accessible_name.h"
#include "platform/command_line.h"
#include "platform/resource_folder.h"
#include "storage/config.h"
#include "storage/document_workspace.h"
#include "translation/braille_tables.h"
#include "translation/louis_gate.h"

namespace kelvaro {

void setup_message_catalogue() {
    auto* translations = new wxTranslations();
    wxTranslations::Set(translations);
    // English is the sources' own language: no catalogue at all.
    if (interface_language::from_setting(config::get_interface_language()) == interface_language::ENGLISH) return;
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
        wxString::FromUTF8(file_io::path_to_utf8(platform::resource_path("locales"))));
    translations->SetLanguage(LOCALE_LANGUAGE);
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

namespace {

#ifndef _WIN32
// The arguments as the bytes they were: wx decodes argv by the C locale,
// which mangles non-ASCII file names unless it is a UTF-8 one.
std::vector<std::string> raw_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    return args;
}
#endif

// `kelvaro FILE...`: every argument is a file to open. On Windows from the
// wide command line; elsewhere the raw bytes of those arguments that wx
// kept once GTK took its own options (matched as wx matches them), or wx's
// decoding when they cannot be matched.
std::vector<std::filesystem::path> file_arguments(int argc, const wxCmdLineArgsArray& argv) {
    std::vector<std::filesystem::path> files;
#ifdef _WIN32
    for (const auto& arg : platform::utf8_arguments(argc, argv)) files.push_back(file_io::path_from_utf8(arg));
#else
    (void)argc;
    const wxArrayString& kept = argv.GetArguments();
    const std::vector<std::string> raw = raw_arguments();
    std::size_t next = 1;
    for (std::size_t i = 1; i < kept.size(); ++i) {
        while (next < raw.size() && wxString(raw[next].c_str(), wxConvLocal) != kept[i]) ++next;
        if (next == raw.size()) {
            files.clear();
            for (std::size_t k = 1; k < kept.size(); ++k)
                files.push_back(file_io::path_from_utf8(kept[k].utf8_string()));
            return files;
        }
        files.emplace_back(raw[next++]);
    }
#endif
    return files;
}

}  // namespace

void BrailleFrame::open_files(const std::vector<std::filesystem::path>& paths) { documents_->open_files(paths); }

bool BrailleApp::OnInit() {
    register_braille_view_font();
    setup_message_catalogue();
    platform::name_message_boxes_by_title();
    platform::name_dialogs_by_labels();
    const std::vector<std::filesystem::path> files = file_arguments(argc, argv);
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
