// Each multi-step file operation is run in a child that kills itself at the
// nth step on disk, for every n until the operation completes; after each
// kill a fresh start (as the program's) must find every document with its
// old content or its new one, once, and no temporary file left behind.
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

#include "base/file_io.h"
#include "received/import.h"
#include "storage/dictionary_manager.h"
#include "storage/document_workspace.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
namespace dw = kelvaro::document_workspace;
namespace dm = kelvaro::dictionary_manager;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

#ifndef _WIN32

// What a start sees: "doc:NAME" for each document, "out:NAME" for each
// exported file, "dict:NAME" for each dictionary, each with its content.
using State = std::map<std::string, std::string>;

struct Folders {
    fs::path workspace, exports, dictionaries, sources;
};

Folders folders_in(const fs::path& root) {
    return {root / "workspace", root / "exports", root / "dictionary", root / "sources"};
}

std::string describe(const dw::Document& d) {
    return d.text + "|" + (d.braille ? *d.braille : "<pending>") + "|" + d.braille_made_from.value_or("");
}

// Everything written before a kill is older than any save under way once
// the program starts again.
void age_files(const fs::path& dir) {
    std::error_code ec;
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        fs::last_write_time(it->path(), past, ec);
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(kelvaro::file_io::path_to_utf8(it->path().filename()));
    return names;
}

// Starts as the program does and reports what it finds; a package that does
// not load, or anything but packages left in the workspace, is a failure.
State start_fresh(const Folders& f, const std::string& context) {
    State state;
    age_files(f.workspace);
    const auto [documents, invalid] = dw::load_workspace_documents(f.workspace);
    for (const auto& p : invalid) ADD_FAILURE() << context << ": " << p.path << " did not load: " << p.reason;
    for (const auto& d : documents) state["doc:" + d.name] = describe(d);
    // The window starts from the listing: it must find the same documents in
    // the same states as the full reading.
    const auto [listed, listed_invalid] = dw::list_workspace_documents(f.workspace);
    std::vector<dw::DocumentSummary> expected;
    for (const auto& d : documents) {
        expected.push_back(dw::summarize_document(d));
        expected.back().stamp_text_checked = expected.back().braille_made_from.has_value();
    }
    EXPECT_EQ(listed, expected) << context;
    EXPECT_EQ(listed_invalid, invalid) << context;
    for (const auto& name : names_in(f.workspace))
        if (!name.ends_with(dw::KVZ_EXTENSION) || name.starts_with("."))
            ADD_FAILURE() << context << ": left in the workspace: " << name;
    for (const auto& name : dm::list_dictionary_names(f.dictionaries))
        state["dict:" + name] = read_file(dm::dictionary_path_for_name(name, f.dictionaries));
    for (const auto& name : names_in(f.dictionaries))
        if (!name.ends_with(".csv") || name.starts_with("."))
            ADD_FAILURE() << context << ": left in the dictionaries: " << name;
    // The export folder is the user's: nothing there is ours to sweep, and
    // an export cut short may leave its hidden temporary file.
    for (const auto& name : names_in(f.exports))
        if (!kelvaro::file_io::is_own_temporary(name)) state["out:" + name] = read_file(f.exports / name);
    return state;
}

std::string show(const State& s) {
    std::string out;
    for (const auto& [k, v] : s) out += "\n  " + k + " = " + v;
    return out.empty() ? "\n  (nothing)" : out;
}

const std::vector<dw::Document> STARTING_DOCUMENTS = {
    {"alpha", "first text", "\u2801", std::nullopt},
    {"beta", "pending text", std::nullopt},
    {"\u4E2D\u6587", "\u4E2D\u6587 text", "\u2803\u2809", std::string("v1-stamp")},
};

void set_up(const Folders& f) {
    for (const auto& d : STARTING_DOCUMENTS)
        dw::save_document_package(dw::document_package_path_for_name(d.name, f.workspace), d);
    dm::ensure_default_dictionary(f.dictionaries);
    write_file(dm::dictionary_path_for_name("mine", f.dictionaries), "text,braille,type\n\u4E2D,\u2801,word\n");
    write_file(f.exports / "alpha.brl", "an earlier export");
    write_file(f.sources / "gamma.txt", "\xEF\xBB\xBFimported one\r\n");
    write_file(f.sources / "delta.txt", "imported two");
    dw::save_document_package(f.sources / "epsilon.kvz", {"epsilon", "a package", "\u2807"});
    dw::save_document_package(f.sources / "zeta.kvz", {"zeta", "another", std::nullopt});
}

std::set<std::string> existing_names(const Folders& f) {
    std::set<std::string> names;
    for (const auto& d : dw::load_workspace_documents(f.workspace).first) names.insert(d.name);
    return names;
}

// What the window does for an import: read them all, then write each.
void import(const Folders& f, const std::vector<fs::path>& paths, bool packages) {
    const auto names = existing_names(f);
    for (const auto& d :
         (packages ? dw::import_packages(paths, names) : kelvaro::received::import_files(paths, names)).first)
        dw::save_document_package(dw::document_package_path_for_name(d.name, f.workspace), d);
}

struct Operation {
    const char* name;
    // Whole: the start finds all the old state or all the new. Otherwise
    // each document or file on its own is old or new (a batch cut short).
    bool whole;
    std::function<void(const Folders&)> run;
};

const Operation OPERATIONS[] = {
    {"save a document", true,
     [](const Folders& f) {
         dw::save_document_package(f.workspace / "alpha.kvz", {"alpha", "second text", "\u2803\u2803", "v2-stamp"});
     }},
    {"rename", true, [](const Folders& f) { dw::rename_document(STARTING_DOCUMENTS[0], "omega", f.workspace); }},
    {"rename, letter case only", true,
     [](const Folders& f) { dw::rename_document(STARTING_DOCUMENTS[0], "Alpha", f.workspace); }},
    {"rename a pending document, letter case only", true,
     [](const Folders& f) { dw::rename_document(STARTING_DOCUMENTS[1], "BETA", f.workspace); }},
    {"delete one", true, [](const Folders& f) { kelvaro::file_io::remove_file(f.workspace / "beta.kvz"); }},
    {"delete all", false,
     [](const Folders& f) {
         for (const auto& d : STARTING_DOCUMENTS)
             kelvaro::file_io::remove_file(dw::document_package_path_for_name(d.name, f.workspace));
     }},
    {"import text files", false,
     [](const Folders& f) {
         import(f, {f.sources / "gamma.txt", f.sources / "delta.txt"}, false);
     }},
    {"import packages", false,
     [](const Folders& f) {
         import(f, {f.sources / "epsilon.kvz", f.sources / "zeta.kvz"}, true);
     }},
    // The storage steps of Export All: each converted document is saved,
    // then its braille written to the chosen folder.
    {"export all", false,
     [](const Folders& f) {
         for (auto d : STARTING_DOCUMENTS) {
             d.braille = "\u2812" + std::to_string(d.text.size());
             d.braille_made_from = "v3-stamp";
             dw::save_document_package(dw::document_package_path_for_name(d.name, f.workspace), d);
             dw::export_document_brl(f.exports / kelvaro::file_io::path_from_utf8(d.name + ".brl"), d);
         }
     }},
    {"rename a dictionary", true, [](const Folders& f) { dm::rename_dictionary(f.dictionaries, "mine", "yours"); }},
    {"rename a dictionary, letter case only", true,
     [](const Folders& f) { dm::rename_dictionary(f.dictionaries, "mine", "Mine"); }},
};

void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

// A child that runs `op` and dies at step `crash_at` (0: never). True when it
// finished, false when the crash point killed it.
bool run_in_child(const Operation& op, const Folders& f, int crash_at) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        kelvaro::file_io::set_crash_point(crash_at);
        try {
            op.run(f);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << op.name << ": the operation failed at step " << crash_at;
    return true;
}

bool each_part_old_or_new(const State& found, const State& before, const State& after) {
    std::set<std::string> keys;
    for (const auto* s : {&found, &before, &after})
        for (const auto& [k, v] : *s) keys.insert(k);
    for (const auto& k : keys) {
        const auto value = [&](const State& s) { return s.count(k) ? std::optional(s.at(k)) : std::nullopt; };
        if (value(found) != value(before) && value(found) != value(after)) return false;
    }
    return true;
}

class CrashPoints : public ::testing::TestWithParam<Operation> {};

TEST_P(CrashPoints, EveryDocumentOldOrNewAfterAKillAtAnyStep) {
    const Operation& op = GetParam();
    State before, after;
    {
        TempDir root;
        const Folders f = folders_in(root.path());
        set_up(f);
        before = start_fresh(f, "before");
        ASSERT_TRUE(run_in_child(op, f, 0));
        after = start_fresh(f, "after");
    }
    ASSERT_NE(before, after) << op.name << " changed nothing";

    int kills = 0;
    for (int step = 1; step < 1000; ++step) {
        TempDir root;
        const Folders f = folders_in(root.path());
        set_up(f);
        const bool finished = run_in_child(op, f, step);
        const std::string context = std::string(op.name) + ", killed at step " + std::to_string(step);
        const State found = start_fresh(f, context);
        if (finished) {
            EXPECT_EQ(found, after) << op.name;
            break;
        }
        ++kills;
        const bool sound = op.whole ? (found == before || found == after) : each_part_old_or_new(found, before, after);
        EXPECT_TRUE(sound) << context << "; found:" << show(found) << "\nbefore:" << show(before)
                           << "\nafter:" << show(after);
        // The start that mended the workspace leaves it as the next one finds it.
        EXPECT_EQ(start_fresh(f, context + ", second start"), found) << context;
    }
    EXPECT_GT(kills, 0) << op.name << " never reached a crash point";
}

INSTANTIATE_TEST_SUITE_P(Storage, CrashPoints, ::testing::ValuesIn(OPERATIONS),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

#endif

// A rename that an older version left half done: its hidden file holds the
// renamed package only.
TEST(InterruptedRename, OlderVersionsFileIsFinishedOrDropped) {
    struct Case {
        const char* what;
        bool old_package_remains;
        std::vector<std::string> expected_names;
    } cases[] = {
        {"the old package was removed", false, {"Report"}},
        {"the old package is still there", true, {"report"}},
    };
    for (const auto& c : cases) {
        TempDir ws;
        if (c.old_package_remains) dw::save_document_package(ws / "report.kvz", {"report", "old", "\u2801"});
        dw::save_document_package(ws / "renamed.kvz", {"Report", "new", "\u2803"});
        fs::rename(ws / "renamed.kvz", ws / ".kelvaro-rename.tmp");

        const auto [documents, invalid] = dw::load_workspace_documents(ws.path());
        std::vector<std::string> names;
        for (const auto& d : documents) names.push_back(d.name);
        EXPECT_EQ(names, c.expected_names) << c.what;
        EXPECT_TRUE(invalid.empty()) << c.what;
        EXPECT_FALSE(fs::exists(ws / ".kelvaro-rename.tmp")) << c.what;
    }
}

}  // namespace
