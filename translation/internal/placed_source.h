#pragma once
// The source beside the braille, as typed. Wrapping places each braille
// line's source tokens beside it, and with them the blanks the conversion
// added between language runs and between brackets: those are braille's
// alone and leave the source.

#include <string>

namespace kelvaro::placed_source {

// `placed` is `source` with line breaks and blanks added, and without the
// characters that have no cells (and the typed blanks a wrapped line does
// not start with). Removes the added blanks; keeps everything else.
std::u32string as_typed(const std::u32string& placed, const std::u32string& source);

}  // namespace kelvaro::placed_source
