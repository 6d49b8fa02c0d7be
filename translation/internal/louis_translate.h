#pragma once
// Text to braille through liblouis, one table at a time: each call gives a
// TranslationResult of one token per character (or one for the whole text).

#include <string>

#include "translation/tokens.h"

namespace kelvaro::translate {

// Han characters and CJK punctuation: never part of a number, a word of
// letters, a capital passage or a combining sequence.
bool is_cjk_text(char32_t c);

// Whether the table gives `c` braille of its own rather than an escape
// sequence (liblouis's noUndefined mode leaves an undefined character out).
bool table_defines(const std::string& table_file, char32_t c);

// One token per character of `text` (NULs left out).
TranslationResult translate(const std::string& table_file, const std::u32string& text);
// As translate, but blanks and line feeds between CJK text are not sent to
// liblouis for a table known to give each of them one cell there
// (zh-tw.ctb): the text between them is translated piece by piece.
TranslationResult translate_known_blanks(const std::string& table_file, const std::u32string& text);

// One token, `raw`, for the whole translation of `text`; empty for empty text.
TranslationResult translate_as_single_token(const std::string& table_file, const std::u32string& text,
                                            const std::u32string& raw);

}  // namespace kelvaro::translate
