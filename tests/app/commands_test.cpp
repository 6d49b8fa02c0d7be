// The command table without a window: which rows a menu shows, which are
// enabled in which state, what each one runs and which keys run them.
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/documents_model.h"
#include "app/input_shortcuts.h"

using namespace kelvaro;
using commands::Command;
using commands::State;

namespace {

// Handlers for every command that record which one ran, with its format
// when it has one.
struct Recorder {
    // Kept as a list, not just the last call, so that a command which ran twice or ran nothing
    // differs from the one-element vector the tests compare with.
    std::vector<std::string> calls;
    // Each handler captures `this` and appends to `calls` of the recorder it was built in, so a
    // Recorder has to stay where it was constructed for as long as its handlers can run. The tests
    // make one as a local and neither copy nor move it.
    commands::Handlers handlers;

    // Registers by action, not by row id, and the two can differ: no handler is added here for
    // "file.new", yet the menu bar test expects that row to record "add", which only the handler
    // of "document.add" does.
    Recorder() {
        const std::map<std::string, std::string> plain = {
            {"document.open", "open"},
            {"document.delete", "delete"},
            {"document.delete_all", "delete all"},
            {"document.add", "add"},
            {"document.rename", "rename"},
            {"document.export.proof_copy", "proof copy"},
            {"document.check_readings", "check readings"},
            {"dictionary.edit", "edit dictionary"},
            {"dictionary.delete", "delete dictionary"},
            {"dictionary.rename", "rename dictionary"},
            {"dictionary.add", "add dictionary"},
            {"dictionary.import", "import dictionary"},
            {"dictionary.export", "export dictionary"},
            {"file.save_and_export_braille", "save and export braille"},
            {"file.exit", "exit"},
            {"edit.undo", "undo"},
            {"edit.redo", "redo"},
            {"edit.cut", "cut"},
            {"edit.copy", "copy"},
            {"edit.paste", "paste"},
            {"edit.select_all", "select all"},
            {"edit.find", "find"},
            {"edit.find_next", "find next"},
            {"edit.replace", "replace"},
            {"edit.go_to", "go to"},
            {"convert.convert", "convert"},
            {"help.guide", "help"},
            {"help.website", "website"},
            {"help.about", "about"},
        };
        // `call = call` copies the text into the handler. A reference would dangle, because
        // `plain` is a local map that goes when the constructor returns while the handlers live on
        // in `handlers`.
        for (const auto& [action, call] : plain) handlers.add(action, [this, call = call] { calls.push_back(call); });
        // One action serves both import rows and only the argument tells them apart. `std::get`
        // throws if the row carries another kind of argument, so a wrongly built row fails its
        // test instead of being recorded as an import. Any source other than Packages is recorded
        // as received files.
        handlers.add_with_argument("document.import", [this](const commands::Argument& source) {
            calls.emplace_back(std::get<ImportSource>(source) == ImportSource::Packages ? "import packages"
                                                                                        : "import received files");
        });
        // The two export actions share one handler body and differ only in the prefix. Its
        // trailing space matters, as the format's key is appended directly: "export all " and
        // "brf" give "export all brf".
        for (const auto& [action, call] :
             {std::pair{"document.export", "export "}, {"document.export_all", "export all "}})
            handlers.add_with_argument(action, [this, call = std::string(call)](const commands::Argument& format) {
                calls.push_back(call + std::string(document_export::key_of(std::get<document_export::Format>(format))));
            });
    }
};

// Flattens the rows to label and state so that a test can compare the whole menu at once: a row
// missing or added fails just as a wrong state does. Only the rows given are asked; submenus are
// not entered. Two rows with the same label would share one entry, the later one winning.
std::map<std::string, bool> enabled(const std::vector<Command>& rows, const State& state) {
    std::map<std::string, bool> result;
    for (const auto& row : rows) result[row.label] = row.enabled(state);
    return result;
}

// The State flags are given by position: a document is selected, there are documents, a dictionary
// is there, that dictionary may be removed. The last two stay false here, so no document row can
// owe its state to a dictionary.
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
        // Add, Import and Check Readings are expected to be enabled in all three states, the empty
        // workspace included. The other rows follow one of two conditions: a selection for those
        // that act on one document, any document at all for the two "All" rows.
        const std::map<std::string, bool> expected = {{"Open", c.selected_rows},   {"Delete", c.selected_rows},
                                                      {"Delete All", c.all_rows},  {"Add", true},
                                                      {"Rename", c.selected_rows}, {"Import", true},
                                                      {"Export", c.selected_rows}, {"Export All", c.all_rows},
                                                      {"Check Readings", true}};  // the text in the editor
        EXPECT_EQ(enabled(commands::document_commands(), c.state), expected) << c.what;
    }
}

// The default dictionary can be edited and exported but neither deleted nor renamed, hence the
// separate `removable`. Add and Import stay enabled even when no dictionary could be listed.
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
    // Both dictionary flags are true and both document flags false, so Open would be enabled here
    // only if it looked at the wrong half of the state.
    EXPECT_EQ(enabled(commands::document_commands(), {false, false, true, true}).at("Open"), false);
}

// The ids include rows inside submenus, such as "document.import.kvz", so `find` has to search
// below the top level too. The expected text covers the row's argument as well: "export brf" comes
// out only if both the action and the format are right.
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
        {&documents, "document.import.kvz", "import packages"},
        {&documents, "document.import.txt", "import received files"},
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
        // Stops the test on a missing row, since the lines after it dereference the pointer.
        const Command* row = commands::find(*c.rows, c.id);
        ASSERT_NE(row, nullptr) << c.id;
        ASSERT_TRUE(row->runs()) << c.id;
        // A new recorder for each row, so that `calls` holds what this row did and nothing left
        // from the one before.
        Recorder target;
        EXPECT_TRUE(target.handlers.run(*row)) << c.id;
        EXPECT_EQ(target.calls, std::vector<std::string>{c.call}) << c.id;
    }
    // A submenu is opened, not run; its items carry the work.
    EXPECT_FALSE(commands::find(documents, "document.export")->runs());
}

// Rows are looked up by id alone, whatever menu they are in. Some ids are also in the document
// list's table, and they must run the same thing from here. An empty accelerator is checked like
// the others: a key given to such a row fails the test.
TEST(Commands, MenuBarItemsRunTheirCommands) {
    struct Case {
        const char* id;
        const char* call;
        const char* accelerator;
    } cases[] = {
        {"file.new", "add", "Ctrl+N"},
        {"document.import.txt", "import received files", "Ctrl+O"},
        {"document.import.kvz", "import packages", ""},
        {"file.save_and_export_braille", "save and export braille", "Ctrl+S"},
        {"document.export.pef", "export pef", ""},
        {"document.export_all.brf", "export all brf", ""},
        {"file.exit", "exit", ""},
        {"edit.undo", "undo", "Ctrl+Z"},
        {"edit.redo", "redo", "Ctrl+Y"},
        {"edit.cut", "cut", "Ctrl+X"},
        {"edit.copy", "copy", "Ctrl+C"},
        {"edit.paste", "paste", "Ctrl+V"},
        {"edit.select_all", "select all", "Ctrl+A"},
        {"edit.find", "find", "Ctrl+F"},
        {"edit.find_next", "find next", "F3"},
        {"edit.replace", "replace", "Ctrl+H"},
        {"edit.go_to", "go to", "Ctrl+G"},
        {"convert.convert", "convert", "Ctrl+Enter"},
        {"dictionary.rename", "rename dictionary", ""},
        {"help.guide", "help", "F1"},
        {"help.website", "website", ""},
        {"help.about", "about", ""},
    };
    for (const auto& c : cases) {
        const Command* row = commands::find_in_menu_bar(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        ASSERT_TRUE(row->runs()) << c.id;
        Recorder target;
        EXPECT_TRUE(target.handlers.run(*row)) << c.id;
        EXPECT_EQ(target.calls, std::vector<std::string>{c.call}) << c.id;
        EXPECT_EQ(row->accelerator, c.accelerator) << c.id;
    }
    // Compared as a vector, so the order of the menus counts and not only their names.
    std::vector<std::string> menus;
    for (const auto& menu : commands::menu_bar()) menus.push_back(menu.label);
    EXPECT_EQ(menus, (std::vector<std::string>{"File", "Edit", "Convert", "Dictionary", "Help"}));
}

// Every row of every menu, submenus included, with the menu it is in.
void each_menu(const std::string& name, const std::vector<Command>& rows,
               const std::function<void(const std::string&, const std::vector<Command>&)>& visit) {
    // The menu itself is visited before its submenus, and each visit gets the rows of one menu
    // only. That lets a visitor check a rule per menu with a local variable. The name grows on the
    // way down, as in "document list > Export", so that a failure says where the row is.
    visit(name, rows);
    for (const auto& row : rows)
        if (!row.submenu.empty()) each_menu(name + " > " + row.label, row.submenu, visit);
}

TEST(Commands, MnemonicsAreUniqueInEachMenuAndInTheirLabels) {
    // The titles in the bar compete with one another, not with the rows below them, so they have a
    // set of their own outside `check`.
    std::set<char> bar;
    auto check = [](const std::string& menu, const std::vector<Command>& rows) {
        // Local to one visit: a letter may be used again in another menu or in a submenu, but not
        // twice among rows shown together.
        std::set<char> seen;
        for (const auto& row : rows) {
            if (row.separator()) continue;
            // Upper case makes 'n' and 'N' count as the same key. The cast is needed because
            // `toupper` is undefined for a negative `char`.
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(row.mnemonic)));
            // Ends the check of this menu only, as it returns from the lambda; the other menus are
            // still visited.
            ASSERT_NE(letter, 0) << menu << ": " << row.label;
            EXPECT_TRUE(seen.insert(letter).second) << menu << ": " << row.label << " repeats " << letter;
            // In English the letter is underlined in the word, not added after it.
            std::string marked = commands::with_mnemonic(row.label, row.mnemonic);
            // Taking the marks out must give back the label. "Open" with 'O' becomes "&Open" and
            // then "Open" again, while a letter not found in the word would leave something like
            // "(X)" behind. An ampersand belonging to the label would be lost too, so a label in
            // these menus cannot have one and pass.
            std::erase(marked, '&');
            EXPECT_EQ(marked, row.label) << menu;
        }
    };
    for (const auto& menu : commands::menu_bar()) {
        EXPECT_TRUE(bar.insert(menu.mnemonic).second) << menu.label;
        each_menu(menu.label, menu.rows, check);
    }
    // These two tables are walked on their own because they are also shown outside the menu bar.
    each_menu("document list", commands::document_commands(), check);
    each_menu("Actions", commands::dictionary_commands(), check);
}

TEST(Commands, AcceleratorsAreUniqueAndLeaveTheWindowsOwnKeys) {
    // Shared by all menus, unlike the set for mnemonics: an accelerator works without its menu
    // being open, so two rows must not claim the same one wherever they are.
    std::set<std::string> seen;
    // F2 and Delete belong to the document list, F6 and F12 to the window;
    // Ctrl+Shift+Z is the second redo key of the source text.
    const std::set<std::string> reserved = {"F2", "Del", "Delete", "F6", "Shift+F6", "F12", "Ctrl+Shift+Z"};
    auto check = [&](const std::string& menu, const std::vector<Command>& rows) {
        for (const auto& row : rows) {
            if (row.accelerator.empty()) continue;
            EXPECT_TRUE(seen.insert(row.accelerator).second) << menu << ": " << row.accelerator << " twice";
            // Keys are compared as text, so a reserved key is recognised only in a spelling listed
            // above; that is why both "Del" and "Delete" are there.
            EXPECT_EQ(reserved.count(row.accelerator), 0u) << menu << ": " << row.accelerator;
            // A key that runs something must be there whenever it is pressed.
            EXPECT_TRUE(row.enabled_when == nullptr || row.enabled({})) << row.id;
        }
    };
    // Only the menu bar is walked. The document list answers its own keys through `for_shortcut`,
    // F2 and Delete among them, and would clash with `reserved`.
    for (const auto& menu : commands::menu_bar()) each_menu(menu.label, menu.rows, check);
}

// The letter is matched without regard to case, and a word's first letter wins over an earlier
// match inside a word. For "Find Next" and 'N' the n in "Find" is passed over. For "Export All"
// and 'L' no word starts with it, so the first l of "All" is marked. An opening parenthesis also
// starts a word, and a mnemonic of 0 leaves the label unmarked.
TEST(Commands, MnemonicMarksTheLetterOrFollowsATranslation) {
    struct Case {
        const char* label;
        char mnemonic;
        const char* expected;
    } cases[] = {
        {"Open", 'O', "&Open"},
        {"Find Next", 'N', "Find &Next"},    // the start of a word first
        {"Export All", 'L', "Export A&ll"},  // any place when no word starts with it
        {"Proof Copy (HTML)", 'H', "Proof Copy (&HTML)"},
        {"Save & Export", 'S', "&Save && Export"},  // a literal ampersand is doubled
        {"éå", 'o', "éå(&O)"},  // 開啟
        {"Open", 0, "Open"},
    };
    for (const auto& c : cases) EXPECT_EQ(commands::with_mnemonic(c.label, c.mnemonic), c.expected) << c.label;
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
    // A key without a row must give null, not some default row, so that the caller can let the key
    // go on to whoever else handles it. F6 is such a key: the accelerator test above lists it as
    // the window's own.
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
