#pragma once
// The window's commands as one table: each row is a command with its label
// (English, shown through the message catalogue), its mnemonic letter, its
// accelerator in the menu bar, its key in the document list, when it is
// enabled and what it does. The menu bar, the document list's context menu
// and the Actions button's menu are built from these rows. A row runs the
// handler of its action, which the panel that owns the command registers
// (Handlers): a new command is a row here and its handler in that panel.

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "app/import_source.h"
#include "output/document_export.h"

namespace kelvaro::commands {

// What the enabled-when predicates look at.
struct State {
    bool document_selected = false;
    bool any_document = false;
    bool any_dictionary = false;
    bool dictionary_removable = false;  // one is selected and it is not the default
};

using Predicate = bool (*)(const State&);

// What a row gives its handler: what an import reads, the format an export
// writes, or nothing.
using Argument = std::variant<std::monostate, ImportSource, document_export::Format>;

struct Command {
    std::string id;
    std::string label;        // empty: a separator
    char mnemonic = 0;        // the letter underlined in menus, 0 for none
    std::string accelerator;  // in the menu bar, as the toolkit spells it ("Ctrl+N"); empty for none
    int shortcut = 0;         // key code in the document list, 0 for none
    Predicate enabled_when = nullptr;
    std::string action;            // the handler it runs; empty for a submenu or a separator
    Argument argument;             // what the handler is given
    std::vector<Command> submenu;  // its items share the parent's enabled state

    bool separator() const { return label.empty(); }
    bool runs() const { return !action.empty(); }
    bool enabled(const State& state) const { return !enabled_when || enabled_when(state); }
};

// What carries the commands out: one handler per action, each registered
// by the panel (or helper) that owns the command.
class Handlers {
public:
    using Handler = std::function<void(const Argument& argument)>;

    // One handler per action; a second one for the same action is a fault.
    void add(const std::string& action, std::function<void()> handler);
    // A handler that takes the row's argument.
    void add_with_argument(const std::string& action, Handler handler);
    bool has(const std::string& action) const { return handlers_.count(action) != 0; }
    // Runs the row's handler with its argument; false when it has none.
    bool run(const Command& command) const;
    bool run(const std::string& action, const Argument& argument = {}) const;

private:
    std::map<std::string, Handler> handlers_;
};

// One menu of the menu bar.
struct Menu {
    std::string id;
    std::string label;
    char mnemonic = 0;
    std::vector<Command> rows;
};

// The document list's context menu, in menu order.
const std::vector<Command>& document_commands();
// The dictionary's Actions menu, in menu order.
const std::vector<Command>& dictionary_commands();
// The menu bar: File, Edit, Convert, Dictionary, Help.
const std::vector<Menu>& menu_bar();

// The row of `id` among `rows` and their submenus, or null.
const Command* find(const std::vector<Command>& rows, const std::string& id);
// The row of `id` anywhere in the menu bar, or null.
const Command* find_in_menu_bar(const std::string& id);
// The menu bar's row with this accelerator ("Ctrl+F"), or null.
const Command* for_accelerator(const std::string& accelerator);
// The top-level row run by `key_code`, or null.
const Command* for_shortcut(const std::vector<Command>& rows, int key_code);
// The labels of `rows`, separators left out.
std::vector<std::string> labels(const std::vector<Command>& rows);

// A menu label with its mnemonic: `label` (already translated, UTF-8) with
// "&" before the first occurrence of `mnemonic` (either case); a label that
// lacks the letter (a translation) gets "(&M)" at its end. A literal "&" is
// doubled. No mnemonic: the label with its "&" doubled.
std::string with_mnemonic(const std::string& label, char mnemonic);

}  // namespace kelvaro::commands
