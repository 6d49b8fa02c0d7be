/*
 * Turns command rows into wx menus and the ids of chosen items back into rows. Both classes build
 * through append_rows, which hands every item but a separator to a callback with its predicate:
 * the popup menu applies it at once, while the menu bar stores it and asks again when a menu opens
 * or an item is chosen. The id maps hold pointers into the rows, so the rows must outlive the
 * menus.
 */
#include "app/command_menu.h"

#include <wx/frame.h>

#include "app/text_format.h"

namespace kelvaro {

namespace {

wxString item_label(const std::string& label, char mnemonic, const std::string& accelerator = {}) {
    // Translated first: a translation without the letter gets "(&X)".
    const std::string translated = wxGetTranslation(text_format::utf8(label)).utf8_string();
    wxString result = text_format::utf8(commands::with_mnemonic(translated, mnemonic));
    // wx takes what follows the tab as the accelerator: "New" with 'N' and "Ctrl+N" becomes
    // "&New\tCtrl+N" when untranslated.
    if (!accelerator.empty()) result += "\t" + text_format::utf8(accelerator);
    return result;
}

// Appends `rows` to `to`, calling `added` for each item with the predicate
// that enables it (a submenu's items follow the submenu).
template <class Added>
void append_rows(wxMenu& to, const std::vector<commands::Command>& rows, commands::Predicate parent,
                 std::map<int, const commands::Command*>& items, const Added& added) {
    for (const auto& row : rows) {
        if (row.separator()) {
            to.AppendSeparator();
            continue;
        }
        // A null predicate takes the one passed down, so the proof copy row inside Export is
        // enabled by Export's document_selected. Null at the top level means enabled in any state.
        const commands::Predicate enabled_when = row.enabled_when ? row.enabled_when : parent;
        if (!row.submenu.empty()) {
            auto* submenu = new wxMenu();
            append_rows(*submenu, row.submenu, enabled_when, items, added);
            added(to.AppendSubMenu(submenu, item_label(row.label, row.mnemonic)), enabled_when);
            continue;
        }
        wxMenuItem* item = to.Append(wxID_ANY, item_label(row.label, row.mnemonic, row.accelerator));
        // Only items without a submenu are recorded, so looking up a submenu's id finds no row.
        items[item->GetId()] = &row;
        added(item, enabled_when);
    }
}

}  // namespace

CommandMenu::CommandMenu(const std::vector<commands::Command>& rows, const commands::State& state) {
    // Capturing the state by reference is enough here, because the callback runs only during
    // construction.
    append_rows(menu_, rows, nullptr, items_, [&state](wxMenuItem* item, commands::Predicate enabled_when) {
        item->Enable(!enabled_when || enabled_when(state));
    });
}

const commands::Command* CommandMenu::command(int item_id) const {
    const auto it = items_.find(item_id);
    return it == items_.end() ? nullptr : it->second;
}

int CommandMenu::popup(wxWindow* window, wxMenu& menu, const wxPoint& anchor) {
    // Stays wxID_NONE when the menu is closed without a choice. PopupMenu returns after the menu
    // has closed, so the value is read once the choice is known.
    int chosen = wxID_NONE;
    auto remember = [&chosen](wxCommandEvent& e) { chosen = e.GetId(); };
    menu.Bind(wxEVT_MENU, remember);
    for (wxMenuItem* item : menu.GetMenuItems())
        if (item->IsSubMenu()) item->GetSubMenu()->Bind(wxEVT_MENU, remember);
    window->PopupMenu(&menu, anchor);
    return chosen;
}

CommandMenuBar::CommandMenuBar(wxFrame* frame, std::function<commands::State()> state,
                               std::function<void(const commands::Command&)> run)
    : state_(std::move(state)), run_(std::move(run)) {
    auto* bar = new wxMenuBar();
    for (const auto& menu : commands::menu_bar()) {
        auto* items = new wxMenu();
        append_rows(*items, menu.rows, nullptr, items_, [this](wxMenuItem* item, commands::Predicate enabled_when) {
            entries_.push_back({item, enabled_when});
        });
        bar->Append(items, item_label(menu.label, menu.mnemonic));
    }
    // Built before the controls it looks at: the items take their state as
    // a menu opens.
    frame->SetMenuBar(bar);
    // Handlers are bound per item id. Each captures its row and the predicate already resolved
    // against the parent, so a submenu's item obeys its parent's rule when its accelerator is
    // pressed too.
    for (const Entry& entry : entries_) {
        const auto it = items_.find(entry.item->GetId());
        if (entry.item->IsSubMenu() || it == items_.end()) continue;
        frame->Bind(
            wxEVT_MENU,
            [this, row = it->second, enabled_when = entry.enabled_when](wxCommandEvent&) {
                // An accelerator does not wait for the menu to open: the state now decides.
                if (row->runs() && (!enabled_when || enabled_when(state_()))) run_(*row);
            },
            entry.item->GetId());
    }
    frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
        // Skipping lets other handlers of the menu-open event run as well.
        e.Skip();
        update(state_());
    });
}

void CommandMenuBar::update(const commands::State& state) {
    for (const Entry& entry : entries_) entry.item->Enable(!entry.enabled_when || entry.enabled_when(state));
}

}  // namespace kelvaro
