/*
 * Drops messages below the threshold, stamps the rest with time and level, and hands each finished
 * line to the installed sink or, with none, to standard error, under one mutex shared with sink
 * replacement.
 */
#include "translation/internal/log.h"

#include <cstdio>
#include <mutex>

#include "base/local_time.h"

namespace kelvaro::log {

namespace {

std::mutex sink_mutex;
Sink current_sink;

std::string time_stamp() { return local_time::now("%Y-%m-%d %H:%M:%S"); }

const char* level_name(Level level) {
    switch (level) {
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warning: return "WARNING";
    case Level::Error: return "ERROR";
    case Level::Critical: return "CRITICAL";
    }
    // Reached only by a value outside the enumerators, such as Level(60), which passes the
    // threshold yet prints as DEBUG.
    return "DEBUG";
}

}  // namespace

void write(Level level, std::string_view message) {
    if (!enabled(level)) return;
    std::string line = time_stamp() + " [" + level_name(level) + "] ";
    line.append(message);
    // Held while the sink runs, so lines never interleave; a sink must not call write or set_sink,
    // since this mutex is not recursive.
    std::lock_guard lock(sink_mutex);
    if (current_sink) {
        current_sink(line);
        return;
    }
    // Only standard error needs the line end; a sink gets the line without it.
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// An empty sink brings back standard error.
void set_sink(Sink sink) {
    std::lock_guard lock(sink_mutex);
    current_sink = std::move(sink);
}

}  // namespace kelvaro::log
