#pragma once
// Crash recovery: while the open document's editors differ from its saved
// package, a snapshot of both editors is kept in a hidden folder beside the
// workspace. A clean save or a normal close removes it; at the next start a
// snapshot newer than its package means the program did not close normally.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelvaro::recovery {

struct Snapshot {
    std::string name;     // the document's name
    std::string text;     // the source editor
    std::string braille;  // the braille result editor
    // What that braille was made from (translation/braille_stamp), when it
    // was current.
    std::optional<std::string> braille_made_from = std::nullopt;
    bool operator==(const Snapshot&) const = default;
};

// `.NAME-recovery` beside the workspace folder NAME: hidden, and not in it,
// so the document list and imports never meet a snapshot.
std::filesystem::path recovery_directory(const std::filesystem::path& workspace_dir);

// The snapshot file of a document in `dir`.
std::filesystem::path snapshot_path(const std::filesystem::path& dir, const std::string& name);

// JSON: {"format": 1, "name": ..., "text": ..., "braille": ...}, UTF-8.
std::string encode(const Snapshot& snapshot);
// InvalidValueError for anything that is not such a snapshot.
Snapshot decode(const std::string& bytes);

// Written atomically (the old snapshot stays whole until the new one is).
void write(const std::filesystem::path& dir, const Snapshot& snapshot);
void remove(const std::filesystem::path& dir, const std::string& name);

// What a start finds: snapshots newer than their package (or whose package
// is gone), in name order. An unreadable one is renamed to end in
// ".unreadable" (kept, never deleted) and listed with its error; one older
// than its package (saved since) is removed.
struct Found {
    std::filesystem::path path;
    std::optional<Snapshot> snapshot;
    std::string error;  // when unreadable
};
std::vector<Found> find_unsaved(const std::filesystem::path& dir, const std::filesystem::path& workspace_dir);

// Writes and removals done one after another on a thread of their own, so
// that a long text never holds up the window. A write waiting to be done
// is replaced by a newer one of the same document.
class Writer {
public:
    // Told, on the writer's thread, when writing starts to fail (with the
    // reason) and when it works again (none): the safety net is gone or back.
    using Health = std::function<void(const std::optional<std::string>& failure)>;
    explicit Writer(std::filesystem::path dir, Health health = {});
    ~Writer();  // finishes what was asked
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void write(Snapshot snapshot);
    void remove(const std::string& name);
    // Returns once everything asked so far is done.
    void flush();

private:
    struct Job {
        std::optional<Snapshot> snapshot;  // absent: remove `name`
        std::string name;
    };
    void run();

    std::filesystem::path dir_;
    Health health_;
    bool failing_ = false;  // the writer's thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kelvaro::recovery
