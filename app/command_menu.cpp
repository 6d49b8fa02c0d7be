#include "app/command_menu.h"

#include "app/text_format.h"

namespace kelvaro {

CommandMenu::CommandMenu(const std::vector<commands::Command>& rows, const commands::State& state) {
    append(menu_, rows, state, true);
}

void CommandMenu::append(wxMenu& to, const std::vector<commands::Command>& rows, const commands::State& state,
                         bool parent_enabled) {
    for (const auto& row : rows) {
        if (row.separator()) {
            to.AppendSeparator();
            continue;
        }
        // Items of a submenu follow the submenu's own state.
        const bool enabled = row.enabled_when ? row.enabled(state) : parent_enabled;
        const wxString label = wxGetTranslation(text_format::utf8(row.label));
        if (!row.submenu.empty()) {
            auto* submenu = new wxMenu();
            append(*submenu, row.submenu, state, enabled);
            to.AppendSubMenu(submenu, label)->Enable(enabled);
            continue;
        }
        wxMenuItem* item = to.Append(wxID_ANY, label);
        item->Enable(enabled);
        items_[item->GetId()] = &row;
    }
}

const commands::Command* CommandMenu::command(int item_id) const {
    const auto it = items_.find(item_id);
    return it == items_.end() ? nullptr : it->second;
}

int CommandMenu::popup(wxWindow* window, wxMenu& menu, const wxPoint& anchor) {
    int chosen = wxID_NONE;
    auto remember = [&chosen](wxCommandEvent& e) { chosen = e.GetId(); };
    menu.Bind(wxEVT_MENU, remember);
    for (wxMenuItem* item : menu.GetMenuItems())
        if (item->IsSubMenu()) item->GetSubMenu()->Bind(wxEVT_MENU, remember);
    window->PopupMenu(&menu, anchor);
    return chosen;
}

}  // namespace kelvaro
