#pragma once
// What the conversion workers and the program say to each other over the
// workers' standard input and output: frames of an 8-byte little-endian
// length and that many bytes. The first frame to a worker holds the
// settings (JSON); the worker compiles its tables and answers with an empty
// frame: it is ready. Each later frame to it holds a piece of text (UTF-8),
// which it answers with one frame: its result or its failure (JSON). An
// empty frame to it says there are no more pieces.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "translation/conversion_types.h"

namespace kelvaro::worker_protocol {

// The file name of the worker program, beside the executable.
#ifdef _WIN32
inline constexpr const char* WORKER_PROGRAM = "kelvaro-worker.exe";
#else
inline constexpr const char* WORKER_PROGRAM = "kelvaro-worker";
#endif

// The largest text the program converts, in UTF-8 bytes: kelvaro-convert
// refuses a larger input.
inline constexpr std::uint64_t MAX_TEXT_BYTES = std::uint64_t{256} << 20;
// The largest frame either side takes. A piece is part of such a text; an
// answer holds its braille and its placed source, a few times its size.
inline constexpr std::uint64_t MAX_FRAME_BYTES = 16 * MAX_TEXT_BYTES;

// A frame that claims more than MAX_FRAME_BYTES.
class FrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The frame of `bytes`: its length, then the bytes.
std::string encode_frame(std::string_view bytes);
void write_frame(std::ostream& out, const std::string& bytes);
// The next frame, or none at the end of the stream (or a broken one).
// Memory follows the bytes that really come, whatever the length claims;
// FrameError beyond `max_bytes`.
std::optional<std::string> read_frame(std::istream& in, std::uint64_t max_bytes = MAX_FRAME_BYTES);

std::string encode_settings(const conversion::Settings& settings);
conversion::Settings decode_settings(const std::string& bytes);

// Compiles the table of the interface language (where every piece starts),
// so that a worker says it is ready only when a piece costs little more
// than its translation. A table that cannot be compiled is left for the
// piece that needs it to report.
void prepare_tables(const conversion::Settings& settings);

// One piece's outcome: a result, or the step that failed and its message.
struct Answer {
    conversion::Result result;
    std::optional<conversion::Step> failed_step;
    bool no_table = false;
    std::string error;
    std::optional<Message> message;  // the error for the window's language, when it has one
};
// The answer for the outcome of `convert` (a piece's conversion): its
// result, or its failure as the answer carries it. conversion::Cancelled
// and other exceptions pass through.
Answer answer_of(const std::function<conversion::Result()>& convert);

std::string encode_answer(const Answer& answer);
Answer decode_answer(const std::string& bytes);

}  // namespace kelvaro::worker_protocol
