#include "app/status_line.h"

#include <wx/statusbr.h>

#include "platform/announcement.h"

namespace kelvaro {

void StatusLine::show_caret(const wxString& where) {
    if (where == caret_ && !note_.empty() && bar_->GetStatusText() == note_) return;
    note_.clear();
    caret_ = where;
    if (bar_->GetStatusText() != where) bar_->SetStatusText(where);
}

void StatusLine::announce(const wxString& note) {
    bar_->SetStatusText(note);
    note_ = note;
    platform::announce(bar_, note);
}

}  // namespace kelvaro
