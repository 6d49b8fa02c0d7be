#pragma once

#include <cstddef>

#include "translation/braille_tables.h"

namespace kelvaro::braille_tables {

// Registers the built-in tables with add_table, in their order.
void register_builtin_tables(const Translator& translate_name);
std::size_t builtin_table_count();

}  // namespace kelvaro::braille_tables
