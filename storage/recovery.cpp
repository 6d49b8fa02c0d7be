#include "storage/recovery.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/json_depth.h"
#include "storage/document_workspace.h"

namespace fs = std::filesystem;

namespace kelvaro::recovery {

namespace {

constexpr const char* SNAPSHOT_SUFFIX = ".snapshot.json";
constexpr const char* UNREADABLE_SUFFIX = ".unreadable";
constexpr int FORMAT = 1;

// Whether the package was saved after the snapshot was taken. File times
// may be as coarse as a second (Windows' C runtime, FAT): at equal times
// only a package holding exactly the snapshot's text and braille counts,
// so that what was typed in that second is never thrown away.
bool saved_since(const fs::path& package, fs::file_time_type package_time, fs::file_time_type snapshot_time,
                 const Snapshot& snapshot) {
    if (package_time != snapshot_time) return package_time > snapshot_time;
    try {
        const auto saved = document_workspace::load_document_package(package);
        return saved.text == snapshot.text && saved.braille.value_or("") == snapshot.braille;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

fs::path recovery_directory(const fs::path& workspace_dir) {
    const fs::path dir = workspace_dir.filename().empty() ? workspace_dir.parent_path() : workspace_dir;
    return dir.parent_path() / file_io::path_from_utf8("." + file_io::path_to_utf8(dir.filename()) + "-recovery");
}

fs::path snapshot_path(const fs::path& dir, const std::string& name) {
    return dir / file_io::path_from_utf8(name + SNAPSHOT_SUFFIX);
}

constexpr std::size_t MAX_STAMP_LENGTH = 64;

std::string encode(const Snapshot& s) {
    nlohmann::json j{{"format", FORMAT}, {"name", s.name}, {"text", s.text}, {"braille", s.braille}};
    if (s.braille_made_from) j["braille_made_from"] = *s.braille_made_from;
    return j.dump();
}

Snapshot decode(const std::string& bytes) {
    if (!json_depth::within_limit(bytes)) throw InvalidValueError("The recovery snapshot is not valid.");
    try {
        const auto j = nlohmann::json::parse(bytes);
        // Compared as the number it is: a float read as int could be anything.
        const auto format = j.is_object() ? j.find("format") : j.end();
        if (format == j.end() || !format->is_number_integer() || format->get<std::int64_t>() != FORMAT)
            throw InvalidValueError("The recovery snapshot has an unknown format.");
        Snapshot snapshot{j.at("name").get<std::string>(), j.at("text").get<std::string>(),
                          j.at("braille").get<std::string>()};
        // Older snapshots have none; a value that is not ours is left out.
        if (auto it = j.find("braille_made_from");
            it != j.end() && it->is_string() && it->get<std::string>().size() <= MAX_STAMP_LENGTH)
            snapshot.braille_made_from = it->get<std::string>();
        return snapshot;
    } catch (const nlohmann::json::exception& e) {
        throw InvalidValueError(std::string("The recovery snapshot is not valid: ") + e.what());
    }
}

void write(const fs::path& dir, const Snapshot& snapshot) {
    file_io::create_directories(dir);
    file_io::write_atomically(snapshot_path(dir, snapshot.name), encode(snapshot));
}

void remove(const fs::path& dir, const std::string& name) { file_io::remove_file(snapshot_path(dir, name)); }

std::vector<Found> find_unsaved(const fs::path& dir, const fs::path& workspace_dir) {
    std::vector<Found> found;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return found;
    // A snapshot write cut short leaves its temporary; older ones are litter.
    file_io::remove_stale_temporaries(dir);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string file = file_io::path_to_utf8(entry.path().filename());
        if (file.size() > std::string(SNAPSHOT_SUFFIX).size() && file.ends_with(SNAPSHOT_SUFFIX) &&
            entry.is_regular_file(ec))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        Snapshot snapshot;
        try {
            snapshot = decode(file_io::read_bytes(path));
            // A name no document may have is never restored, nor offered
            // again at every start, nor used to find a package.
            document_workspace::normalize_document_name(snapshot.name);
        } catch (const std::exception& e) {
            fs::path aside = path;
            aside += UNREADABLE_SUFFIX;
            std::error_code move_error;
            fs::rename(path, aside, move_error);
            found.push_back({move_error ? path : aside, std::nullopt, e.what()});
            continue;
        }
        std::error_code time_error;
        const fs::path package = document_workspace::document_package_path_for_name(snapshot.name, workspace_dir);
        const auto package_time = fs::last_write_time(package, time_error);
        const auto snapshot_time = fs::last_write_time(path, ec);
        if (!time_error && !ec && saved_since(package, package_time, snapshot_time, snapshot)) {
            fs::remove(path, ec);
            continue;
        }
        found.push_back({path, std::move(snapshot), {}});
    }
    return found;
}

Writer::Writer(fs::path dir, Health health)
    : dir_(std::move(dir)), health_(std::move(health)), thread_([this] { run(); }) {}

Writer::~Writer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Writer::write(Snapshot snapshot) {
    {
        std::lock_guard lock(mutex_);
        // A newer snapshot replaces the last job when that is a write of
        // the same document still waiting.
        if (!jobs_.empty() && jobs_.back().snapshot && jobs_.back().name == snapshot.name) {
            jobs_.back().snapshot = std::move(snapshot);
        } else {
            std::string name = snapshot.name;
            jobs_.push_back({std::move(snapshot), std::move(name)});
        }
    }
    wake_.notify_all();
}

void Writer::remove(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::nullopt, name});
    }
    wake_.notify_all();
}

void Writer::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void Writer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            if (stopping_) return;
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        std::optional<std::string> failure;
        try {
            if (job.snapshot)
                recovery::write(dir_, *job.snapshot);
            else
                recovery::remove(dir_, job.name);
        } catch (const std::exception& e) {
            // A snapshot that cannot be written is a lost safety net, not a
            // failure of the user's work: the package is untouched. Said once,
            // as is its return.
            failure = e.what();
        }
        if (failure.has_value() != failing_) {
            failing_ = failure.has_value();
            if (health_) health_(failure);
        }
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace kelvaro::recovery
