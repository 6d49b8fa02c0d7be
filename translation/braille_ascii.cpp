/*
 * Converts between braille cells and ASCII through one 64-character table, indexed directly one
 * way and searched the other.
 */
#include "translation/braille_ascii.h"

namespace kelvaro::braille_ascii {

namespace {

// Indexed by the cell's dots 1-6 as bits 0-5 (the low six bits of its code point).
constexpr std::string_view SIX_DOT_ASCII = " A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)=";
static_assert(SIX_DOT_ASCII.size() == 64);

}  // namespace

std::optional<char> ascii_of(char32_t cell) {
    if (!is_cell(cell)) return std::nullopt;
    // The mask drops dots 7 and 8, so U+2801 and U+2841 both give index 1, 'A'.
    return SIX_DOT_ASCII[(cell - FIRST_CELL) & 0x3F];
}

std::optional<char32_t> cell_of(char32_t ascii) {
    if (ascii >= U'a' && ascii <= U'z') ascii = ascii - U'a' + U'A';
    // Must come before the cast to char, which could otherwise cut U+0141 down to 0x41 and find
    // 'A'.
    if (ascii > 0x7F) return std::nullopt;
    const auto at = SIX_DOT_ASCII.find(static_cast<char>(ascii));
    if (at == std::string_view::npos) return std::nullopt;
    return FIRST_CELL + static_cast<char32_t>(at);
}

std::u32string to_ascii(std::u32string_view braille) {
    std::u32string out(braille);
    for (char32_t& c : out)
        if (auto a = ascii_of(c)) c = static_cast<char32_t>(static_cast<unsigned char>(*a));
    return out;
}

}  // namespace kelvaro::braille_ascii
