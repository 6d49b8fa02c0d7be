#include "translation/internal/parallel_conversion.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>  // before Boost.Process, which uses DWORD unqualified
// Boost 1.74's Process uses these in extend.hpp without including them.
#include <boost/winapi/handle_info.hpp>
#endif

#include <boost/process/child.hpp>
#include <boost/process/exe.hpp>
#include <boost/process/extend.hpp>
#include <boost/process/io.hpp>
#include <boost/process/pipe.hpp>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>

#include <cerrno>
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

using Clock = std::chrono::steady_clock;

std::atomic<Clock::rep> base_time{std::chrono::duration_cast<Clock::duration>(ANSWER_BASE_TIME).count()};
std::atomic<std::chrono::microseconds::rep> time_per_char{ANSWER_TIME_PER_CHAR.count()};
// A whole program under test (the Windows smoke test) sends every piece
// through its workers with KELVARO_PIECES_HERE=0: otherwise a worker that
// never gets ready would go unnoticed.
bool pieces_here_by_default() {
    const char* value = std::getenv("KELVARO_PIECES_HERE");
    return !value || std::string_view(value) != "0";
}
std::atomic<bool> pieces_here{pieces_here_by_default()};

constexpr const char* NO_ANSWER = translatable("A conversion worker did not answer.");
constexpr const char* STOPPED = translatable("A conversion worker stopped unexpectedly.");
constexpr const char* BROKEN_ANSWER = translatable("A conversion worker gave a broken answer: {error}");
constexpr const char* NOT_RUN = translatable("A conversion worker could not be run: {error}");

// Stops a worker at once, also a stopped one. Only while it has not been
// reaped: its id is still ours then.
void kill_worker(bp::child& child) {
#ifdef _WIN32
    // Not Boost's terminate(): it closes the handle another thread waits on.
    ::TerminateProcess(child.native_handle(), 1);
#else
    ::kill(child.id(), SIGKILL);
#endif
}

// Blocks until the worker has ended, leaving it unreaped, so that another
// thread may still kill it by its id meanwhile.
void wait_for_end(bp::child& child) {
#ifdef _WIN32
    ::WaitForSingleObject(child.native_handle(), INFINITE);
#else
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child.id()), &info, WEXITED | WNOWAIT) == -1 && errno == EINTR) {}
#endif
}

// Reaps an ended worker: its exit status, -1 when it was killed. Boost
// 1.74's terminate() reaps with WNOHANG, which returns before the child is
// dead and leaves a zombie.
int reap(bp::child& child) {
#ifdef _WIN32
    std::error_code ec;
    child.wait(ec);
    return ec ? -1 : child.exit_code();
#else
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(child.id(), &status, 0)) == -1 && errno == EINTR) {}
    child.detach();  // Boost must not wait for or kill this id again
    return reaped == child.id() && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace

Clock::duration answer_time(std::size_t chars) {
    return Clock::duration(base_time.load()) +
           std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(time_per_char.load()) *
                                                       static_cast<std::chrono::microseconds::rep>(chars));
}

void set_answer_time(Clock::duration base, std::chrono::microseconds per_char) {
    base_time = base.count();
    time_per_char = per_char.count();
}

void set_pieces_here(bool on) { pieces_here = on; }

unsigned default_workers(std::size_t chars) {
    return chars < DEFAULT_PARALLEL_CHARS ? 1u : std::max(1u, std::thread::hardware_concurrency());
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
    const auto pieces = text_pieces::plan_pieces(text.size(), text_pieces::safe_cuts(text, settings), target);
    if (pieces.size() < 2) return std::nullopt;
    workers = std::min<unsigned>(workers, static_cast<unsigned>(pieces.size()));
    // This process takes pieces too, beside workers - 1 worker processes: it
    // starts at once, with its tables often compiled already, while a worker
    // has to start and compile them first.
    const unsigned processes = workers - 1;

    const std::string settings_frame = worker_protocol::encode_settings(settings);
    // What a worker makes of the settings, for the pieces converted here.
    const conversion::Settings here_settings = worker_protocol::decode_settings(settings_frame);
    std::atomic<bool> stop_here = false;
    std::vector<std::optional<worker_protocol::Answer>> answers(pieces.size());
    // One worker start at a time, and our ends of its pipes closed on exec:
    // another worker holding them would keep this one's end of input or of
    // output from ever being seen. Apart from `mutex`, so that this process
    // converts meanwhile.
    std::mutex start_mutex;
    std::mutex mutex;  // guards everything below that the threads share
    std::condition_variable thread_ended;
    std::size_t next = 0, done_chars = 0;
    bool stop = false;
    Message failure;  // none while its format is empty
    // A slot's worker, while it may be killed, when it counts as hung, and
    // the piece it converts. Pieces go to a worker only once it is ready
    // (its tables compiled): until then this process takes them, and a
    // worker still starting when none is left is dismissed (killed, which
    // fails nothing). When none is left, this process also converts the
    // pieces workers still have, and the first answer counts: the job does
    // not wait for a worker slowed down, whose first piece often takes
    // three times as long as here.
    struct Slot {
        bp::child* child = nullptr;
        Clock::time_point deadline = Clock::time_point::max();
        bool ready = false;
        bool dismissed = false;
        std::optional<std::size_t> piece;
    };
    std::vector<bool> also_here(pieces.size());
    std::optional<std::size_t> here_piece;  // the piece this process converts
    std::size_t answered = 0;
    std::vector<Slot> slots(processes);
    unsigned threads_left = processes + 1;
    auto dismiss_unready = [&] {  // under `mutex`
        if (next < pieces.size()) return;
        for (Slot& s : slots)
            if (s.child && !s.ready && !s.dismissed) {
                s.dismissed = true;
                kill_worker(*s.child);
            }
    };
    // A piece's answer, unless it came from the other side first. Under `mutex`.
    auto store = [&](std::size_t index, worker_protocol::Answer answer) {
        if (answers[index]) return;
        if (answer.failed_step || answer.no_table) stop = true;
        answers[index] = std::move(answer);
        done_chars += pieces[index].second - pieces[index].first;
        if (progress) progress(done_chars, text.size());
        if (++answered < pieces.size()) return;
        for (Slot& s : slots)
            if (s.child && s.piece && !s.dismissed) {
                s.dismissed = true;
                kill_worker(*s.child);
            }
    };

    auto run_worker = [&](unsigned slot) {
        // Here, not in the try: the main thread may reach the child through
        // `slots` until this thread has taken it out of there.
        bp::pipe to;
        bp::ipstream from;
        bp::child child;
        try {
            {
                std::lock_guard start_lock(start_mutex);
                {
                    std::lock_guard lock(mutex);
                    if (stop || next == pieces.size()) return;
                }
                // Boost.Process starts it by its narrow name (the ANSI code
                // page on Windows): the short form where that cannot hold it.
                // As the program's name, not a command line split at blanks.
                std::error_code start_error;
                child = bp::child(
                    bp::exe = platform::narrow_path(program).string(), bp::std_in<to, bp::std_out> from,
                    bp::extend::on_error = [&start_error](auto& exec, const std::error_code& error) {
                        start_error = error;
#ifndef _WIN32
                        // Boost leaves a child whose exec failed unreaped.
                        if (exec.pid > 0) {
                            ::kill(exec.pid, SIGKILL);
                            while (::waitpid(exec.pid, nullptr, 0) == -1 && errno == EINTR) {}
                        }
#else
                                      (void)exec;
#endif
                    });
                if (!child.valid()) throw std::system_error(start_error, "cannot start it");
#ifndef _WIN32
                ::fcntl(to.native_sink(), F_SETFD, FD_CLOEXEC);
                ::fcntl(from.pipe().native_source(), F_SETFD, FD_CLOEXEC);
#endif
                std::lock_guard lock(mutex);
                slots[slot].child = &child;
                slots[slot].deadline = Clock::now() + answer_time(0);
                dismiss_unready();
            }
            bool gone = !send(to, settings_frame);
            bool working = !gone;
            if (working) {
                std::optional<std::string> ready;
                std::string broken;
                try {
                    ready = worker_protocol::read_frame(from, 0);
                } catch (const worker_protocol::FrameError& e) {
                    broken = e.what();
                }
                std::lock_guard lock(mutex);
                if (slots[slot].dismissed) {
                    working = false;
                } else if (!broken.empty()) {
                    if (!stop) failure = {BROKEN_ANSWER, {{"error", broken}}};
                    stop = true;
                    working = false;
                } else if (!ready) {
                    gone = true;
                    working = false;
                } else {
                    slots[slot].ready = true;
                }
            }
            for (; working;) {
                std::size_t index;
                {
                    std::lock_guard lock(mutex);
                    if (stop || next == pieces.size()) break;
                    index = next++;
                    dismiss_unready();
                    slots[slot].piece = index;
                    slots[slot].deadline = Clock::now() + answer_time(pieces[index].second - pieces[index].first);
                }
                gone = !send(to, text::to_utf8(text_pieces::text_to_send(text, pieces[index])));
                std::optional<worker_protocol::Answer> answer;
                try {
                    if (!gone)
                        if (const auto frame = worker_protocol::read_frame(from))
                            answer = worker_protocol::decode_answer(*frame);
                } catch (const std::exception& e) {  // a frame too long, JSON not ours
                    std::lock_guard lock(mutex);
                    if (!stop && !slots[slot].dismissed) failure = {BROKEN_ANSWER, {{"error", e.what()}}};
                    stop = true;
                    break;
                }
                std::lock_guard lock(mutex);
                slots[slot].piece.reset();
                if (slots[slot].dismissed) break;
                if (!answer) {
                    if (!stop) failure = {STOPPED};
                    stop = true;
                    break;
                }
                store(index, std::move(*answer));
                if (here_piece == index) stop_here = true;  // this process has it too: no need
                slots[slot].deadline = Clock::now() + answer_time(0);
            }
            if (!gone) send(to, {});  // no more pieces
            to.close();
            // Gone because it was dismissed (even before it could read its
            // settings) is no failure.
            if (std::lock_guard lock(mutex); gone && !slots[slot].dismissed) {
                if (!stop) failure = {STOPPED};
                stop = true;
            }
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex);
            if (failure.format.empty()) failure = {NOT_RUN, {{"error", e.what()}}};
            stop = true;
        }
        if (!child.valid()) {
            std::lock_guard lock(mutex);
            slots[slot] = {};
            return;
        }
        {
            std::lock_guard lock(mutex);
            if (stop) kill_worker(child);
        }
        // Its exit, too, within the deadline: the main thread kills it then.
        wait_for_end(child);
        bool stopped = false;
        {
            std::lock_guard lock(mutex);
            stopped = stop || slots[slot].dismissed;
            slots[slot] = {};
        }
        const int status = reap(child);
        // A worker that fails on its way out (a crash, a sanitizer's
        // report) fails the job even after its last answer.
        if (!stopped && status != 0) {
            std::lock_guard lock(mutex);
            if (failure.format.empty()) failure = {STOPPED};
            stop = true;
        }
    };

    // Pieces converted in this process, as a worker converts them.
    auto run_here = [&] {
        for (; pieces_here;) {
            std::size_t index;
            {
                std::lock_guard lock(mutex);
                if (stop) return;
                stop_here = false;  // a piece a worker answered first stopped the last one
                if (next < pieces.size()) {
                    index = next++;
                    dismiss_unready();
                } else {
                    const auto busy = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) {
                        return s.piece && !s.dismissed && !answers[*s.piece] && !also_here[*s.piece];
                    });
                    if (busy == slots.end()) return;
                    index = *busy->piece;
                    also_here[index] = true;
                }
                here_piece = index;
            }
            worker_protocol::Answer answer;
            try {
                answer = worker_protocol::answer_piece(std::u32string(text_pieces::text_to_send(text, pieces[index])),
                                                       here_settings, &stop_here);
            } catch (const conversion::Cancelled&) {
                // For a cancel or another piece's failure, or a worker was first.
                std::lock_guard lock(mutex);
                here_piece.reset();
                if (stop) return;
                continue;
            } catch (const std::exception& e) {
                answer.failed_step = conversion::Step::Translation;
                answer.error = e.what();
            }
            std::lock_guard lock(mutex);
            here_piece.reset();
            store(index, std::move(answer));
            if (stop) return;
        }
    };

    auto work = [&](unsigned slot) {
        try {
            run_worker(slot);
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex);
            if (failure.format.empty()) failure = {NOT_RUN, {{"error", e.what()}}};
            stop = true;
        }
        std::lock_guard lock(mutex);
        --threads_left;
        thread_ended.notify_one();
    };

    std::vector<std::thread> threads;
    for (unsigned i = 0; i < processes; ++i) threads.emplace_back(work, i);
    threads.emplace_back([&] {
        run_here();
        std::lock_guard lock(mutex);
        --threads_left;
        thread_ended.notify_one();
    });
    // Cancel stops the workers where they are, not after their pieces; so
    // does a worker past its deadline. Watched until every worker is gone.
    bool cancelled = false;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            // Woken when a thread ends; otherwise a look every 20 ms.
            thread_ended.wait_for(lock, std::chrono::milliseconds(20), [&] { return threads_left == 0; });
            const bool finished = threads_left == 0;
            if (cancel && cancel->load() && !stop) {
                cancelled = true;
                stop = true;
            }
            const auto now = Clock::now();
            for (Slot& s : slots) {
                if (!s.child || s.dismissed || now <= s.deadline) continue;
                if (!s.ready) {
                    // This process goes on with the pieces meanwhile.
                    s.dismissed = true;
                    kill_worker(*s.child);
                } else if (!stop) {
                    failure = {NO_ANSWER};
                    stop = true;
                }
            }
            if (stop) {
                stop_here = true;
                for (const Slot& s : slots)
                    if (s.child) kill_worker(*s.child);
            }
            if (finished) break;
        }
    }
    for (auto& t : threads) t.join();

    if (cancelled) throw conversion::Cancelled();
    for (const auto& a : answers) {
        if (!a) continue;
        if (a->no_table) throw conversion::NoTableError();
        if (a->failed_step)
            throw a->message ? conversion::ConversionError(*a->failed_step, *a->message)
                             : conversion::ConversionError(*a->failed_step, a->error);
    }
    if (!failure.format.empty()) throw conversion::ConversionError(conversion::Step::Translation, failure);

    std::vector<conversion::Result> results;
    results.reserve(answers.size());
    for (auto& a : answers) {
        if (!a) throw conversion::ConversionError(conversion::Step::Translation, Message{STOPPED});
        results.push_back(std::move(a->result));
    }
    return text_pieces::join(text, pieces, std::move(results));
}

}  // namespace kelvaro::parallel_conversion
