// An in-process test PC for the error and file tests: drives on fresh host
// folders, the toolkit initialised, the retry dialogue installed, and keys
// that can change the PC (a drive made ready, a diskette unprotected)
// right before they are read.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "errors/exits.h"
#include "errors/ioerror.h"
#include "platform/dos.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "vpc/fs/dosfs.h"
#include "vpc/hostio.h"
#include "vpc/init.h"
#include "vpc/inprocess.h"
#include "vpc/keynames.h"
#include "vpc/machine.h"
#include "vpc/testpc.h"

namespace storetest {

// Keys for the program, each with an optional action run just before the
// program reads it (the screen then still shows what the key answers).
struct ScriptedKey {
    std::function<void()> before;
    vpc::HostKey key;
};
inline std::deque<ScriptedKey>& Script() {
    static std::deque<ScriptedKey> script;
    return script;
}

inline bool NextScriptedKey(vpc::HostWait how, vpc::HostKey& key) {
    auto& script = Script();
    if (script.empty()) {
        if (how == vpc::HostWait::Block) throw vpc::KeysExhausted{};
        return false;
    }
    ScriptedKey next = script.front();
    script.pop_front();
    if (next.before) next.before();
    key = next.key;
    return true;
}

class StorePc : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zvstore-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        base_ = tmpl;
        Script().clear();
        vpc::test::PowerOn();
        Drive('C');
    }

    void TearDown() override {
        Script().clear();
        SetIoErrorCallback(nullptr);
        SetIoErrorQuitConfirm(nullptr, 10);
        IoStatus = 0;
        IoErrorMode = 1;
        IoErrorRow = 11;
        if (vpc::IsAttached()) vpc::CloseAllFiles();
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(base_, ec))
            if (!e.is_symlink())
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(base_, ec);
    }

    // Declares drive `letter` on a new host folder; Boot() makes it live.
    vpc::DriveConfig& Drive(char letter, vpc::DriveKind kind = vpc::DriveKind::Hard) {
        vpc::DriveConfig& d = vpc::P().machine.drives[letter - 'A'];
        d.kind = kind;
        d.letter = letter;
        std::string dir = base_ + "/drive" + letter;
        std::filesystem::create_directories(dir);
        std::snprintf(d.hostDir, sizeof d.hostDir, "%s", dir.c_str());
        if (kind == vpc::DriveKind::Diskette) d.biosNumber = uint8_t(letter - 'A');
        return d;
    }

    // Starts the file layer and the toolkit and installs the retry dialogue
    // as a program's start-up does.
    void Boot() {
        vpc::InitFs();
        vpc::P().dos.currentDrive = 2;
        for (auto& dir : vpc::P().dos.currentDir) dir[0] = 0;
        vpc::SetHost(vpc::HostIo{NextScriptedKey, [] {}, [](uint32_t) {}});
        InitScreen();
        InitHelpContexts();
        SetIoErrorCallback(IoErrorHandler);
        SetIoErrorQuitConfirm(QuitConfirm, 10);
        IoStatus = 0;
        IoErrorMode = 1;
        IoErrorRow = 11;
    }

    vpc::DriveRuntime& Runtime(char letter) { return vpc::P().fs.drives[letter - 'A']; }

    // Queues a key by its key-script name, with an action before it.
    void Key(const std::string& name, std::function<void()> before = {}) {
        vpc::HostKey key;
        ASSERT_TRUE(vpc::KeyFromName(name, key)) << name;
        Script().push_back({std::move(before), key});
    }
    // Queues a key and records the screen row `row` as it is when the key is read.
    void KeySeeing(const std::string& name, int row, std::vector<std::string>& seen) {
        Key(name, [row, &seen] { seen.push_back(vpc::test::ScreenLine(row)); });
    }
    size_t KeysLeft() const { return Script().size(); }

    std::string Host(char letter, const std::string& rel = "") const {
        return base_ + "/drive" + letter + (rel.empty() ? "" : "/" + rel);
    }
    void Put(char letter, const std::string& rel, const std::string& content) const {
        std::filesystem::path p = Host(letter, rel);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    std::string Get(char letter, const std::string& rel) const {
        std::ifstream in(Host(letter, rel), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool Exists(char letter, const std::string& rel) const { return std::filesystem::exists(Host(letter, rel)); }
    // Names of the host files in a folder of a drive.
    std::vector<std::string> Files(char letter, const std::string& rel = "") const {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(Host(letter, rel), ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs `body` as program code; returns the exit code when it ended the
    // program, -1 when it returned.
    static int Run(const std::function<void()>& body) {
        try {
            body();
        } catch (const vpc::ProgramTerminated& t) {
            return t.exitCode;
        }
        return -1;
    }

    static std::string Str(const String255& s) { return std::string(s.CharData(), size_t(s.Length())); }

    std::string base_;
};

}  // namespace storetest
