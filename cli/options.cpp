/*
 * Turns the argument list of kelvaro-convert into an Options record and builds the help text.
 * parse_options() walks the arguments once, splits off a value attached to an option, and passes
 * values with a fixed form to small parsers that return them checked or throw UsageError. An
 * optional field stays empty when its option is not given, so that a default can be chosen
 * elsewhere. Rules between options are tested after the walk. The output format names in the help
 * and in the error message both come from document_export::FORMATS.
 */
#include "cli/options.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "output/paging.h"
#include "translation/conversion.h"

namespace kelvaro::cli {

namespace {

// The limits are tested against the constants, but this message and usage() spell them out as
// text, so a change to the constants needs both texts changed too.
int parse_width(const std::string& value) {
    int width = 0;
    // from_chars stops at the first character that does not fit, hence the test of the end
    // pointer: "40" is read whole, while "40x" stops at the x and is refused. Empty text, a
    // leading space or plus sign, and a number too large for int give an error code instead.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), width);
    if (ec != std::errc() || end != value.data() + value.size() || width < conversion::MIN_WIDTH ||
        width > conversion::MAX_WIDTH)
        throw UsageError("the width must be a whole number from 10 to 200, not '" + value + "'");
    return width;
}

// 0 is let through as "no pages" and 1 is refused, so the accepted values are 0 and 2 up to the
// maximum. A minus sign is read by from_chars for an int, which is why negative numbers need their
// own test.
int parse_lines_per_page(const std::string& value) {
    int lines = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), lines);
    if (ec != std::errc() || end != value.data() + value.size() || lines < 0 || lines == 1 ||
        lines > paging::MAX_LINES_PER_PAGE)
        throw UsageError("the lines per page must be 0 (no pages) or a whole number from 2 to 999, not '" + value +
                         "'");
    return lines;
}

// "a, b or c"
std::string listed(const std::vector<std::string>& items, std::string_view separator, std::string_view last) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Only the gap before the final item takes `last`: three items give "a, b or c", two give
        // "a or b", and a single item gets no separator at all.
        if (i > 0) out += i + 1 == items.size() ? last : separator;
        out += items[i];
    }
    return out;
}

// Braille text, the default, then what kelvaro-convert writes of the export formats.
std::vector<std::string> output_keys() {
    std::vector<std::string> keys;
    // Rows not marked as converted are left out here, and parse_output_format() refuses them too,
    // so the help never offers a format that the parser rejects.
    for (const auto& row : document_export::FORMATS)
        if (row.converted) keys.emplace_back(row.key);
    return keys;
}

// "text" is no row of the exports but the absence of one, so it is put in front by hand. The list
// is taken by value, which leaves the caller's own untouched.
std::vector<std::string> with_text(std::vector<std::string> keys) {
    keys.insert(keys.begin(), "text");
    return keys;
}

// The word itself is kept, not an enum, so the result can be compared with the conversion
// constants directly. The match is exact, upper and lower case included.
std::string parse_numbers(const std::string& form) {
    if (form != conversion::NUMBERS_ENGLISH && form != conversion::NUMBERS_TAIWAN)
        throw UsageError("--numbers takes english or taiwan, not " + form);
    return form;
}

std::string parse_output_mode(const std::string& mode) {
    if (mode != conversion::OUTPUT_UNICODE && mode != conversion::OUTPUT_ASCII)
        throw UsageError("the output mode must be unicode or ascii, not '" + mode + "'");
    return mode;
}

// Splits at the first equals sign, so a file name may contain others: "zh=a=b" gives "zh" and
// "a=b". The language must not be empty, but the file may be: "zh=" gives an empty second part,
// which is how a language is cleared.
std::pair<std::string, std::string> parse_table_entry(const std::string& entry) {
    const auto eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError("a table entry reads LANG=FILE, not '" + entry + "'");
    return {entry.substr(0, eq), entry.substr(eq + 1)};
}

// None for "text", the braille lines as they are.
std::optional<document_export::Format> parse_output_format(const std::string& key) {
    // Must come before the lookup, since "text" stands for no export format. It also lets a later
    // "--format text" undo an earlier --format.
    if (key == "text") return std::nullopt;
    // A format may be known to document_export and still not be one this program writes; both
    // cases end in the same error. row_of() is reached only when the key was recognised.
    const auto format = document_export::parse_format(key);
    if (!format || !document_export::row_of(*format).converted)
        throw UsageError("the format must be " + listed(with_text(output_keys()), ", ", " or ") + ", not '" + key +
                         "'");
    return format;
}

// 0 is refused here because Options::jobs uses it to mean that no number was given. Reading into
// an unsigned makes from_chars reject a minus sign outright.
unsigned parse_jobs(const std::string& value) {
    unsigned jobs = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
    if (ec != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > 256)
        throw UsageError("the number of jobs must be a whole number from 1 to 256, not '" + value + "'");
    return jobs;
}

received::Format parse_input_format(const std::string& key) {
    const auto format = received::parse_format(key);
    if (!format)
        throw UsageError("the input format must be " + received::format_keys(", ", " or ") + ", not '" + key + "'");
    return *format;
}

}  // namespace

// The format names are filled in from the tables, while the ranges, defaults and option names are
// typed by hand and have to follow parse_options() when it changes.
std::string usage() {
    return "Usage: kelvaro-convert [options] [FILE]\n"
           "Converts text (FILE, or standard input when FILE is '-' or absent) into\n"
           "fixed-width braille, as the Convert command of Kelvaro does. FILE may also be\n"
           "a Word, OpenDocument, web page, EPUB, Markdown or PDF document, or text in a\n"
           "legacy encoding, read as Kelvaro's Import reads it.\n"
           "\n"
           "  -w, --width N            line width in cells, 10..200 (default: the settings, else 40)\n"
           "  -o, --output MODE        unicode | ascii (default: the settings' output mode)\n"
           "      --numbers FORM       english | taiwan: numbers in Chinese text as the English\n"
           "                           table writes them, or as Taiwan's Chinese braille does\n"
           "                           (default: the settings, else english)\n"
           "      --bullet CELLS       the braille cells of a bullet, 1 to 4 (default: the\n"
           "                           settings, else \u2838\u2832)\n"
           "  -d, --dictionary PATH    a user dictionary CSV (default: the dictionary selected\n"
           "                           in the settings; a missing file means no dictionary)\n"
           "  -t, --table LANG=FILE    set one entry of the table map (repeatable; an empty\n"
           "                           FILE clears a language)\n"
           "      --side-by-side       each braille line, a TAB, then the source text on that line\n"
           "      --readings           the characters whose reading may be wrong, one a line:\n"
           "                           line, TAB, word, TAB, reading in the braille, TAB, other\n"
           "                           readings, TAB, 'dictionary' when an entry decided it\n"
           "  -f, --format FORMAT      " +
           listed(with_text(output_keys()), " | ", " | ") +
           " (default: text, the braille lines as they are)\n"
           "      --lines-per-page N   lines on a page for " +
           listed(output_keys(), ", ", " and ") +
           ", 0 for no pages\n"
           "                           (default: the settings, else 25)\n"
           "      --page-numbers       the braille page number at the right of each page's first line\n"
           "      --from FORMAT        the input's format: " +
           received::format_keys(" | ", " | ") +
           "\n"
           "                           (default: the file's extension; else UTF-8 text)\n"
           "      --encoding NAME      the encoding of a text, web page or Markdown input, such as\n"
           "                           Big5, Big5-HKSCS, GB18030, UTF-16LE (default: detected)\n"
           "      --list-tables        the output tables: file name, TAB, display name\n"
           "  -j, --jobs N             processes that share a long text, this one included\n"
           "                           (default: one per core from 150,000 characters on, else 1;\n"
           "                           1 converts in this process alone)\n"
           "  -h, --help               this text\n"
           "      --version            the program's version\n";
}

// When an option is repeated the last value wins, except for --table, whose entries pile up in
// order. --help and --version only set a flag and the walk goes on, so a bad argument after them
// still throws.
Options parse_options(const std::vector<std::string>& args) {
    Options o;
    bool file_seen = false;
    bool options_done = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inline_value;
        // Long options split at the first equals sign only: "--table=zh=x" becomes "--table" with
        // the value "zh=x", which parse_table_entry() then splits again. A bare "--" is too short
        // to match and stays whole for the test below.
        if (!options_done && arg.rfind("--", 0) == 0 && arg.size() > 2) {
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inline_value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        } else if (!options_done && arg.size() > 2 && arg[0] == '-' && arg[1] != '-') {
            // Everything after the letter is the value, so short flags cannot be bundled, and
            // "-w=40" yields "=40", which parse_width() refuses.
            inline_value = arg.substr(2);  // -w40
            arg = arg.substr(0, 2);
        }
        // Moves `i` past the argument it takes, so a branch may call it only once. The next
        // argument is taken whatever it looks like: in "-d --readings" the dictionary path is
        // "--readings".
        auto value = [&]() -> std::string {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) throw UsageError("option " + arg + " needs a value");
            return args[++i];
        };
        // Without this a flag written as "--readings=no" would be switched on and its value
        // silently dropped.
        auto no_value = [&] {
            if (inline_value) throw UsageError("option " + arg + " takes no value");
        };

        // A lone "-" names standard input and must be caught here, before it can be taken for an
        // unknown option. After "--" even an argument such as "-w" is a file name.
        if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
            // A separate flag is needed because o.file already holds "-" by default, so its
            // content cannot show whether a file was named.
            if (file_seen) throw UsageError("only one input file may be given");
            o.file = args[i];
            file_seen = true;
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "-w" || arg == "--width") {
            o.width = parse_width(value());
        } else if (arg == "-o" || arg == "--output") {
            o.output_mode = parse_output_mode(value());
        } else if (arg == "--numbers") {
            o.numbers = parse_numbers(value());
        } else if (arg == "--bullet") {
            o.bullet = value();
            // The value is stored before it is tested, which does no harm: a throw discards the
            // whole local record.
            if (!conversion::valid_bullet(*o.bullet))
                throw UsageError("--bullet takes 1 to " + std::to_string(conversion::MAX_BULLET_CELLS) +
                                 " braille cells (U+2800 to U+28FF)");
        } else if (arg == "-d" || arg == "--dictionary") {
            o.dictionary = value();
        } else if (arg == "-t" || arg == "--table") {
            o.tables.push_back(parse_table_entry(value()));
        } else if (arg == "--side-by-side") {
            no_value();
            o.side_by_side = true;
        } else if (arg == "--readings") {
            no_value();
            o.readings = true;
        } else if (arg == "-f" || arg == "--format") {
            o.format = parse_output_format(value());
        } else if (arg == "-j" || arg == "--jobs") {
            o.jobs = parse_jobs(value());
        } else if (arg == "--lines-per-page") {
            o.lines_per_page = parse_lines_per_page(value());
        } else if (arg == "--page-numbers") {
            no_value();
            o.page_numbers = true;
        } else if (arg == "--from") {
            o.from = parse_input_format(value());
        } else if (arg == "--encoding") {
            o.encoding = value();
            // Reached by "--encoding=" or an empty argument, which value() accepts as a value.
            if (o.encoding->empty()) throw UsageError("option --encoding needs a value");
        } else if (arg == "--list-tables") {
            no_value();
            o.list_tables = true;
        } else if (arg == "-h" || arg == "--help") {
            no_value();
            o.help = true;
        } else if (arg == "--version") {
            no_value();
            o.version = true;
        } else {
            throw UsageError("unknown option " + args[i]);
        }
    }
    // Tested after the loop so that the order of the options does not matter. "--format text"
    // leaves o.format empty and therefore goes with both options.
    if (o.side_by_side && o.format) throw UsageError("--side-by-side goes only with the text format");
    if (o.readings && (o.format || o.side_by_side))
        throw UsageError("--readings goes with neither --format nor --side-by-side");
    return o;
}

}  // namespace kelvaro::cli
