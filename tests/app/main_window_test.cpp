// The real main window under a display: start-up, conversion job, settings,
// keyboard, saving at close.
#include <functional>

#include <wx/clipbrd.h>
#include <wx/dataview.h>
#include <wx/uiaction.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/font_support.h"
#include "app/gui.h"
#include "base/unicode_text.h"
#include "dialogs/converting_dialog.h"
#include "dialogs/invalid_workspace_files_dialog.h"
#include "platform/accessible_name.h"
#include "platform/focus.h"
#include "platform/native_list.h"
#include "storage/dictionary_manager.h"
#include "storage/document_workspace.h"
#include "tests/app/gui_test_support.h"
#include "tests/test_support.h"
#include "translation/internal/parallel_conversion.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::ExpectMessage;
using kelvaro::testing::pump_events;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::wait_until;
using kelvaro::testing::write_file;
namespace dw = kelvaro::document_workspace;

namespace {

// Drives a real BrailleFrame on temporary folders and checks what the user meets: control values,
// focus, editor text, messages and files on disk. The usual path is to prepare files, open the
// window, act through its controls, handlers or simulated keys, and then poll, because a
// conversion ends on a worker thread and a key arrives as a later event. Code that raises a
// message runs inside wxTEST_DIALOG, which answers it. `frame` is what the fixture destroys at the
// end, so a test that gets rid of the window itself sets it to null.
class MainWindow : public kelvaro::testing::WindowTest {
protected:
    BrailleFrame* open() { return open_window(tmp / "workspace"); }
    // Writes to the path SetUp chose inside the temporary home. It has to come before open(), as
    // the window takes its settings from there when it is made.
    void store_settings(const std::string& json) { write_file(config::config_path(), json); }
};

TEST_F(MainWindow, StartsWithDefaultsAndTheNewDocument) {
    open();
    EXPECT_EQ(frame->settings().output_choice()->GetStringSelection(), "Unicode");
    EXPECT_EQ(frame->settings().width_spin()->GetValue(), 40);
    EXPECT_EQ(frame->view_settings().font_size_spin()->GetValue(), 12);
    EXPECT_EQ(frame->view_settings().scheme_choice()->GetStringSelection(), "Light");
    EXPECT_EQ(frame->view_settings().braille_font_choice()->GetStringSelection(), "Default");
    EXPECT_EQ(frame->settings().tables(), table_map::default_tables());
    EXPECT_EQ(frame->settings().dictionary_choice()->GetStringSelection(), "default");
    EXPECT_TRUE(fs::exists(tmp / "dictionary" / "default.csv"));
    // The argument differs from the expected answer on purpose: an echoed argument could not be
    // taken for a stored choice.
    EXPECT_EQ(config::get_selected_dictionary("unset"), "default");

    ASSERT_EQ(FrameTestAccess::documents(*frame).size(), 1u);
    EXPECT_EQ(FrameTestAccess::documents(*frame)[0], dw::create_default_document());
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "new");
    EXPECT_EQ(frame->document_list().count(), 1);
    EXPECT_EQ(frame->document_list().selected_row(), 0);
    // No braille value at all is different from an empty one: it marks a text whose conversion is
    // still to be done.
    EXPECT_FALSE(dw::load_document_package(tmp / "workspace" / "new.kvz").braille.has_value());
    EXPECT_EQ(wxWindow::FindFocus(), frame->source_editor());
}

TEST_F(MainWindow, StoredValuesAreMadeValid) {
    // The rows go past both ends of each range: width 5 becomes 10 and 500 becomes 200, font size
    // 4 becomes 8 and 100 becomes 48. The unknown names "braille" and "blue" fall back to Unicode
    // and Light, while "ascii" and "dark" are taken as stored.
    struct Case {
        const char* json;
        int width;
        int font_size;
        const char* mode;
        const char* scheme;
    } cases[] = {
        {R"({"conversion": {"width": 5, "output_mode": "braille"}, "view": {"font_size": 4, "scheme": "blue"}})", 10, 8,
         "Unicode", "Light"},
        {R"({"conversion": {"width": 500, "output_mode": "ascii"}, "view": {"font_size": 100, "scheme": "dark"}})", 200,
         48, "ASCII", "Dark"},
    };
    for (const auto& c : cases) {
        store_settings(c.json);
        open();
        EXPECT_EQ(frame->settings().width_spin()->GetValue(), c.width);
        EXPECT_EQ(frame->view_settings().font_size_spin()->GetValue(), c.font_size);
        EXPECT_EQ(frame->settings().output_choice()->GetStringSelection(), c.mode);
        EXPECT_EQ(frame->view_settings().scheme_choice()->GetStringSelection(), c.scheme);
        EXPECT_EQ(frame->source_editor()->GetFont().GetPointSize(), c.font_size);
        // Each round needs a window of its own. Destroy() on a top-level window is only carried
        // out later, so the events are pumped before the next settings are written, and the null
        // pointer keeps TearDown from destroying it a second time.
        frame->Destroy();
        frame = nullptr;
        pump_events();
    }
}

TEST_F(MainWindow, ConvertingEmptyTextGivesEmptyResult) {
    open();
    // Gives the conversion something to clear; an editor that was empty from the start would pass
    // even if nothing had been written to it.
    frame->braille_editor()->SetValue("old");
    convert_expecting("Conversion completed.");
    EXPECT_EQ(frame->braille_editor()->GetValue(), "");
}

TEST_F(MainWindow, ConversionIsShownInTheResult) {
    open();
    frame->source_editor()->SetValue(wxString::FromUTF8("ab"));
    frame->settings().width_spin()->SetValue(10);
    convert_expecting("Conversion completed.");
    // The letters a and b take two cells, and the line is filled up to the width of 10 with eight
    // blank cells (U+2800), which are not spaces. The ASCII result below is the same line: two
    // letters and eight real spaces.
    EXPECT_EQ(frame->braille_editor()->GetValue().utf8_string(), "⠁⠃⠀⠀⠀⠀⠀⠀⠀⠀");
    EXPECT_EQ(wxWindow::FindFocus(), frame->braille_editor());

    // SetSelection sends no event, so the change handler has not run; the conversion has to read
    // the choice itself when it starts.
    frame->settings().output_choice()->SetSelection(1);  // ASCII
    convert_expecting("Conversion completed.");
    EXPECT_EQ(frame->braille_editor()->GetValue(), "AB        ");
}

TEST_F(MainWindow, ConversionFailures) {
    open();
    frame->braille_editor()->SetValue("kept");
    config::set_table(frame->settings().tables(), "default", "");
    const int jobs = FrameTestAccess::runner(*frame).job_id();
    wxTEST_DIALOG({ frame->conversion().convert(); }, ExpectMessage("Please select a translation table first."));
    // An unchanged id shows that the refusal came before a job was started, not from a job that
    // failed.
    EXPECT_EQ(FrameTestAccess::runner(*frame).job_id(), jobs);

    // A table that is named but does not exist passes the check for an empty choice and fails
    // inside the job, so its message comes during the wait. The expectation takes a message dialog
    // with whatever wording.
    frame->settings().tables() = {{"default", "no-such-table.ctb"}};
    frame->source_editor()->SetValue("abc");
    wxTEST_DIALOG(
        {
            frame->conversion().convert();
            ASSERT_TRUE(wait_until([&] { return !FrameTestAccess::runner(*frame).running(); }));
        },
        wxExpectModal<wxMessageDialog>(wxID_OK));
    // Neither failure may cost the user the earlier result or leave the controls locked.
    EXPECT_EQ(frame->braille_editor()->GetValue(), "kept");
    EXPECT_TRUE(frame->settings().convert_btn()->IsEnabled());
}

TEST_F(MainWindow, ConversionControlsAreDisabledWhileAJobRuns) {
    open();
    wxString text;
    // The phrase has 17 characters, so 400 of them make 6,800: enough work for the job to be still
    // going while the checks below look at the controls.
    for (int i = 0; i < 400; ++i) text += wxString::FromUTF8("中文點字 braille 123，");
    frame->source_editor()->SetValue(text);
    // Both convert() and the wait belong inside the macro, because the closing message comes up
    // while the wait pumps events. What the job reads is locked meanwhile, the view settings and
    // the result stay usable, and converting for output throws instead of queueing behind the job.
    wxTEST_DIALOG(
        {
            frame->conversion().convert();
            for (wxWindow* w : FrameTestAccess::conversion_controls(*frame))
                EXPECT_FALSE(w->IsEnabled()) << w->GetName();
            for (wxWindow* w : std::initializer_list<wxWindow*>{
                     frame->view_settings().font_size_spin(), frame->view_settings().scheme_choice(),
                     frame->view_settings().braille_font_choice(), frame->braille_editor()})
                EXPECT_TRUE(w->IsEnabled());
            // a second Convert while the first runs starts nothing
            const int job = FrameTestAccess::runner(*frame).job_id();
            frame->conversion().convert();
            EXPECT_EQ(FrameTestAccess::runner(*frame).job_id(), job);
            EXPECT_THROW(FrameTestAccess::convert_text_for_output(*frame, "x"), std::runtime_error);
            ASSERT_TRUE(
                wait_until([&] { return !FrameTestAccess::runner(*frame).running(); }, std::chrono::seconds(60)));
        },
        ExpectMessage("Conversion completed."));
    // The same list as was checked for being disabled, so a control that is locked and then
    // forgotten shows up here.
    for (wxWindow* w : FrameTestAccess::conversion_controls(*frame)) EXPECT_TRUE(w->IsEnabled());
}

TEST_F(MainWindow, BusyDialogCannotBeClosedAndGoesWithTheJob) {
    open();
    ConversionRunner& runner = FrameTestAccess::runner(*frame);
    runner.show_dialog();  // a late timer, no job running
    EXPECT_EQ(runner.dialog(), nullptr);
    // The worker reads this flag by reference while the test sets it, so it is atomic and must
    // outlive the job. Until it is true the job cannot end, however fast the machine is.
    std::atomic<bool> release{false};
    runner.set_convert(
        [&](const std::u32string&, const conversion::Settings&, const conversion::Progress&, const std::atomic<bool>*) {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return conversion::Result{U"done", U"", {}};
        });
    frame->conversion().convert();
    // Asks for the dialog directly instead of waiting for the runner's timer, so the test does not
    // depend on the delay.
    runner.show_dialog();
    ASSERT_NE(runner.dialog(), nullptr);
    EXPECT_TRUE(runner.dialog()->IsShown());
    // What a screen reader says where the focus lands.
    EXPECT_EQ(platform::get_accessible_name(runner.dialog()), "converting");
    // Close() returns false when the close event is vetoed. The dialog leaves with the job, which
    // the null pointer after the wait confirms.
    EXPECT_FALSE(runner.dialog()->Close());  // Escape or Alt+F4
    // The window stays while the job runs, and says why.
    wxTEST_DIALOG(EXPECT_FALSE(frame->Close()),
                  ExpectMessage("A conversion is running. Please try again when it has finished."));
    release = true;
    // The message comes while the wait pumps events, after the worker has seen the flag; the text
    // "done" from the substitute conversion then shows that the refused close did not harm the
    // job.
    wxTEST_DIALOG(ASSERT_TRUE(wait_until([&] { return !runner.running(); })), ExpectMessage("Conversion completed."));
    EXPECT_EQ(runner.dialog(), nullptr);
    EXPECT_EQ(frame->braille_editor()->GetValue(), "done");
}

TEST_F(MainWindow, CancelStopsTheJobAndKeepsTheResult) {
    open();
    frame->braille_editor()->SetValue("before");
    std::u32string text;
    // The line has 15 characters with its line feed, 60,000 in all, so the job is still running
    // when Cancel is pressed.
    for (int i = 0; i < 4000; ++i) text += U"第一段的文字，這是一行中文。\n";
    frame->source_editor()->SetValue(wxString::FromUTF8(text::to_utf8(text)));
    frame->conversion().convert();
    ConversionRunner& runner = FrameTestAccess::runner(*frame);
    ASSERT_TRUE(runner.running());
    runner.show_dialog();
    ConvertingDialog* dialog = runner.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(platform::get_accessible_name(dialog->gauge()), "Progress");
    // Processing the event calls the button's handler at once, without focus or pointer. That only
    // asks the worker to stop, so the end has to be waited for, and `dialog` must not be used
    // after it because the dialog goes with the job.
    wxCommandEvent cancel(wxEVT_BUTTON, dialog->cancel_button()->GetId());
    dialog->cancel_button()->GetEventHandler()->ProcessEvent(cancel);
    ASSERT_TRUE(wait_until([&] { return !runner.running(); }, std::chrono::seconds(30)));
    EXPECT_EQ(runner.dialog(), nullptr);
    // A cancelled job writes nothing to the result and reports in the status bar instead of a
    // message box, which is why no dialog is expected here.
    EXPECT_EQ(frame->braille_editor()->GetValue(), "before");
    EXPECT_EQ(frame->status_bar()->GetStatusText(), "Conversion cancelled.");
    EXPECT_TRUE(frame->settings().convert_btn()->IsEnabled());
}

TEST_F(MainWindow, TabVisitsTheControlsInLayoutOrder) {
    open();
    const std::vector<wxWindow*> order = {
        frame->settings().table_btn(),
        frame->settings().output_choice(),
        frame->settings().width_spin(),
        frame->settings().dictionary_choice(),
        frame->settings().actions_btn(),
        frame->settings().convert_btn(),
        frame->settings().lines_per_page_spin(),
        frame->settings().page_numbers_check(),
        frame->settings().numbers_choice(),
        frame->document_list().window(),
        frame->view_settings().font_size_spin(),
        frame->view_settings().scheme_choice(),
        frame->view_settings().braille_font_choice(),
        frame->view_settings().language_choice(),
        frame->source_editor(),
        frame->braille_editor(),
    };
    // Spin controls and combo boxes may keep the focus in an inner widget, so a focus anywhere
    // inside the control counts.
    auto focus_in = [](wxWindow* control) { return platform::focus_is_within(control); };
    frame->settings().table_btn()->SetFocus();
    // The first Tab must not be sent before the focus has really arrived, or it would start from
    // wherever the focus was.
    ASSERT_TRUE(wait_until([&] { return focus_in(frame->settings().table_btn()); }, std::chrono::seconds(5)));
    wxUIActionSimulator sim;
    // Starts at 1 because the table button already has the focus. Each Tab is judged by itself:
    // after a miss the focus is put where it belonged, so one wrong stop does not make all later
    // ones fail as well.
    for (std::size_t i = 1; i < order.size(); ++i) {
        sim.Char(WXK_TAB);
        EXPECT_TRUE(wait_until([&] { return focus_in(order[i]); }, std::chrono::seconds(5)))
            << "Tab from " << order[i - 1]->GetName() << " should reach " << order[i]->GetName();
        if (!focus_in(order[i])) order[i]->SetFocus();  // go on from where it should be
    }
    // F6 knows where Tab has put the focus, also inside a combo box.
    frame->settings().table_btn()->SetFocus();
    ASSERT_TRUE(wait_until([&] { return focus_in(frame->settings().table_btn()); }, std::chrono::seconds(5)));
    sim.Char(WXK_TAB);
    ASSERT_TRUE(wait_until([&] { return focus_in(frame->settings().output_choice()); }, std::chrono::seconds(5)));
    // The output choice lies in the middle of the settings, so F6 has to leave the whole section
    // for the document list, not move to the next control.
    sim.Char(WXK_F6);
    EXPECT_TRUE(wait_until([&] { return focus_in(frame->document_list().window()); }, std::chrono::seconds(5)));
}

TEST_F(MainWindow, ResultOfAnOlderJobIsIgnored) {
    open();
    frame->braille_editor()->SetValue("current");
    ConversionRunner& runner = FrameTestAccess::runner(*frame);
    // This conversion returns at once, and no events are pumped before stop(), so its result is
    // left waiting in the queue.
    runner.set_convert(
        [](const std::u32string&, const conversion::Settings&, const conversion::Progress&, const std::atomic<bool>*) {
            return conversion::Result{U"stale", U"", {}};
        });
    frame->conversion().convert();
    runner.stop();  // its worker has posted the result; nobody has taken it yet
    runner.set_convert(kelvaro::testing::run_until_cancelled);
    frame->conversion().convert();
    // Delivers the queued result while the second job runs. That job cannot finish by itself, so
    // both "stale" in the editor and a runner that has stopped would mean the old result was taken
    // for the new job's.
    pump_events();
    EXPECT_TRUE(runner.running());
    EXPECT_EQ(frame->braille_editor()->GetValue(), "current");
    runner.cancel();
    ASSERT_TRUE(wait_until([&] { return !runner.running(); }));
    // The cancelled job must not bring the old result back either.
    EXPECT_EQ(frame->braille_editor()->GetValue(), "current");
}

// Whatever the window's fate, the worker goes with it: the window's own
// threads are those of the process's name (toolkit threads carry their own).
TEST_F(MainWindow, NoWorkerOutlivesTheWindow) {
    const auto threads_of_ours = [] {
        // On Linux a new thread takes over the name of the thread that made it, so a worker that
        // does not rename itself is listed under the process's name. Both files end with the same
        // line feed, so they can be compared as read.
        const std::string ours = read_file("/proc/self/comm");
        int count = 0;
        for (const auto& task : fs::directory_iterator("/proc/self/task"))
            if (read_file(task.path() / "comm") == ours) ++count;
        return count;
    };
    // Counted before the window exists, so threads the test program already had are in both
    // numbers.
    const int before = threads_of_ours();
    open();
    std::u32string text;
    // Long enough for worker processes where their number is left open.
    while (text.size() < parallel_conversion::DEFAULT_PARALLEL_CHARS) text += U"第一段的文字，這是一行中文。\n";
    frame->source_editor()->SetValue(wxString::FromUTF8(text::to_utf8(text)));
    // The real conversion, its worker processes and threads, and then a wait
    // for the cancel: a fast machine would otherwise finish before the window goes.
    FrameTestAccess::runner(*frame).set_convert([](const std::u32string& text, const conversion::Settings& settings,
                                                   const conversion::Progress& progress,
                                                   const std::atomic<bool>* cancel) {
        conversion::convert(text, settings, progress, cancel);
        // This never returns a result: it throws as soon as the flag is set. The job can therefore
        // end in no other way than by being cancelled.
        return kelvaro::testing::run_until_cancelled(text, settings, progress, cancel);
    });
    frame->conversion().convert();
    ASSERT_TRUE(FrameTestAccess::runner(*frame).running());
    // As when the system ends the session: the window goes without a question.
    frame->Destroy();
    frame = nullptr;
    pump_events();
    // The numbers agree only if the window waited for its worker to end. A thread that had merely
    // been told to stop could still be listed at this point.
    EXPECT_EQ(threads_of_ours(), before);
}

// A job's result never reaches a window made after its own has gone, even
// one that takes the same place in memory.
TEST_F(MainWindow, AResultForAGoneWindowIsNotTakenByANewOne) {
    // Storage of the test's own puts both windows at the same address, which `new` would leave to
    // chance. The destructors are called by hand and Destroy() must not be used, since it would
    // delete memory that was never allocated. `frame` stays null, so TearDown does nothing.
    alignas(BrailleFrame) unsigned char place[sizeof(BrailleFrame)];
    const FrameFolders folders{tmp / "dictionary", tmp / "workspace"};
    auto* gone = new (place) BrailleFrame(nullptr, folders);
    gone->source_editor()->SetValue("abc");
    gone->conversion().convert();
    // The test has pumped no events since convert(), so a result the worker posted would still be
    // undelivered when this window ends.
    gone->~BrailleFrame();
    auto* window = new (place) BrailleFrame(nullptr, folders);
    window->Show();
    // A text other than the first window's, so that the two results can be told apart.
    window->source_editor()->SetValue("b");
    wxTEST_DIALOG(
        {
            window->conversion().convert();
            EXPECT_TRUE(wait_until([&] { return !FrameTestAccess::runner(*window).running(); }));
            pump_events();
        },
        ExpectMessage("Conversion completed."));
    // A braille cell takes three bytes in UTF-8, so this compares the first cell: ⠃ for b, where
    // the first window's "abc" would have begun with ⠁.
    EXPECT_EQ(window->braille_editor()->GetValue().utf8_string().substr(0, 3), "⠃");
    window->~BrailleFrame();
    pump_events();
}

TEST_F(MainWindow, SettingsAreWrittenAtOnce) {
    open();
    frame->settings().width_spin()->SetValue(5);
    // Setting a control from code sends no event, so the handler is called as the event would. The
    // 5 comes out as the minimum of 10, in the control as well as in the settings.
    frame->settings().on_width_change();
    EXPECT_EQ(frame->settings().width_spin()->GetValue(), 10);
    EXPECT_EQ(config::get_conversion_width(), 10);

    frame->view_settings().scheme_choice()->SetSelection(1);
    frame->view_settings().on_scheme_change();
    EXPECT_EQ(config::get_view_scheme(), "dark");
    EXPECT_EQ(frame->source_editor()->GetBackgroundColour(), wxColour(0, 0, 0));
    EXPECT_EQ(frame->braille_editor()->GetForegroundColour(), wxColour(255, 255, 255));

    // The largest size is 48. The limited value has to reach the control, the settings and the
    // editor alike; 60 left in one of them would make them disagree.
    FrameTestAccess::set_view_font_size(*frame, 60);
    EXPECT_EQ(frame->view_settings().font_size_spin()->GetValue(), 48);
    EXPECT_EQ(config::get_view_font_size(), 48);
    EXPECT_EQ(frame->braille_editor()->GetFont().GetPointSize(), 48);
}

TEST_F(MainWindow, BrailleFontAppliesToTheResultOnly) {
    open();
    // Stops here if the font is not registered, since the change of face checked below could not
    // happen then.
    ASSERT_TRUE(FrameTestAccess::simbraille_available(*frame)) << "SimBraille.ttf could not be registered";
    // The default faces depend on the system, so they are read from the editors before the change
    // instead of being written down here.
    const wxString source_face = frame->source_editor()->GetFont().GetFaceName();
    const wxString default_face = frame->braille_editor()->GetFont().GetFaceName();
    frame->view_settings().braille_font_choice()->SetSelection(1);
    frame->view_settings().on_braille_font_change();
    EXPECT_EQ(frame->braille_editor()->GetFont().GetFaceName(), font_support::SIMBRAILLE_FACE_NAME);
    EXPECT_EQ(frame->source_editor()->GetFont().GetFaceName(), source_face);
    EXPECT_EQ(config::get_braille_font(), "simbraille");
    frame->view_settings().braille_font_choice()->SetSelection(0);
    frame->view_settings().on_braille_font_change();
    EXPECT_EQ(frame->braille_editor()->GetFont().GetFaceName(), default_face);
}

TEST_F(MainWindow, F6CyclesTheSections) {
    open();
    wxUIActionSimulator sim;
    struct Case {
        wxWindow* from;
        int modifiers;
        wxWindow* to;
    };
    // The sections form a ring: settings, document list, view settings, source, result. F6 goes to
    // the first control of the next one and Shift+F6 to the previous section, wherever the focus
    // is inside the present one; so from the dictionary choice Shift+F6 reaches the result, not
    // the start of the settings.
    const Case cases[] = {
        {frame->braille_editor(), wxMOD_NONE, frame->settings().table_btn()},
        {frame->settings().table_btn(), wxMOD_SHIFT, frame->braille_editor()},
        {frame->settings().dictionary_choice(), wxMOD_NONE, frame->document_list().window()},
        {frame->settings().dictionary_choice(), wxMOD_SHIFT, frame->braille_editor()},
        {frame->settings().width_spin(), wxMOD_NONE, frame->document_list().window()},
        {frame->document_list().window(), wxMOD_NONE, frame->view_settings().font_size_spin()},
        {frame->view_settings().braille_font_choice(), wxMOD_NONE, frame->source_editor()},
        {frame->source_editor(), wxMOD_NONE, frame->braille_editor()},
    };
    // The focused window may be a child of the control, such as the text part of a spin control,
    // so the parents are searched as well. With no focus at all the loop does not run and the
    // answer is false.
    auto is_focus_in = [](wxWindow* control) {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == control) return true;
        return false;
    };
    for (const auto& c : cases) {
        // Every row sets its own starting point, so a wrong jump in one does not carry over into
        // the next.
        c.from->SetFocus();
        ASSERT_TRUE(wait_until([&] { return is_focus_in(c.from); }, std::chrono::seconds(5))) << c.from->GetName();
        sim.Char(WXK_F6, c.modifiers);
        EXPECT_TRUE(wait_until([&] { return is_focus_in(c.to); }, std::chrono::seconds(5)))
            << "from " << c.from->GetName() << " expected " << c.to->GetName();
    }
}

TEST_F(MainWindow, CtrlEnterConvertsWithoutAddingALine) {
    open();
    const int jobs = FrameTestAccess::runner(*frame).job_id();
    frame->source_editor()->SetValue("abc");
    frame->source_editor()->SetFocus();
    frame->source_editor()->SetInsertionPointEnd();
    ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->source_editor(); }, std::chrono::seconds(5)));
    wxUIActionSimulator sim;
    wxTEST_DIALOG(
        {
            sim.Char(WXK_RETURN, wxMOD_CONTROL);
            ASSERT_TRUE(wait_until([&] {
                // Both halves are needed. Before the key has arrived nothing is running either, so
                // running() alone would end the wait too early; the changed id shows that a job
                // has started, and then running() that it is over.
                return FrameTestAccess::runner(*frame).job_id() != jobs && !FrameTestAccess::runner(*frame).running();
            }));
        },
        ExpectMessage("Conversion completed."));
    EXPECT_EQ(frame->source_editor()->GetValue(), "abc");
    const int converted = FrameTestAccess::runner(*frame).job_id();

    // The conversion has moved the focus to the result, so it must be back in the source before
    // plain Enter is pressed.
    frame->source_editor()->SetFocus();
    ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->source_editor(); }, std::chrono::seconds(5)));
    frame->source_editor()->SetInsertionPointEnd();
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(wait_until([&] { return frame->source_editor()->GetValue() == "abc\n"; }, std::chrono::seconds(5)));
    // Plain Enter adds a line and starts no job, so the id is still that of the Ctrl+Enter
    // conversion.
    EXPECT_EQ(FrameTestAccess::runner(*frame).job_id(), converted);
}

TEST_F(MainWindow, ClosingSavesTheOpenDocument) {
    open();
    frame->source_editor()->SetValue(wxString::FromUTF8("你好"));
    EXPECT_TRUE(frame->Close());
    // Close() was accepted and the window will be deleted while events are pumped, so the pointer
    // is dropped first.
    frame = nullptr;
    pump_events();
    const auto saved = dw::load_document_package(tmp / "workspace" / "new.kvz");
    EXPECT_EQ(saved.text, "你好");
    // the pending braille was converted at that save
    ASSERT_TRUE(saved.braille.has_value());
    EXPECT_EQ(saved.braille->substr(0, 3), "⡝");
}

TEST_F(MainWindow, TheWindowOpensWhereItWasClosed) {
    // Kept on screen and never below the minimum whatever was stored.
    store_settings(R"({"window": {"x": 40, "y": 30, "width": 100, "height": 100}})");
    open();
    const wxSize minimum = frame->GetMinSize();
    // The stored 100 by 100 is below the minimum and is raised to it, while the stored position is
    // kept. The position is polled because the window manager moves the window in its own time.
    EXPECT_EQ(frame->GetSize(), minimum);
    EXPECT_TRUE(wait_until([&] { return frame->GetPosition() == wxPoint(40, 30); }, std::chrono::seconds(5)))
        << frame->GetPosition().x << "," << frame->GetPosition().y;

    // Larger than the minimum in both directions; otherwise a size that was stored and one that
    // was merely raised could not be told apart.
    const wxRect moved(60, 50, minimum.x + 40, minimum.y + 30);
    frame->SetSize(moved);
    EXPECT_TRUE(wait_until([&] { return frame->GetRect() == moved; }, std::chrono::seconds(5)));
    EXPECT_TRUE(frame->Close());
    frame = nullptr;
    pump_events();
    const auto stored = config::get_window_geometry();
    ASSERT_TRUE(stored);
    EXPECT_EQ(wxRect(stored->x, stored->y, stored->width, stored->height), moved);
    EXPECT_FALSE(stored->maximized);

    // The second window reads what the first one stored when it closed, which completes the round
    // trip.
    open();
    EXPECT_EQ(frame->GetSize(), moved.GetSize());
}

TEST_F(MainWindow, FailedSaveKeepsTheWindowOpen) {
    open();
    frame->source_editor()->SetValue("text");
    // A plain file in the folder's place makes saving below that path fail even for a user whom
    // file permissions do not stop.
    fs::remove_all(tmp / "workspace");
    write_file(tmp / "workspace", "a file where the folder was");
    wxTEST_DIALOG(EXPECT_FALSE(frame->Close()), wxExpectModal<wxMessageDialog>(wxID_OK));
    // A window that was going to be deleted after all would go while these events are pumped, so
    // the two checks come after it.
    pump_events();
    EXPECT_FALSE(frame->IsBeingDeleted());
    EXPECT_TRUE(frame->IsShown());
    fs::remove(tmp / "workspace");
}

TEST_F(MainWindow, OpensTheFirstDocumentOfTheWorkspace) {
    // Saved with b first, so A can open first by its name but not by the order of writing.
    dw::save_document_package(tmp / "workspace" / "b.kvz", {"b", "second", std::string("⠃")});
    dw::save_document_package(tmp / "workspace" / "A.kvz", {"A", "first", std::string("⠁")});
    open();
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "A");
    EXPECT_EQ(frame->source_editor()->GetValue(), "first");
    // The stored braille is shown as it is: one cell, where a conversion of "first" would give
    // several.
    EXPECT_EQ(frame->braille_editor()->GetValue().utf8_string(), "⠁");
    EXPECT_EQ(frame->document_list().count(), 2);
    EXPECT_EQ(frame->document_list().text_at(1), "b");
}

TEST_F(MainWindow, ActivatingARowSavesTheOpenDocumentAndOpensIt) {
    dw::save_document_package(tmp / "workspace" / "A.kvz", {"A", "first", std::string("⠁")});
    dw::save_document_package(tmp / "workspace" / "b.kvz", {"b", "second", std::string("⠃")});
    open();
    frame->source_editor()->SetValue("first, edited");
    // Selecting and activating are separate steps, and each handler is called by hand. Moving
    // through the list selects one row after another, so a selection must neither save nor load
    // anything.
    frame->document_list().select_row(1);
    FrameTestAccess::document_view(*frame).on_selection_changed();
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "A");  // selecting opens nothing
    FrameTestAccess::document_view(*frame).on_activated();
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "b");
    EXPECT_EQ(frame->source_editor()->GetValue(), "second");
    EXPECT_EQ(wxWindow::FindFocus(), frame->source_editor());
    // The test never saved this edit: activating the other row wrote A before its text was
    // replaced in the editor.
    EXPECT_EQ(dw::load_document_package(tmp / "workspace" / "A.kvz").text, "first, edited");
}

// Answers the unreadable-packages question with one of its two buttons,
// after checking that each file is listed with its reason.
class AnswerInvalidFiles : public wxModalExpectation {
public:
    AnswerInvalidFiles(bool remove, std::vector<std::string> files) : remove_(remove), files_(std::move(files)) {}

protected:
    // wxID_NONE says that this is not the dialog expected. Otherwise the dialog is examined
    // without being shown, and since no button is pressed, answer() has to tell it the choice
    // before the matching id is returned.
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<InvalidWorkspaceFilesDialog*>(dialog);
        if (!d) return wxID_NONE;
        const platform::NativeList& list = d->file_list();
        std::vector<std::string> files;
        for (int row = 0; row < list.count(); ++row) {
            // Column 0 holds the file name. The other two columns only have to say something, so
            // their wording may change without touching this test.
            files.push_back(list.text_at(row, 0));
            EXPECT_FALSE(list.text_at(row, 1).empty()) << list.text_at(row, 0);
            EXPECT_FALSE(list.text_at(row, 2).empty()) << list.text_at(row, 0);
        }
        // Compared as whole lists, so a missing row, an extra one and a different order all fail.
        EXPECT_EQ(files, files_);
        EXPECT_EQ(platform::get_accessible_name(list.window()), "Invalid workspace files");
        EXPECT_TRUE(d->GetParent() && d->GetParent()->IsShown()) << "after the window, in front of it";
        // Escape keeps the files, as Keep does.
        auto* keep = dynamic_cast<wxButton*>(d->FindWindow(d->GetEscapeId()));
        EXPECT_TRUE(keep && keep->GetLabel() == "Keep Invalid Files");
        EXPECT_EQ(d->GetAffirmativeId(), d->GetEscapeId()) << "Enter keeps them too";
        d->answer(remove_);
        return remove_ ? wxID_OK : wxID_CANCEL;
    }
    wxString GetDefaultDescription() const override { return "the invalid workspace files dialog"; }

private:
    bool remove_;
    std::vector<std::string> files_;
};

TEST_F(MainWindow, UnreadablePackagesAreOfferedForDeletion) {
    write_file(tmp / "workspace" / "bad1.kvz", "junk");
    write_file(tmp / "workspace" / "bad2.kvz", "junk");
    // A sound package whose file name the rules refuse may be renamed and
    // load again: listed, never deleted.
    dw::save_document_package(tmp / "workspace" / "keep.v2.kvz", {"keep", "t", std::string("b")});
    const std::vector<std::string> listed = {"bad1.kvz", "bad2.kvz", "keep.v2.kvz"};
    // Keeping deletes nothing, so the second window below meets the same three files and the same
    // list is expected twice.
    wxTEST_DIALOG(open(), AnswerInvalidFiles(false, listed));
    EXPECT_TRUE(fs::exists(tmp / "workspace" / "bad1.kvz"));
    // None of the three files could be loaded, so the window starts with the new document, as it
    // does in an empty workspace.
    EXPECT_EQ(FrameTestAccess::open_name(*frame), "new");
    // The first window has to be gone before a second one opens on the same workspace.
    frame->Destroy();
    frame = nullptr;
    pump_events();

    wxTEST_DIALOG(open(), AnswerInvalidFiles(true, listed));
    EXPECT_FALSE(fs::exists(tmp / "workspace" / "bad1.kvz"));
    EXPECT_FALSE(fs::exists(tmp / "workspace" / "bad2.kvz"));
    EXPECT_TRUE(fs::exists(tmp / "workspace" / "keep.v2.kvz"));
}

// With nothing that may be deleted, the dialog only tells, and keeps.
TEST_F(MainWindow, PackagesThatMayLoadLaterAreNeverOfferedForDeletion) {
    dw::save_document_package(tmp / "workspace" / "keep.v2.kvz", {"keep", "t", std::string("b")});
    struct NoDelete : wxModalExpectation {
        int Invoke(wxDialog* dialog) const override {
            auto* d = dynamic_cast<InvalidWorkspaceFilesDialog*>(dialog);
            if (!d) return wxID_NONE;
            // GetChildren() gives direct children only, and a single button among them means that
            // there is none for deleting. The list is checked as well: the file must still be
            // reported.
            int buttons = 0;
            for (const wxWindow* child : d->GetChildren())
                if (dynamic_cast<const wxButton*>(child)) ++buttons;
            EXPECT_EQ(buttons, 1) << "Keep only";
            EXPECT_EQ(d->file_list().count(), 1);
            d->answer(false);
            return wxID_CANCEL;
        }
        wxString GetDefaultDescription() const override { return "the invalid workspace files dialog"; }
    };
    wxTEST_DIALOG(open(), NoDelete());
    EXPECT_TRUE(fs::exists(tmp / "workspace" / "keep.v2.kvz"));
}

TEST_F(MainWindow, AccessibleNames) {
    open();
    EXPECT_EQ(platform::get_accessible_name(frame->document_list().window()), "Document List");
    EXPECT_EQ(platform::get_accessible_description(frame->document_list().window()),
              "Press the Applications key to open the menu.");
    EXPECT_EQ(platform::get_accessible_name(frame->source_editor()), "Source Text");
    EXPECT_EQ(platform::get_accessible_name(frame->braille_editor()), "Braille Result");
    EXPECT_EQ(platform::get_accessible_name(frame->settings().width_spin()), "Width");
}

// Every Alt+letter of the window lands on the control its label names.
TEST_F(MainWindow, EveryMnemonicLandsOnItsControl) {
    open();
    wxUIActionSimulator sim;
    // Each row pairs a letter with the control that must get the focus. The letters have to differ
    // from each other and from those of the menus.
    const struct {
        char key;
        wxWindow* control;
    } cases[] = {
        {'t', frame->settings().output_choice()},
        {'w', frame->settings().width_spin()},
        {'d', frame->settings().dictionary_choice()},
        {'p', frame->settings().lines_per_page_spin()},
        {'n', frame->settings().page_numbers_check()},
        {'r', frame->settings().numbers_choice()},
        {'o', frame->document_list().window()},
        {'s', frame->view_settings().font_size_spin()},
        // E and F open the Edit and File menus.
        {'m', frame->view_settings().scheme_choice()},
        {'b', frame->view_settings().braille_font_choice()},
        {'l', frame->view_settings().language_choice()},
        {'x', frame->source_editor()},
        {'u', frame->braille_editor()},
    };
    // The starting control is the result, except in the result's own row: there the focus would
    // already be on its goal and the key would prove nothing.
    for (const auto& c : cases) {
        // From a control that is none of them.
        wxWindow* start = c.control == frame->braille_editor() ? frame->source_editor() : frame->braille_editor();
        start->SetFocus();
        ASSERT_TRUE(wait_until([&] { return platform::focus_is_within(start); }));
        sim.Char(c.key, wxMOD_ALT);
        EXPECT_TRUE(wait_until([&] { return platform::focus_is_within(c.control); }, std::chrono::seconds(3)))
            << "Alt+" << c.key;
    }
#ifdef __WXGTK__
    // On the list's rows, not on the pane around them.
    auto* list = dynamic_cast<wxDataViewCtrl*>(frame->document_list().window());
    ASSERT_TRUE(list);
    frame->source_editor()->SetFocus();
    sim.Char('o', wxMOD_ALT);
    // The loop above would also accept a focus on the surrounding pane, so GTK itself is asked
    // which widget has it, and the answer is compared with the inner tree view.
    EXPECT_TRUE(
        wait_until([&] { return gtk_window_get_focus(GTK_WINDOW(frame->GetHandle())) == list->GtkGetTreeView(); },
                   std::chrono::seconds(3)));
#endif
}

// The choice is stored for the next start and says so; the window keeps
// its language until then.
TEST_F(MainWindow, InterfaceLanguageIsStoredForTheNextStart) {
    open();
    wxChoice* choice = frame->view_settings().language_choice();
    EXPECT_EQ(choice->GetStringSelection().utf8_string(), "繁體中文");
    choice->SetSelection(1);
    // SetSelection sends no event, so one is built by hand. The event object is filled in because
    // a handler may ask which control sent it, as it could with a real one.
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    wxTEST_DIALOG(choice->GetEventHandler()->ProcessEvent(event),
                  ExpectMessage("The interface language changes when Kelvaro starts again."));
    EXPECT_EQ(config::get_interface_language(), "en") << "read back from the settings file";
    EXPECT_EQ(config::get_lang(), "zh_TW") << "the conversion's language stays";
    EXPECT_EQ(platform::get_accessible_name(choice), "Interface Language");
}

TEST(SpokenLabels, LabelsAreSpokenWithoutMarkersOrGlyphs) {
    // A single ampersand goes, together with parentheses that hold nothing but it and its letter;
    // a doubled one is spoken as one. The triangle goes along with the space before it. An
    // ampersand alone leaves an empty name.
    const struct {
        const char* label;
        const char* spoken;
    } cases[] = {
        {"Page &Numbers", "Page Numbers"},
        {"\u9801\u78bc(&N)", "\u9801\u78bc"},            // a translation's marker after the words
        {"\u9801\u78bc\uff08&N\uff09", "\u9801\u78bc"},  // in full-width parentheses
        {"Actions \u25bc", "Actions"},
        {"\u52d5\u4f5c \u25bc", "\u52d5\u4f5c"},
        {"Save && Close", "Save & Close"},
        {"(N) kept", "(N) kept"},  // no marker without the ampersand
        {"Translation Tables...", "Translation Tables..."},
        {"&", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::spoken_label(c.label), c.spoken) << c.label;
}

TEST_F(MainWindow, NoAccessibleNameCarriesAMnemonicOrAGlyph) {
    open();
    std::vector<wxWindow*> controls;
    // A std::function, because a lambda cannot call itself by its own name. GetChildren() returns
    // one level, so the nested panels are reached by calling it again for each child.
    const std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            controls.push_back(child);
            collect(child);
        }
    };
    collect(frame);
    for (wxWindow* control : controls) {
        const std::string name = platform::get_accessible_name(control).utf8_string();
        EXPECT_EQ(name.find('&'), std::string::npos) << name;
        EXPECT_EQ(name.find("\u25bc"), std::string::npos) << name;
        // Looks for a parenthesis pair around a single byte, the shape of a marker: in "Width(W)"
        // the opening one is at 5 and the closing one at 7. The length is tested first so that a
        // parenthesis near the end is not read past. Longer words in parentheses are allowed.
        for (std::size_t at = name.find('('); at != std::string::npos; at = name.find('(', at + 1))
            EXPECT_FALSE(at + 2 < name.size() && name[at + 2] == ')') << name;
    }
    EXPECT_EQ(platform::get_accessible_name(frame->settings().actions_btn()), "Actions");
    EXPECT_EQ(platform::get_accessible_description(frame->settings().actions_btn()), "Opens a menu.");
    EXPECT_EQ(platform::get_accessible_name(frame->settings().page_numbers_check()), "Page Numbers");
}

TEST_F(MainWindow, BrailleResultNeverWrapsAndAsciiIsFixedWidth) {
    open();
    // The lines are already laid out to the chosen width; wrapping them again in the editor would
    // show line ends that are not in the result.
    EXPECT_TRUE(frame->braille_editor()->HasFlag(wxTE_DONTWRAP));
    frame->settings().output_choice()->SetSelection(1);  // ASCII
    frame->settings().on_output_mode_change();
    // ASCII braille fills its lines with ordinary spaces, so columns only line up where all
    // characters are equally wide.
    EXPECT_TRUE(frame->braille_editor()->GetFont().IsFixedWidth());
}

TEST_F(MainWindow, SchemeChangeRecoloursTheTextAlreadyThere) {
    open();
    frame->source_editor()->SetValue("typed before");
    frame->view_settings().scheme_choice()->SetSelection(1);  // Dark
    frame->view_settings().on_scheme_change();
    wxTextAttr style;
    // Reads the attributes of one character, not the colours of the control: text that is already
    // there could keep its old colours while the control reports the new ones.
    ASSERT_TRUE(frame->source_editor()->GetStyle(3, style));
    EXPECT_EQ(style.GetTextColour(), *wxWHITE);
    EXPECT_EQ(style.GetBackgroundColour(), *wxBLACK);
}

TEST_F(MainWindow, EveryControlStaysVisibleAtTheSmallestSize) {
    open();
    frame->SetSize(640, 480);
    pump_events();
    // The rectangle starts at the client area's origin rather than at 0,0, so space taken by bars
    // of the frame is not counted as visible.
    const wxRect client(frame->GetClientAreaOrigin(), frame->GetClientSize());
    for (wxWindow* w : std::vector<wxWindow*>{frame->settings().convert_btn(), frame->settings().actions_btn(),
                                              frame->view_settings().braille_font_choice(), frame->braille_editor()}) {
        // A control's own position is relative to its parent panel. Going through screen
        // coordinates brings controls from different panels into those of the frame.
        const wxRect r(frame->ScreenToClient(w->GetScreenPosition()), w->GetSize());
        EXPECT_TRUE(client.Contains(r)) << w->GetName() << " at " << r.x << "," << r.y << " " << r.width << "x"
                                        << r.height;
    }
    EXPECT_GE(frame->braille_editor()->GetSize().GetHeight(), 60);
    // One pixel of difference is allowed, as an odd height cannot be divided evenly.
    EXPECT_NEAR(frame->source_editor()->GetSize().GetHeight(), frame->braille_editor()->GetSize().GetHeight(), 1);
}

TEST_F(MainWindow, EditorsShareTheHeightWhateverTheirText) {
    open();
    std::string long_text;
    // Two hundred lines in the source against an empty result, later in a large font: if the
    // contents had a say in the layout, the source would take height from the result.
    for (int i = 0; i < 200; ++i) long_text += "line " + std::to_string(i) + "\n";
    frame->source_editor()->SetValue(long_text);
    FrameTestAccess::set_view_font_size(*frame, 40);
    pump_events();
    EXPECT_NEAR(frame->source_editor()->GetSize().GetHeight(), frame->braille_editor()->GetSize().GetHeight(), 1);
    // Screen coordinates make the two comparable whatever panels hold them.
    const wxRect source(frame->source_editor()->GetScreenPosition(), frame->source_editor()->GetSize());
    const wxRect result(frame->braille_editor()->GetScreenPosition(), frame->braille_editor()->GetSize());
    EXPECT_FALSE(source.Intersects(result));
}

TEST_F(MainWindow, StatusBarShowsWhereTheCaretIs) {
    open();
    wxUIActionSimulator sim;
    // The status follows the key event, which arrives later, so the text is awaited and the one
    // actually found is printed on failure.
    auto expect_status = [&](const char* text) {
        EXPECT_TRUE(wait_until([&] { return frame->status_bar()->GetStatusText().utf8_string() == text; },
                               std::chrono::seconds(5)))
            << frame->status_bar()->GetStatusText() << " instead of " << text;
    };
    frame->source_editor()->SetValue("ab\ncd");
    frame->source_editor()->SetFocus();
    frame->source_editor()->SetInsertionPointEnd();
    sim.Char(WXK_LEFT);
    expect_status("Source text: line 2, column 2");
    frame->braille_editor()->SetValue(wxString::FromUTF8("⠁⠃⠉\n⠙⠑⠋\n⠁⠀⠀"));
    frame->braille_editor()->SetFocus();
    frame->braille_editor()->SetInsertionPoint(6);
    sim.Char(WXK_RIGHT);
    expect_status("Braille result: page 1, line 2, cell 4");

    // Two lines a page: the break is marked after line 2, line 3 starts page 2.
    FrameTestAccess::set_page_setup(*frame, 2, false);
    wxTextAttr style;
    ASSERT_TRUE(frame->braille_editor()->GetStyle(5, style));
    EXPECT_TRUE(style.GetFontUnderlined()) << "the last line of page 1";
    ASSERT_TRUE(frame->braille_editor()->GetStyle(9, style));
    EXPECT_FALSE(style.GetFontUnderlined()) << "the last page has no break";
    frame->braille_editor()->SetInsertionPoint(9);
    sim.Char(WXK_RIGHT);
    expect_status("Braille result: page 2, line 1, cell 3");
    EXPECT_EQ(frame->braille_editor()->GetValue(), wxString::FromUTF8("⠁⠃⠉\n⠙⠑⠋\n⠁⠀⠀")) << "the text stays as it is";
    // The same place in the same words in the Chinese interface.
    setup_message_catalogue();
    sim.Char(WXK_LEFT);
    expect_status("點字結果：第 2 頁，第 1 行，第 2 方");
    // The catalogue applies to the whole process, so it is taken away again; later tests expect
    // English messages.
    wxTranslations::Set(nullptr);
    sim.Char(WXK_RIGHT);
    expect_status("Braille result: page 2, line 1, cell 3");

    // No pages: lines only.
    FrameTestAccess::set_page_setup(*frame, 0, false);
    // No key and no wait: changing the page setup rewrites the status at once for the caret where
    // it stands. With 0 lines a page there are no pages, so the lines count through the whole
    // result.
    EXPECT_EQ(frame->status_bar()->GetStatusText(), "Braille result: line 3, cell 3");
    EXPECT_EQ(config::get_lines_per_page(), 0);
}

TEST_F(MainWindow, UndoAndRedoInTheSourceEditor) {
    dw::save_document_package(tmp / "workspace" / "doc.kvz", {"doc", "start ", std::string()});
    open();
    wxUIActionSimulator sim;
    frame->source_editor()->SetFocus();
    frame->source_editor()->SetInsertionPointEnd();
    ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->source_editor(); }));
    sim.Text("abc");
    ASSERT_TRUE(wait_until([&] { return frame->source_editor()->GetValue() == "start abc"; }));
    // The three letters were typed without a pause and go together, as one step.
    sim.Char('Z', wxMOD_CONTROL);
    EXPECT_TRUE(wait_until([&] { return frame->source_editor()->GetValue() == "start "; }));
    sim.Char('Z', wxMOD_CONTROL);
    // This undo must change nothing, so there is no new text to wait for; pumping gives a wrong
    // change the chance to appear before the check.
    pump_events();
    EXPECT_EQ(frame->source_editor()->GetValue(), "start ") << "the opened document's text is where undo stops";
    sim.Char('Y', wxMOD_CONTROL);
    EXPECT_TRUE(wait_until([&] { return frame->source_editor()->GetValue() == "start abc"; }));
    sim.Char('Z', wxMOD_CONTROL);
    // Ctrl+Shift+Z is a second key for redo, next to Ctrl+Y.
    sim.Char('Z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(wait_until([&] { return frame->source_editor()->GetValue() == "start abc"; }));
}

TEST_F(MainWindow, EachActionOfTheUserIsOneUndoStep) {
    open();
    wxTextCtrl* editor = frame->source_editor();
    wxUIActionSimulator sim;
    // Positions lie between characters, with the end left out: in "abcd ef", 1 to 3 selects "bc",
    // so typing x gives "axd ef". Equal numbers only place the caret.
    const struct Case {
        const char* name;
        long from, to;  // the selection, or the caret
        std::function<void()> act;
        const char* after;
    } cases[] = {
        {"typing over a selection", 1, 3, [&] { sim.Text("x"); }, "axd ef"},
        {"Backspace three times", 4, 4,
         [&] {
             for (int i = 0; i < 3; ++i) sim.Char(WXK_BACK);
         },
         "a ef"},
        {"pasting over a selection", 2, 4,
         [&] {
             ASSERT_TRUE(wxTheClipboard->Open());
             // The clipboard takes over the data object, so it is not deleted here. It is closed
             // before Paste() so that the editor can get at it.
             wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("貼上\n")));
             wxTheClipboard->Close();
             editor->Paste();
         },
         "ab貼上\n ef"},
        {"cutting a selection", 0, 2, [&] { editor->Cut(); }, "cd ef"},
#ifdef __WXGTK__
        // What an input method's text goes through, in the text view.
        {"text inserted at the caret", 5, 5,
         [&] { g_signal_emit_by_name(editor->GetConnectWidget(), "insert-at-cursor", "中文"); }, "abcd 中文ef"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString before = "abcd ef";
        // ChangeValue sends no text event, unlike SetValue. Resetting the history afterwards makes
        // this text the point where undo stops, so no row can undo into the one before.
        editor->ChangeValue(before);
        FrameTestAccess::reset_history(*frame);
        editor->SetFocus();
        ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == editor; }));
        editor->SetSelection(c.from, c.to);
        c.act();
        const wxString after = wxString::FromUTF8(c.after);
        // Simulated keys, and pasting under GTK, take effect only after the call has returned.
        ASSERT_TRUE(wait_until([&] { return editor->GetValue() == after; })) << editor->GetValue();
        pump_events();
        // Commands run directly, not through keys, so the text can be compared at once. The second
        // undo must find nothing; the redo and the last undo show that the step survives being
        // taken back and repeated.
        frame->commands().run("edit.undo");
        EXPECT_EQ(editor->GetValue(), before);
        frame->commands().run("edit.undo");
        EXPECT_EQ(editor->GetValue(), before) << "one step, and nothing before it";
        frame->commands().run("edit.redo");
        EXPECT_EQ(editor->GetValue(), after);
        frame->commands().run("edit.undo");
        EXPECT_EQ(editor->GetValue(), before);
    }
}

TEST_F(MainWindow, CharactersNoTableDefinesAreNamedAfterTheConversion) {
    open();
    frame->source_editor()->SetValue(wxString::FromUTF8("笑😀\n😀\x01"));
    wxTEST_DIALOG(
        {
            frame->conversion().convert();
            ASSERT_TRUE(wait_until([&] { return !FrameTestAccess::runner(*frame).running(); }));
        },
        ExpectMessage(wxString::FromUTF8("Conversion completed. No braille table defines these characters; each is "
                                         "written as the full cell ⣿: U+1F600 (lines 1, 2), U+0001 (line 2)")));
}

}  // namespace
