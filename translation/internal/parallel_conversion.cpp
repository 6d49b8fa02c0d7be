#include "translation/internal/parallel_conversion.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>  // before Boost.Process, which uses DWORD unqualified
#endif

#include <boost/process/child.hpp>
#include <boost/process/io.hpp>
#include <boost/process/pipe.hpp>

#ifndef _WIN32
#include <fcntl.h>
#endif

#include "base/unicode_text.h"
#include "platform/narrow_path.h"
#include "platform/resource_folder.h"
#include "translation/internal/text_pieces.h"
#include "translation/worker_protocol.h"

namespace kelvaro::parallel_conversion {

namespace bp = boost::process;

namespace {

// A frame straight into the pipe, not through Boost's stream buffer: in
// Boost 1.74 that one writes past its end once the reader is gone (a
// broken pipe). False when the worker is no longer there to read it.
bool send(bp::pipe& pipe, std::string_view bytes) {
    const std::string frame = worker_protocol::encode_frame(bytes);
    try {
        for (std::size_t done = 0; done < frame.size();) {
            const auto chunk = static_cast<int>(std::min<std::size_t>(frame.size() - done, std::size_t{1} << 20));
            const int written = pipe.write(frame.data() + done, chunk);
            if (written <= 0) return false;
            done += static_cast<std::size_t>(written);
        }
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

}  // namespace

unsigned default_workers() { return std::max(1u, std::thread::hardware_concurrency()); }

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
    const auto pieces = text_pieces::plan_pieces(text.size(), text_pieces::safe_cuts(text, settings), target);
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
        bp::pipe to;
        bp::ipstream from;
        bp::child child;
        try {
            {
                // One start at a time, and our ends of its pipes closed on
                // exec: another worker holding them would keep this one's
                // end of input or of output from ever being seen.
                std::lock_guard lock(mutex);
                // Boost.Process starts it by its narrow name (the ANSI code
                // page on Windows): the short form where that cannot hold it.
                child = bp::child(platform::narrow_path(program).string(), bp::std_in<to, bp::std_out> from);
#ifndef _WIN32
                ::fcntl(to.native_sink(), F_SETFD, FD_CLOEXEC);
                ::fcntl(from.pipe().native_source(), F_SETFD, FD_CLOEXEC);
#endif
                children[slot] = &child;
            }
            bool gone = !send(to, settings_frame);
            for (; !gone;) {
                std::size_t index;
                {
                    std::lock_guard lock(mutex);
                    if (stop || next == pieces.size()) break;
                    index = next++;
                }
                gone = !send(to, text::to_utf8(text_pieces::text_to_send(text, pieces[index])));
                const auto frame = gone ? std::nullopt : worker_protocol::read_frame(from);
                auto answer = frame ? std::optional(worker_protocol::decode_answer(*frame)) : std::nullopt;
                std::lock_guard lock(mutex);
                if (!answer) {
                    if (!stop) failure = "A conversion worker stopped unexpectedly.";
                    stop = true;
                    break;
                }
                if (answer->failed_step || answer->no_table) stop = true;
                answers[index] = std::move(answer);
                done_chars += pieces[index].second - pieces[index].first;
                if (progress) progress(done_chars, text.size());
            }
            if (!gone) send(to, {});  // no more pieces
            to.close();
            if (gone) {
                std::lock_guard lock(mutex);
                if (!stop) failure = "A conversion worker stopped unexpectedly.";
                stop = true;
            }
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

    std::vector<conversion::Result> results;
    results.reserve(answers.size());
    for (auto& a : answers) results.push_back(std::move(a->result));
    return text_pieces::join(text, pieces, std::move(results));
}

}  // namespace kelvaro::parallel_conversion
