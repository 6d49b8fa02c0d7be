// The whole conversion, with a user dictionary: any text converts into
// lines of the chosen width, or fails with a message.
//
// Input: the dictionary's CSV, a NUL byte, then the text (without a NUL, the
// whole input is the text and there is no dictionary). The first byte of
// the text picks the width and the output form.
#include <cstdlib>

#include "base/unicode_text.h"
#include "fuzz/fuzz_support.h"
#include "platform/resource_folder.h"
#include "storage/config.h"
#include "storage/dictionary_entries.h"
#include "translation/braille_tables.h"
#include "translation/conversion.h"
#include "translation/louis_gate.h"
#include "translation/table_map.h"
#include "translation/zhuyin.h"

namespace {

using namespace kelvaro;

// Every line has the width, except one that holds a single token longer
// than the width: such a token is never cut, so its line is longer.
bool lines_have_width(const std::u32string& braille, int width) {
    std::size_t start = 0;
    while (start <= braille.size()) {
        std::size_t end = braille.find(U'\n', start);
        if (end == std::u32string::npos) end = braille.size();
        if (end - start < static_cast<std::size_t>(width)) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    config::set_config_path(fuzz::scratch_folder() / "config.json");
    platform::set_resource_folder(KELVARO_PROGRAM_DIR);
    braille_tables::load();
    louis_gate::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = fuzz::as_bytes(data, size);
    conversion::Settings settings;
    settings.tables = table_map::default_tables();
    settings.interface_language = "zh_TW";
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos) {
        // Read as the program reads a dictionary file; one it refuses is no
        // conversion.
        const auto path = fuzz::scratch_folder() / "dictionary.csv";
        fuzz::write_file(path, bytes.substr(0, nul));
        try {
            settings.dictionary = dictionary_entries::load_dictionary(path, zhuyin::is_valid_reading).entries;
        } catch (const InvalidValueError&) {
            return 0;
        }
        bytes.remove_prefix(nul + 1);
    }
    if (bytes.empty() || text::find_invalid_utf8(bytes)) return 0;
    const auto choice = static_cast<unsigned char>(bytes.front());
    settings.width = conversion::MIN_WIDTH + choice % 64;
    settings.output_mode = (choice & 0x80) ? conversion::OUTPUT_ASCII : conversion::OUTPUT_UNICODE;
    bytes.remove_prefix(1);

    try {
        const auto result = conversion::convert(text::to_u32(bytes), settings);
        if (!result.braille.empty() && !lines_have_width(result.braille, settings.width)) std::abort();
    } catch (const conversion::ConversionError&) {
    } catch (const InvalidValueError&) {
    } catch (const FileSystemError&) {}
    return 0;
}
