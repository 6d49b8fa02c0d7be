#pragma once
// Conversions off the GUI thread, one at a time: the runner owns the worker
// thread, the cancel flag and the busy dialog, and joins the worker when it
// goes. The worker posts back to the GUI thread through a weak reference to
// the runner, so a call that arrives after the runner has gone (or for a job
// that is no longer the newest) does nothing.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <wx/timer.h>

#include "translation/conversion.h"

class wxWindow;

namespace kelvaro {

class ConvertingDialog;

class ConversionRunner {
public:
    // What runs on the worker thread; conversion::convert unless a test says otherwise.
    using Convert =
        std::function<conversion::Result(const std::u32string& text, const conversion::Settings& settings,
                                         const conversion::Progress& progress, const std::atomic<bool>* cancel)>;

    // How a job ended.
    struct Outcome {
        int job_id = 0;
        std::optional<conversion::Result> result;  // absent after a failure or a cancel
        std::exception_ptr failure;                // what the conversion threw
        bool cancelled = false;
    };

    struct Callbacks {
        // A job started with `start` begins (true) or ends (false).
        std::function<void(bool busy)> busy;
        // A job started with `start` ended; after `busy(false)`.
        std::function<void(const Outcome& outcome)> finished;
    };

    // The busy dialog shows when a job has run this long.
    static constexpr int DIALOG_DELAY_MS = 2000;

    ConversionRunner(wxWindow* parent, Callbacks callbacks, Convert convert = conversion::convert);
    // Cancels the job and waits for its worker.
    ~ConversionRunner();
    ConversionRunner(const ConversionRunner&) = delete;
    ConversionRunner& operator=(const ConversionRunner&) = delete;

    bool running() const { return job_ != nullptr; }
    // Whether `run_modal` is waiting for its job.
    bool waiting() const;
    // The newest job's id; ids come from one counter for the whole process.
    int job_id() const { return last_job_id_; }

    // Starts a job in the background; the result comes to `finished`.
    // False, and nothing started, while a job runs.
    bool start(const std::u32string& text, const conversion::Settings& settings);

    // Runs a job and returns its result: the busy dialog shows modally while
    // it runs, so that the window repaints and Cancel works. Absent when
    // cancelled; throws what the conversion throws, and std::runtime_error
    // with the user's message while another job runs.
    std::optional<conversion::Result> run_modal(const std::u32string& text, const conversion::Settings& settings);

    // Asks the running job to stop.
    void cancel();
    // Cancels a job started with `start` and waits for its worker; `busy`
    // is told, `finished` is not.
    void stop();

    // The busy dialog of a job started with `start`, while it shows.
    ConvertingDialog* dialog() const { return dialog_; }
    // Shows that dialog now rather than after the delay.
    void show_dialog();

    void set_convert(Convert convert) { convert_ = std::move(convert); }

private:
    struct Job;
    struct Alive {
        ConversionRunner* runner;
    };

    // Runs on the worker thread with values only; touches no control.
    static void work(const std::shared_ptr<Job>& job, const std::u32string& text, const conversion::Settings& settings,
                     const Convert& convert, const std::weak_ptr<Alive>& alive);
    void launch(const std::u32string& text, const conversion::Settings& settings, bool modal);
    void on_progress(int job_id, int percent);
    void on_ended(int job_id);
    Outcome end_job();
    void close_dialog();

    wxWindow* parent_;
    Callbacks callbacks_;
    Convert convert_;
    std::shared_ptr<Alive> alive_;
    std::shared_ptr<Job> job_;
    std::thread worker_;
    int last_job_id_ = 0;
    ConvertingDialog* dialog_ = nullptr;
    wxTimer dialog_timer_;
};

}  // namespace kelvaro
