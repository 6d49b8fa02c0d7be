#include "app/conversion_runner.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/window.h>

#include "dialogs/converting_dialog.h"

namespace kelvaro {

namespace {

// A few gauge updates a second at most, whatever the pieces' pace.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(250);

// Ids never repeat in a process: a runner made later (even at the address of
// one that has gone) cannot mistake an older job's result for its own.
std::atomic<int> next_job_id{0};

void post(const std::function<void()>& call) {
    if (wxTheApp) wxTheApp->CallAfter(call);
}

}  // namespace

struct ConversionRunner::Job {
    int id = 0;
    bool modal = false;
    std::atomic<bool> cancel{false};
    std::atomic<int> percent{0};
    std::mutex mutex;
    std::condition_variable ended_signal;
    bool ended = false;  // guarded by `mutex`, like `outcome`
    Outcome outcome;

    bool wait_ended(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        return ended_signal.wait_for(lock, timeout, [this] { return ended; });
    }
};

ConversionRunner::ConversionRunner(wxWindow* parent, Callbacks callbacks, Convert convert)
    : parent_(parent),
      callbacks_(std::move(callbacks)),
      convert_(std::move(convert)),
      alive_(std::make_shared<Alive>(Alive{this})) {
    dialog_timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { show_dialog(); });
}

ConversionRunner::~ConversionRunner() {
    alive_.reset();  // calls still on their way find nobody
    if (!job_) return;
    cancel();
    end_job();
}

void ConversionRunner::work(const std::shared_ptr<Job>& job, const std::u32string& text,
                            const conversion::Settings& settings, const Convert& convert,
                            const std::weak_ptr<Alive>& alive) {
    const int id = job->id;
    std::mutex progress_mutex;  // the pieces may report from several threads
    auto last_report = std::chrono::steady_clock::now() - PROGRESS_INTERVAL;
    const conversion::Progress progress = [&](std::size_t done, std::size_t total) {
        const int percent = total ? static_cast<int>(done * 100 / total) : 100;
        job->percent.store(percent);
        std::lock_guard lock(progress_mutex);
        const auto now = std::chrono::steady_clock::now();
        if (now - last_report < PROGRESS_INTERVAL) return;
        last_report = now;
        post([alive, id, percent] {
            if (auto a = alive.lock()) a->runner->on_progress(id, percent);
        });
    };
    Outcome outcome;
    outcome.job_id = id;
    try {
        outcome.result = convert(text, settings, progress, &job->cancel);
    } catch (const conversion::Cancelled&) {
        outcome.cancelled = true;
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    {
        std::lock_guard lock(job->mutex);
        job->outcome = std::move(outcome);
        job->ended = true;
    }
    job->ended_signal.notify_all();
    post([alive, id] {
        if (auto a = alive.lock()) a->runner->on_ended(id);
    });
}

void ConversionRunner::launch(const std::u32string& text, const conversion::Settings& settings, bool modal) {
    auto job = std::make_shared<Job>();
    job->id = last_job_id_ = ++next_job_id;
    job->modal = modal;
    worker_ = std::thread(&ConversionRunner::work, job, text, settings, convert_, std::weak_ptr<Alive>(alive_));
    job_ = std::move(job);
}

bool ConversionRunner::start(const std::u32string& text, const conversion::Settings& settings) {
    if (running()) return false;
    launch(text, settings, false);
    if (callbacks_.busy) callbacks_.busy(true);
    dialog_timer_.StartOnce(DIALOG_DELAY_MS);
    return true;
}

std::optional<conversion::Result> ConversionRunner::run_modal(const std::u32string& text,
                                                              const conversion::Settings& settings) {
    // liblouis runs one translation at a time; waiting here would freeze the
    // window for as long as the other job runs.
    if (running())
        throw std::runtime_error(_("A conversion is running. Please try again when it has finished.").utf8_string());
    launch(text, settings, true);
    const std::shared_ptr<Job> job = job_;
    // A short job ends without a dialog; meanwhile the window repaints, and
    // what the user types waits.
    const auto show_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(DIALOG_DELAY_MS);
    while (!job->wait_ended(std::chrono::milliseconds(20)) && std::chrono::steady_clock::now() < show_at)
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
    if (!job->wait_ended(std::chrono::milliseconds(0))) {
        dialog_ = new ConvertingDialog(parent_, [this] { cancel(); });
        dialog_->set_progress(job->percent.load());
        // The worker's last call ends it (on_ended); an answer other than
        // that can only be Cancel.
        if (dialog_->ShowModal() == wxID_CANCEL) cancel();
    }
    Outcome outcome = end_job();
    if (outcome.cancelled) return std::nullopt;
    if (outcome.failure) std::rethrow_exception(outcome.failure);
    return std::move(outcome.result);
}

bool ConversionRunner::waiting() const { return job_ && job_->modal; }

void ConversionRunner::cancel() {
    if (job_) job_->cancel.store(true);
}

void ConversionRunner::stop() {
    if (!job_ || job_->modal) return;  // run_modal ends its own job
    cancel();
    end_job();
    if (callbacks_.busy) callbacks_.busy(false);
}

ConversionRunner::Outcome ConversionRunner::end_job() {
    dialog_timer_.Stop();
    if (worker_.joinable()) worker_.join();
    Outcome outcome;
    {
        std::lock_guard lock(job_->mutex);
        outcome = std::move(job_->outcome);
    }
    job_.reset();
    close_dialog();
    return outcome;
}

void ConversionRunner::show_dialog() {
    if (!job_ || job_->modal || dialog_) return;
    dialog_ = new ConvertingDialog(parent_, [this] { cancel(); });
    dialog_->set_progress(job_->percent.load());
    dialog_->Show();
    dialog_->Raise();
}

void ConversionRunner::close_dialog() {
    if (!dialog_) return;
    ConvertingDialog* dialog = dialog_;
    dialog_ = nullptr;
    dialog->allow_close();
    dialog->Destroy();
}

void ConversionRunner::on_progress(int job_id, int percent) {
    if (job_ && job_->id == job_id && dialog_) dialog_->set_progress(percent);
}

void ConversionRunner::on_ended(int job_id) {
    if (!job_ || job_->id != job_id) return;  // an older job's
    if (job_->modal) {
        if (dialog_ && dialog_->IsModal()) dialog_->EndModal(wxID_OK);
        return;
    }
    const Outcome outcome = end_job();
    if (callbacks_.busy) callbacks_.busy(false);
    if (callbacks_.finished) callbacks_.finished(outcome);
}

}  // namespace kelvaro
