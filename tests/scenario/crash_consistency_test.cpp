// No file lost at any moment: a reconfiguration (ZORV /H-D) and an Alt-F9
// save are killed at every one of their changes to host files in turn, by
// the file layer's test hook. After each kill CONFIG.SYS, AUTOEXEC.BAT,
// ZORV.CFG and ZORV.EXE must each be their whole old or whole new version,
// the next power-on must leave no stray file, and the PC must boot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/scenario.h"

extern char** environ;

namespace {

const char* const kWatched[] = {"C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT", "C:\\ZORV\\ZORV.CFG", "C:\\ZORV\\ZORV.EXE"};
constexpr int kParallel = 6;

using Versions = std::map<std::string, std::string>;

Versions Read(const scenario::Pc& pc) {
    Versions v;
    for (const char* path : kWatched) v[path] = scenario::ReadDosFile(pc, path);
    return v;
}

// Every host file and folder under the PC's drives, as paths below it. A
// drive's work folder stays once a save made it: the folder itself is left
// out, anything in it is not.
std::set<std::string> HostEntries(const scenario::Pc& pc) {
    std::set<std::string> out;
    std::string root = pc.dir + "/drives";
    for (auto& e : std::filesystem::recursive_directory_iterator(root))
        if (!(e.is_directory() && e.path().filename() == ".zorvpc-new" &&
              e.path().parent_path().parent_path() == root))
            out.insert(e.path().string().substr(root.size()));
    return out;
}

void Copy(const std::string& from, const std::string& to) {
    std::string cmd = "cp -a '" + from + "' '" + to + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// A zorvpc run started without waiting: the process and where it writes.
struct Started {
    pid_t pid = -1;
    std::string output;
};

Started Start(const std::string& pcDir, const std::string& keysFile, const std::string& command,
              const std::vector<std::string>& env) {
    Started s;
    s.output = pcDir + ".out";
    std::vector<std::string> args = {scenario::BinPath("zorvpc"), "run", pcDir, "--keys", keysFile,
                                     "--screen", pcDir + ".screen", "--", command};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = env;
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, s.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&s.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) s.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return s;
}

int Wait(const Started& s) {
    int status = 0;
    if (s.pid <= 0 || waitpid(s.pid, &status, 0) != s.pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The host changes a complete run logged: "N what path".
std::vector<std::string> LogLines(const std::string& log) {
    std::vector<std::string> lines;
    std::stringstream in(scenario::ReadFile(log));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
}

// Each new version was synced before it took its name, and its folder
// after: what a power cut needs.
void ExpectDurableSteps(const std::vector<std::string>& log) {
    int renames = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].rfind("rename ", 0) != 0) continue;
        std::string from = log[i].substr(7, log[i].find(" -> ") - 7);
        std::string to = log[i].substr(log[i].find(" -> ") + 4);
        ASSERT_GT(i, 0u);
        EXPECT_EQ(log[i - 1], "sync " + from) << "the new version is on the disk before it takes the name";
        ASSERT_LT(i + 1, log.size());
        EXPECT_EQ(log[i + 1], "sync " + to.substr(0, to.rfind('/'))) << "the folder is synced after the rename";
        ++renames;
    }
    EXPECT_GT(renames, 0);
}

struct Case {
    const char* what;
    const char* command;
    const char* keys;
    std::set<std::string> changed;  // the files the complete run changes
};

void KillAtEveryChange(const Case& c) {
    SCOPED_TRACE(c.what);
    scenario::Pc base = scenario::NewPc();
    // What the runs do not use makes every copy of the PC slower.
    for (const char* big : {"drives/A/ZORV.EXE", "drives/A/INSTALL.EXE", "drives/C/ZORV/INSTALL.EXE"})
        std::filesystem::remove(base.dir + "/" + big);
    const Versions before = Read(base);
    const std::set<std::string> entries = HostEntries(base);
    std::string work = scenario::TempDir("crash");
    std::string keys = work + "/keys.txt";
    scenario::WriteFile(keys, c.keys);

    // The complete run: its new versions and how many changes it makes.
    std::string full = work + "/full";
    Copy(base.dir, full);
    std::string log = work + "/changes.log";
    ASSERT_EQ(Wait(Start(full, keys, c.command, {"ZORVPC_TEST_CHANGE_LOG=" + log})), 0)
        << scenario::ReadFile(full + ".out");
    const Versions after = Read(scenario::Pc{full});
    std::vector<std::string> changes = LogLines(log);
    ExpectDurableSteps(changes);
    for (const char* path : kWatched)
        EXPECT_EQ(before.at(path) != after.at(path), c.changed.count(path) == 1) << path << " changes in the run";
    int points = int(changes.size());
    ASSERT_GT(points, 0);

    int tried = 0;
    for (int first = 1; first <= points; first += kParallel) {
        int last = std::min(points, first + kParallel - 1);
        std::vector<std::string> dirs;
        std::vector<Started> runs;
        for (int k = first; k <= last; ++k) {
            std::string dir = work + "/kill" + std::to_string(k);
            Copy(base.dir, dir);
            dirs.push_back(dir);
            runs.push_back(Start(dir, keys, c.command, {"ZORVPC_TEST_KILL_AT=" + std::to_string(k)}));
        }
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(Wait(runs[i]), 128 + SIGKILL) << "killed at change " << first + int(i) << ": "
                                                    << changes[size_t(first) + i - 1];
        // Each file as the kill left it, then the next power-on.
        std::vector<Started> boots;
        for (size_t i = 0; i < dirs.size(); ++i) {
            int k = first + int(i);
            SCOPED_TRACE("killed before change " + std::to_string(k) + ": " + changes[size_t(k) - 1]);
            Versions now = Read(scenario::Pc{dirs[i]});
            for (const char* path : kWatched)
                EXPECT_TRUE(now[path] == before.at(path) || now[path] == after.at(path))
                    << path << " is neither its old nor its new version (" << now[path].size() << " bytes)";
            boots.push_back(Start(dirs[i], "/dev/null", "VER", {}));
        }
        for (size_t i = 0; i < boots.size(); ++i) {
            int k = first + int(i);
            SCOPED_TRACE("killed before change " + std::to_string(k) + ": " + changes[size_t(k) - 1]);
            EXPECT_EQ(Wait(boots[i]), 0) << scenario::ReadFile(dirs[i] + ".out");
            std::string screen = scenario::ReadFile(dirs[i] + ".screen");
            EXPECT_NE(screen.find("MS-DOS Version 6.20"), std::string::npos) << screen;
            EXPECT_EQ(HostEntries(scenario::Pc{dirs[i]}), entries) << "no stray file after the power-on";
            std::filesystem::remove_all(dirs[i]);
            ++tried;
        }
    }
    std::printf("[ crash    ] %s: killed at each of %d changes to host files, %d kill points tried\n", c.what,
                points, tried);
    EXPECT_EQ(tried, points);
}

TEST(CrashConsistency, AReconfigurationKilledAtEveryChange) {
    KillAtEveryChange({"ZORV /H-D", "ZORV /H-D", "", {std::begin(kWatched), std::end(kWatched)}});
}

TEST(CrashConsistency, AnAltF9SaveKilledAtEveryChange) {
    KillAtEveryChange({"Alt-F9", "ZORV", "Down Down Alt-F9 Enter F10 Y", {"C:\\ZORV\\ZORV.CFG"}});
}

}  // namespace
