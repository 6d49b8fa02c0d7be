#pragma once
// A list a screen reader can read: rows of text in N columns with headers,
// single selection. On GTK a wxListCtrl is drawn by wxWidgets itself and its
// rows are invisible to AT-SPI, so there it is a native tree view
// (wxDataViewListCtrl); on Windows the native report-style list. Callers
// only see this class.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxWindow;
class wxDataViewListCtrl;
class wxListCtrl;

namespace kelvaro::platform {

class NativeList {
public:
    struct Column {
        wxString title;
        int width;
    };
    NativeList(wxWindow* parent, const std::vector<Column>& columns);

    wxWindow* window() const;
    // Whether `w` is the list or a part of it.
    bool contains(const wxWindow* w) const;

    // One row per entry, one text per column.
    void set_rows(const std::vector<std::vector<std::string>>& rows);
    int count() const;
    // One cell's text; the selection and the focus stay where they are.
    void set_text(int row, int column, const std::string& text);
    std::string text_at(int row, int column = 0) const;
    int selected_row() const;  // -1 when none
    // Selects the row, makes it the current row and scrolls it into view.
    void select_row(int row);
    void clear_selection();
    // Gives the list the keyboard focus on its selected row, so that a
    // screen reader says that row (after a command changed the selection).
    void focus_selected_row();
    int hit_test(const wxPoint& client_point) const;  // -1 when no row
    wxRect row_rect(int row) const;

    std::function<void()> on_selection_changed;
    std::function<void()> on_activated;
    // The screen position for a mouse click, wxDefaultPosition from the keyboard.
    std::function<void(const wxPoint& screen_position)> on_context_menu;
    // Returns true when the key was used.
    std::function<bool(wxKeyEvent&)> on_key_down;

private:
#ifdef __WXMSW__
    wxListCtrl* list_;
#else
    wxDataViewListCtrl* list_;
#endif
    int columns_ = 1;
    bool updating_ = false;  // selection changes made by the program itself
};

}  // namespace kelvaro::platform
