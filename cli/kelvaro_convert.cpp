// kelvaro-convert: the Convert command from the command line, for scripts,
// batch work and checks. Reads the settings, never writes them.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

#include "base/file_io.h"
#include "base/unicode_text.h"
#include "cli/options.h"
#include "kelvaro_version.h"
#include "output/document_export.h"
#include "platform/command_line.h"
#include "storage/config.h"
#include "storage/dictionary_entries.h"
#include "storage/dictionary_manager.h"
#include "translation/braille_tables.h"
#include "translation/conversion.h"
#include "translation/louis_gate.h"
#include "translation/table_map.h"
#include "translation/zhuyin.h"

using namespace kelvaro;

namespace {

constexpr std::size_t PROGRESS_THRESHOLD = 5000;  // characters

// An input that cannot be read or is not UTF-8: a failure (exit 1), not a
// usage error.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string read_input(const std::string& file) {
    std::string bytes;
    if (file == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        try {
            bytes = file_io::read_bytes(file_io::path_from_utf8(file));
        } catch (const std::exception& e) {
            throw InputError(std::string("cannot read the input: ") + e.what());
        }
    }
    if (auto bad = text::find_invalid_utf8(bytes))
        throw InputError((file == "-" ? std::string("standard input") : file) +
                         " is not UTF-8 text (invalid byte at offset " + std::to_string(*bad) + ")");
    // Line ends as the editor gives them.
    return text::normalize_line_ends(bytes);
}

conversion::Settings settings_from(const cli::Options& o) {
    conversion::Settings s;
    s.tables = config::get_translation_tables(table_map::default_tables());
    for (const auto& [lang, file] : o.tables) config::set_table(s.tables, lang, file);
    s.width = o.width ? *o.width : conversion::clamp_width(config::get_conversion_width());
    s.output_mode = conversion::normalize_output_mode(o.output_mode ? *o.output_mode : config::get_output_mode());
    const std::filesystem::path dictionary =
        o.dictionary ? file_io::path_from_utf8(*o.dictionary)
                     : dictionary_manager::dictionary_path_for_name(config::get_selected_dictionary(),
                                                                    dictionary_manager::get_dictionary_directory());
    try {
        s.dictionary = dictionary_entries::load_dictionary(dictionary, zhuyin::is_valid_reading).entries;
    } catch (const std::exception& e) {
        s.dictionary_error = e.what();  // the conversion fails with it
    }
    s.interface_language = config::get_lang();
    s.workers = o.jobs;
    return s;
}

int run(const cli::Options& o) {
    if (o.help) {
        std::cout << cli::usage();
        return 0;
    }
    if (o.version) {
        std::cout << "kelvaro-convert " << KELVARO_VERSION << " (liblouis " << louis_gate::version() << ")\n";
        return 0;
    }
    if (o.list_tables) {
        for (const auto& t : braille_tables::list_tables())
            if (t.output) std::cout << t.file_name << '\t' << t.display_name << '\n';
        return 0;
    }

    const std::u32string source = text::to_u32(read_input(o.file));
    const conversion::Settings settings = settings_from(o);

    conversion::Result result;
    const bool show_progress = isatty(2) && source.size() >= PROGRESS_THRESHOLD;
    driver::Progress progress;
    if (show_progress)
        progress = [](std::size_t done, std::size_t total) {
            std::fprintf(stderr, "\rConverting: %3zu%%", total ? done * 100 / total : 100);
            std::fflush(stderr);
        };
    try {
        result = conversion::convert(source, settings, progress);
    } catch (const conversion::NoTableError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    } catch (const conversion::ConversionError& e) {
        if (show_progress) std::fputs("\n", stderr);
        std::cerr << (e.step() == conversion::Step::Ascii ? "ASCII conversion failed: " : "Translation failed: ")
                  << e.what() << '\n';
        return 1;
    }
    if (show_progress) std::fputs("\r\033[K", stderr);
    if (!result.undefined.empty())
        std::cerr << "kelvaro-convert: no braille table defines these characters; each is written as \u28FF: "
                  << conversion::describe_undefined(result.undefined) << '\n';

    if (o.format) {
        const document_export::PageSetup setup{{o.lines_per_page ? *o.lines_per_page : config::get_lines_per_page(),
                                                o.page_numbers ? *o.page_numbers : config::get_page_numbers()},
                                               settings.width};
        const std::string title =
            o.file == "-" ? "stdin" : file_io::path_to_utf8(file_io::path_from_utf8(o.file).stem());
        std::cout << document_export::render({title, "", text::to_utf8(result.braille)}, *o.format, setup);
    } else if (o.side_by_side) {
        const auto braille = text::split_lines(result.braille);
        const auto placed = text::split_lines(result.placed_source);
        for (std::size_t i = 0; i < braille.size(); ++i)
            std::cout << text::to_utf8(braille[i]) << '\t' << (i < placed.size() ? text::to_utf8(placed[i]) : "")
                      << '\n';
    } else {
        std::cout << text::to_utf8(result.braille) << '\n';
    }
    std::cout.flush();
    if (!std::cout) {
        // A full disk or a closed pipe: say so rather than exit quietly.
        std::cerr << "kelvaro-convert: cannot write the output: " << std::strerror(errno) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
    // A closed pipe is a failed write with a message, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    platform::use_binary_standard_streams();  // BRF's CR LF and UTF-8 as they are
    std::vector<std::string> args = platform::utf8_arguments(argc, argv);
    cli::Options options;
    try {
        options = cli::parse_options(args);
    } catch (const cli::UsageError& e) {
        std::cerr << "kelvaro-convert: " << e.what() << "\nTry 'kelvaro-convert --help'.\n";
        return 2;
    }
    louis_gate::initialize();
    int status = 0;
    try {
        status = run(options);
    } catch (const cli::UsageError& e) {
        std::cerr << "kelvaro-convert: " << e.what() << '\n';
        status = 2;
    } catch (const InputError& e) {
        std::cerr << "kelvaro-convert: " << e.what() << '\n';
        status = 1;
    }
    louis_gate::terminate();
    return status;
}
