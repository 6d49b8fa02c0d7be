// The window keeps answering while it saves, exports and closes a book: no
// step of these holds the event loop for more than two seconds, however
// long the work behind it takes.
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <atomic>
#include <chrono>
#include <map>

#include "app/gui.h"
#include "base/unicode_text.h"
#include "dialogs/converting_dialog.h"
#include "storage/document_workspace.h"
#include "tests/app/gui_test_support.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::ChooseFile;
using kelvaro::testing::wait_until;
namespace dw = kelvaro::document_workspace;
using Clock = std::chrono::steady_clock;

namespace {

// Ticks on the GUI thread and keeps the longest time between two ticks: a
// blocked event loop shows as a long gap.
class EventLoopWatch : public wxTimer {
public:
    void start() {
        last_ = Clock::now();
        longest_ = {};
        Start(20);
    }
    // The longest gap since start(), the one still open included.
    Clock::duration stop() {
        Notify();
        Stop();
        return longest_;
    }
    void Notify() override {
        const auto now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

private:
    Clock::time_point last_;
    Clock::duration longest_{};
};

// The busy dialog of a job the window waits for, run as its modal loop
// would: events go on until the conversion has ended. A short job shows
// none, so it may not come.
class WaitOutBusyDialog : public wxModalExpectation {
public:
    explicit WaitOutBusyDialog(const std::atomic<int>* ended) : ended_(ended) { m_isOptional = true; }

protected:
    int Invoke(wxDialog* dialog) const override {
        if (!dynamic_cast<ConvertingDialog*>(dialog)) return wxID_NONE;
        const int before = ended_->load();
        EXPECT_TRUE(wait_until([&] { return ended_->load() > before; }, std::chrono::minutes(5)));
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the busy dialog"; }

private:
    const std::atomic<int>* ended_;
};

// About 300,000 characters of a book: paragraphs of Chinese with English
// words and numbers, as a transcriber receives them.
std::string book_text() {
    const std::string paragraph =
        "\u3000\u3000\u4ed6\u8aaa\uff1a\u300c\u9019\u662f\u6211\u5011\u7684\u570b\u5bb6\u3002\u300d"
        "Taiwan has 23 million people, and the book was printed in 1987.\n";
    std::string text;
    for (std::size_t chars = 0; chars < 300000; chars += text::to_u32(paragraph).size()) text += paragraph;
    return text;
}

// The longest the event loop may be held. A sanitizer build runs every
// instruction several times slower; the limit holds for the program itself.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto LONGEST_HOLD = std::chrono::seconds(6);
#else
constexpr auto LONGEST_HOLD = std::chrono::seconds(2);
#endif

class Responsiveness : public kelvaro::testing::WindowTest {};

TEST_F(Responsiveness, SavingExportingAndClosingABookKeepTheWindowAnswering) {
    const fs::path ws = tmp / "workspace";
    fs::create_directories(ws);
    const std::string text = book_text();
    dw::save_document_package(ws / "book.kvz", {"book", text, std::nullopt});
    open_window(ws);
    ASSERT_EQ(frame->source_editor()->GetValue().utf8_string(), text);

    std::atomic<int> conversions{0};
    FrameTestAccess::runner(*frame).set_convert([&](const std::u32string& source, const conversion::Settings& settings,
                                                    const conversion::Progress& progress,
                                                    const std::atomic<bool>* cancel) {
        struct Count {
            std::atomic<int>& n;
            ~Count() { ++n; }
        } count{conversions};
        return conversion::convert(source, settings, progress, cancel);
    });

    EventLoopWatch watch;
    std::map<std::string, Clock::duration> longest;
    wxUIActionSimulator sim;

    // Ctrl+S on braille out of date: convert first, then the braille file.
    watch.start();
    frame->braille_editor()->SetFocus();
    ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == frame->braille_editor(); }));
    wxTEST_DIALOG(
        {
            sim.Char('S', wxMOD_CONTROL);
            ASSERT_TRUE(wait_until([&] { return fs::exists(tmp / "book.brl"); }, std::chrono::minutes(5)));
        },
        wxExpectModal<wxMessageDialog>(wxID_YES).Optional(), WaitOutBusyDialog(&conversions),
        ChooseFile(tmp / "book.brl"));
    longest["Ctrl+S"] = watch.stop();
    ASSERT_GT(fs::file_size(tmp / "book.brl"), 300000u);

    // Export of the current braille, paged.
    watch.start();
    wxTEST_DIALOG(frame->commands().run("document.export", document_export::Format::Pef), ChooseFile(tmp / "book.pef"));
    longest["export"] = watch.stop();
    ASSERT_TRUE(fs::exists(tmp / "book.pef"));

    // Close after an edit: the save point converts the book again.
    frame->source_editor()->AppendText("The end.");
    watch.start();
    wxTEST_DIALOG(
        {
            ASSERT_TRUE(frame->Close());
            frame = nullptr;
            kelvaro::testing::pump_events();
        },
        WaitOutBusyDialog(&conversions));
    longest["close"] = watch.stop();
    EXPECT_EQ(dw::load_document_package(ws / "book.kvz").text, text + "The end.");

    for (const auto& [step, gap] : longest)
        EXPECT_LT(gap, LONGEST_HOLD) << step << " held the event loop for "
                                     << std::chrono::duration_cast<std::chrono::milliseconds>(gap).count() << " ms";
}

}  // namespace
