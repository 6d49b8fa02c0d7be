#include "platform/text_control.h"

#include <utility>

#include <wx/font.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "base/unicode_text.h"
#include "platform/text_positions.h"

namespace kelvaro::platform {

namespace {

#ifdef __WXGTK__
// The buffer a multi-line control shows, or nullptr where wx has to do it:
// a frozen control shows a stand-in buffer of wx's.
GtkTextBuffer* buffer_of(wxTextCtrl* editor) {
    if (!editor->IsMultiLine() || editor->IsFrozen()) return nullptr;
    GtkWidget* view = editor->GetConnectWidget();
    return view && GTK_IS_TEXT_VIEW(view) ? gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)) : nullptr;
}

constexpr const char* PAGE_END_TAG = "kelvaro-underlined-line";

// Above every other tag, wx's font tags made later among them, which
// would hide the underline.
void raise_page_end_tag(GtkTextBuffer* buffer) {
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
    if (GtkTextTag* tag = gtk_text_tag_table_lookup(table, PAGE_END_TAG))
        gtk_text_tag_set_priority(tag, gtk_text_tag_table_get_size(table) - 1);
}

GtkTextIter iter_at(GtkTextBuffer* buffer, std::size_t offset) {
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_offset(buffer, &iter, static_cast<gint>(offset));
    return iter;
}

std::string text_between(GtkTextBuffer* buffer, const GtkTextIter* start, const GtkTextIter* end) {
    gchar* text = gtk_text_buffer_get_text(buffer, start, end, TRUE);
    std::string out(text);
    g_free(text);
    return out;
}
#endif

}  // namespace

std::string text_of(wxTextCtrl* editor) {
#ifdef __WXGTK__
    if (GtkTextBuffer* buffer = buffer_of(editor)) {
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        return text_between(buffer, &start, &end);
    }
#endif
    return editor->GetValue().utf8_string();
}

void set_text(wxTextCtrl* editor, std::string_view utf8) {
#ifdef __WXGTK__
    // GTK refuses text that is not UTF-8, and wx stops at a NUL: anything
    // such goes the way it always went.
    if (GtkTextBuffer* buffer = buffer_of(editor);
        buffer && g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) {
        gtk_text_buffer_set_text(buffer, utf8.data(), static_cast<gint>(utf8.size()));
        return;
    }
#endif
    editor->SetValue(wxString::FromUTF8(utf8.data(), utf8.size()));
}

namespace {

// The control's own positions of the text's indexes (see text_positions):
// on Windows they count UTF-16 units and CR LF, so the text is read to count.
std::pair<long, long> control_range(wxTextCtrl* editor, std::size_t from, std::size_t to) {
    if constexpr (text_positions::NATIVE == text_positions::Counting::Characters)
        return {static_cast<long>(from), static_cast<long>(to)};
    const std::u32string text = text::to_u32(editor->GetValue().utf8_string());
    return {text_positions::to_control(text, from), text_positions::to_control(text, to)};
}

}  // namespace

void set_caret(wxTextCtrl* editor, std::size_t index) {
    editor->SetInsertionPoint(control_range(editor, index, index).first);
}

std::string text_range(wxTextCtrl* editor, std::size_t from, std::size_t to) {
#ifdef __WXGTK__
    if (GtkTextBuffer* buffer = buffer_of(editor)) {
        const GtkTextIter start = iter_at(buffer, from);
        const GtkTextIter end = iter_at(buffer, to);
        return text_between(buffer, &start, &end);
    }
#endif
    const auto [begin, end] = control_range(editor, from, to);
    return editor->GetRange(begin, end).utf8_string();
}

void replace_range(wxTextCtrl* editor, std::size_t from, std::size_t to, std::string_view utf8) {
#ifdef __WXGTK__
    if (GtkTextBuffer* buffer = buffer_of(editor);
        buffer && g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) {
        GtkTextIter start = iter_at(buffer, from);
        GtkTextIter end = iter_at(buffer, to);
        gtk_text_buffer_delete(buffer, &start, &end);  // `start` is then where the text was
        gtk_text_buffer_insert(buffer, &start, utf8.data(), static_cast<gint>(utf8.size()));
        return;
    }
#endif
    const auto [begin, end] = control_range(editor, from, to);
    editor->Replace(begin, end, wxString::FromUTF8(utf8.data(), utf8.size()));
}

void underline_lines(wxTextCtrl* editor, const std::vector<std::size_t>& lines) {
#ifdef __WXGTK__
    if (GtkTextBuffer* buffer = buffer_of(editor)) {
        // A tag of our own, with nothing but the underline: wx's styles would
        // also set a font on each range.
        GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
        GtkTextTag* tag = gtk_text_tag_table_lookup(table, PAGE_END_TAG);
        if (!tag) tag = gtk_text_buffer_create_tag(buffer, PAGE_END_TAG, "underline", PANGO_UNDERLINE_SINGLE, nullptr);
        raise_page_end_tag(buffer);
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        gtk_text_buffer_remove_tag(buffer, tag, &start, &end);
        const auto count = static_cast<std::size_t>(gtk_text_buffer_get_line_count(buffer));
        for (const std::size_t line : lines) {
            if (line >= count) continue;
            gtk_text_buffer_get_iter_at_line(buffer, &start, static_cast<gint>(line));
            end = start;
            if (!gtk_text_iter_ends_line(&end)) gtk_text_iter_forward_to_line_end(&end);
            gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
        }
        return;
    }
#endif
    wxTextAttr plain;
    plain.SetFontUnderlined(false);
    if (editor->GetLastPosition() > 0) editor->SetStyle(0, editor->GetLastPosition(), plain);
    wxTextAttr underlined;
    underlined.SetFontUnderlined(true);
    for (const std::size_t line : lines) {
        const long start = editor->XYToPosition(0, static_cast<long>(line));
        if (start < 0) continue;
        editor->SetStyle(start, start + editor->GetLineLength(static_cast<long>(line)), underlined);
    }
}

void set_font(wxTextCtrl* editor, const wxFont& font) {
#ifdef __WXGTK__
    if (GtkTextBuffer* buffer = buffer_of(editor)) {
        // wx's own SetFont takes the whole text out and puts it back in, so
        // that it takes the font: seconds for a book, with two text events.
        // The control's font without that, then one font tag over the text
        // (wx tags what it inserts with its default style's font, which
        // would otherwise keep the old one), and the same for what comes.
        if (!editor->wxTextCtrlBase::SetFont(font)) return;  // the same font
        wxTextAttr style;
        style.SetFont(font);
        editor->SetDefaultStyle(style);
        if (const long last = editor->GetLastPosition(); last > 0) editor->SetStyle(0, last, style);
        raise_page_end_tag(buffer);
        return;
    }
#endif
    editor->SetFont(font);
}

// What the watch keeps, reached from the toolkit's callbacks.
struct TextChangeWatch::State {
    wxWeakRef<wxTextCtrl> editor;
    Listener listener;
    bool paused = false;
#ifdef __WXGTK__
    GtkTextBuffer* buffer = nullptr;  // referenced while watched
    std::vector<gulong> handlers;
#endif
    // Without the toolkit's word: the text as last seen.
    bool comparing = false;
    std::u32string copy;

    void tell(text::TextChange change) const {
        if (!paused && listener.changed) listener.changed(std::move(change));
    }
    void on_text(wxCommandEvent& event);
};

#ifdef __WXGTK__
namespace {

using State = TextChangeWatch::State;

std::size_t offset_of(const GtkTextIter* iter) { return static_cast<std::size_t>(gtk_text_iter_get_offset(iter)); }

// Run before the buffer's own handlers, after wx's: wx stops the signal
// for text that its key events took (an input method's), and then nothing
// changed.
void on_insert_text(GtkTextBuffer*, GtkTextIter* location, gchar* inserted, gint length, gpointer data) {
    const auto* state = static_cast<const State*>(data);
    if (state->paused) return;
    state->tell({offset_of(location), {}, text::to_u32(std::string_view(inserted, static_cast<std::size_t>(length)))});
}

void on_delete_range(GtkTextBuffer* buffer, GtkTextIter* start, GtkTextIter* end, gpointer data) {
    const auto* state = static_cast<const State*>(data);
    if (state->paused) return;
    state->tell({offset_of(start), text::to_u32(text_between(buffer, start, end)), {}});
}

void on_begin_user_action(GtkTextBuffer*, gpointer data) {
    const auto* state = static_cast<const State*>(data);
    if (state->listener.action_began) state->listener.action_began();
}

void on_end_user_action(GtkTextBuffer*, gpointer data) {
    const auto* state = static_cast<const State*>(data);
    if (state->listener.action_ended) state->listener.action_ended();
}

}  // namespace
#endif

void TextChangeWatch::State::on_text(wxCommandEvent& event) {
    event.Skip();
    if (!editor) return;
    std::u32string now = text::to_u32(editor->GetValue().utf8_string());
    text::TextChange change = text::change_between(copy, now);
    copy = std::move(now);
    if (change.removed != change.inserted) tell(std::move(change));
}

TextChangeWatch::TextChangeWatch(wxTextCtrl* editor, Listener listener) : state_(std::make_unique<State>()) {
    state_->editor = editor;
    state_->listener = std::move(listener);
#ifdef __WXGTK__
    if (GtkTextBuffer* buffer = buffer_of(editor)) {
        state_->buffer = GTK_TEXT_BUFFER(g_object_ref(buffer));
        gpointer data = state_.get();
        state_->handlers = {
            g_signal_connect(buffer, "insert-text", G_CALLBACK(on_insert_text), data),
            g_signal_connect(buffer, "delete-range", G_CALLBACK(on_delete_range), data),
            g_signal_connect(buffer, "begin-user-action", G_CALLBACK(on_begin_user_action), data),
            g_signal_connect(buffer, "end-user-action", G_CALLBACK(on_end_user_action), data),
        };
        return;
    }
#endif
    state_->comparing = true;
    state_->copy = text::to_u32(editor->GetValue().utf8_string());
    editor->Bind(wxEVT_TEXT, &State::on_text, state_.get());
}

TextChangeWatch::~TextChangeWatch() {
#ifdef __WXGTK__
    if (state_->buffer) {
        for (const gulong handler : state_->handlers) g_signal_handler_disconnect(state_->buffer, handler);
        g_object_unref(state_->buffer);
    }
#endif
    if (state_->comparing && state_->editor) state_->editor->Unbind(wxEVT_TEXT, &State::on_text, state_.get());
}

void TextChangeWatch::pause(bool paused) { state_->paused = paused; }

void TextChangeWatch::resync() {
    if (state_->comparing && state_->editor) state_->copy = text::to_u32(state_->editor->GetValue().utf8_string());
}

}  // namespace kelvaro::platform
