// The source beside the braille keeps the text as typed.
#include "translation/internal/placed_source.h"

#include <gtest/gtest.h>

#include "base/unicode_text.h"
#include "translation/conversion.h"
#include "translation/table_map.h"

using namespace kelvaro;

TEST(PlacedSource, AddedBlanksLeaveTypedOnesAndLineBreaksStay) {
    const struct {
        const char* placed;
        const char* source;
        const char* expected;
    } cases[] = {
        {"他有 3 次", "他有3次", "他有3次"},               // blanks between language runs
        {"( 好 ) ( 壞 ) 。", "(好)(壞)。", "(好)(壞)。"},  // between brackets
        {"a b", "a b", "a b"},                             // typed
        {"a  b", "a b", "a b"},                            // one typed, one added
        {"a b", "a\x01 b", "a b"},                         // typed after a character without cells
        {"abc\ndef", "abc def", "abc\ndef"},               // a wrap where a blank was typed
        {"abc\ndef\ngh", "abcdef\ngh", "abc\ndef\ngh"},    // a wrap, then a typed line feed
        {"abc \n ", "abc\n", "abc\n"},                     // added at a line's end
        {"x", "", "x"},                                    // nothing to follow: kept as placed
        {"", "abc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::to_utf8(placed_source::as_typed(text::to_u32(c.placed), text::to_u32(c.source))), c.expected)
            << c.placed;
}

// Through the whole conversion: each line beside the braille is the text's.
TEST(PlacedSource, ConversionPlacesTheTextAsTyped) {
    conversion::Settings settings;
    settings.tables = table_map::default_tables();
    settings.width = 100;  // no line wraps
    settings.workers = 1;
    const std::u32string text = U"他有3次機會(好)(壞)。下一句\nabc中文\n「測試」他說。";
    const auto result = conversion::convert(text, settings);
    EXPECT_EQ(result.placed_source, text);
}
