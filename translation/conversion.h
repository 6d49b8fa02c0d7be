#pragma once
// The one way through a conversion: Zhuyin symbols in the text mapped to
// braille, translated and wrapped, optionally turned into ASCII braille.
// The window's Convert command, the conversion at save and export time and
// kelvaro-convert all call `convert`. It takes values only: nothing here
// reads the settings file.

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/config.h"
#include "translation/driver.h"

namespace kelvaro::conversion {

inline constexpr int MIN_WIDTH = 10;
inline constexpr int MAX_WIDTH = 200;
inline constexpr const char* OUTPUT_UNICODE = "unicode";
inline constexpr const char* OUTPUT_ASCII = "ascii";

// Which step of a conversion failed; the shells name it in their messages.
enum class Step { Translation, Ascii };

// A failed step; what() is the step's own text.
class ConversionError : public std::runtime_error {
public:
    ConversionError(Step step, const std::string& message) : std::runtime_error(message), step_(step) {}
    Step step() const { return step_; }

private:
    Step step_;
};

// The table map has no "default" table.
class NoTableError : public ConversionError {
public:
    NoTableError() : ConversionError(Step::Translation, "Please select a translation table first.") {}
};

// The user stopped the conversion.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("The conversion was cancelled.") {}
};

struct Settings {
    config::TableMap tables;
    int width = config::DEFAULT_CONVERSION_WIDTH;
    std::string output_mode = OUTPUT_UNICODE;
    std::filesystem::path dictionary_path;
    // Decides which variant of a language a run gets ("zh" -> "zh_TW").
    std::string interface_language = config::DEFAULT_FALLBACK;
    // Worker processes for a long text: 0 for one per core, 1 for none.
    unsigned workers = 0;
};

struct Result {
    std::u32string braille;        // lines of exactly `width` cells (ASCII characters for "ascii")
    std::u32string placed_source;  // the source placed line by line beside the braille
    // Characters no table of the map defines, written as PLACEHOLDER_CELL.
    std::vector<driver::UndefinedCharacter> undefined;
};

// "U+1F600 (line 3), U+0001 (lines 4, 7)": what the user is told about the
// characters no table defines; empty when there are none.
std::string describe_undefined(const std::vector<driver::UndefinedCharacter>& undefined);

int clamp_width(int width);
// "unicode" or "ascii"; anything else is the default.
std::string normalize_output_mode(const std::string& mode);
// The map's "default" table, or NoTableError.
std::string default_table(const config::TableMap& tables);

// The whole conversion. An empty text gives an empty result without any
// check; otherwise NoTableError without a default table and ConversionError
// when a step fails. A long text is shared among worker processes (with the
// same result); `cancel`, when set, ends the work with Cancelled.
Result convert(const std::u32string& text, const Settings& settings, const driver::Progress& progress = {},
               const std::atomic<bool>* cancel = nullptr);
// The text as the pipeline reads it: its own piece markers removed and the
// Zhuyin symbols turned into their cells. Doing it twice changes nothing.
std::u32string prepare_text(const std::u32string& text);
// The braille of `convert` as UTF-8, for the editors and packages; the
// characters no table defines go to `undefined` when it is given.
std::string convert_for_output(const std::string& text, const Settings& settings,
                               std::vector<driver::UndefinedCharacter>* undefined = nullptr);

// Every cell turned into its ASCII braille character; line feeds stay.
std::u32string to_ascii(const std::u32string& braille);

}  // namespace kelvaro::conversion
