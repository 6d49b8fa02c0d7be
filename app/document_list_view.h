#pragma once
// The document list: one column of names, single selection. A screen reader
// must be able to read its rows, so on GTK it is a native tree view
// (wxDataViewListCtrl); on Windows the native report-style list. The frame
// only sees this class.

#include <functional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxWindow;
class wxDataViewListCtrl;
class wxListCtrl;

namespace kelvaro {

class DocumentListView {
public:
    DocumentListView(wxWindow* parent, const wxString& column_title, int column_width);

    wxWindow* window() const;
    // Whether `w` is the list or a part of it.
    bool contains(const wxWindow* w) const;

    void set_names(const std::vector<std::string>& names);
    int count() const;
    std::string name_at(int row) const;
    int selected_row() const;  // -1 when none
    // Selects the row, makes it the current row and scrolls it into view.
    void select_row(int row);
    void clear_selection();
    int hit_test(const wxPoint& client_point) const;  // -1 when no row
    wxRect row_rect(int row) const;

    std::function<void()> on_selection_changed;
    std::function<void()> on_activated;
    std::function<void(const wxPoint& screen_position)> on_context_menu;
    // Returns true when the key was used.
    std::function<bool(wxKeyEvent&)> on_key_down;

private:
#ifdef __WXMSW__
    wxListCtrl* list_;
#else
    wxDataViewListCtrl* list_;
#endif
    bool updating_ = false;  // selection changes made by the program itself
};

}  // namespace kelvaro
