#pragma once
// The document and dictionary commands (rows of commands::document_commands
// and commands::dictionary_commands) carried out by the panels that own
// them.

#include "app/commands.h"
#include "app/conversion_controller.h"
#include "app/dictionaries_panel.h"
#include "app/documents_panel.h"

namespace kelvaro {

class PanelCommands : public commands::Target {
public:
    PanelCommands(DocumentsPanel& documents, DictionariesPanel& dictionaries, ConversionController& conversion)
        : documents_(documents), dictionaries_(dictionaries), conversion_(conversion) {}

    void on_open_document() override { documents_.on_open_document(); }
    void on_add_document() override { documents_.on_add_document(); }
    void on_rename_document() override { documents_.on_rename_document(); }
    void on_delete_document() override { documents_.on_delete_document(); }
    void on_delete_all_documents() override { documents_.on_delete_all_documents(); }
    void on_import_document(const std::string& format_key) override { documents_.on_import_document(format_key); }
    void on_export_document(const std::string& format_key) override { documents_.on_export_document(format_key); }
    void on_export_all_documents(const std::string& format_key) override {
        documents_.on_export_all_documents(format_key);
    }
    void on_export_proof_copy() override { conversion_.export_proof_copy(); }
    void on_check_readings() override { conversion_.check_readings(); }
    void on_edit_dictionary() override { dictionaries_.on_edit_dictionary(); }
    void on_delete_dictionary() override { dictionaries_.on_delete_dictionary(); }
    void on_rename_dictionary() override { dictionaries_.on_rename_dictionary(); }
    void on_add_dictionary() override { dictionaries_.on_add_dictionary(); }
    void on_import_dictionary() override { dictionaries_.on_import_dictionary(); }
    void on_export_dictionary() override { dictionaries_.on_export_dictionary(); }

private:
    DocumentsPanel& documents_;
    DictionariesPanel& dictionaries_;
    ConversionController& conversion_;
};

}  // namespace kelvaro
