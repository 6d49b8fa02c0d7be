#include "app/document_list_view.h"

#ifdef __WXMSW__
#include <wx/listctrl.h>
#else
#include <wx/dataview.h>
#endif

namespace kelvaro {

#ifdef __WXMSW__

DocumentListView::DocumentListView(wxWindow* parent, const wxString& column_title, int column_width)
    : list_(new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN)) {
    list_->InsertColumn(0, column_title, wxLIST_FORMAT_LEFT, column_width);
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
        if (!updating_ && on_selection_changed) on_selection_changed();
        e.Skip();
    });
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
        if (!on_key_down || !on_key_down(e)) e.Skip();
    });
}

wxWindow* DocumentListView::window() const { return list_; }
int DocumentListView::count() const { return list_->GetItemCount(); }
std::string DocumentListView::name_at(int row) const { return list_->GetItemText(row).utf8_string(); }

void DocumentListView::set_names(const std::vector<std::string>& names) {
    updating_ = true;
    list_->DeleteAllItems();
    for (std::size_t i = 0; i < names.size(); ++i)
        list_->InsertItem(static_cast<long>(i), wxString::FromUTF8(names[i]));
    updating_ = false;
}

int DocumentListView::selected_row() const {
    return static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void DocumentListView::select_row(int row) {
    list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list_->EnsureVisible(row);
}

void DocumentListView::clear_selection() {
    for (long i = -1; (i = list_->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
        list_->SetItemState(i, 0, wxLIST_STATE_SELECTED);
}

int DocumentListView::hit_test(const wxPoint& p) const {
    int flags = 0;
    const long row = list_->HitTest(p, flags);
    return (flags & wxLIST_HITTEST_ONITEM) ? static_cast<int>(row) : -1;
}

wxRect DocumentListView::row_rect(int row) const {
    wxRect r;
    list_->GetItemRect(row, r);
    return r;
}

#else

DocumentListView::DocumentListView(wxWindow* parent, const wxString& column_title, int column_width)
    : list_(new wxDataViewListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxDV_SINGLE | wxDV_ROW_LINES | wxBORDER_SUNKEN)) {
    list_->AppendTextColumn(column_title, wxDATAVIEW_CELL_INERT, column_width);
    list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& e) {
        if (!updating_ && on_selection_changed) on_selection_changed();
        e.Skip();
    });
    list_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        if (on_activated) on_activated();
    });
    list_->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        if (on_context_menu) on_context_menu(wxGetMousePosition());
    });
    list_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        if (on_context_menu) on_context_menu(e.GetPosition());
    });
    list_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (!on_key_down || !on_key_down(e)) e.Skip();
    });
}

wxWindow* DocumentListView::window() const { return list_; }
int DocumentListView::count() const { return list_->GetItemCount(); }
std::string DocumentListView::name_at(int row) const {
    return list_->GetTextValue(static_cast<unsigned>(row), 0).utf8_string();
}

void DocumentListView::set_names(const std::vector<std::string>& names) {
    updating_ = true;
    list_->DeleteAllItems();
    for (const auto& n : names) {
        wxVector<wxVariant> values;
        values.push_back(wxVariant(wxString::FromUTF8(n)));
        list_->AppendItem(values);
    }
    updating_ = false;
}

int DocumentListView::selected_row() const { return list_->GetSelectedRow(); }

void DocumentListView::select_row(int row) {
    updating_ = true;
    list_->SelectRow(static_cast<unsigned>(row));
    const wxDataViewItem item = list_->RowToItem(row);
    list_->SetCurrentItem(item);
    list_->EnsureVisible(item);
    updating_ = false;
}

void DocumentListView::clear_selection() {
    updating_ = true;
    list_->UnselectAll();
    updating_ = false;
}

int DocumentListView::hit_test(const wxPoint& p) const {
    wxDataViewItem item;
    wxDataViewColumn* column = nullptr;
    list_->HitTest(p, item, column);
    return item.IsOk() ? list_->ItemToRow(item) : -1;
}

wxRect DocumentListView::row_rect(int row) const { return list_->GetItemRect(list_->RowToItem(row)); }

#endif

bool DocumentListView::contains(const wxWindow* w) const {
    for (; w; w = w->GetParent())
        if (w == list_) return true;
    return false;
}

}  // namespace kelvaro
