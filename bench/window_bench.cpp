// The main window with a book in it: how long showing a conversion's result,
// opening a converted document, starting with a full workspace, typing and
// changing the font keep the window from answering. Needs a display
// (`make bench` gives it Xvfb).
//
// Each figure is the time of the call the window makes, during which it
// answers nothing. After it the event loop runs until the toolkit is idle
// again (laying out the rest of the text, drawing): "settle_ms" is how long
// that takes and "longest_step_ms" the longest single turn of the loop in
// it, the longest a key waits to be answered.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include "app/gui.h"
#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "storage/config.h"
#include "storage/document_workspace.h"
#include "translation/braille_stamp.h"
#include "translation/braille_tables.h"
#include "translation/louis_gate.h"

namespace kelvaro {
// The window's panels, reached as the tests reach them.
struct FrameTestAccess {
    // What ConversionController does with a finished conversion's result.
    static void show_result(BrailleFrame& frame, const std::string& braille) { frame.editors_->show_braille(braille); }
    // What the View group does when the font size or braille font changes.
    static void set_font_size(BrailleFrame& frame, int size) { frame.view_->set_font_size(size); }
    static void set_simbraille(BrailleFrame& frame, bool on) {
        frame.view_->braille_font_choice()->SetSelection(on ? 1 : 0);  // Default, SimBraille
        frame.view_->on_braille_font_change();
    }
};
}  // namespace kelvaro

using namespace kelvaro;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::u32string HANZI =
    U"的一是不了人我在有他這中大來上國個到說們為子和你地出道也時年得就那要下以生會自著去之過家學對可她裡後小麼心多天而"
    U"能好都然沒日於起還發成事只作當想看文無開手十用主行方又如前所本見經頭面公同三已老從動兩長知民樣現分將外但身些與高";

// Prose in paragraphs of 60 to 400 characters, most of them indented.
std::string book_text(std::size_t chars, unsigned seed) {
    std::mt19937 rng(seed);
    std::u32string out;
    while (out.size() < chars) {
        if (rng() % 4 != 0) out += U"　　";
        const std::size_t length = 60 + rng() % 340;
        for (std::size_t i = 0; i < length; ++i) out.push_back(i % 23 == 22 ? U'，' : HANZI[rng() % HANZI.size()]);
        out += U"。\n";
    }
    out.resize(chars);
    return text::to_utf8(out);
}

// Braille lines of at most 40 cells, a blank line now and then.
std::string book_braille(std::size_t cells, unsigned seed) {
    std::mt19937 rng(seed);
    std::u32string out;
    std::size_t written = 0;
    while (written < cells) {
        const std::size_t length = rng() % 8 == 0 ? 0 : 20 + rng() % 21;
        for (std::size_t i = 0; i < length; ++i) out.push_back(static_cast<char32_t>(0x2800 + rng() % 256));
        out.push_back(U'\n');
        written += length;
    }
    return text::to_utf8(out);
}

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What follows a timed call: the time until the event loop is idle, and the
// longest turn of the loop in it.
struct Settled {
    double seconds = 0;
    double longest_ms = 0;
};

// Runs the event loop until nothing is pending (at most `limit`); returns
// the longest single turn.
double settle(std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = Clock::now() + limit;
    double longest = 0;
    for (int quiet = 0; quiet < 3 && Clock::now() < deadline;) {
        if (!wxTheApp->Pending()) {
            // Idle handlers may post more; a few empty rounds mean done.
            wxTheApp->ProcessIdle();
            ++quiet;
            continue;
        }
        quiet = 0;
        const auto start = Clock::now();
        wxTheApp->Dispatch();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return longest;
}

// Answers every dialog the window might open, so that nothing waits.
class AnswerAll : public wxModalDialogHook {
protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

struct Workspace {
    fs::path root;
    fs::path workspace() const { return root / "workspace"; }
    fs::path dictionaries() const { return root / "dictionaries"; }
};

Workspace make_folder(const std::string& name) {
    Workspace w{fs::temp_directory_path() / ("kelvaro-window-bench-" + name)};
    fs::remove_all(w.root);
    fs::create_directories(w.workspace());
    fs::create_directories(w.dictionaries());
    return w;
}

void save(const Workspace& w, const std::string& name, const std::string& text, const std::string& braille) {
    document_workspace::Document d{name, text, braille, braille_stamp::make(text, "bench")};
    document_workspace::save_document_package(document_workspace::document_package_path_for_name(name, w.workspace()),
                                              d);
}

BrailleFrame* open_window(const Workspace& w) {
    auto* frame = new BrailleFrame(nullptr, FrameFolders{w.dictionaries(), w.workspace()});
    frame->Show();
    return frame;
}

void close_window(BrailleFrame* frame) {
    frame->Destroy();
    settle();
}

// Times `call` as the iteration's time, then lets the loop settle.
template <typename Call>
Settled timed(benchmark::State& state, Call call) {
    const auto start = Clock::now();
    call();
    state.SetIterationTime(since(start));
    const auto after = Clock::now();
    const double longest = settle();
    return {since(after), longest};
}

void report(benchmark::State& state, const std::vector<Settled>& runs) {
    double settle_s = 0, longest = 0;
    for (const auto& r : runs) {
        settle_s = std::max(settle_s, r.seconds);
        longest = std::max(longest, r.longest_ms);
    }
    state.counters["settle_ms"] = settle_s * 1000;
    state.counters["longest_step_ms"] = longest;
}

// range(0): braille cells of the result.
void BM_ShowResult(benchmark::State& state) {
    const auto w = make_folder("show");
    BrailleFrame* frame = open_window(w);
    settle();
    const std::string braille = book_braille(static_cast<std::size_t>(state.range(0)), 7);
    std::vector<Settled> runs;
    for (auto _ : state) {
        // What the window does with a finished conversion's result.
        runs.push_back(timed(state, [&] { FrameTestAccess::show_result(*frame, braille); }));
        frame->braille_editor()->SetValue(wxString());
        settle();
    }
    report(state, runs);
    state.counters["MB_utf8"] = static_cast<double>(braille.size()) / 1e6;
    close_window(frame);
    fs::remove_all(w.root);
}
BENCHMARK(BM_ShowResult)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// range(0): characters of the document's text; its braille has three cells
// for each.
void BM_OpenConverted(benchmark::State& state) {
    const auto w = make_folder("open");
    const auto chars = static_cast<std::size_t>(state.range(0));
    const std::string text = book_text(chars, 3);
    save(w, "book", text, book_braille(chars * 3, 5));
    save(w, "note", "", "");
    BrailleFrame* frame = open_window(w);
    const auto book = document_workspace::document_package_path_for_name("book", w.workspace());
    const auto note = document_workspace::document_package_path_for_name("note", w.workspace());
    // From the small document: the window starts with the first, the book.
    frame->open_files({note});
    settle();
    std::vector<Settled> runs;
    double leaving = 0;
    for (auto _ : state) {
        // Opening from the list saves the open document, then loads the chosen one.
        runs.push_back(timed(state, [&] { frame->open_files({book}); }));
        // Back to the small one: the book's save point, then a small load.
        const auto start = Clock::now();
        frame->open_files({note});
        leaving = std::max(leaving, since(start));
        settle();
    }
    report(state, runs);
    state.counters["leave_ms"] = leaving * 1000;
    state.counters["MB_utf8"] = static_cast<double>(fs::file_size(book)) / 1e6;
    state.counters["text_MB_utf8"] = static_cast<double>(text.size()) / 1e6;
    close_window(frame);
    fs::remove_all(w.root);
}
BENCHMARK(BM_OpenConverted)->Arg(100'000)->Arg(350'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// A converted book of `chars` characters (three braille cells for each),
// open in a new window with pages on.
BrailleFrame* open_book(const Workspace& w, std::size_t chars) {
    save(w, "book", book_text(chars, 3), book_braille(chars * 3, 5));
    BrailleFrame* frame = open_window(w);
    frame->open_files({document_workspace::document_package_path_for_name("book", w.workspace())});
    settle();
    return frame;
}

// One key typed into the focused editor, as the toolkit delivers it: on GTK
// the text view inserts the character at the caret, as for an input
// method's commit; elsewhere wx writes it.
void type_character(wxTextCtrl* editor, const char* utf8) {
#ifdef __WXGTK__
    g_signal_emit_by_name(editor->GetConnectWidget(), "insert-at-cursor", utf8);
#else
    editor->WriteText(wxString::FromUTF8(utf8));
#endif
}

// range(0): characters of the book's text. Each iteration types 50
// characters in the middle of the text, one at a time; the time is the
// mean per character, from the key until the window is idle again (the
// text event, the undo history, the status bar, the redraw).
// "xtest_key_ms" is the same through the X server (wxUIActionSimulator),
// which adds its round trips.
void BM_TypeInBook(benchmark::State& state) {
    const auto w = make_folder("type");
    const auto chars = static_cast<std::size_t>(state.range(0));
    BrailleFrame* frame = open_book(w, chars);
    wxTextCtrl* editor = frame->source_editor();
    editor->SetFocus();
    editor->SetInsertionPoint(static_cast<long>(chars / 2));
    settle();
    constexpr int KEYS = 50;
    double longest = 0;
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < KEYS; ++i) {
            const auto start = Clock::now();
            type_character(editor, i % 2 ? "\xe5\xad\x97" : "a");  // 字
            settle();
            const double seconds = since(start);
            total += seconds;
            longest = std::max(longest, seconds);
        }
        state.SetIterationTime(total / KEYS);
    }
    wxUIActionSimulator sim;
    double simulated = 0;
    for (int i = 0; i < KEYS; ++i) {
        const long before = editor->GetLastPosition();
        const auto start = Clock::now();
        sim.Char('a' + i % 26);
        for (const auto deadline = start + std::chrono::seconds(10);
             editor->GetLastPosition() == before && Clock::now() < deadline;) {
            if (wxTheApp->Pending())
                wxTheApp->Dispatch();
            else
                wxTheApp->ProcessIdle();
        }
        settle();
        simulated += since(start);
    }
    state.counters["longest_key_ms"] = longest * 1000;
    state.counters["xtest_key_ms"] = simulated / KEYS * 1000;
    state.counters["text_MB_utf8"] = static_cast<double>(book_text(chars, 3).size()) / 1e6;
    close_window(frame);
    fs::remove_all(w.root);
}
BENCHMARK(BM_TypeInBook)->Arg(10'000)->Arg(350'000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

// range(0): characters of the book's text. Each iteration sets the font
// size one point up or down, then switches the braille font; the time is
// that of the two calls, "settle_ms" the layout after them.
void BM_ChangeFontWithBook(benchmark::State& state) {
    const auto w = make_folder("font");
    BrailleFrame* frame = open_book(w, static_cast<std::size_t>(state.range(0)));
    std::vector<Settled> runs;
    int size = frame->view_settings().font_size_spin()->GetValue();
    bool simbraille = false;
    for (auto _ : state) {
        size += size % 2 == 0 ? 1 : -1;
        simbraille = !simbraille;
        runs.push_back(timed(state, [&] {
            FrameTestAccess::set_font_size(*frame, size);
            FrameTestAccess::set_simbraille(*frame, simbraille);
        }));
    }
    report(state, runs);
    close_window(frame);
    fs::remove_all(w.root);
}
BENCHMARK(BM_ChangeFontWithBook)
    ->Arg(10'000)
    ->Arg(350'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

// range(0): packages in the workspace, each a converted document of a few
// thousand characters.
void BM_StartWithWorkspace(benchmark::State& state) {
    const auto w = make_folder("start");
    for (int i = 0; i < state.range(0); ++i) {
        const auto seed = static_cast<unsigned>(i);
        save(w, "document " + std::to_string(i), book_text(2'000 + seed % 4'000, seed),
             book_braille(6'000 + seed % 12'000, seed));
    }
    const double before = resident_mb();
    double after = 0;
    std::vector<Settled> runs;
    for (auto _ : state) {
        BrailleFrame* frame = nullptr;
        runs.push_back(timed(state, [&] { frame = open_window(w); }));
        after = std::max(after, resident_mb());
        close_window(frame);
    }
    report(state, runs);
    state.counters["memory_MB"] = after - before;
    fs::remove_all(w.root);
}
BENCHMARK(BM_StartWithWorkspace)->Arg(5'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    // Its own options first: wx refuses those it does not know.
    benchmark::Initialize(&argc, argv);
    const fs::path home = fs::temp_directory_path() / "kelvaro-window-bench-home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv(config::LANG_ENV);
    config::set_config_path(home / ".Kelvaro" / "config.json");
    platform::set_resource_folder(KELVARO_PROGRAM_DIR);

    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr());
    register_braille_view_font();
    setup_message_catalogue();
    AnswerAll answer_all;
    answer_all.Register();
    braille_tables::load();
    louis_gate::initialize();
    // A loop of its own, so that what the window leaves for later runs.
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    louis_gate::terminate();
    answer_all.Unregister();
    wxEntryCleanup();
    fs::remove_all(home);
    return 0;
}
