// kelvaro-convert: the Convert command from the command line, for scripts,
// batch work and checks. Reads the settings, never writes them.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include <cstdint>
#include <filesystem>
#include <new>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
// run() tests descriptor 2 with isatty on both systems; on Windows the runtime's own name for it
// has a leading underscore.
#define isatty _isatty
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/file_io.h"
#include "base/unicode_text.h"
#include "cli/options.h"
#include "kelvaro_version.h"
#include "output/document_export.h"
#include "platform/command_line.h"
#include "received/received.h"
#include "storage/config.h"
#include "storage/dictionary_entries.h"
#include "storage/dictionary_manager.h"
#include "translation/braille_tables.h"
#include "translation/conversion.h"
#include "translation/louis_gate.h"
#include "translation/reading_review.h"
#include "translation/table_map.h"
#include "translation/worker_protocol.h"
#include "translation/zhuyin.h"

using namespace kelvaro;

namespace {

// Compared with the length of the decoded text, so a Chinese character counts as one although it
// takes three bytes in UTF-8. A text of exactly this length does show progress.
constexpr std::size_t PROGRESS_THRESHOLD = 5000;  // characters

// An input that cannot be read or is not UTF-8: a failure (exit 1), not a
// usage error.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The shift by 20 turns bytes into whole MiB and rounds down: 67,108,864 bytes read as 64. Callers
// that apply another limit must pass it, or the message names the wrong size.
std::string too_large(const std::string& what, std::uint64_t limit = worker_protocol::MAX_TEXT_BYTES) {
    return what + " is larger than the " + std::to_string(limit >> 20) + " MiB that kelvaro-convert converts";
}

#ifdef _WIN32
bool standard_input_is_closed() { return _get_osfhandle(0) == -1; }
long read_standard_input_some(char* buffer, std::size_t size) { return _read(0, buffer, static_cast<unsigned>(size)); }
// The 64-bit stat keeps sizes above 2 GiB correct. A pipe, a console or a failed call gives false,
// which leaves the limit to the counting in read_standard_input.
bool standard_input_too_large(std::uint64_t limit) {
    struct _stat64 st {};
    return _fstat64(0, &st) == 0 && (st.st_mode & _S_IFREG) && static_cast<std::uint64_t>(st.st_size) > limit;
}
#else
// Works only before the program opens anything: a new file takes the lowest free descriptor, which
// would be 0 here. A failure of fcntl other than EBADF counts as open, and the read then reports
// its own error.
bool standard_input_is_closed() {
    if (::fcntl(0, F_GETFD) != -1 || errno != EBADF) return false;
    // Keep descriptor 0 taken, so that no file opened later is read in its place.
    ::open("/dev/null", O_RDONLY);
    // A second call would find /dev/null on descriptor 0 and answer false, so main asks once and
    // hands the answer down.
    return true;
}
long read_standard_input_some(char* buffer, std::size_t size) { return ::read(0, buffer, size); }
// Only a regular file has a size worth comparing; for a pipe or terminal the answer is false and
// the reading loop enforces the limit.
bool standard_input_too_large(std::uint64_t limit) {
    struct stat st {};
    return ::fstat(0, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limit;
}
#endif

// Standard input, up to the limit: a file behind it is measured first and
// never read when too large; a pipe is read only up to the limit.
std::string read_standard_input(bool closed, std::uint64_t limit) {
    // The flag has to be tested before any read: descriptor 0 may now be /dev/null, which would
    // pass for empty text. EBADF is named outright because errno may have changed since the check.
    if (closed) throw InputError(std::string("cannot read standard input: ") + std::strerror(EBADF));
    if (standard_input_too_large(limit)) throw InputError(too_large("standard input", limit));
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const long got = read_standard_input_some(buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            // A signal arrived before any byte was transferred, so nothing is lost by reading
            // again.
            if (errno == EINTR) continue;
            // A folder, a closed descriptor: the system's reason, never empty text.
            throw InputError(std::string("cannot read standard input: ") + std::strerror(errno));
        }
        // Tested before the append, so the string never exceeds the limit. Input of exactly the
        // limit passes; one byte more throws, with at most one 64 KiB buffer read beyond it.
        if (bytes.size() + static_cast<std::size_t>(got) > limit) throw InputError(too_large("standard input", limit));
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return bytes;
}

// A received document (by --from or its extension) read as Import reads it.
std::string read_received(const std::string& name, const std::string& bytes, received::Format format,
                          const std::optional<std::string>& encoding) {
    // Every failure of the reader leaves here as InputError, which main turns into exit status 1.
    // Problems that still let text through are only printed to standard error, and the conversion
    // goes on.
    received::Reading reading;
    try {
        reading = received::read_bytes(bytes, format, encoding);
    } catch (const received::EncodingUnsureError& e) {
        // Becomes a list such as "A (preview), B (preview)", so that the user can recognise the
        // right encoding by its sample.
        std::string choices;
        for (const auto& c : e.choices())
            choices += (choices.empty() ? "" : ", ") + c.encoding + " (" + c.preview + ")";
        throw InputError(name + ": " + e.what() + " Give one with --encoding: " + choices);
    } catch (const InvalidValueError& e) {
        throw InputError(name + ": " + e.what());
    }
    for (const auto& problem : reading.problems)
        std::cerr << "kelvaro-convert: " << name << ": " << problem.english() << '\n';
    // The text is measured again because its size differs from the file's: a character of two
    // bytes in an older encoding can take three in UTF-8, and formats other than text were
    // admitted under a different limit.
    if (reading.text.size() > worker_protocol::MAX_TEXT_BYTES) throw InputError(too_large(name));
    return reading.text;
}

std::string read_input(const cli::Options& o, bool standard_input_closed) {
    const std::string& file = o.file;
    const std::string name = file == "-" ? std::string("standard input") : file;
    // The format is settled in order: --from, then the file's extension, then plain text if only
    // an encoding was given. Standard input has no extension to go by, so without options it stays
    // unset and must be UTF-8.
    std::optional<received::Format> format = o.from;
    if (!format && file != "-") format = received::format_for_path(file_io::path_from_utf8(file));
    if (!format && o.encoding) format = received::Format::Text;
    // Text is converted as it is; other formats may be larger than their text.
    const std::uint64_t limit =
        !format || *format == received::Format::Text ? worker_protocol::MAX_TEXT_BYTES : received::MAX_FILE_SIZE;
    std::string bytes;
    if (file == "-") {
        bytes = read_standard_input(standard_input_closed, limit);
    } else {
        const std::filesystem::path path = file_io::path_from_utf8(file);
        // A failed size query is ignored on purpose: the read that follows fails too, or succeeds
        // and is measured afterwards, and it gives the better message.
        std::error_code ec;
        if (const auto size = std::filesystem::file_size(path, ec); !ec && size > limit)
            throw InputError(too_large(file, limit));
        try {
            bytes = file_io::read_bytes(path);
        } catch (const std::exception& e) {
            throw InputError(std::string("cannot read the input: ") + e.what());
        }
        if (bytes.size() > limit) throw InputError(too_large(file, limit));  // grown since
    }
    // UTF-8 text is taken as it always was, control characters and all.
    if (format == received::Format::Text && !o.encoding && !text::find_invalid_utf8(bytes)) format.reset();
    // A format still set here is a document other than plain text, text with a stated encoding, or
    // text that is not valid UTF-8 and needs its encoding found.
    if (format) return read_received(name, bytes, *format, o.encoding);
    if (auto bad = text::find_invalid_utf8(bytes))
        throw InputError(name + " is not UTF-8 text (invalid byte at offset " + std::to_string(*bad) + ")");
    // Line ends as the editor gives them.
    return text::normalize_line_ends(bytes);
}

// An option from the command line wins over the stored setting, and nothing is written back.
conversion::Settings settings_from(const cli::Options& o) {
    conversion::Settings s;
    s.tables = config::get_translation_tables(table_map::default_tables());
    // Laid over the stored tables, so a language not named on the command line keeps its
    // configured table.
    for (const auto& [lang, file] : o.tables) config::set_table(s.tables, lang, file);
    s.width = o.width ? *o.width : conversion::clamp_width(config::get_conversion_width());
    s.output_mode = conversion::normalize_output_mode(o.output_mode ? *o.output_mode : config::get_output_mode());
    // The option is a path, while the stored selection is a name looked up in the dictionary
    // directory.
    const std::filesystem::path dictionary =
        o.dictionary ? file_io::path_from_utf8(*o.dictionary)
                     : dictionary_manager::dictionary_path_for_name(config::get_selected_dictionary(),
                                                                    dictionary_manager::get_dictionary_directory());
    try {
        s.dictionary = dictionary_entries::load_dictionary(dictionary, zhuyin::is_valid_reading).entries;
    } catch (const std::exception& e) {
        // Kept rather than thrown, so the failure surfaces from convert() and is reported like its
        // other errors.
        s.dictionary_error = e.what();  // the conversion fails with it
    }
    s.interface_language = config::get_lang();
    s.numbers_in_chinese = o.numbers ? *o.numbers : config::get_numbers_in_chinese();
    s.bullet = o.bullet ? *o.bullet : config::get_bullet(conversion::DEFAULT_BULLET);
    s.workers = o.jobs;
    return s;
}

// Returns the exit status. Help, version and the table list finish before any input is read, so
// they never wait on standard input. Of the output forms, readings go before a document format,
// and that before side by side.
int run(const cli::Options& o, bool standard_input_closed) {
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

    // Input is read before the settings, so an unreadable file is reported first.
    const std::u32string source = text::to_u32(read_input(o, standard_input_closed));
    const conversion::Settings settings = settings_from(o);

    conversion::Result result;
    // Without a terminal on standard error the callback stays empty, which keeps carriage returns
    // out of log files.
    const bool show_progress = isatty(2) && source.size() >= PROGRESS_THRESHOLD;
    conversion::Progress progress;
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
        // Ends the unfinished percentage line, so the message starts on a line of its own.
        if (show_progress) std::fputs("\n", stderr);
        std::cerr << (e.step() == conversion::Step::Ascii ? "ASCII conversion failed: " : "Translation failed: ")
                  << e.what() << '\n';
        return 1;
    }
    // Returns to the first column and erases to the end of the line, leaving no trace of the
    // percentage.
    if (show_progress) std::fputs("\r\033[K", stderr);
    if (!result.undefined.empty())
        std::cerr << "kelvaro-convert: no braille table defines these characters; each is written as \u28FF: "
                  << conversion::describe_undefined(result.undefined) << '\n';

    if (o.readings) {
        for (const auto& row :
             reading_review::review(source, result.braille, result.placed_source, settings.dictionary))
            std::cout << reading_review::tab_separated(row) << '\n';
    } else if (o.format) {
        const document_export::PageSetup setup{{o.lines_per_page ? *o.lines_per_page : config::get_lines_per_page(),
                                                o.page_numbers ? *o.page_numbers : config::get_page_numbers()},
                                               settings.width};
        // The title is the file name without folder or extension: "books/ch1.txt" gives "ch1".
        const std::string title =
            o.file == "-" ? "stdin" : file_io::path_to_utf8(file_io::path_from_utf8(o.file).stem());
        std::cout << document_export::render({title, "", text::to_utf8(result.braille)}, *o.format, setup);
    } else if (o.side_by_side) {
        const auto braille = text::split_lines(result.braille);
        const auto placed = text::split_lines(conversion::typed_source(result.placed_source, source));
        // The braille lines set the count. With five of them and three source lines, the last two
        // rows end after the tab.
        for (std::size_t i = 0; i < braille.size(); ++i)
            std::cout << text::to_utf8(braille[i]) << '\t' << (i < placed.size() ? text::to_utf8(placed[i]) : "")
                      << '\n';
    } else {
        std::cout << text::to_utf8(result.braille) << '\n';
    }
    // Output may sit in the buffer until now, so a write error can show only after the flush. This
    // one test serves all the output forms above.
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
    // Closed standard input: said when it is read, not taken as empty text.
    const bool standard_input_closed = standard_input_is_closed();
#ifndef _WIN32
    // A closed pipe is a failed write with a message, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    platform::use_binary_standard_streams();  // BRF's CR LF and UTF-8 as they are
    std::vector<std::string> args = platform::utf8_arguments(argc, argv);
    cli::Options options;
    try {
        // Parsed before liblouis is started, so a usage error can return at once with status 2 and
        // nothing to shut down.
        options = cli::parse_options(args);
    } catch (const cli::UsageError& e) {
        std::cerr << "kelvaro-convert: " << e.what() << "\nTry 'kelvaro-convert --help'.\n";
        return 2;
    }
    louis_gate::initialize();
    int status = 0;
    try {
        // The specific handlers must precede the one for std::exception, which would otherwise
        // catch InputError and bad_alloc as well. As each handler only sets the status, control
        // still reaches terminate() below.
        status = run(options, standard_input_closed);
    } catch (const cli::UsageError& e) {
        std::cerr << "kelvaro-convert: " << e.what() << '\n';
        status = 2;
    } catch (const InputError& e) {
        std::cerr << "kelvaro-convert: " << e.what() << '\n';
        status = 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "kelvaro-convert: not enough memory for this text\n";
        status = 1;
    } catch (const std::exception& e) {
        // Whatever else fails (a file system error, a library's): a message
        // and a failure, never an abort.
        std::cerr << "kelvaro-convert: " << e.what() << '\n';
        status = 1;
    }
    louis_gate::terminate();
    return status;
}
