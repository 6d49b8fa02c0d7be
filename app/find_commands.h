#pragma once
// Find, Find Next, Replace and Go To on the two editors. The matching and
// the places are worked out headlessly (text_search, go_to); this class
// asks through the dialogs, moves the caret and says where it landed.

#include <functional>

#include <wx/string.h>

#include "dialogs/find_replace_dialog.h"
#include "dialogs/go_to_dialog.h"

class wxTextCtrl;
class wxWindow;

namespace kelvaro {

namespace commands {
class Handlers;
}

class EditorsPanel;

class FindCommands {
public:
    struct Events {
        std::function<void(const wxString&)> note;  // a short note in the status bar
        std::function<void()> speak_place;          // the caret's place, spoken
    };

    FindCommands(wxWindow* window, EditorsPanel& editors, Events events);

    // Find, Find Next, Replace and Go To in the Edit menu.
    void register_commands(commands::Handlers& handlers);

    void find();
    // The last search again, from the caret; Find when there was none.
    void find_next();
    void replace();
    void go_to();

private:
    enum class Landing { Focus, StayInDialog };
    // Searches from the end of the editor's selection and selects the match;
    // an empty text when found, else what to tell the user.
    wxString search(const FindReplaceDialog::Request& request, Landing landing);
    wxString replace_one(const FindReplaceDialog::Request& request);
    void replace_all(wxWindow* parent, const FindReplaceDialog::Request& request);
    FindReplaceDialog::Request initial_request() const;
    // Puts the caret at `position` of `editor`, focused, and says where.
    void land(wxTextCtrl* editor, long position);
    wxTextCtrl* editor_for(const FindReplaceDialog::Request& request) const;

    wxWindow* window_;
    EditorsPanel& editors_;
    Events events_;
    FindReplaceDialog::Request last_;
    GoToDialog::Request last_go_to_;
};

}  // namespace kelvaro
