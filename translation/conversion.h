#pragma once
// One conversion as the Convert command runs it: Zhuyin symbols in the text
// mapped to braille, translated and wrapped, optionally turned into ASCII
// braille. Shared by the window, the synchronous save-time conversion and
// kelvaro-convert.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "storage/config.h"
#include "translation/driver.h"

namespace kelvaro::conversion {

inline constexpr int MIN_WIDTH = 10;
inline constexpr int MAX_WIDTH = 200;
inline constexpr const char* OUTPUT_UNICODE = "unicode";
inline constexpr const char* OUTPUT_ASCII = "ascii";

// The table map has no "default" table (message: "Please select a
// translation table first.").
class NoTableError : public std::runtime_error {
public:
    NoTableError() : std::runtime_error("Please select a translation table first.") {}
};

struct Settings {
    config::TableMap tables;
    int width = config::DEFAULT_CONVERSION_WIDTH;
    std::string output_mode = OUTPUT_UNICODE;
    std::filesystem::path dictionary_path;
};

int clamp_width(int width);
// "unicode" or "ascii"; anything else is the default.
std::string normalize_output_mode(const std::string& mode);
// The map's "default" table, or NoTableError.
std::string default_table(const config::TableMap& tables);

// Zhuyin symbols mapped, translated and wrapped: (braille text, source
// text placed line by line). Raw failures of the steps propagate.
std::pair<std::u32string, std::u32string> translate_both(const std::u32string& text, const Settings& settings,
                                                         const driver::Progress& progress = {});
// The braille text of translate_both.
std::u32string translate_text(const std::u32string& text, const Settings& settings,
                              const driver::Progress& progress = {});
// Every cell turned into its ASCII braille character; line feeds stay.
std::u32string to_ascii(const std::u32string& braille);

// The whole conversion (empty text gives empty output).
std::string convert_for_output(const std::string& text, const Settings& settings);

}  // namespace kelvaro::conversion
