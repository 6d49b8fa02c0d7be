#pragma once
// The liblouis tables the program ships, as listed for the catalogue.

#include <vector>

#include "translation/braille_tables.h"

namespace kelvaro::braille_tables {

// Every built-in table, its display name given by `translate_name`.
std::vector<BrailleTable> builtin_tables(const Translator& translate_name);

}  // namespace kelvaro::braille_tables
