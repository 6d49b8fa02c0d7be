#include "app/status_line.h"

#include <wx/statusbr.h>

#include "platform/announcement.h"

namespace kelvaro {

namespace {

bool is_cjk(wxUniChar c) { return c.GetValue() >= 0x2E80; }

// A status text as a sentence: its own full stop, or one in its script.
wxString sentence(const wxString& text) {
    if (text.empty() || wxString::FromUTF8(".!?\u3002\uFF01\uFF1F").Find(text.Last()) != wxNOT_FOUND) return text;
    return text + (is_cjk(text.Last()) ? wxString::FromUTF8("\u3002") : wxString("."));
}

// Two status texts said one after the other, as two sentences.
wxString two_sentences(const wxString& first, const wxString& second) {
    if (first.empty() || second.empty()) return first + second;
    const wxString one = sentence(first);
    return one + (is_cjk(one.Last()) ? "" : " ") + sentence(second);
}

}  // namespace

void StatusLine::set(const wxString& text, int field) {
    if (bar_->GetStatusText(field) != text) bar_->SetStatusText(text, field);
    // What a screen reader finds in the status bar: both fields.
    const wxString first = bar_->GetStatusText(0);
    const wxString second = bar_->GetFieldsCount() > 1 ? bar_->GetStatusText(1) : wxString();
    platform::show_status(bar_, two_sentences(first, second));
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
    platform::announce(bar_, two_sentences(caret_.empty() ? bar_->GetStatusText(0) : caret_, state_));
}

}  // namespace kelvaro
