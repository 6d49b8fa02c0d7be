#pragma once
// The catalogue of the liblouis tables the program ships: display names,
// flags, and the folder they are in.

#include <compare>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kelvaro::braille_tables {

struct BrailleTable {
    std::string file_name;
    std::string display_name;
    bool contracted = false;
    bool output = true;
    bool input = true;

    auto operator<=>(const BrailleTable&) const = default;
};

// Turns an English display name into the interface language.
using Translator = std::function<std::string(const char* english)>;

// Fills the catalogue, translating display names with `translate_name`.
// Runs once; later calls do nothing. list_tables loads the catalogue with
// untranslated names if nobody has yet.
void load(const Translator& translate_name = {});

std::filesystem::path tables_dir();

// Every table, ordered by display name in the current locale.
std::vector<BrailleTable> list_tables();

}  // namespace kelvaro::braille_tables
