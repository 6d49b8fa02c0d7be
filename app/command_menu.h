#pragma once
// A popup menu built from rows of the command table, enabled for a state.

#include <map>

#include <wx/menu.h>

#include "app/commands.h"

namespace kelvaro {

class CommandMenu {
public:
    CommandMenu(const std::vector<commands::Command>& rows, const commands::State& state);

    wxMenu& menu() { return menu_; }
    // The row of a chosen item id, or null (nothing chosen, a submenu).
    const commands::Command* command(int item_id) const;

    // Pops `menu` up on `window` at `anchor` (client coordinates) and returns
    // the chosen item's id, or wxID_NONE.
    static int popup(wxWindow* window, wxMenu& menu, const wxPoint& anchor);

private:
    void append(wxMenu& to, const std::vector<commands::Command>& rows, const commands::State& state,
                bool parent_enabled);

    wxMenu menu_;
    std::map<int, const commands::Command*> items_;
};

}  // namespace kelvaro
