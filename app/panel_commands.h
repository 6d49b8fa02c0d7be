/*
 * Connects the command table to the parts of the window that do the work. Most overrides forward
 * in one line to the owner of the job; those that need the focus, the browser or the frame are
 * written out in the source file. The class holds no document state: it keeps references to the
 * parts, plus the function that opens addresses.
 */
#pragma once
// The commands of the table (app/commands.h) carried out by the panels and
// helpers that own them: documents, dictionaries, the editors, the
// conversion, find and go to, help.

#include <functional>

#include <wx/string.h>

#include "app/commands.h"
#include "app/conversion_controller.h"
#include "app/dictionaries_panel.h"
#include "app/documents_panel.h"
#include "app/editors_panel.h"
#include "app/find_commands.h"

// A declaration is enough for the reference members here; the full type is needed only where the
// frame is used.
class wxFrame;

namespace kelvaro {

class PanelCommands : public commands::Target {
public:
    // The fields are references, so each one must be bound when a Parts is made; none can be left
    // for later.
    struct Parts {
        wxFrame& frame;
        DocumentsPanel& documents;
        DictionariesPanel& dictionaries;
        ConversionController& conversion;
        EditorsPanel& editors;
        FindCommands& find;
    };

    explicit PanelCommands(Parts parts);

    void on_open_document() override { documents_.on_open_document(); }
    void on_add_document() override { documents_.on_add_document(); }
    void on_rename_document() override { documents_.on_rename_document(); }
    void on_delete_document() override { documents_.on_delete_document(); }
    void on_delete_all_documents() override { documents_.on_delete_all_documents(); }
    void on_import_document(ImportSource source) override { documents_.on_import_document(source); }
    void on_export_document(document_export::Format format) override { documents_.on_export_document(format); }
    void on_export_all_documents(document_export::Format format) override {
        documents_.on_export_all_documents(format);
    }
    // Proof copies and reading checks go to the conversion controller, not to the documents panel
    // as the other exports do.
    void on_export_proof_copy() override { conversion_.export_proof_copy(); }
    void on_check_readings() override { conversion_.check_readings(); }
    void on_save_and_export_braille() override;
    void on_exit() override;
    void on_edit_dictionary() override { dictionaries_.on_edit_dictionary(); }
    void on_delete_dictionary() override { dictionaries_.on_delete_dictionary(); }
    void on_rename_dictionary() override { dictionaries_.on_rename_dictionary(); }
    void on_add_dictionary() override { dictionaries_.on_add_dictionary(); }
    void on_import_dictionary() override { dictionaries_.on_import_dictionary(); }
    void on_export_dictionary() override { dictionaries_.on_export_dictionary(); }
    void on_undo() override;
    void on_redo() override;
    void on_cut() override;
    void on_copy() override;
    void on_paste() override;
    void on_select_all() override;
    void on_find() override { find_.find(); }
    void on_find_next() override { find_.find_next(); }
    void on_replace() override { find_.replace(); }
    void on_go_to() override { find_.go_to(); }
    void on_convert() override { conversion_.convert(); }
    void on_help() override;
    void on_website() override;
    void on_about() override;

    // Opens a web address or a file's URL in the browser; true when it
    // started. Tests check what would be opened instead.
    void set_url_opener(std::function<bool(const wxString& url)> opener) { open_url_ = std::move(opener); }

private:
    // Shared body of on_undo() and on_redo(), so both choose between the focused field and the
    // editors by the same rule.
    void undo_or_redo(bool redo);

    // Not owned: the parts must outlive this object.
    wxFrame& frame_;
    DocumentsPanel& documents_;
    DictionariesPanel& dictionaries_;
    ConversionController& conversion_;
    EditorsPanel& editors_;
    FindCommands& find_;
    // Called by on_help() and on_website(), which show an error box when it returns false; starts
    // out as the system browser launcher.
    std::function<bool(const wxString& url)> open_url_;
};

}  // namespace kelvaro
