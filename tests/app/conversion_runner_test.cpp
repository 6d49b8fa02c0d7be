// ConversionRunner with conversions standing in for the real one: the worker
// joined when the runner goes, calls of a gone runner or an older job taken
// by nobody, one job at a time, and the busy dialog around a job waited for.
#include "app/conversion_runner.h"

#include <chrono>
#include <memory>
#include <new>
#include <thread>

#include "tests/app/gui_test_support.h"

using namespace kelvaro;
using kelvaro::testing::CancelBusyDialog;
using kelvaro::testing::pump_events;
using kelvaro::testing::run_until_cancelled;
using kelvaro::testing::wait_until;

namespace {

// Its callbacks capture `this`, so it has to outlive the runner that holds them. Each test
// declares it first, which makes it the last to be destroyed.
struct Recorder {
    std::vector<bool> busy;
    std::vector<ConversionRunner::Outcome> finished;
    ConversionRunner::Callbacks callbacks() {
        return {[this](bool b) { busy.push_back(b); },
                [this](const ConversionRunner::Outcome& o) { finished.push_back(o); }};
    }
};

// Gives `braille` at once, having reported `percent`.
ConversionRunner::Convert giving(std::u32string braille, int percent = 100) {
    return [braille, percent](const std::u32string&, const conversion::Settings&, const conversion::Progress& progress,
                              const std::atomic<bool>*) {
        // The progress function may be empty, and calling an empty one would throw.
        if (progress) progress(static_cast<std::size_t>(percent), 100);
        return conversion::Result{braille, U"", {}};
    };
}

TEST(ConversionRunner, GoingCancelsAndJoinsTheWorker) {
    // Atomic because the worker sets it and the test's thread reads it.
    std::atomic<bool> returned{false};
    Recorder recorder;
    auto runner = std::make_unique<ConversionRunner>(
        nullptr, recorder.callbacks(),
        [&](const std::u32string& text, const conversion::Settings& settings, const conversion::Progress& progress,
            const std::atomic<bool>* cancel) -> conversion::Result {
            // Set by a destructor, so it is raised however the conversion is left, by a return or
            // by an exception. Seen after `reset()`, it shows that the destructor waited for the
            // worker.
            struct Mark {
                std::atomic<bool>& flag;
                ~Mark() { flag = true; }
            } mark{returned};
            return run_until_cancelled(text, settings, progress, cancel);
        });
    ASSERT_TRUE(runner->start(U"x", {}));
    runner.reset();
    EXPECT_TRUE(returned) << "the worker still runs";
    // Delivers whatever the worker posted before it ended; none of it may reach the callbacks of a
    // runner that is gone.
    pump_events();
    EXPECT_TRUE(recorder.finished.empty());
}

TEST(ConversionRunner, AGoneRunnersResultIsNotTakenByOneInItsPlace) {
    // Both runners are built in the same storage, so the second has exactly the address of the
    // first. A late result cannot be told apart by its runner's address, which leaves the job id.
    alignas(ConversionRunner) unsigned char place[sizeof(ConversionRunner)];
    Recorder first, second;
    auto* gone = new (place) ConversionRunner(nullptr, first.callbacks(), giving(U"old"));
    ASSERT_TRUE(gone->start(U"a", {}));
    const int old_job = gone->job_id();
    gone->~ConversionRunner();  // its worker has posted the result; nobody has taken it yet
    // Runs until cancelled, or gives up after a while should the old result end it.
    auto* runner = new (place)
        ConversionRunner(nullptr, second.callbacks(),
                         [](const std::u32string&, const conversion::Settings&, const conversion::Progress&,
                            const std::atomic<bool>* cancel) -> conversion::Result {
                             // The deadline keeps a failing test from hanging: the empty result it
                             // returns does not count as cancelled, and the check on `cancelled`
                             // below reports it.
                             const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                             while (!cancel->load())
                                 if (std::chrono::steady_clock::now() > deadline) return {};
                             throw conversion::Cancelled();
                         });
    ASSERT_TRUE(runner->start(U"b", {}));
    EXPECT_GT(runner->job_id(), old_job) << "job ids go on across runners";
    // The old result is delivered here, while the new job still runs. If it were taken, the job
    // would end or one of the recorders would hold an outcome.
    pump_events();
    EXPECT_TRUE(runner->running());
    EXPECT_TRUE(first.finished.empty());
    EXPECT_TRUE(second.finished.empty());
    runner->cancel();
    EXPECT_TRUE(wait_until([&] { return !runner->running(); }));
    ASSERT_EQ(second.finished.size(), 1u);
    EXPECT_TRUE(second.finished[0].cancelled);
    EXPECT_EQ(second.busy, (std::vector<bool>{true, false}));
    // An object made with placement new is not destroyed by its scope, so the destructor is called
    // by hand.
    runner->~ConversionRunner();
}

TEST(ConversionRunner, OneJobAtATime) {
    Recorder recorder;
    ConversionRunner runner(nullptr, recorder.callbacks(), run_until_cancelled);
    ASSERT_TRUE(runner.start(U"a", {}));
    // Kept to show that the two refused jobs use up no id and leave the running job the current
    // one.
    const int job = runner.job_id();
    EXPECT_FALSE(runner.start(U"b", {}));
    try {
        runner.run_modal(U"c", {});
        ADD_FAILURE() << "a second job ran";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "A conversion is running. Please try again when it has finished.");
    }
    EXPECT_EQ(runner.job_id(), job);
    // After `stop()` the controls are released at once, without events being pumped, and no
    // outcome is reported. That differs from `cancel()`, which ends in an outcome marked as
    // cancelled.
    runner.stop();
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(recorder.busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(recorder.finished.empty());
}

TEST(ConversionRunner, AJobWaitedForGivesItsResultOrItsFailure) {
    Recorder recorder;
    ConversionRunner runner(nullptr, recorder.callbacks(), giving(U"\u2801"));
    const auto result = runner.run_modal(U"a", {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->braille, U"\u2801");

    runner.set_convert([](const std::u32string&, const conversion::Settings&, const conversion::Progress&,
                          const std::atomic<bool>*) -> conversion::Result {
        throw conversion::ConversionError(conversion::Step::Ascii, "no cell");
    });
    // The exception is thrown by the conversion but arrives at the caller of `run_modal` with its
    // type kept.
    EXPECT_THROW(runner.run_modal(U"a", {}), conversion::ConversionError);
    EXPECT_FALSE(runner.running());
    pump_events();  // the workers' last calls, for jobs already over
    EXPECT_TRUE(recorder.busy.empty()) << "the controls stay as they are for a job waited for";
    EXPECT_TRUE(recorder.finished.empty());
}

TEST(ConversionRunner, ALongJobWaitedForShowsTheBusyDialogAndCancelGivesNothing) {
    Recorder recorder;
    ConversionRunner runner(nullptr, recorder.callbacks(),
                            [](const std::u32string& text, const conversion::Settings& settings,
                               const conversion::Progress& progress, const std::atomic<bool>* cancel) {
                                // Reported before the wait begins, so that the dialog has a value
                                // to show when it opens.
                                progress(40, 100);
                                return run_until_cancelled(text, settings, progress, cancel);
                            });
    int percent = -1;
    // Starts out holding a result, so the check for none below passes only if `run_modal` really
    // returned nothing.
    std::optional<conversion::Result> result{conversion::Result{}};
    const auto before = std::chrono::steady_clock::now();
    wxTEST_DIALOG(result = runner.run_modal(U"a", {}), CancelBusyDialog(&percent));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(ConversionRunner::DIALOG_DELAY_MS))
        << "a short job ends without a dialog";
    EXPECT_FALSE(result);
    EXPECT_EQ(percent, 40);
    EXPECT_FALSE(runner.running());
}

}  // namespace
