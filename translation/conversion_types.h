#pragma once
// The values a conversion takes and gives, and the ways it fails: shared by
// conversion.cpp and the helpers it uses (text pieces, worker processes).

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/dictionary_entry.h"
#include "base/errors.h"
#include "base/message.h"
#include "translation/table_map.h"

namespace kelvaro::conversion {

inline constexpr int MIN_WIDTH = 10;
inline constexpr int MAX_WIDTH = 200;
inline constexpr int DEFAULT_WIDTH = 40;
inline constexpr const char* OUTPUT_UNICODE = "unicode";
inline constexpr const char* OUTPUT_ASCII = "ascii";
inline constexpr const char* DEFAULT_INTERFACE_LANGUAGE = "zh_TW";
// How a number inside or next to Chinese text is written: as the English
// table writes it (UEB), or as Taiwan's Chinese braille does (the number
// sign and lower-cell digits).
inline constexpr const char* NUMBERS_ENGLISH = "english";
inline constexpr const char* NUMBERS_TAIWAN = "taiwan";
// The cells of a bullet (•, or a hyphen that starts a list item): UEB's
// bullet, which clashes with no Chinese punctuation mark or Zhuyin cell.
inline constexpr const char* DEFAULT_BULLET = "\u2838\u2832";
inline constexpr std::size_t MAX_BULLET_CELLS = 4;
// Whether `cells` (UTF-8) can be the bullet: 1 to MAX_BULLET_CELLS braille
// cells, not all blank.
bool valid_bullet(const std::string& cells);

// Called as the work goes on with the characters done so far and the
// total, for progress on long texts.
using Progress = std::function<void(std::size_t done, std::size_t total)>;

// A character that no table of the map defines, and the line it is on
// (counted from 1). It is written as PLACEHOLDER_CELL.
struct UndefinedCharacter {
    char32_t code_point;
    int line;
    bool operator==(const UndefinedCharacter&) const = default;
};
// All eight dots: unmistakable on a display; an embosser shows its six-dot
// part, the full cell.
inline constexpr char32_t PLACEHOLDER_CELL = U'\u28FF';

// Which step of a conversion failed; the shells name it in their messages.
enum class Step { Translation, Ascii };

// A failed step; what() is the step's own text, message() the same for the
// window's language when the step gave one.
class ConversionError : public Failure {
public:
    ConversionError(Step step, const std::string& english) : Failure(english), step_(step) {}
    ConversionError(Step step, Message message) : Failure(std::move(message)), step_(step) {}
    Step step() const { return step_; }

private:
    Step step_;
};

// The table map has no "default" table.
class NoTableError : public ConversionError {
public:
    NoTableError()
        : ConversionError(Step::Translation, Message{translatable("Please select a translation table first.")}) {}
};

// The user stopped the conversion.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("The conversion was cancelled.") {}
};

struct Settings {
    table_map::TableMap tables = {};
    int width = DEFAULT_WIDTH;
    std::string output_mode = OUTPUT_UNICODE;
    // The user dictionary's entries (storage/dictionary_entries reads them);
    // those not applied() are left out.
    dictionary_entries::Entries dictionary = {};
    // Decides which variant of a language a run gets ("zh" -> "zh_TW").
    std::string interface_language = DEFAULT_INTERFACE_LANGUAGE;
    // Processes that share a long text (this one and workers): 0 for one
    // per core where that pays (parallel_conversion::default_workers), 1
    // for this process alone.
    unsigned workers = 0;
    // Why the user dictionary could not be read: the conversion then fails
    // with this message rather than go on without the user's entries.
    std::string dictionary_error = {};
    // NUMBERS_ENGLISH or NUMBERS_TAIWAN (any other value is English).
    std::string numbers_in_chinese = NUMBERS_ENGLISH;
    // The bullet's cells, UTF-8 (an invalid value gives DEFAULT_BULLET).
    std::string bullet = DEFAULT_BULLET;
    // The source beside the braille without the blanks the conversion adds;
    // off in a worker, whose pieces the program joins and then cleans whole.
    bool source_as_typed = true;
};

struct Result {
    std::u32string braille;        // lines of exactly `width` cells (ASCII characters for "ascii")
    std::u32string placed_source;  // the source placed line by line beside the braille
    // Characters no table of the map defines, written as PLACEHOLDER_CELL.
    std::vector<UndefinedCharacter> undefined;
};

}  // namespace kelvaro::conversion
