#pragma once
// The two editors of the main window, source text and braille result, with
// what belongs to them: the source text's undo history, the caret's place
// for the status bar, the page view of the result, fonts and colours. The
// window learns of changes through the events it hands in.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/edit_history.h"
#include "app/view_style.h"
#include "output/document_export.h"
#include "output/paging.h"
#include "platform/text_control.h"

namespace kelvaro {

namespace commands {
class Handlers;
}

class EditorsPanel {
public:
    struct Events {
        std::function<void()> source_edited;                // the user changed the source text
        std::function<void()> braille_changed;              // the result was replaced
        std::function<void(const wxString&)> caret_moved;   // where the caret is now, in words
        std::function<void()> convert_requested;            // Ctrl+Enter in the source text
        std::function<void(int)> font_size_step;            // Ctrl+wheel: +1 or -1
        std::function<document_export::PageSetup()> pages;  // the page settings now
    };

    explicit EditorsPanel(Events events);

    // Creates both editors with their labels in `parent`, in Tab order.
    wxSizer* build(wxWindow* parent);

    wxTextCtrl* source_editor() const { return source_editor_; }
    wxTextCtrl* braille_editor() const { return braille_editor_; }
    bool simbraille_available() const { return simbraille_available_; }

    // The editors now hold a document, or nothing: nothing to undo. The
    // document's texts go in as a whole, without the work each edit brings.
    void load(const std::string& text, const std::string& braille);
    void clear();
    void reset_history();
    // A new braille result (a conversion's), shown in place of the old.
    void show_braille(const std::string& braille);

    // The editors' texts, in UTF-8 (cheaper than GetValue for a book).
    std::string source_text() const;
    std::string braille_text() const;

    // The braille editor's face follows the braille font and output form.
    void apply_font(const ViewSettings& view);
    // Font and colours.
    void apply_view(const ViewSettings& view);

    // Marks the last line of each page in the braille result and works out
    // where each of its lines stands; runs whenever the result changes.
    // `braille` is the result's text when the caller has it at hand.
    void update_page_view(const std::string* braille = nullptr);
    // The page and row of a braille result line, when pages are on.
    std::optional<paging::Place> braille_place(std::size_t line) const;
    // Where each braille result line stands; empty without pages.
    const std::vector<paging::Place>& braille_places() const { return braille_places_; }

    // The Edit menu's undo, redo and clipboard commands.
    void register_commands(commands::Handlers& handlers);
    // A conversion job runs: the source text waits.
    void set_busy(bool busy);
    // The source text replaced by an edit of the program's (Replace All):
    // one undo step of its own, the caret at `caret`.
    void replace_source_text(const std::u32string& text, std::size_t caret);
    // The caret's line and column (cell in the braille) for the status bar.
    void update_caret_status(wxTextCtrl* editor);

private:
    // The source text's undo history (Ctrl+Z, Ctrl+Y, the Edit menu).
    void undo_or_redo(bool redo);
    void bind_events();
    void on_source_key_down(wxKeyEvent& event);
    void on_mousewheel(wxMouseEvent& event);
    // Puts whole texts into the editors; their text events do nothing meanwhile.
    void replace_texts(const std::string* text, const std::string* braille);
    // Applies the edits in turn to the source text as the program's own: no
    // text events, nothing recorded. Stops at an edit whose removed text is
    // not there (the history is then out of step with the text); returns how
    // many it applied.
    std::size_t apply_edits(const std::vector<EditHistory::Edit>& edits);
    // Runs `change` with the editors' text events and the source text's
    // watch quiet.
    void quietly(const std::function<void()>& change);

    Events events_;
    wxTextCtrl* source_editor_ = nullptr;
    wxTextCtrl* braille_editor_ = nullptr;
    EditHistory history_;
    std::unique_ptr<platform::TextChangeWatch> source_watch_;  // feeds history_
    std::vector<paging::Place> braille_places_;                // per line of the braille result; empty without pages
    bool simbraille_available_ = false;
    bool replacing_ = false;  // replace_texts is at work
    wxFont default_braille_font_;
    std::string applied_scheme_;  // the colours the editors have
};

}  // namespace kelvaro
