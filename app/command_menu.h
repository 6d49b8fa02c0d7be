#pragma once
// Menus built from rows of the command table: a popup menu enabled for a
// state, and the window's menu bar.

#include <functional>
#include <map>
#include <vector>

#include <wx/menu.h>

#include "app/commands.h"

class wxFrame;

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
    wxMenu menu_;
    std::map<int, const commands::Command*> items_;
};

// The menu bar of commands::menu_bar(), set on `frame`. A chosen item (by
// the menu or its accelerator) runs when its row is enabled in the state
// at that moment; a menu's items are enabled as it opens.
class CommandMenuBar {
public:
    CommandMenuBar(wxFrame* frame, std::function<commands::State()> state,
                   std::function<void(const commands::Command&)> run);

    // Each item's id and row, submenus' items included (tests walk them).
    const std::map<int, const commands::Command*>& items() const { return items_; }
    // Enables every item for `state`.
    void update(const commands::State& state);

private:
    struct Entry {
        wxMenuItem* item;
        commands::Predicate enabled_when;
    };
    std::function<commands::State()> state_;
    std::function<void(const commands::Command&)> run_;
    std::map<int, const commands::Command*> items_;
    std::vector<Entry> entries_;
};

}  // namespace kelvaro
