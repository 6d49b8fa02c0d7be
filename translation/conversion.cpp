#include "translation/conversion.h"

#include <algorithm>

#include "platform/resource_folder.h"
#include "storage/unicode_text.h"
#include "translation/utils.h"

namespace kelvaro::conversion {

int clamp_width(int width) { return std::clamp(width, MIN_WIDTH, MAX_WIDTH); }

std::string normalize_output_mode(const std::string& mode) {
    return mode == OUTPUT_ASCII ? OUTPUT_ASCII : OUTPUT_UNICODE;
}

std::string default_table(const config::TableMap& tables) {
    const std::string* t = config::table_for(tables, "default");
    if (!t || t->empty()) throw NoTableError();
    return *t;
}

std::pair<std::u32string, std::u32string> translate_both(const std::u32string& text, const Settings& settings,
                                                         const driver::Progress& progress) {
    const std::string table = default_table(settings.tables);
    const std::u32string mapped =
        utils::translate__mapping_char(text, platform::resource_path("data/BopomofoChar2Braille.csv"), "Bopomofo", "Braille");
    return driver::translate_and_wrap_both(settings.tables, table, mapped, settings.width, settings.dictionary_path,
                                           progress);
}

std::u32string translate_text(const std::u32string& text, const Settings& settings, const driver::Progress& progress) {
    return translate_both(text, settings, progress).first;
}

std::u32string to_ascii(const std::u32string& braille) {
    return utils::translate__mapping_char(braille, platform::resource_path("data/Braille2Ascii.csv"), "Braille", "Ascii");
}

std::string convert_for_output(const std::string& text, const Settings& settings) {
    if (text.empty()) return {};
    default_table(settings.tables);
    std::u32string braille = translate_text(text::to_u32(text), settings);
    if (normalize_output_mode(settings.output_mode) == OUTPUT_ASCII) braille = to_ascii(braille);
    return text::to_utf8(braille);
}

}  // namespace kelvaro::conversion
