// Check Readings in the real window: F7 opens the list of characters with
// more than one reading; a reading chosen for a row becomes a Bopomofo entry
// of the selected dictionary, the text is converted again and the row shows
// the new reading. Nothing changes without that choice.
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "dialogs/reading_review_dialog.h"
#include "platform/native_list.h"
#include "storage/dictionary_entries.h"
#include "tests/app/gui_test_support.h"
#include "translation/zhuyin.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::pump_events;
using kelvaro::testing::read_file;
using kelvaro::testing::wait_until;

namespace {

const char* TEXT = "他是行長。\n我們去銀行。";

// The row of `word` and `character`, or -1.
int row_of(const platform::NativeList& list, const char* word, const char* reading) {
    for (int r = 0; r < list.count(); ++r)
        if (list.text_at(r, 1) == word && list.text_at(r, 2) == reading) return r;
    return -1;
}

// Picks ㄏㄤˊ for 行 and the proposed text, 行長.
class ChooseHang : public wxModalExpectation {
protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<ChooseReadingDialog*>(dialog);
        if (!d) return wxID_NONE;
        EXPECT_EQ(d->text_choice()->GetStringSelection().utf8_string(), "行長");  // the shortest span, proposed
        const int hang = d->reading_choice()->FindString(wxString::FromUTF8("ㄏㄤˊ"));
        EXPECT_NE(hang, wxNOT_FOUND);
        d->reading_choice()->SetSelection(hang);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the reading choice"; }
};

// Checks the rows, chooses a reading for 行 in 行長 and checks the rows
// read again.
class ReviewAndChoose : public wxModalExpectation {
public:
    ReviewAndChoose(BrailleFrame* frame, fs::path dictionary) : frame_(frame), dictionary_(std::move(dictionary)) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<ReadingReviewDialog*>(dialog);
        if (!d) return wxID_NONE;
        platform::NativeList& list = d->row_list();
        EXPECT_EQ(list.count(), static_cast<int>(d->rows().size()));
        const int row = row_of(list, "他是行長", "ㄒㄧㄥˊ");
        EXPECT_GE(row, 0) << "行 of 行長 read ㄒㄧㄥˊ";
        if (row < 0) return wxID_CANCEL;
        EXPECT_EQ(list.text_at(row, 0), "1");
        EXPECT_EQ(list.text_at(row, 4), "");
        const wxString braille_before = frame_->braille_editor()->GetValue();
        EXPECT_FALSE(braille_before.empty()) << "the rows are read from a conversion the editor shows";

        list.select_row(row);
        list.on_activated();  // Enter on the row
        const int chosen = row_of(list, "他是行長", "ㄏㄤˊ");
        const int bank = row_of(list, "們去銀行", "ㄏㄤˊ");
        EXPECT_GE(chosen, 0);
        EXPECT_GE(bank, 0);
        if (chosen >= 0) {
            EXPECT_EQ(list.text_at(chosen, 4), "yes");
        }
        if (bank >= 0) {
            EXPECT_EQ(list.text_at(bank, 4), "");
        }
        EXPECT_NE(frame_->braille_editor()->GetValue(), braille_before);
        const auto entries = dictionary_entries::load_dictionary(dictionary_, zhuyin::is_valid_reading).entries;
        EXPECT_EQ(entries.size(), 1u);
        if (!entries.empty()) {
            EXPECT_EQ(entries[0].text, "行長");
            EXPECT_EQ(entries[0].braille, "ㄏㄤˊㄔㄤˊ");
            EXPECT_EQ(entries[0].entry_type, dictionary_entries::BOPOMOFO);
        }
        EXPECT_TRUE(d->note()->GetLabel().Contains(wxString::FromUTF8("行長")));
        return wxID_CANCEL;
    }
    wxString GetDefaultDescription() const override { return "the reading review"; }

private:
    BrailleFrame* frame_;
    fs::path dictionary_;
};

// The review, looked at and closed; `shown` tells that it came.
class CloseReview : public wxModalExpectation {
public:
    CloseReview(bool* shown, std::string* dictionary_before, fs::path dictionary)
        : shown_(shown), before_(dictionary_before), dictionary_(std::move(dictionary)) {}

protected:
    int Invoke(wxDialog* dialog) const override {
        auto* d = dynamic_cast<ReadingReviewDialog*>(dialog);
        if (!d) return wxID_NONE;
        *shown_ = true;
        EXPECT_GT(d->row_list().count(), 0);
        // Labels come before their controls, with mnemonics, so that a
        // screen reader names the list and Alt+letter reaches it.
        const wxWindowList& children = d->GetChildren();
        const auto list_at = children.IndexOf(d->row_list().window());
        bool label_before = false;
        for (std::size_t i = 0; i < children.size() && static_cast<int>(i) < list_at; ++i)
            if (auto* label = dynamic_cast<wxStaticText*>(children[i]); label && label->GetLabel().Contains("&"))
                label_before = true;
        EXPECT_TRUE(label_before);
        EXPECT_EQ(read_file(dictionary_), *before_) << "nothing changes without a choice";
        return wxID_CANCEL;
    }
    wxString GetDefaultDescription() const override { return "the reading review"; }

private:
    bool* shown_;
    std::string* before_;
    fs::path dictionary_;
};

class ReadingReviewWindow : public kelvaro::testing::WindowTest {};

TEST_F(ReadingReviewWindow, F7OpensTheReviewAndClosingItChangesNothing) {
    open_window(tmp / "workspace");
    frame->source_editor()->SetValue(wxString::FromUTF8(TEXT));
    const fs::path dictionary = tmp / "dictionary" / "default.csv";
    std::string before = read_file(dictionary);
    bool shown = false;
    wxTEST_DIALOG(
        {
            frame->source_editor()->SetFocus();
            pump_events();
            wxUIActionSimulator sim;
            sim.Char(WXK_F7);
            EXPECT_TRUE(wait_until([&] { return shown; }, std::chrono::seconds(20)));
        },
        CloseReview(&shown, &before, dictionary));
}

TEST_F(ReadingReviewWindow, AChosenReadingBecomesAnEntryAndTheRowsFollow) {
    open_window(tmp / "workspace");
    frame->source_editor()->SetValue(wxString::FromUTF8(TEXT));
    const fs::path dictionary = tmp / "dictionary" / "default.csv";
    wxTEST_DIALOG(frame->conversion().check_readings(), ReviewAndChoose(frame, dictionary), ChooseHang());
}

}  // namespace
