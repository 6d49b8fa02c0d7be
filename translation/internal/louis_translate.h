#pragma once
// Text to braille through liblouis, one table at a time: each call gives a
// TranslationResult of one token per character (or one for the whole text).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "translation/internal/tokens.h"

namespace kelvaro::translate {

// Han characters and CJK punctuation: never part of a number, a word of
// letters, a capital passage or a combining sequence.
bool is_cjk_text(char32_t c);

// Whether the table gives `c` braille of its own rather than an escape
// sequence (liblouis's noUndefined mode leaves an undefined character out).
bool table_defines(const std::string& table_file, char32_t c);

// A long run goes to liblouis in calls of about LOUIS_CALL_CHARS, cut where
// the table gives the same cells either way. liblouis's working memory
// grows with the text of one call (a 50 MB call crashed it under a 4 GB
// address space), so a call of more than MAX_LOUIS_CALL_CHARS is refused.
inline constexpr std::size_t LOUIS_CALL_CHARS = 20000;
inline constexpr std::size_t MAX_LOUIS_CALL_CHARS = 1000000;

// One token per character of `text` (NULs left out). Throws
// conversion::ConversionError for a stretch over MAX_LOUIS_CALL_CHARS with
// no cut.
TranslationResult translate(const std::string& table_file, const std::u32string& text);

// Whether `table_file` gives the same cells for `text` as for its two parts
// cut after the line feed at `i`.
bool may_cut_at(const std::string& table_file, std::u32string_view text, std::size_t i);
// Whether those cuts are the ends of English sentences (a line feed with a
// letter on each side), not between CJK text.
bool cuts_between_sentences(const std::string& table_file);
// Where `text` may be cut for `table_file` (the index after each cut line
// feed): none for a table not checked for it.
std::vector<std::size_t> louis_cuts(const std::string& table_file, std::u32string_view text);
// translate with the call sizes given.
TranslationResult translate_in_calls(const std::string& table_file, const std::u32string& text, std::size_t target,
                                     std::size_t limit);
// As translate, but blanks and line feeds between CJK text are not sent to
// liblouis for a table known to give each of them one cell there
// (zh-tw.ctb): the text between them is translated piece by piece.
TranslationResult translate_known_blanks(const std::string& table_file, const std::u32string& text);

// One token, `raw`, for the whole translation of `text`; empty for empty text.
TranslationResult translate_as_single_token(const std::string& table_file, const std::u32string& text,
                                            const std::u32string& raw);

}  // namespace kelvaro::translate
