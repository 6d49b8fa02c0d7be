#pragma once
// Check Readings: the characters of the open document whose readings in
// common use differ, one row each in a list a screen reader reads as cells
// (line, word, reading in the braille, other readings, dictionary). Enter
// on a row offers the other readings; a choice becomes a Bopomofo entry in
// the selected dictionary for the text the user confirms, and the rows are
// read again from a new conversion. Nothing changes without that choice.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/dialog.h>

#include "translation/reading_review.h"

class wxButton;
class wxChoice;
class wxStaticText;

namespace kelvaro {

namespace platform {
class NativeList;
}

// The reading and the text of the entry for one row.
class ChooseReadingDialog : public wxDialog {
public:
    ChooseReadingDialog(wxWindow* parent, const reading_review::Row& row);

    wxChoice* reading_choice() const { return reading_; }
    wxChoice* text_choice() const { return text_; }
    // The entry the two choices make; none when it cannot be one.
    std::optional<reading_review::Proposal> proposal() const;

private:
    reading_review::Row row_;
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
    wxChoice* reading_ = nullptr;
    wxChoice* text_ = nullptr;
};

class ReadingReviewDialog : public wxDialog {
public:
    // Adds the entry, converts again and gives the new rows; none when that
    // did not happen (the caller has said why).
    using Apply = std::function<std::optional<std::vector<reading_review::Row>>(const reading_review::Proposal&)>;

    ReadingReviewDialog(wxWindow* parent, std::vector<reading_review::Row> rows, Apply apply);
    ~ReadingReviewDialog() override;

    platform::NativeList& row_list() const { return *list_; }
    wxStaticText* note() const { return note_; }
    const std::vector<reading_review::Row>& rows() const { return rows_; }

    // Enter on a row, or the button: the readings offered for the selected row.
    void choose_for_selected();

private:
    void populate();

    std::vector<reading_review::Row> rows_;
    Apply apply_;
    std::unique_ptr<platform::NativeList> list_;
    wxButton* choose_ = nullptr;
    wxStaticText* note_ = nullptr;
};

}  // namespace kelvaro
