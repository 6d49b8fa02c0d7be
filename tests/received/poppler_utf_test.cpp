// PDF text reaches us through poppler's UTF-16 to UTF-8 conversion. On
// Linux that is Debian's poppler, which converts with iconv; the Windows
// build has no iconv and converts with our patch (patches/poppler). The
// same expectations run on both, so that the patch is held to what iconv
// does: every well-formed text unchanged, and an ill-formed sequence ends
// the conversion where iconv ends it.
#include <poppler-global.h>

#include <gtest/gtest.h>

#include <string>

namespace {

poppler::ustring units(std::u16string_view text) {
    poppler::ustring u;
    for (char16_t c : text) u.push_back(static_cast<unsigned short>(c));
    return u;
}

std::string utf8_of(const poppler::ustring& u) {
    const poppler::byte_array bytes = u.to_utf8();
    return {bytes.begin(), bytes.end()};
}

struct Case {
    const char* what;
    std::u16string utf16;
    std::string utf8;
};

// Well formed: each way gives the other.
const Case ROUND_TRIPS[] = {
    {"empty", u"", ""},
    {"ASCII", u"Chapter One", "Chapter One"},
    {"two-byte", u"caf\u00e9", "caf\xc3\xa9"},
    {"Chinese", u"\u53f0\u7063\u9ede\u5b57", "\xe5\x8f\xb0\xe7\x81\xa3\xe9\xbb\x9e\xe5\xad\x97"},
    {"beyond the BMP", u"a\U00020000b", "a\xf0\xa0\x80\x80\x62"},
    {"last code point", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
    {"noncharacter", u"\uFFFE\uFFFF", "\xef\xbf\xbe\xef\xbf\xbf"},
    {"NUL inside", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
};

TEST(PopplerUtf, WellFormedTextConvertsBothWays) {
    for (const Case& c : ROUND_TRIPS) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8_of(units(c.utf16)), c.utf8);
        EXPECT_EQ(poppler::ustring::from_utf8(c.utf8.data(), static_cast<int>(c.utf8.size())), units(c.utf16));
    }
}

TEST(PopplerUtf, AnIllFormedSequenceEndsTheConversion) {
    const struct {
        const char* what;
        std::u16string utf16;
        std::string utf8;
    } to_utf8[] = {
        {"lone high surrogate", u"ab\xD800\x63\x64", "ab"},
        {"lone low surrogate first", u"\xDC00\x63\x64", ""},
        {"high surrogate at the end", u"ab\xD83D", "ab"},
    };
    for (const auto& c : to_utf8) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8_of(units(c.utf16)), c.utf8);
    }
    const struct {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    } from_utf8[] = {
        {"a byte never in UTF-8", "ab\xff\x63\x64", u"ab"},  {"a sequence cut at the end", "ab\xe5\x8f", u"ab"},
        {"a continuation byte first", "\x80\x61\x62", u""},  {"an overlong form", "x\xc0\x80y", u"x"},
        {"a surrogate in UTF-8", "a\xed\xa0\x80\x62", u"a"}, {"beyond U+10FFFF", "a\xf4\x90\x80\x80", u"a"},
    };
    for (const auto& c : from_utf8) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(poppler::ustring::from_utf8(c.utf8.data(), static_cast<int>(c.utf8.size())), units(c.utf16));
    }
}

}  // namespace
