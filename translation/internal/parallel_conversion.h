#pragma once
// A long conversion shared between this process and worker processes
// (liblouis translates one text at a time in a process; separate processes
// are independent). The
// text is cut only at line feeds where the result provably does not depend
// on the cut, so the joined result is byte for byte the one-process one.

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "translation/conversion_types.h"
#include "translation/internal/text_pieces.h"

namespace kelvaro::parallel_conversion {

// Below this a worker's start (table compilation, about 0.1 s) does not pay.
inline constexpr std::size_t MIN_PARALLEL_CHARS = 20000;
// Nor, on 2 cores, below this: two processes caught up with one from about
// 150,000 characters of Chinese, each process compiling its own tables and
// the two sharing the cache. Where the caller leaves the number of
// processes open, a shorter text is converted in this process alone.
inline constexpr std::size_t DEFAULT_PARALLEL_CHARS = 150000;

// How long a worker may take over a piece before it counts as hung and the
// job fails: far more than liblouis needs (60 µs a character at worst on
// this machine), for busy machines and sanitizer builds. The base also
// covers a worker's exit; a worker not ready (started, its tables compiled)
// within the base is dismissed, and this process converts its share.
inline constexpr std::chrono::seconds ANSWER_BASE_TIME{30};
inline constexpr std::chrono::microseconds ANSWER_TIME_PER_CHAR{1000};
std::chrono::steady_clock::duration answer_time(std::size_t chars);
// Tests shorten it.
void set_answer_time(std::chrono::steady_clock::duration base, std::chrono::microseconds per_char);
// Whether this process converts pieces beside its workers (it does, unless
// KELVARO_PIECES_HERE=0). Tests turn it off, so that every piece goes
// through a worker.
void set_pieces_here(bool on);

// The processes for a text of `chars` characters when the caller leaves
// their number open: the machine's cores (at least 1), or 1 below
// DEFAULT_PARALLEL_CHARS.
unsigned default_workers(std::size_t chars);

// Converts text_pieces::text_to_send(text, piece) in this process, as a
// worker converts it; throws conversion::Cancelled when `cancel` is set.
using PieceConverter =
    std::function<conversion::Result(const text_pieces::Piece& piece, const std::atomic<bool>* cancel)>;

// Converts a prepared text, cut only at `cuts` (text_pieces::safe_cuts), in
// `workers` processes at most: this one, on a thread of its own through
// `convert_piece`, and worker processes for the rest. Returns none when
// there is nothing to share out (fewer than two, no safe cut, no worker
// program), and the caller converts in its own process. Throws what
// `convert_piece` throws, conversion::Cancelled when `cancel` is set, and
// ConversionError when a worker dies or does not answer in answer_time(). A
// worker still starting when no piece is left is dismissed. Every worker
// has ended and been reaped when it returns.
std::optional<conversion::Result> convert(const std::u32string& text, const std::vector<std::size_t>& cuts,
                                          const conversion::Settings& settings, unsigned workers,
                                          const conversion::Progress& progress, const std::atomic<bool>* cancel,
                                          const PieceConverter& convert_piece);

}  // namespace kelvaro::parallel_conversion
