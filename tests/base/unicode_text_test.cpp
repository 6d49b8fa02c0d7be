#include "base/unicode_text.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mman.h>
#endif

using namespace kelvaro;

namespace {

TEST(UnicodeText, CaseFoldingInChunksFoldsAsTheWhole) {
    // Sequences of every length, cut anywhere; ß and ŉ grow when folded, the
    // invalid bytes become U+FFFD wherever the cuts fall.
    const std::string text = "ABCßŉΣΑΣ 台灣 \U0001D400\U00010400 Ǆ\xff\xe4\xb8 İstanbul \xc0\x80 ＡＢＣ \U0001F600Z";
    const std::string whole = text::case_fold_in_chunks(text, text::CASE_FOLD_CHUNK_BYTES);
    EXPECT_EQ(whole, text::case_fold(text));
    EXPECT_NE(whole.find("abcssʼnσασ"), std::string::npos) << whole;
    for (std::size_t chunk = 1; chunk <= 12; ++chunk) EXPECT_EQ(text::case_fold_in_chunks(text, chunk), whole) << chunk;
}

#ifndef _WIN32
// A text past 2^31 bytes without the memory: untouched pages of a private
// anonymous mapping all read as the one zero page.
TEST(UnicodeText, InvalidBytesAreFoundPastTwoGigabytes) {
    const std::size_t size = (std::size_t{1} << 31) + 4096;
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) GTEST_SKIP() << "no address space for the text";
    auto* bytes = static_cast<char*>(mapped);
    const std::size_t bad = size - 10;
    bytes[bad] = '\xff';
    EXPECT_EQ(text::find_invalid_utf8(std::string_view(bytes, size)), bad);
    ::munmap(mapped, size);
}
#endif

}  // namespace
