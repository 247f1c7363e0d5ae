// An in-process test PC for the error and file tests: the file layer's test
// PC (drives on fresh host folders) with the toolkit initialised, the retry
// dialogue installed, and keys that can change the PC (a drive made ready,
// a diskette unprotected) right before they are read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../vpc/fs_fixture.h"
#include "errors/exits.h"
#include "errors/ioerror.h"
#include "platform/dos.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "vpc/fs/dosfs.h"
#include "vpc/machine/hostio.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/term/keynames.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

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

// A DOS packed date and time: date in the high word, time in the low word.
inline uint32_t Packed(int year, int month, int day, int hours, int minutes, int seconds) {
    return (uint32_t((year - 1980) * 512 + month * 32 + day) << 16) |
           uint32_t(hours * 2048 + minutes * 32 + seconds / 2);
}

class StorePc : public fstest::FsTest {
protected:
    void SetUp() override {
        Script().clear();
        FsTest::SetUp();
        Drive('C');
    }

    void TearDown() override {
        Script().clear();
        SetIoErrorCallback(nullptr);
        SetIoErrorQuitConfirm(nullptr, 10);
        IoStatus = 0;
        IoErrorMode = 1;
        IoErrorRow = 11;
        FsTest::TearDown();
    }

    // Starts the file layer and the toolkit and installs the retry dialogue
    // as a program's start-up does.
    void Boot() {
        FsTest::Boot();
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

    bool Exists(char letter, const std::string& rel) const { return HostExists(Host(letter, rel)); }
    // Names of the host files in a folder of a drive.
    std::vector<std::string> Files(char letter, const std::string& rel = "") const {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(Host(letter, rel), ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The DOS packed date and time of a file.
    static void SetFileTime(const char* path, uint32_t packed) {
        DosHandle h = 0;
        ASSERT_EQ(DosOpen(path, kOpenReadWrite, h), 0) << path;
        ASSERT_EQ(DosSetFileTime(h, packed), 0);
        ASSERT_EQ(DosClose(h), 0);
    }
    static uint32_t FileTime(const char* path) {
        DosHandle h = 0;
        uint32_t packed = 0;
        EXPECT_EQ(DosOpen(path, kOpenRead, h), 0) << path;
        EXPECT_EQ(DosGetFileTime(h, packed), 0);
        DosClose(h);
        return packed;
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
};

}  // namespace storetest
