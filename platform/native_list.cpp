/*
 * Wraps a wxListCtrl on Windows and a wxDataViewListCtrl elsewhere, with one set of method bodies
 * for each and contains shared by both. The constructor binds the control's events to callbacks
 * that the owner may leave unset. Selection events that arrive while updating_ is set are kept
 * from on_selection_changed; both versions of set_rows hold the flag while they refill the list.
 * The handlers capture this, so the object must stay alive and in place for as long as the control
 * can send events.
 */
#include "platform/native_list.h"

#ifdef __WXMSW__
#include <wx/listctrl.h>
#else
#include <gtk/gtk.h>
#include <wx/dataview.h>
#endif

namespace kelvaro::platform {

#ifdef __WXMSW__

// The parent window owns the control and destroys it, so list_ is never deleted here. The column
// count is fixed at this point and later bounds set_rows and set_text.
NativeList::NativeList(wxWindow* parent, const std::vector<Column>& columns)
    : list_(new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN)),
      columns_(static_cast<int>(columns.size())) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        list_->InsertColumn(static_cast<long>(i), columns[i].title, wxLIST_FORMAT_LEFT, columns[i].width);
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
        if (!updating_ && on_selection_changed) on_selection_changed();
        e.Skip();
    });
    // Moving from one row to another can send a deselection and then a selection, so
    // on_selection_changed may run twice, the first time with no row selected.
    list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) {
        if (!updating_ && on_selection_changed) on_selection_changed();
        e.Skip();
    });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        if (on_activated) on_activated();
    });
    list_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        if (on_context_menu) on_context_menu(e.GetPosition());
    });
    list_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // Skipping passes an unused key on to the list; without it the arrow keys would no longer
        // move through the rows.
        if (!on_key_down || !on_key_down(e)) e.Skip();
    });
}

wxWindow* NativeList::window() const { return list_; }
int NativeList::count() const { return list_->GetItemCount(); }
std::string NativeList::text_at(int row, int column) const { return list_->GetItemText(row, column).utf8_string(); }

void NativeList::set_rows(const std::vector<std::vector<std::string>>& rows) {
    updating_ = true;
    list_->DeleteAllItems();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const long row = list_->InsertItem(static_cast<long>(i), wxString::FromUTF8(rows[i].empty() ? "" : rows[i][0]));
        // InsertItem has filled the first cell already. With 3 columns, an entry of 5 texts fills
        // cells 1 and 2 here and loses the rest, while an entry of 2 leaves the last cell blank.
        for (int c = 1; c < columns_ && c < static_cast<int>(rows[i].size()); ++c)
            list_->SetItem(row, c, wxString::FromUTF8(rows[i][static_cast<std::size_t>(c)]));
    }
    updating_ = false;
}

void NativeList::set_text(int row, int column, const std::string& text) {
    if (row < 0 || row >= count() || column < 0 || column >= columns_) return;
    if (list_->GetItemText(row, column) != wxString::FromUTF8(text))
        list_->SetItem(row, column, wxString::FromUTF8(text));
}

int NativeList::selected_row() const {
    // Starting from -1 makes the search include row 0; a result of -1 means that no row is
    // selected.
    return static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void NativeList::select_row(int row) {
    // The flags are given twice, as the new state and as the mask of bits that may change;
    // selection and focus move to the row together.
    list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list_->EnsureVisible(row);
}

void NativeList::focus_selected_row() {
    list_->SetFocus();
    if (const int row = selected_row(); row >= 0) select_row(row);
}

void NativeList::clear_selection() {
    // Each search starts after the row found last, so the loop ends when no selected row follows.
    for (long i = -1; (i = list_->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
        list_->SetItemState(i, 0, wxLIST_STATE_SELECTED);
}

int NativeList::hit_test(const wxPoint& p) const {
    int flags = 0;
    const long row = list_->HitTest(p, flags);
    // The flag covers a row's icon as well as its label; a point on neither gives -1.
    return (flags & wxLIST_HITTEST_ONITEM) ? static_cast<int>(row) : -1;
}

wxRect NativeList::row_rect(int row) const {
    wxRect r;
    list_->GetItemRect(row, r);
    return r;
}

#else

NativeList::NativeList(wxWindow* parent, const std::vector<Column>& columns)
    : list_(new wxDataViewListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxDV_SINGLE | wxDV_ROW_LINES | wxBORDER_SUNKEN)),
      columns_(static_cast<int>(columns.size())) {
    // Inert cells show their text but cannot be edited.
    for (const auto& column : columns) list_->AppendTextColumn(column.title, wxDATAVIEW_CELL_INERT, column.width);
    list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& e) {
        if (!updating_ && on_selection_changed) on_selection_changed();
        e.Skip();
    });
    list_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        if (on_activated) on_activated();
    });
    list_->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        // The callback expects screen coordinates, which the mouse position already is.
        if (on_context_menu) on_context_menu(wxGetMousePosition());
    });
    list_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        if (on_context_menu) on_context_menu(e.GetPosition());
    });
    list_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // The menu keys are taken here, so that GTK's own binding for them
        // never opens a second menu.
        const int key = e.GetKeyCode();
        // Shift+F10 counts as a menu key; F10 alone goes on to on_key_down.
        if (key == WXK_MENU || key == WXK_WINDOWS_MENU || (key == WXK_F10 && e.ShiftDown())) {
            if (on_context_menu) on_context_menu(wxDefaultPosition);
            return;
        }
        if (!on_key_down || !on_key_down(e)) e.Skip();
    });
    // The pane around the rows takes the focus too (the label's mnemonic
    // sends it there), where the arrow keys do nothing and a screen reader
    // hears an unnamed pane: pass it on to the rows.
    if (GtkWidget* pane = list_->GetHandle(); pane && pane != list_->GtkGetTreeView())
        g_signal_connect(pane, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer tree) -> gboolean {
                             // The tree view arrives as user data because a lambda turned into a
                             // plain C callback cannot capture. Returning FALSE lets GTK carry on
                             // with its own handling of the event.
                             gtk_widget_grab_focus(GTK_WIDGET(tree));
                             return FALSE;
                         }),
                         list_->GtkGetTreeView());
}

wxWindow* NativeList::window() const { return list_; }
int NativeList::count() const { return list_->GetItemCount(); }
std::string NativeList::text_at(int row, int column) const {
    return list_->GetTextValue(static_cast<unsigned>(row), static_cast<unsigned>(column)).utf8_string();
}

void NativeList::set_rows(const std::vector<std::vector<std::string>>& rows) {
    updating_ = true;
    list_->DeleteAllItems();
    for (const auto& row : rows) {
        wxVector<wxVariant> values;
        // AppendItem takes one value for each column, so a short entry is padded and a long one
        // cut: with 3 columns, an entry of 2 texts gets an empty third.
        for (int c = 0; c < columns_; ++c)
            values.push_back(wxVariant(
                wxString::FromUTF8(c < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(c)] : "")));
        list_->AppendItem(values);
    }
    updating_ = false;
}

void NativeList::set_text(int row, int column, const std::string& text) {
    if (row < 0 || row >= count() || column < 0 || column >= columns_) return;
    const wxString value = wxString::FromUTF8(text);
    // Equal text returns before RowChanged, so a screen reader is not told of a change that did
    // not happen.
    if (list_->GetTextValue(static_cast<unsigned>(row), static_cast<unsigned>(column)) == value) return;
    list_->SetTextValue(value, static_cast<unsigned>(row), static_cast<unsigned>(column));
    // A changed value only repaints the cell; a changed row also tells the
    // tree view's accessible, so that a screen reader reads the new text.
    list_->GetStore()->RowChanged(static_cast<unsigned>(row));
}

int NativeList::selected_row() const { return list_->GetSelectedRow(); }

void NativeList::select_row(int row) {
    updating_ = true;
    list_->SelectRow(static_cast<unsigned>(row));
    const wxDataViewItem item = list_->RowToItem(row);
    // The current item is where the arrow keys start from, so it has to move along with the
    // selection.
    list_->SetCurrentItem(item);
    list_->EnsureVisible(item);
    updating_ = false;
}

void NativeList::focus_selected_row() {
    list_->SetFocus();
    const int row = selected_row();
    if (row < 0) return;
    // Setting the cursor again is what makes GTK's list report the row as
    // the focused one, also when the list already held the focus.
    if (auto* tree = GTK_TREE_VIEW(list_->GtkGetTreeView())) {
        // A tree path is a list of indices ended by -1. The rows have no children, so one index is
        // enough: row 4 is the path 4. The path belongs to this method, which frees it below.
        GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
        // Setting the cursor also selects the row, and the owner should not hear of a selection
        // that has not changed.
        updating_ = true;
        gtk_tree_view_set_cursor(tree, path, nullptr, FALSE);
        updating_ = false;
        gtk_tree_path_free(path);
    }
}

void NativeList::clear_selection() {
    updating_ = true;
    list_->UnselectAll();
    updating_ = false;
}

int NativeList::hit_test(const wxPoint& p) const {
    wxDataViewItem item;
    wxDataViewColumn* column = nullptr;
    list_->HitTest(p, item, column);
    // A point outside the rows yields an invalid item, which is turned into -1 before ItemToRow is
    // asked.
    return item.IsOk() ? list_->ItemToRow(item) : -1;
}

wxRect NativeList::row_rect(int row) const { return list_->GetItemRect(list_->RowToItem(row)); }

#endif

// Climbs from w through its parents, so a child window of the control counts as part of the list;
// a null w gives false.
bool NativeList::contains(const wxWindow* w) const {
    for (; w; w = w->GetParent())
        if (w == list_) return true;
    return false;
}

}  // namespace kelvaro::platform
