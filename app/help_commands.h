#pragma once
// The Help menu's commands: the user guide and the website in the browser,
// and About.

#include <functional>

#include <wx/string.h>

class wxWindow;

namespace kelvaro {

namespace commands {
class Handlers;
}

class HelpCommands {
public:
    explicit HelpCommands(wxWindow* window);

    void register_commands(commands::Handlers& handlers);

    // Opens a web address or a file's URL in the browser; true when it
    // started. Tests check what would be opened instead.
    void set_url_opener(std::function<bool(const wxString& url)> opener) { open_url_ = std::move(opener); }

private:
    void show_guide();
    void show_website();
    void show_about();

    wxWindow* window_;  // the parent of the messages
    std::function<bool(const wxString& url)> open_url_;
};

}  // namespace kelvaro
