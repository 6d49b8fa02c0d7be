#include "translation/parallel_conversion.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include <boost/process/child.hpp>
#include <boost/process/io.hpp>
#include <boost/process/pipe.hpp>

#ifndef _WIN32
#include <fcntl.h>
#endif

#include "base/file_io.h"
#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "translation/languageDetection.h"
#include "translation/mapping_table.h"
#include "translation/worker_protocol.h"

namespace kelvaro::parallel_conversion {

namespace bp = boost::process;

namespace {

// Tables checked to have no rule that can see across a line feed between
// two CJK characters. zh-tw.ctb's context and correct rules match literal
// strings of Han characters, kana classes, a digit before a fraction, or a
// space before a combining mark; none holds a line feed or matches a CJK
// character after one, and its `word` rules see a line feed and the end of
// the text alike as the end of a word.
const std::vector<std::string> CUT_SAFE_TABLES = {"zh-tw.ctb"};

// Han characters and CJK punctuation: translated on their own by the
// tables above, never part of a number, a word of letters or white space.
bool is_cjk_text(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FA1F) || (c >= 0x3001 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
           (c >= 0xFF5B && c <= 0xFF65);
}

std::string table_of(const config::TableMap& tables, const std::string& base) {
    if (const std::string* t = config::table_for(tables, base); t && !t->empty()) return *t;
    const std::string* d = config::table_for(tables, "default");
    return d ? *d : std::string();
}

// A dictionary entry whose text holds a line break could match across a cut.
bool dictionary_may_span_lines(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return false;
    try {
        const csv::Table t = mapping_table::read_table(path, {"text"});
        const int column = t.column("text");
        for (const auto& row : t.rows) {
            const std::string& text = t.cell(row, column);
            if (text.find('\n') != std::string::npos || text.find('\r') != std::string::npos) return true;
        }
        return false;
    } catch (const std::exception&) {
        return true;  // the conversion itself will say what is wrong with it
    }
}

}  // namespace

unsigned default_workers() { return std::max(1u, std::thread::hardware_concurrency()); }

// A line feed is a safe cut when
// 1. the characters right before and after it are CJK text (Han or CJK
//    punctuation), so no number, word, space or Zhuyin meets the cut;
// 2. the whole text's language detection is in the interface language's
//    run there, which is where a piece starts: the detector's state after
//    the next character is then the same with or without the cut;
// 3. that language's table is one of CUT_SAFE_TABLES, so liblouis sees
//    nothing across the line feed, and no switch blank is written there
//    (the run goes on, and a piece starts without one);
// 4. no dictionary entry spans lines.
// Wrapping and the token passes start afresh at every line feed.
std::vector<std::size_t> safe_cuts(const std::u32string& text, const conversion::Settings& settings) {
    std::vector<std::size_t> cuts;
    const std::string start_language = languageDetection::base_of(settings.interface_language);
    const std::string table = table_of(settings.tables, start_language);
    if (std::find(CUT_SAFE_TABLES.begin(), CUT_SAFE_TABLES.end(), table) == CUT_SAFE_TABLES.end()) return cuts;
    if (dictionary_may_span_lines(settings.dictionary_path)) return cuts;

    std::vector<std::string> languages;
    for (const auto& [code, file] : settings.tables)
        if (code != "default" && !file.empty()) languages.push_back(code);
    const languageDetection::LanguageDetector detector(languages, settings.interface_language);
    std::size_t offset = 0;
    std::string language = start_language;
    for (const auto& item : detector.add_detected_language_commands({text})) {
        if (const auto* marker = std::get_if<languageDetection::LangChangeCommand>(&item)) {
            language = languageDetection::base_of(marker->lang.value_or(settings.interface_language));
            continue;
        }
        const std::u32string& run = std::get<std::u32string>(item);
        if (language == start_language)
            for (std::size_t i = 1; i + 1 < run.size(); ++i)
                if (run[i] == U'\n' && is_cjk_text(run[i - 1]) && is_cjk_text(run[i + 1])) cuts.push_back(offset + i);
        offset += run.size();
    }
    return cuts;
}

std::vector<std::pair<std::size_t, std::size_t>> plan_pieces(std::size_t size, const std::vector<std::size_t>& cuts,
                                                             std::size_t target) {
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    std::size_t begin = 0;
    for (std::size_t cut : cuts) {
        if (cut < begin || cut - begin < target || size - cut - 1 < target / 2) continue;
        pieces.emplace_back(begin, cut);
        begin = cut + 1;
    }
    pieces.emplace_back(begin, size);
    return pieces;
}

std::optional<conversion::Result> convert(const std::u32string& text, const conversion::Settings& settings,
                                          unsigned workers, const driver::Progress& progress,
                                          const std::atomic<bool>* cancel) {
#ifndef _WIN32
    // A worker that dies makes our next write fail with EPIPE, not kill us.
    static std::once_flag ignore_sigpipe;
    std::call_once(ignore_sigpipe, [] { std::signal(SIGPIPE, SIG_IGN); });
#endif
    const std::filesystem::path program = platform::resource_path(worker_protocol::WORKER_PROGRAM);
    std::error_code ec;
    if (workers < 2 || !std::filesystem::exists(program, ec)) return std::nullopt;
    // A few pieces a worker, so that one slow piece does not hold up the rest.
    const std::size_t target = std::max<std::size_t>(MIN_PARALLEL_CHARS / 4, text.size() / (std::size_t{workers} * 4));
    const auto pieces = plan_pieces(text.size(), safe_cuts(text, settings), target);
    if (pieces.size() < 2) return std::nullopt;
    workers = std::min<unsigned>(workers, static_cast<unsigned>(pieces.size()));

    const std::string settings_frame = worker_protocol::encode_settings(settings);
    std::vector<std::optional<worker_protocol::Answer>> answers(pieces.size());
    std::mutex mutex;  // guards everything below that the threads share
    std::size_t next = 0, done_chars = 0;
    bool stop = false;
    std::string failure;
    std::vector<bp::child*> children(workers, nullptr);

    auto work = [&](unsigned slot) {
        // Here, not in the try: the main thread may reach the child through
        // `children` until this thread has taken it out of there.
        bp::opstream to;
        bp::ipstream from;
        bp::child child;
        try {
            {
                // One start at a time, and our ends of its pipes closed on
                // exec: another worker holding them would keep this one's
                // end of input or of output from ever being seen.
                std::lock_guard lock(mutex);
                child = bp::child(program.string(), bp::std_in<to, bp::std_out> from);
#ifndef _WIN32
                ::fcntl(to.pipe().native_sink(), F_SETFD, FD_CLOEXEC);
                ::fcntl(from.pipe().native_source(), F_SETFD, FD_CLOEXEC);
#endif
                children[slot] = &child;
            }
            worker_protocol::write_frame(to, settings_frame);
            for (;;) {
                std::size_t index;
                {
                    std::lock_guard lock(mutex);
                    if (stop || next == pieces.size()) break;
                    index = next++;
                }
                const auto [begin, end] = pieces[index];
                // A piece but the last goes with the cut and the character
                // after it, so that its last line ends as in the whole text
                // (a closing mark keeps its blank before a line feed, not
                // at the end); that extra line is dropped again below.
                const std::size_t sent = end < text.size() ? end + 2 - begin : end - begin;
                worker_protocol::write_frame(to, text::to_utf8(std::u32string_view(text).substr(begin, sent)));
                const auto frame = worker_protocol::read_frame(from);
                auto answer = frame ? std::optional(worker_protocol::decode_answer(*frame)) : std::nullopt;
                std::lock_guard lock(mutex);
                if (!answer) {
                    if (!stop) failure = "A conversion worker stopped unexpectedly.";
                    stop = true;
                    break;
                }
                if (answer->failed_step || answer->no_table) stop = true;
                answers[index] = std::move(answer);
                done_chars += end - begin;
                if (progress) progress(done_chars, text.size());
            }
            worker_protocol::write_frame(to, {});  // no more pieces
            to.pipe().close();
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex);
            if (failure.empty()) failure = std::string("A conversion worker could not be run: ") + e.what();
            stop = true;
        }
        bool stopped = false;
        {
            std::lock_guard lock(mutex);
            children[slot] = nullptr;
            stopped = stop;
        }
        if (!child.valid()) return;
        std::error_code ec;
        if (stopped && child.running(ec)) child.terminate(ec);
        child.wait(ec);
        // A worker that fails on its way out (a crash, a sanitizer's
        // report) fails the job even after its last answer.
        if (!stopped && !ec && child.exit_code() != 0) {
            std::lock_guard lock(mutex);
            if (failure.empty()) failure = "A conversion worker stopped unexpectedly.";
            stop = true;
        }
    };

    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i) threads.emplace_back(work, i);
    // Cancel stops the workers where they are, not after their pieces.
    bool cancelled = false;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            const bool finished = stop || (next == pieces.size() &&
                                           std::all_of(children.begin(), children.end(), [](auto* c) { return !c; }));
            if (cancel && cancel->load() && !stop) {
                cancelled = true;
                stop = true;
            }
            if (stop)
                for (bp::child* c : children) {
                    std::error_code child_error;
                    if (c && c->running(child_error)) c->terminate(child_error);
                }
            if (finished || stop) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (auto& t : threads) t.join();

    if (cancelled) throw conversion::Cancelled();
    for (const auto& a : answers) {
        if (!a) continue;
        if (a->no_table) throw conversion::NoTableError();
        if (a->failed_step) throw conversion::ConversionError(*a->failed_step, a->error);
    }
    if (!failure.empty()) throw conversion::ConversionError(conversion::Step::Translation, failure);

    conversion::Result result;
    int line_offset = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        auto& r = answers[i]->result;
        const auto [begin, end] = pieces[i];
        const int lines = static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                                      text.begin() + static_cast<std::ptrdiff_t>(end), U'\n')) +
                          1;
        if (end < text.size()) {
            // The line of the one character sent after the cut.
            r.braille.erase(std::min(r.braille.rfind(U'\n'), r.braille.size()));
            r.placed_source.erase(std::min(r.placed_source.rfind(U'\n'), r.placed_source.size()));
            std::erase_if(r.undefined, [&](const driver::UndefinedCharacter& u) { return u.line > lines; });
        }
        if (i > 0) {
            result.braille.push_back(U'\n');
            result.placed_source.push_back(U'\n');
        }
        result.braille += r.braille;
        result.placed_source += r.placed_source;
        for (auto u : r.undefined) result.undefined.push_back({u.code_point, u.line + line_offset});
        line_offset += lines;
    }
    return result;
}

}  // namespace kelvaro::parallel_conversion
