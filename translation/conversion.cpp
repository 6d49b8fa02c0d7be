#include "translation/conversion.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "translation/bracket_markers.h"
#include "translation/mapping_table.h"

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

Result convert(const std::u32string& text, const Settings& settings, const driver::Progress& progress) {
    if (text.empty()) return {};
    default_table(settings.tables);
    Result result;
    try {
        const std::u32string mapped = mapping_table::map_chars(
            text, platform::resource_path("data/BopomofoChar2Braille.csv"), "Bopomofo", "Braille");
        auto [braille, placed] = driver::translate_and_wrap_both(
            settings.tables, mapped, settings.width, settings.dictionary_path, settings.interface_language, progress);
        result.braille = std::move(braille);
        result.placed_source = std::move(placed);
    } catch (const ConversionError&) {
        throw;
    } catch (const std::exception& e) {
        throw ConversionError(Step::Translation, e.what());
    }
    if (normalize_output_mode(settings.output_mode) == OUTPUT_ASCII) {
        try {
            result.braille = to_ascii(result.braille);
        } catch (const std::exception& e) {
            throw ConversionError(Step::Ascii, e.what());
        }
    }
    return result;
}

std::string convert_for_output(const std::string& text, const Settings& settings) {
    return text::to_utf8(convert(text::to_u32(text), settings).braille);
}

std::u32string to_ascii(const std::u32string& braille) {
    return mapping_table::map_chars(braille, platform::resource_path("data/Braille2Ascii.csv"), "Braille", "Ascii");
}

}  // namespace kelvaro::conversion
