#include "app/status_line.h"

#include <wx/statusbr.h>

#include "platform/announcement.h"

namespace kelvaro {

void StatusLine::set(const wxString& text, int field) {
    if (bar_->GetStatusText(field) != text) bar_->SetStatusText(text, field);
    // What a screen reader finds in the status bar: both fields.
    const wxString first = bar_->GetStatusText(0);
    const wxString second = bar_->GetFieldsCount() > 1 ? bar_->GetStatusText(1) : wxString();
    platform::show_status(bar_, first.empty() || second.empty() ? first + second : first + "; " + second);
}

void StatusLine::show_caret(const wxString& where) {
    if (where == caret_ && !note_.empty() && bar_->GetStatusText() == note_) return;
    note_.clear();
    caret_ = where;
    set(where);
}

void StatusLine::announce(const wxString& note) {
    set(note);
    note_ = note;
    platform::announce(bar_, note);
}

void StatusLine::note(const wxString& note) {
    set(note);
    note_ = note;
}

void StatusLine::show_state(const wxString& state) {
    state_ = state;
    set(state, 1);
}

void StatusLine::speak() {
    wxString line = caret_.empty() ? bar_->GetStatusText(0) : caret_;
    if (!state_.empty()) line += (line.empty() ? "" : "; ") + state_;
    platform::announce(bar_, line);
}

}  // namespace kelvaro
