#include "platform/text_control.h"

#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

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
#endif

}  // namespace

std::string text_of(wxTextCtrl* editor) {
#ifdef __WXGTK__
    if (GtkTextBuffer* buffer = buffer_of(editor)) {
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
        std::string out(text);
        g_free(text);
        return out;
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

void underline_lines(wxTextCtrl* editor, const std::vector<std::size_t>& lines) {
#ifdef __WXGTK__
    if (GtkTextBuffer* buffer = buffer_of(editor)) {
        // A tag of our own, with nothing but the underline: wx's styles would
        // also set a font on each range.
        GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
        GtkTextTag* tag = gtk_text_tag_table_lookup(table, PAGE_END_TAG);
        if (!tag) tag = gtk_text_buffer_create_tag(buffer, PAGE_END_TAG, "underline", PANGO_UNDERLINE_SINGLE, nullptr);
        // Above wx's font tags, made later, which would hide the underline.
        gtk_text_tag_set_priority(tag, gtk_text_tag_table_get_size(table) - 1);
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

}  // namespace kelvaro::platform
