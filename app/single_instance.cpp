#include "app/single_instance.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/ipc.h>
#include <wx/snglinst.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>

#include <wx/socket.h>
#endif

#include "app/instance_protocol.h"
#include "base/file_io.h"
#include "storage/config.h"

#ifdef _WIN32
// Last, and wx's way: <windows.h>'s macros clash with names in the headers above.
#include <wx/msw/wrapwin.h>
#endif

namespace fs = std::filesystem;

namespace kelvaro::single_instance {

namespace {

using Paths = std::vector<fs::path>;
using namespace std::chrono_literals;

constexpr const char* TOPIC = "open-files";
constexpr const char* ITEM = "files";
// How long a later start tries to reach the running window: it may be busy
// starting up, but a start must never hang on one that cannot answer.
constexpr auto ANSWER_DEADLINE = 8s;
constexpr auto RETRY_PAUSE = 100ms;

wxString utf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }

std::string user_identity() {
#ifdef _WIN32
    return wxGetUserId().utf8_string();
#else
    return std::to_string(::getuid());
#endif
}

#ifndef _WIN32
// A folder of this user's that nobody else can enter, or nothing.
bool is_private_folder(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
    return ::lstat(folder.c_str(), &st) == 0 && (st.st_mode & 077) == 0;
}

std::optional<fs::path> private_folder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        // The session's own folder: owned by the user and 0700 by definition; not ours to chmod.
        struct stat st {};
        if (::lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0)
            return fs::path(runtime);
    }
    const fs::path folder = config::config_path().parent_path() / "instances";
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!is_private_folder(folder)) return std::nullopt;
    return folder;
}
#endif

// Where the window listens: a socket path on Unix (a name with '/' makes
// wxWidgets use a Unix socket), a DDE service name on Windows.
struct Names {
    wxString checker;
    wxString checker_folder;
    std::optional<wxString> service;
};

std::optional<Names> names_for(const fs::path& workspace_dir) {
    const std::string name = "kelvaro-" + instance_protocol::instance_key(user_identity(), workspace_dir);
#ifdef _WIN32
    // Session-local mutex and DDE service: other sessions cannot see them.
    return Names{utf8(name), wxString(), utf8(name)};
#else
    const std::optional<fs::path> folder = private_folder();
    if (!folder) return std::nullopt;
    Names names{utf8(name + ".lock"), utf8(file_io::path_to_utf8(*folder)), std::nullopt};
    const std::string socket = file_io::path_to_utf8(*folder / (name + ".socket"));
    if (socket.size() < sizeof(sockaddr_un::sun_path)) names.service = utf8(socket);
    return names;
#endif
}

// --- the running window's side

class State;
State* state = nullptr;

bool modal_dialog_open() {
    for (const wxWindow* w : wxTopLevelWindows)
        if (const auto* dialog = dynamic_cast<const wxDialog*>(w); dialog && dialog->IsModal()) return true;
    return false;
}

class State {
public:
    State() {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { deliver(); });
    }

    void queue(Paths paths, bool later_start) {
        if (later_start) bring_to_front();
        if (paths.empty()) return;
        pending_.push_back(std::move(paths));
        schedule();
    }

    void set_receiver(std::function<void(const Paths&)> receiver) {
        receiver_ = std::move(receiver);
        schedule();
    }

    std::unique_ptr<wxSingleInstanceChecker> checker;
    std::unique_ptr<wxServer> server;

private:
    void schedule() {
        if (receiver_ && !pending_.empty() && !timer_.IsRunning()) timer_.StartOnce(1);
    }

    void deliver() {
        // Files arriving while a question is open wait for its answer.
        if (modal_dialog_open()) {
            timer_.StartOnce(250);
            return;
        }
        while (!pending_.empty() && !modal_dialog_open()) {
            const Paths paths = std::move(pending_.front());
            pending_.pop_front();
            receiver_(paths);
        }
        schedule();
    }

    // Restored, raised and focused; an open question stays in front of it.
    static void bring_to_front() {
        auto* top = dynamic_cast<wxTopLevelWindow*>(wxTheApp->GetTopWindow());
        if (!top) return;
        if (top->IsIconized()) top->Iconize(false);
        top->Show();
        top->Raise();
        top->SetFocus();
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) {
                dialog->Raise();
                dialog->SetFocus();
            }
    }

    std::function<void(const Paths&)> receiver_;
    std::deque<Paths> pending_;
    wxTimer timer_;
};

class OpenFilesConnection : public wxConnection {
public:
    bool OnPoke(const wxString& topic, const wxString& item, const void* data, size_t size, wxIPCFormat) override {
        if (topic != TOPIC || item != ITEM || !data || !state) return false;
        // Nothing but a well-formed list of paths is acted on.
        auto paths = instance_protocol::decode_open_files(std::string_view(static_cast<const char*>(data), size));
        if (!paths) return false;
        state->queue(std::move(*paths), true);
        return true;
    }
};

class OpenFilesServer : public wxServer {
public:
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override {
        return topic == TOPIC ? new OpenFilesConnection : nullptr;
    }
};

// --- a later start's side

enum class Sent { yes, refused, no_answer };

Sent send_now(const wxString& service, const std::string& message) {
    wxClient client;
    std::unique_ptr<wxConnectionBase> connection(client.MakeConnection(wxEmptyString, service, TOPIC));
    if (!connection) return Sent::refused;
#ifdef _WIN32
    // The running window may take the foreground from this start.
    ::AllowSetForegroundWindow(ASFW_ANY);
#endif
    const bool poked = connection->Poke(ITEM, message.data(), message.size(), wxIPC_TEXT);
    connection->Disconnect();
    return poked ? Sent::yes : Sent::refused;
}

Sent send(const wxString& service, const std::string& message, std::chrono::steady_clock::time_point deadline) {
#ifdef _WIN32
    (void)deadline;  // DDE's own transactions time out
    return send_now(service, message);
#else
    // A window that accepts the connection but never answers would hold a
    // socket read for minutes: the exchange runs aside and is abandoned at
    // the deadline (the process then ends, taking the thread with it).
    if (!wxSocketBase::IsInitialized()) wxSocketBase::Initialize();  // here, on the GUI thread
    auto task =
        std::make_shared<std::packaged_task<Sent()> >([service, message] { return send_now(service, message); });
    std::future<Sent> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_until(deadline) != std::future_status::ready) return Sent::no_answer;
    return result.get();
#endif
}

}  // namespace

Start claim(const fs::path& workspace_dir, const Paths& files) {
    const std::optional<Names> names = names_for(workspace_dir);
    if (!names) {
        std::fputs("kelvaro: no private folder for the single-instance check; running without it\n", stderr);
        return Start::first;
    }
    const std::string message = instance_protocol::encode_open_files(files);
    const auto deadline = std::chrono::steady_clock::now() + ANSWER_DEADLINE;
    while (true) {
        auto checker = std::make_unique<wxSingleInstanceChecker>();
        if (!checker->Create(names->checker, names->checker_folder)) return Start::first;
        if (!checker->IsAnotherRunning()) {
            state = new State();
            state->checker = std::move(checker);
            if (names->service) {
                auto server = std::make_unique<OpenFilesServer>();
                if (server->Create(*names->service))
                    state->server = std::move(server);
                else
                    std::fputs("kelvaro: cannot listen for later starts; they will find this window silent\n", stderr);
            }
            return Start::first;
        }
        if (!names->service) return Start::unanswered;
        // The holder may still be starting up (its server not yet made): try again until the deadline.
        switch (send(*names->service, message, deadline)) {
        case Sent::yes: return Start::passed_on;
        case Sent::no_answer: return Start::unanswered;
        case Sent::refused: break;
        }
        if (std::chrono::steady_clock::now() + RETRY_PAUSE >= deadline) return Start::unanswered;
        std::this_thread::sleep_for(RETRY_PAUSE);
    }
}

void serve(std::function<void(const Paths&)> receiver, const Paths& first_files) {
    if (!state) state = new State();
    if (!first_files.empty()) state->queue(first_files, false);
    state->set_receiver(std::move(receiver));
}

void release() {
    delete state;
    state = nullptr;
}

}  // namespace kelvaro::single_instance
