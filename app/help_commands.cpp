/*
 * Connects the help commands to a message box and to a replaceable function that opens URLs. The
 * guide and the website both go through that function, and its false result becomes an error
 * message on the parent window. The guide is looked for on disk first, so a missing file and a
 * missing browser are reported differently.
 */
#include "app/help_commands.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "app/about.h"
#include "app/commands.h"
#include "app/help_guide.h"
#include "app/message_box.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "platform/resource_folder.h"
#include "storage/config.h"

namespace kelvaro {

namespace {

bool launch_browser(const wxString& url) {
    wxLogNull quiet;  // the toolkit's own English box would come first
    return wxLaunchDefaultBrowser(url);
}

}  // namespace

// Starts with the real browser; set_url_opener can replace it later.
HelpCommands::HelpCommands(wxWindow* window) : window_(window), open_url_(launch_browser) {}

// The handlers capture this, so they must not be called after this object is gone.
void HelpCommands::register_commands(commands::Handlers& handlers) {
    handlers.add("help.guide", [this] { show_guide(); });
    handlers.add("help.website", [this] { show_website(); });
    handlers.add("help.about", [this] { show_about(); });
}

void HelpCommands::show_guide() {
    const auto path = help_guide::guide_path(platform::resource_folder(), config::get_lang());
    std::error_code ec;
    // The error code overload does not throw; a path that cannot be examined is treated as
    // missing.
    if (!std::filesystem::exists(path, ec)) {
        message_box::file_error(
            window_, _("Failed to open the user guide: {error}"),
            text_format::fill(_("{path} is missing."), {{"path", text_format::utf8(file_io::path_to_utf8(path))}}));
        return;
    }
    // Without a browser the guide can still be opened by hand: say where it is.
    if (!open_url_(wxFileName::FileNameToURL(wxFileName(text_format::utf8(file_io::path_to_utf8(path))))))
        message_box::file_error(window_, _("Failed to open the user guide: {error}"),
                                text_format::fill(_("No web browser could be started. The guide is the file {path}."),
                                                  {{"path", text_format::utf8(file_io::path_to_utf8(path))}}));
}

void HelpCommands::show_website() {
    // Nothing to check beforehand here: false from the opener is the one failure reported.
    if (!open_url_(about::url))
        message_box::file_error(window_, _("Failed to open website: {error}"), _("No web browser could be started."));
}

void HelpCommands::show_about() {
    message_box::show(window_, about::about_message(), _("About Kelvaro"), wxICON_INFORMATION);
}

}  // namespace kelvaro
