#pragma once
// Cutting a long text into pieces that convert on their own to exactly what
// the whole text gives, and joining the pieces' results again. Lets a
// conversion run in worker processes, and bounds the memory of one that
// runs here.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "translation/conversion_types.h"
#include "translation/internal/language_detection.h"

namespace kelvaro::text_pieces {

using Piece = std::pair<std::size_t, std::size_t>;  // [begin, end) of the text

// A piece converted in one go in this process: a few MB of working memory
// (the token and position structures, liblouis's buffers).
inline constexpr std::size_t PIECE_CHARS = 10000;

// The line feeds of a text (already prepared: see conversion::prepare_text,
// and detected with driver::detect_languages) at which it may be cut.
std::vector<std::size_t> safe_cuts(const language_detection::DetectedText& detected,
                                   const conversion::Settings& settings);

// Pieces of about `target` characters, cut only at `cuts` (the line feed
// itself belongs to no piece).
std::vector<Piece> plan_pieces(std::size_t size, const std::vector<std::size_t>& cuts, std::size_t target);

// What to convert for `piece`: a piece but the last goes with the cut and
// the character after it, so that its last line ends as in the whole text
// (a closing mark keeps its blank before a line feed, not at the end).
std::u32string_view text_to_send(std::u32string_view text, const Piece& piece);

// Joins the pieces' results (each converted from text_to_send), in order,
// into the whole text's: the extra line of each piece dropped, undefined
// characters' lines counted from the start of the text.
class Joiner {
public:
    explicit Joiner(std::u32string_view text) : text_(text) {}
    void add(const Piece& piece, conversion::Result piece_result);
    conversion::Result take() { return std::move(result_); }

private:
    std::u32string_view text_;
    conversion::Result result_;
    int line_offset_ = 0;
    bool first_ = true;
};

conversion::Result join(std::u32string_view text, const std::vector<Piece>& pieces,
                        std::vector<conversion::Result> results);

}  // namespace kelvaro::text_pieces
