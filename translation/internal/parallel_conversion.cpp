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

namespace {

using text_pieces::Piece;
using worker_protocol::Answer;

// A worker process with its pipes. They belong to the thread that talks to
// it; the main thread may only kill it, by its id, while its slot holds it.
struct Worker {
    bp::pipe to;
    bp::ipstream from;
    bp::child child;
    bool gone = false;  // it no longer reads what it is sent
};

// One text shared out among this process and worker processes: a thread
// per worker talks to it, a thread converts pieces here, and the calling
// thread watches the cancel and the deadlines.
//
// Pieces go to a worker only once it is ready (its tables compiled): until
// then this process takes them, and a worker still starting when none is
// left is dismissed (killed, which fails nothing). When none is left, this
// process also converts the pieces workers still have, and the first
// answer counts: the job does not wait for a worker slowed down, whose
// first piece often takes three times as long as here.
class SharedJob {
public:
    SharedJob(const std::u32string& text, std::vector<Piece> pieces, const conversion::Settings& settings,
              unsigned processes, const conversion::Progress& progress, const PieceConverter& convert_piece,
              std::filesystem::path program);
    // Every thread has ended, and every worker been reaped, when it returns.
    conversion::Result run(const std::atomic<bool>* cancel);

private:
    // A slot's worker, while it may be killed, when it counts as hung, and
    // the piece it converts.
    struct Slot {
        bp::child* child = nullptr;
        Clock::time_point deadline = Clock::time_point::max();
        bool ready = false;
        bool dismissed = false;
        std::optional<std::size_t> piece;
    };

    // A worker's thread.
    void work(unsigned slot);
    void run_worker(unsigned slot, Worker& worker);
    bool start_worker(unsigned slot, Worker& worker);
    void talk_to(unsigned slot, Worker& worker);
    bool wait_until_ready(unsigned slot, Worker& worker);
    void serve_pieces(unsigned slot, Worker& worker);
    void end_worker(unsigned slot, Worker& worker);
    // This process's thread.
    void convert_here();
    Answer answer_here(std::size_t index);
    std::optional<std::size_t> take_here_piece();
    // The calling thread.
    void watch(const std::atomic<bool>* cancel);
    void check_deadlines();
    conversion::Result finish();
    // Under mutex_.
    void store(std::size_t index, Answer answer);
    void dismiss_unready();
    void stop_with(Message failure);                // the first failure, unless stopped already
    void stop_with_first_failure(Message failure);  // unless a failure is there already
    void thread_done();

    // Set before the threads start, only read after.
    const std::u32string& text_;
    const std::vector<Piece> pieces_;
    const std::string settings_frame_;
    const conversion::Progress& progress_;
    const PieceConverter& convert_piece_;
    const std::filesystem::path program_;

    // Tells the piece converted here to stop: a cancel, another piece's
    // failure, or a worker answered it first.
    std::atomic<bool> stop_here_ = false;
    // One worker start at a time, and our ends of its pipes closed on exec:
    // another worker holding them would keep this one's end of input or of
    // output from ever being seen. Apart from mutex_, so that this process
    // converts meanwhile.
    std::mutex start_mutex_;

    // Every member below is shared by the threads: read and written only
    // under mutex_.
    std::mutex mutex_;
    std::condition_variable thread_ended_;
    std::vector<std::optional<Answer>> answers_;
    std::vector<bool> also_here_;  // pieces this process took from a worker
    std::vector<Slot> slots_;
    std::size_t next_ = 0;  // the next piece nobody has taken
    std::size_t done_chars_ = 0;
    std::size_t answered_ = 0;
    std::optional<std::size_t> here_piece_;  // the piece this process converts
    unsigned threads_left_;
    bool stop_ = false;
    bool cancelled_ = false;
    Message failure_;  // none while its format is empty
};

SharedJob::SharedJob(const std::u32string& text, std::vector<Piece> pieces, const conversion::Settings& settings,
                     unsigned processes, const conversion::Progress& progress, const PieceConverter& convert_piece,
                     std::filesystem::path program)
    : text_(text),
      pieces_(std::move(pieces)),
      settings_frame_(worker_protocol::encode_settings(settings)),
      progress_(progress),
      convert_piece_(convert_piece),
      program_(std::move(program)),
      answers_(pieces_.size()),
      also_here_(pieces_.size()),
      slots_(processes),
      threads_left_(processes + 1) {}

conversion::Result SharedJob::run(const std::atomic<bool>* cancel) {
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < slots_.size(); ++i) threads.emplace_back([this, i] { work(i); });
    threads.emplace_back([this] {
        convert_here();
        thread_done();
    });
    watch(cancel);
    for (auto& t : threads) t.join();
    return finish();
}

void SharedJob::work(unsigned slot) {
    try {
        // Here, not in run_worker's try: the main thread may reach the
        // child through slots_ until end_worker has taken it out of there.
        Worker worker;
        run_worker(slot, worker);
    } catch (const std::exception& e) {
        std::lock_guard lock(mutex_);
        stop_with_first_failure({NOT_RUN, {{"error", e.what()}}});
    }
    thread_done();
}

void SharedJob::run_worker(unsigned slot, Worker& worker) {
    try {
        if (!start_worker(slot, worker)) return;
        talk_to(slot, worker);
    } catch (const std::exception& e) {
        std::lock_guard lock(mutex_);
        stop_with_first_failure({NOT_RUN, {{"error", e.what()}}});
    }
    end_worker(slot, worker);
}

// False when there is nothing left for a worker to do.
bool SharedJob::start_worker(unsigned slot, Worker& worker) {
    std::lock_guard start_lock(start_mutex_);
    {
        std::lock_guard lock(mutex_);
        if (stop_ || next_ == pieces_.size()) return false;
    }
    // Boost.Process starts it by its narrow name (the ANSI code page on
    // Windows): the short form where that cannot hold it. As the program's
    // name, not a command line split at blanks.
    std::error_code start_error;
    worker.child = bp::child(
        bp::exe = platform::narrow_path(program_).string(), bp::std_in<worker.to, bp::std_out> worker.from,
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
    if (!worker.child.valid()) throw std::system_error(start_error, "cannot start it");
#ifndef _WIN32
    ::fcntl(worker.to.native_sink(), F_SETFD, FD_CLOEXEC);
    ::fcntl(worker.from.pipe().native_source(), F_SETFD, FD_CLOEXEC);
#endif
    std::lock_guard lock(mutex_);
    slots_[slot].child = &worker.child;
    slots_[slot].deadline = Clock::now() + answer_time(0);
    dismiss_unready();
    return true;
}

void SharedJob::talk_to(unsigned slot, Worker& worker) {
    worker.gone = !send(worker.to, settings_frame_);
    if (!worker.gone && wait_until_ready(slot, worker)) serve_pieces(slot, worker);
    if (!worker.gone) send(worker.to, {});  // no more pieces
    worker.to.close();
    // Gone because it was dismissed (even before it could read its
    // settings) is no failure.
    std::lock_guard lock(mutex_);
    if (worker.gone && !slots_[slot].dismissed) stop_with({STOPPED});
}

// Whether the worker said it is ready and may take pieces.
bool SharedJob::wait_until_ready(unsigned slot, Worker& worker) {
    std::optional<std::string> ready;
    std::string broken;
    try {
        ready = worker_protocol::read_frame(worker.from, 0);
    } catch (const worker_protocol::FrameError& e) {
        broken = e.what();
    }
    std::lock_guard lock(mutex_);
    if (slots_[slot].dismissed) return false;
    if (!broken.empty()) {
        stop_with({BROKEN_ANSWER, {{"error", broken}}});
        return false;
    }
    if (!ready) {
        worker.gone = true;
        return false;
    }
    slots_[slot].ready = true;
    return true;
}

void SharedJob::serve_pieces(unsigned slot, Worker& worker) {
    for (;;) {
        std::size_t index;
        {
            std::lock_guard lock(mutex_);
            if (stop_ || next_ == pieces_.size()) return;
            index = next_++;
            dismiss_unready();
            slots_[slot].piece = index;
            slots_[slot].deadline = Clock::now() + answer_time(pieces_[index].second - pieces_[index].first);
        }
        worker.gone = !send(worker.to, text::to_utf8(text_pieces::text_to_send(text_, pieces_[index])));
        std::optional<Answer> answer;
        try {
            if (!worker.gone)
                if (const auto frame = worker_protocol::read_frame(worker.from))
                    answer = worker_protocol::decode_answer(*frame);
        } catch (const std::exception& e) {  // a frame too long, JSON not ours
            std::lock_guard lock(mutex_);
            if (!stop_ && !slots_[slot].dismissed) failure_ = {BROKEN_ANSWER, {{"error", e.what()}}};
            stop_ = true;
            return;
        }
        std::lock_guard lock(mutex_);
        slots_[slot].piece.reset();
        if (slots_[slot].dismissed) return;
        if (!answer) {
            stop_with({STOPPED});
            return;
        }
        store(index, std::move(*answer));
        if (here_piece_ == index) stop_here_ = true;  // this process has it too: no need
        slots_[slot].deadline = Clock::now() + answer_time(0);
    }
}

void SharedJob::end_worker(unsigned slot, Worker& worker) {
    if (!worker.child.valid()) {
        std::lock_guard lock(mutex_);
        slots_[slot] = {};
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (stop_) kill_worker(worker.child);
    }
    // Its exit, too, within the deadline: the main thread kills it then.
    wait_for_end(worker.child);
    bool stopped = false;
    {
        std::lock_guard lock(mutex_);
        stopped = stop_ || slots_[slot].dismissed;
        slots_[slot] = {};
    }
    const int status = reap(worker.child);
    // A worker that fails on its way out (a crash, a sanitizer's report)
    // fails the job even after its last answer.
    if (!stopped && status != 0) {
        std::lock_guard lock(mutex_);
        stop_with_first_failure({STOPPED});
    }
}

// Pieces converted in this process, as a worker converts them.
void SharedJob::convert_here() {
    while (pieces_here) {
        std::size_t index;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            stop_here_ = false;  // a piece a worker answered first stopped the last one
            const auto taken = take_here_piece();
            if (!taken) return;
            index = *taken;
            here_piece_ = index;
        }
        Answer answer;
        try {
            answer = answer_here(index);
        } catch (const conversion::Cancelled&) {
            // For a cancel or another piece's failure, or a worker was first.
            std::lock_guard lock(mutex_);
            here_piece_.reset();
            if (stop_) return;
            continue;
        }
        std::lock_guard lock(mutex_);
        here_piece_.reset();
        store(index, std::move(answer));
        if (stop_) return;
    }
}

Answer SharedJob::answer_here(std::size_t index) {
    try {
        return worker_protocol::answer_of([&] { return convert_piece_(pieces_[index], &stop_here_); });
    } catch (const conversion::Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        Answer answer;
        answer.failed_step = conversion::Step::Translation;
        answer.error = e.what();
        return answer;
    }
}

// Under mutex_: the next piece nobody has, or else one a worker still
// converts and this process has not taken yet.
std::optional<std::size_t> SharedJob::take_here_piece() {
    if (next_ < pieces_.size()) {
        const std::size_t index = next_++;
        dismiss_unready();
        return index;
    }
    const auto busy = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) {
        return s.piece && !s.dismissed && !answers_[*s.piece] && !also_here_[*s.piece];
    });
    if (busy == slots_.end()) return std::nullopt;
    also_here_[*busy->piece] = true;
    return *busy->piece;
}

// Cancel stops the workers where they are, not after their pieces; so does
// a worker past its deadline. Watched until every thread has ended.
void SharedJob::watch(const std::atomic<bool>* cancel) {
    for (bool finished = false; !finished;) {
        std::unique_lock lock(mutex_);
        // Woken when a thread ends; otherwise a look every 20 ms.
        thread_ended_.wait_for(lock, std::chrono::milliseconds(20), [&] { return threads_left_ == 0; });
        finished = threads_left_ == 0;
        if (cancel && cancel->load() && !stop_) {
            cancelled_ = true;
            stop_ = true;
        }
        check_deadlines();
        if (stop_) {
            stop_here_ = true;
            for (const Slot& s : slots_)
                if (s.child) kill_worker(*s.child);
        }
    }
}

// Under mutex_.
void SharedJob::check_deadlines() {
    const auto now = Clock::now();
    for (Slot& s : slots_) {
        if (!s.child || s.dismissed || now <= s.deadline) continue;
        if (!s.ready) {
            // This process goes on with the pieces meanwhile.
            s.dismissed = true;
            kill_worker(*s.child);
        } else {
            stop_with({NO_ANSWER});
        }
    }
}

conversion::Result SharedJob::finish() {
    if (cancelled_) throw conversion::Cancelled();
    for (const auto& a : answers_) {
        if (!a) continue;
        if (a->no_table) throw conversion::NoTableError();
        if (a->failed_step)
            throw a->message ? conversion::ConversionError(*a->failed_step, *a->message)
                             : conversion::ConversionError(*a->failed_step, a->error);
    }
    if (!failure_.format.empty()) throw conversion::ConversionError(conversion::Step::Translation, failure_);

    std::vector<conversion::Result> results;
    results.reserve(answers_.size());
    for (auto& a : answers_) {
        if (!a) throw conversion::ConversionError(conversion::Step::Translation, Message{STOPPED});
        results.push_back(std::move(a->result));
    }
    return text_pieces::join(text_, pieces_, std::move(results));
}

// A piece's answer, unless it came from the other side first.
void SharedJob::store(std::size_t index, Answer answer) {
    if (answers_[index]) return;
    if (answer.failed_step || answer.no_table) stop_ = true;
    answers_[index] = std::move(answer);
    done_chars_ += pieces_[index].second - pieces_[index].first;
    if (progress_) progress_(done_chars_, text_.size());
    if (++answered_ < pieces_.size()) return;
    for (Slot& s : slots_)
        if (s.child && s.piece && !s.dismissed) {
            s.dismissed = true;
            kill_worker(*s.child);
        }
}

// A worker still starting when no piece is left is not waited for.
void SharedJob::dismiss_unready() {
    if (next_ < pieces_.size()) return;
    for (Slot& s : slots_)
        if (s.child && !s.ready && !s.dismissed) {
            s.dismissed = true;
            kill_worker(*s.child);
        }
}

void SharedJob::stop_with(Message failure) {
    if (!stop_) failure_ = std::move(failure);
    stop_ = true;
}

void SharedJob::stop_with_first_failure(Message failure) {
    if (failure_.format.empty()) failure_ = std::move(failure);
    stop_ = true;
}

void SharedJob::thread_done() {
    std::lock_guard lock(mutex_);
    --threads_left_;
    thread_ended_.notify_one();
}

}  // namespace

std::optional<conversion::Result> convert(const std::u32string& text, const std::vector<std::size_t>& cuts,
                                          const conversion::Settings& settings, unsigned workers,
                                          const conversion::Progress& progress, const std::atomic<bool>* cancel,
                                          const PieceConverter& convert_piece) {
#ifndef _WIN32
    // A worker that dies makes our next write fail with EPIPE, not kill us.
    static std::once_flag ignore_sigpipe;
    std::call_once(ignore_sigpipe, [] { std::signal(SIGPIPE, SIG_IGN); });
#endif
    std::filesystem::path program = platform::resource_path(worker_protocol::WORKER_PROGRAM);
    std::error_code ec;
    if (workers < 2 || !std::filesystem::exists(program, ec)) return std::nullopt;
    // A few pieces a worker, so that one slow piece does not hold up the rest.
    const std::size_t target = std::max<std::size_t>(MIN_PARALLEL_CHARS / 4, text.size() / (std::size_t{workers} * 4));
    auto pieces = text_pieces::plan_pieces(text.size(), cuts, target);
    if (pieces.size() < 2) return std::nullopt;
    workers = std::min<unsigned>(workers, static_cast<unsigned>(pieces.size()));
    // This process takes pieces too, beside workers - 1 worker processes: it
    // starts at once, with its tables often compiled already, while a worker
    // has to start and compile them first.
    SharedJob job(text, std::move(pieces), settings, workers - 1, progress, convert_piece, std::move(program));
    return job.run(cancel);
}

}  // namespace kelvaro::parallel_conversion
