/*
 * Stamps a message that passes the level check and delivers it as one line to the installed sink,
 * or to stderr while none is set, under one mutex that also covers changing the sink.
 */
#include "translation/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace kelvaro::log {

namespace {

std::mutex sink_mutex;
Sink current_sink;

std::string time_stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

}  // namespace

const char* level_name(Level level) {
    switch (level) {
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warning: return "WARNING";
    case Level::Error: return "ERROR";
    case Level::Critical: return "CRITICAL";
    }
    return "DEBUG";
}

void write(Level level, std::string_view message) {
    if (!enabled(level)) return;
    std::string line = time_stamp() + " [" + level_name(level) + "] ";
    line.append(message);
    // The sink runs with sink_mutex held and the mutex is not recursive, so a sink must not call
    // write or set_sink itself.
    std::lock_guard lock(sink_mutex);
    if (current_sink) {
        current_sink(line);
        return;
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// An empty sink sends later lines back to stderr.
void set_sink(Sink sink) {
    std::lock_guard lock(sink_mutex);
    current_sink = std::move(sink);
}

}  // namespace kelvaro::log
