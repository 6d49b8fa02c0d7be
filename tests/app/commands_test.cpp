// The command table without a window: which rows a menu shows, which are
// enabled in which state, what each one runs and which keys run them.
#include <map>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/input_shortcuts.h"

using namespace kelvaro;
using commands::Command;
using commands::State;

namespace {

// Records the command that ran, with its format when it has one.
class Recorder : public commands::Target {
public:
    std::vector<std::string> calls;

    void on_open_document() override { calls.emplace_back("open"); }
    void on_delete_document() override { calls.emplace_back("delete"); }
    void on_delete_all_documents() override { calls.emplace_back("delete all"); }
    void on_add_document() override { calls.emplace_back("add"); }
    void on_rename_document() override { calls.emplace_back("rename"); }
    void on_import_document(const std::string& format) override { calls.push_back("import " + format); }
    void on_export_document(const std::string& format) override { calls.push_back("export " + format); }
    void on_export_all_documents(const std::string& format) override { calls.push_back("export all " + format); }
    void on_export_proof_copy() override { calls.emplace_back("proof copy"); }
    void on_check_readings() override { calls.emplace_back("check readings"); }
    void on_edit_dictionary() override { calls.emplace_back("edit dictionary"); }
    void on_delete_dictionary() override { calls.emplace_back("delete dictionary"); }
    void on_rename_dictionary() override { calls.emplace_back("rename dictionary"); }
    void on_add_dictionary() override { calls.emplace_back("add dictionary"); }
    void on_import_dictionary() override { calls.emplace_back("import dictionary"); }
    void on_export_dictionary() override { calls.emplace_back("export dictionary"); }
};

std::map<std::string, bool> enabled(const std::vector<Command>& rows, const State& state) {
    std::map<std::string, bool> result;
    for (const auto& row : rows) result[row.label] = row.enabled(state);
    return result;
}

TEST(Commands, DocumentRowsFollowTheSelectionAndTheWorkspace) {
    struct Case {
        const char* what;
        State state;
        bool selected_rows, all_rows;  // Open/Delete/Rename/Export; Delete All/Export All
    } cases[] = {
        {"a document selected", {true, true, false, false}, true, true},
        {"documents, none selected", {false, true, false, false}, false, true},
        {"no documents", {false, false, false, false}, false, false},
    };
    for (const auto& c : cases) {
        const std::map<std::string, bool> expected = {{"Open", c.selected_rows},     {"Delete", c.selected_rows},
                                                      {"Delete All", c.all_rows},    {"Add", true},
                                                      {"Rename", c.selected_rows},   {"Import", true},
                                                      {"Export", c.selected_rows},   {"Export All", c.all_rows},
                                                      {"Check Readings", c.all_rows}};
        EXPECT_EQ(enabled(commands::document_commands(), c.state), expected) << c.what;
    }
}

TEST(Commands, DictionaryRowsProtectTheDefault) {
    struct Case {
        const char* what;
        State state;
        bool any, removable;
    } cases[] = {
        {"a user dictionary", {false, false, true, true}, true, true},
        {"only the default", {false, false, true, false}, true, false},
        {"none could be listed", {false, false, false, false}, false, false},
    };
    for (const auto& c : cases) {
        const std::map<std::string, bool> expected = {{"Edit", c.any}, {"Delete", c.removable}, {"Rename", c.removable},
                                                      {"Add", true},   {"Import", true},        {"Export", c.any}};
        EXPECT_EQ(enabled(commands::dictionary_commands(), c.state), expected) << c.what;
    }
    // The document rows ignore the dictionary's state and the other way round.
    EXPECT_EQ(enabled(commands::dictionary_commands(), {true, true, false, false}).at("Add"), true);
    EXPECT_EQ(enabled(commands::document_commands(), {false, false, true, true}).at("Open"), false);
}

TEST(Commands, EachItemRunsItsOwnCommand) {
    const auto& documents = commands::document_commands();
    const auto& dictionaries = commands::dictionary_commands();
    struct Case {
        const std::vector<Command>* rows;
        const char* id;
        const char* call;
    } cases[] = {
        {&documents, "document.open", "open"},
        {&documents, "document.delete", "delete"},
        {&documents, "document.delete_all", "delete all"},
        {&documents, "document.add", "add"},
        {&documents, "document.rename", "rename"},
        {&documents, "document.import.kvz", "import kvz"},
        {&documents, "document.import.txt", "import txt"},
        {&documents, "document.export.brf", "export brf"},
        {&documents, "document.export.proof_copy", "proof copy"},
        {&documents, "document.export_all.pef", "export all pef"},
        {&documents, "document.check_readings", "check readings"},
        {&dictionaries, "dictionary.edit", "edit dictionary"},
        {&dictionaries, "dictionary.delete", "delete dictionary"},
        {&dictionaries, "dictionary.rename", "rename dictionary"},
        {&dictionaries, "dictionary.add", "add dictionary"},
        {&dictionaries, "dictionary.import", "import dictionary"},
        {&dictionaries, "dictionary.export", "export dictionary"},
    };
    for (const auto& c : cases) {
        const Command* row = commands::find(*c.rows, c.id);
        ASSERT_NE(row, nullptr) << c.id;
        ASSERT_TRUE(row->action) << c.id;
        Recorder target;
        row->action(target);
        EXPECT_EQ(target.calls, std::vector<std::string>{c.call}) << c.id;
    }
    // A submenu is opened, not run; its items carry the work.
    EXPECT_FALSE(commands::find(documents, "document.export")->action);
}

TEST(Commands, KeysOfTheDocumentList) {
    const auto& rows = commands::document_commands();
    struct Case {
        int key;
        const char* id;  // null: the key runs nothing
    } cases[] = {
        {input_shortcuts::F2_KEY_CODE, "document.rename"},
        {input_shortcuts::DELETE_KEY_CODE, "document.delete"},
        {input_shortcuts::F7_KEY_CODE, "document.check_readings"},
        {input_shortcuts::F6_KEY_CODE, nullptr},
        {0, nullptr},  // the rows without a key must not answer "no key"
    };
    for (const auto& c : cases) {
        const Command* row = commands::for_shortcut(rows, c.key);
        if (c.id) {
            ASSERT_NE(row, nullptr) << c.key;
            EXPECT_EQ(row->id, c.id);
        } else {
            EXPECT_EQ(row, nullptr) << c.key;
        }
    }
}

}  // namespace
