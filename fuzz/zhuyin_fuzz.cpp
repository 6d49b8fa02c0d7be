// The Zhuyin reader: any valid UTF-8 text is cut into syllables or refused
// with a ParseError that points into it.
#include <cstdlib>

#include "base/unicode_text.h"
#include "fuzz/fuzz_support.h"
#include "translation/zhuyin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro;
    const std::string_view bytes = fuzz::as_bytes(data, size);
    if (text::find_invalid_utf8(bytes)) return 0;
    const std::u32string seq = text::to_u32(bytes);
    (void)zhuyin::is_valid_reading(std::string(bytes));
    try {
        (void)zhuyin::normalize_zhuyin_sequence(seq);
    } catch (const zhuyin::ParseError& e) {
        // The index counts in the text with ㄦ inserted, so it may pass seq's end.
        if (e.index() < 0 || static_cast<std::size_t>(e.index()) > 2 * seq.size()) std::abort();
    }
    return 0;
}
