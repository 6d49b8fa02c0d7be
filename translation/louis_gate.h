#pragma once
// The program's only gate to liblouis. liblouis keeps process-wide state
// and is not thread-safe, so every call here holds one lock for its whole
// duration (table resolution and logging included): two translations can
// never run at once, whoever calls.

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvaro::louis_gate {

inline constexpr int DOTS_IO = 4;         // liblouis dotsIO: cells as dot patterns
inline constexpr int NO_UNDEFINED = 128;  // liblouis noUndefined: no escape sequence for an unknown character

struct Translation {
    std::vector<std::uint8_t> cells;   // dot bits: bit 0 = dot 1 ... bit 7 = dot 8
    std::vector<int> braille_to_text;  // per cell: index of its source character
    std::vector<int> text_to_braille;  // per character: index of its first cell
    std::optional<int> cursor;         // absent when no cursor was given
};

// Raised when liblouis cannot translate (a table not found or not compiled).
class TranslationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void initialize();
void terminate();

// NUL characters are removed first; positions refer to the text without them.
Translation translate(const std::vector<std::string>& table_list, const std::u32string& inbuf,
                      const std::vector<std::uint16_t>* typeform = nullptr,
                      std::optional<int> cursor_pos = std::nullopt, int mode = 0);

// Time spent inside liblouis's translation calls since the process started
// (for benchmarks: what the program adds on top of liblouis).
std::chrono::nanoseconds time_in_liblouis();

// The liblouis release in use, as liblouis reports it.
std::string version();
namespace detail {
// Resolves table names as liblouis asks: beside the including table `base`
// first, then the catalogue's folder.
// Throws std::runtime_error("Could not resolve table ...") on a miss.
std::vector<std::string> resolve_table_inner(const std::vector<std::string>& tables,
                                             const std::optional<std::string>& base);
}  // namespace detail

}  // namespace kelvaro::louis_gate
