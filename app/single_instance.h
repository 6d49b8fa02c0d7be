#pragma once
// One window per workspace folder. The first start claims the folder
// (wxSingleInstanceChecker) and listens (wxServer: a Unix socket in a folder
// only the user can enter, DDE on Windows); a later start on the same folder
// passes its files to that window and ends. Both are keyed on the user and
// the folder's canonical path, so a copied program folder runs on its own.

#include <filesystem>
#include <functional>
#include <vector>

namespace kelvaro::single_instance {

enum class Start {
    first,       // this process runs the window (and is the one later starts reach)
    passed_on,   // the running window has the files; this process ends with status 0
    unanswered,  // another process holds the folder but did not answer in time
};

// Claims `workspace_dir` for this process, or hands `files` to the process
// that holds it. Never waits longer than a few seconds.
Start claim(const std::filesystem::path& workspace_dir, const std::vector<std::filesystem::path>& files);

// Each later start brings the application's top window to the front; its
// files (and `first_files`, those of this start) go to `receiver` on the GUI
// thread, once no modal dialog is open.
void serve(std::function<void(const std::vector<std::filesystem::path>&)> receiver,
           const std::vector<std::filesystem::path>& first_files);

// Stops listening and gives up the claim; at exit.
void release();

}  // namespace kelvaro::single_instance
