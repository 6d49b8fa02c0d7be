/*
 * Converts between UTF-8 and code points, classifies characters, and compares names by their
 * folded form. Decoding is strict and stops at the first bad sequence, while encoding takes the
 * code points as they come. Trimming a UTF-8 string goes through code points and back, so it
 * throws on invalid bytes as to_u32 does. Comparing and sorting names share one folding routine,
 * which hands ICU the text in bounded pieces.
 */
#include "base/unicode_text.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace kelvaro::text {

Utf8Error::Utf8Error(std::size_t offset)
    : InvalidValueError(Message{translatable("Text is not valid UTF-8 (invalid byte at offset {offset})."),
                                {{"offset", std::to_string(offset)}}}),
      offset_(offset) {}

// ICU's UTF-8 macros take any integer type for the index and length: the
// whole size, not an int32_t that wraps past 2 GB.
std::optional<std::size_t> find_invalid_utf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t start = i;
        UChar32 c;
        // U8_NEXT moves i on even when the sequence is ill-formed and then makes c negative, so
        // the offset to report has to be saved beforehand.
        U8_NEXT(s, i, n, c);
        if (c < 0) return start;
    }
    return std::nullopt;
}

std::u32string to_u32(std::string_view utf8) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound and push_back does
    // not reallocate.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) throw Utf8Error(start);
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

namespace {

// Expects a Unicode scalar value, as to_u32 yields. U+4E2D takes the three-byte branch: 0xE0 | 4,
// 0x80 | 0x38 and 0x80 | 0x2D give E4 B8 AD.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::string to_utf8(std::u32string_view text) {
    std::string out;
    // Three bytes each is enough up to U+FFFF; a text made up largely of higher characters makes
    // the string grow.
    out.reserve(text.size() * 3);
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

std::string to_utf8(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

bool is_han(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    // The call must stand left of &&, since it sets the status that U_SUCCESS reads.
    return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

bool is_hiragana(char32_t c) {
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x309D && c <= 0x309F) || c == 0x1B001 || c == 0x1B11F ||
           (c >= 0x1B150 && c <= 0x1B152);
}

bool is_kana_letter(char32_t c) {
    if (is_hiragana(c)) return true;
    if (c >= 0x3099 && c <= 0x309C) return true;  // voiced-sound marks
    if (c >= 0x30A1 && c <= 0x30FA) return true;  // katakana
    // Starts after U+30FB, the middle dot, which is not a letter; the half-width range below
    // likewise starts after U+FF65.
    if (c >= 0x30FC && c <= 0x30FF) return true;  // ー ヽ ヾ ヿ
    if (c >= 0x31F0 && c <= 0x31FF) return true;  // small katakana for Ainu
    if (c >= 0xFF66 && c <= 0xFF9F) return true;  // half-width katakana
    return c >= 0x1B000 && c <= 0x1B16F;          // kana supplements and small kana
}

bool is_default_ignorable(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
}

bool is_white_space(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    // Neither test is enough alone: U+00A0 is a space separator but has no white-space direction,
    // while tab and line feed are control characters known by their direction.
    if (u_charType(cp) == U_SPACE_SEPARATOR) return true;
    const UCharDirection d = u_charDirection(cp);
    return d == U_WHITE_SPACE_NEUTRAL || d == U_BLOCK_SEPARATOR || d == U_SEGMENT_SEPARATOR;
}

std::u32string trim(std::u32string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_white_space(s[b])) ++b;
    while (e > b && is_white_space(s[e - 1])) --e;
    return std::u32string(s.substr(b, e - b));
}

std::string trim(std::string_view utf8) { return to_utf8(trim(to_u32(utf8))); }

std::string case_fold(std::string_view utf8) { return case_fold_in_chunks(utf8, CASE_FOLD_CHUNK_BYTES); }

std::string case_fold_in_chunks(std::string_view utf8, std::size_t chunk_bytes) {
    // ICU takes int32_t lengths. Full case folding looks at one code point
    // at a time, so pieces cut before a lead byte fold as the whole does.
    chunk_bytes = std::clamp<std::size_t>(chunk_bytes, 4, CASE_FOLD_CHUNK_BYTES);
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        // With chunk_bytes 4 and two three-byte characters, end starts at 4, a trail byte, and
        // steps back to 3; the pieces are 3 and 3 bytes.
        std::size_t end = std::min(utf8.size(), at + chunk_bytes);
        // Back to the start of a sequence; at most three trail bytes belong to it.
        for (int k = 0; k < 3 && end < utf8.size() && end > at + 1 && U8_IS_TRAIL(utf8[end]); ++k) --end;
        icu::UnicodeString u =
            icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data() + at, static_cast<int32_t>(end - at)));
        u.foldCase(U_FOLD_CASE_DEFAULT);
        // toUTF8String appends, so out gathers the pieces in order.
        u.toUTF8String(out);
        at = end;
    }
    return out;
}

bool equal_folded(std::string_view a, std::string_view b) { return case_fold(a) == case_fold(b); }

bool folded_less(std::string_view a, std::string_view b) {
    const std::string fa = case_fold(a), fb = case_fold(b);
    if (fa != fb) return fa < fb;
    return a < b;
}

void sort_folded(std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    // Folds each name once rather than in every comparison. The move takes place when the pair is
    // built, after case_fold has read n.
    for (auto& n : names) keyed.emplace_back(case_fold(n), std::move(n));
    // Pairs compare by folded name, then by original, which is the order of folded_less.
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& k : keyed) names.push_back(std::move(k.second));
}

std::vector<std::u32string> split_lines(std::u32string_view text) {
    // Starting with one line makes empty text give one empty line, and a final line feed an empty
    // last line.
    std::vector<std::u32string> lines(1);
    for (char32_t c : text) {
        if (c == U'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

std::string normalize_line_ends(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text.push_back('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text.push_back(bytes[i]);
        }
    }
    return text;
}

}  // namespace kelvaro::text
