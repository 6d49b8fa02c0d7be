#include "translation/zhuyin.h"

#include <algorithm>
#include <cstdio>

#include <unicode/uchar.h>

#include "base/unicode_text.h"

namespace kelvaro::zhuyin {

namespace {

constexpr char32_t ER = U'\u3126';  // ㄦ
const std::u32string GENERAL_INITIALS = U"ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒ";
const std::u32string SPECIAL_INITIALS = U"ㄓㄔㄕㄖㄗㄘㄙ";
const std::u32string INITIALS = GENERAL_INITIALS + SPECIAL_INITIALS;
const std::u32string FINALS_1 = U"ㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦㄧㄨㄩ";
const std::vector<std::u32string> FINALS_2 = {
    U"ㄧㄚ", U"ㄧㄛ", U"ㄧㄝ", U"ㄧㄞ", U"ㄧㄠ", U"ㄧㄡ", U"ㄧㄢ", U"ㄧㄣ", U"ㄧㄤ", U"ㄧㄥ", U"ㄨㄚ",
    U"ㄨㄛ", U"ㄨㄞ", U"ㄨㄟ", U"ㄨㄢ", U"ㄨㄣ", U"ㄨㄤ", U"ㄨㄥ", U"ㄩㄝ", U"ㄩㄢ", U"ㄩㄣ", U"ㄩㄥ",
};
const std::u32string TONES = U" \u02CA\u02C7\u02CB\u02D9";  // the first tone is a space

bool in(char32_t c, const std::u32string& set) { return set.find(c) != std::u32string::npos; }

bool is_two_symbol_final(char32_t a, char32_t b) {
    const std::u32string pair{a, b};
    return std::find(FINALS_2.begin(), FINALS_2.end(), pair) != FINALS_2.end();
}

bool printable(char32_t c) {
    if (c == U' ') return true;
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR: return false;
    default: return true;
    }
}

std::string describe(const std::string& message, int index, const std::u32string& snippet) {
    return message + " (index=" + std::to_string(index) + ", around=" + quote_literal(snippet) + ")";
}

[[noreturn]] void fail(const char* message, const std::u32string& seq, std::size_t index) {
    throw ParseError(message, static_cast<int>(index), detail::context(seq, static_cast<int>(index)));
}

}  // namespace

ParseError::ParseError(std::string message, int index, std::u32string snippet)
    : InvalidValueError(describe(message, index, snippet)),
      message_(std::move(message)),
      index_(index),
      snippet_(std::move(snippet)) {}

std::string quote_literal(const std::u32string& text) {
    const bool has_single = text.find(U'\'') != std::u32string::npos;
    const bool has_double = text.find(U'"') != std::u32string::npos;
    const char32_t quote = has_single && !has_double ? U'"' : U'\'';
    std::string out(1, static_cast<char>(quote));
    for (char32_t c : text) {
        char buf[16];
        if (c == quote || c == U'\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (printable(c)) {
            out += text::to_utf8(c);
        } else {
            if (c < 0x100)
                std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
            else if (c < 0x10000)
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            else
                std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    out.push_back(static_cast<char>(quote));
    return out;
}

namespace detail {

std::u32string insert_er_for_special_initials(const std::u32string& text) {
    std::u32string out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        if (in(text[i], SPECIAL_INITIALS) && i + 1 < text.size() && in(text[i + 1], TONES)) out.push_back(ER);
    }
    return out;
}

std::u32string context(const std::u32string& text, int index, int radius) {
    const long n = static_cast<long>(text.size());
    const long start = std::max(0L, static_cast<long>(index) - radius);
    const long end = std::min(n, static_cast<long>(index) + radius);
    if (start >= end) return {};
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace detail

std::vector<std::u32string> normalize_zhuyin_sequence(const std::u32string& input) {
    for (std::size_t i = 0; i < input.size(); ++i)
        if (input[i] != U' ' && text::is_white_space(input[i]))
            fail("只允許使用半形空白作為一聲；不允許其他空白字元", input, i);

    const std::u32string seq = detail::insert_er_for_special_initials(input);
    std::vector<std::u32string> syllables;
    std::size_t pos = 0;
    while (pos < seq.size()) {
        const std::size_t start = pos;
        if (in(seq[pos], TONES)) fail("音節不能以聲調開頭", seq, pos);
        if (in(seq[pos], INITIALS)) ++pos;
        if (pos + 1 < seq.size() && is_two_symbol_final(seq[pos], seq[pos + 1]))
            pos += 2;
        else if (pos < seq.size() && in(seq[pos], FINALS_1))
            ++pos;
        else
            fail("缺少或不合法的韻母", seq, pos);
        if (pos >= seq.size()) fail("缺少聲調（若是一聲，必須有空白）", seq, pos);
        if (!in(seq[pos], TONES)) fail("缺少或不合法的聲調（若是一聲，必須有空白）", seq, pos);
        ++pos;
        syllables.push_back(seq.substr(start, pos - start));
    }
    return syllables;
}

bool is_valid_reading(const std::string& reading) {
    try {
        normalize_zhuyin_sequence(text::to_u32(reading));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kelvaro::zhuyin
