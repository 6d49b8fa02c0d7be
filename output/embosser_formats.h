#pragma once
// The files an embosser or a braille reader's tools take: BRF (North
// American Braille ASCII with form feeds) and PEF 1.0 (Portable Embosser
// Format, XML).

#include <string>
#include <vector>

#include "output/paging.h"

namespace kelvaro::embosser_formats {

// Each row in Braille ASCII (a cell with dots 7 or 8 by its six-dot part),
// CR LF after every row, a form feed between pages. An empty document is
// an empty file.
std::string format_brf(const std::vector<paging::Page>& pages);

struct PefMetadata {
    std::string title;       // the document's name
    std::string identifier;  // unique for this file; see new_identifier()
    std::string date;        // YYYY-MM-DD
};

// One volume of one section: `cols` cells per row, `rows` rows per page,
// no row gap, single-sided. Rows are Unicode braille, UTF-8.
std::string format_pef(const std::vector<paging::Page>& pages, int cols, int rows, const PefMetadata& metadata);

// "urn:uuid:" and a random (version 4) UUID.
std::string new_identifier();
// Today's date in the local time zone, YYYY-MM-DD.
std::string today();

}  // namespace kelvaro::embosser_formats
