#pragma once
// The program's one log: threshold INFO, standard error, lines of the form
// "2026-01-31 13:45:07 [WARNING] message". Written only by the liblouis
// gate.

#include <functional>
#include <string>
#include <string_view>

namespace kelvaro::log {

enum class Level { Debug = 10, Info = 20, Warning = 30, Error = 40, Critical = 50 };

inline constexpr Level THRESHOLD = Level::Info;

constexpr bool enabled(Level level) { return level >= THRESHOLD; }

void write(Level level, std::string_view message);

// Where finished lines go (standard error unless replaced; tests capture).
using Sink = std::function<void(const std::string& line)>;
void set_sink(Sink sink);

}  // namespace kelvaro::log
