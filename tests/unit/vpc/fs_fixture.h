// A test PC whose drives are fresh host folders under a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos.h"
#include "vpc/fs/dosfs.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/testing/testpc.h"

namespace fstest {

class FsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zvfs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        base_ = tmpl;
        vpc::test::PowerOn();
    }

    void TearDown() override {
        if (vpc::IsAttached()) vpc::CloseAllFiles();
        std::error_code ec;
        // Read-only files and folders are removable by their owner once writable again.
        for (auto& e : std::filesystem::recursive_directory_iterator(base_, ec))
            if (!e.is_symlink()) std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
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

    void Boot() {
        vpc::InitFs();
        vpc::P().dos.currentDrive = 2;
        for (auto& dir : vpc::P().dos.currentDir) dir[0] = 0;
    }

    std::string Host(char letter, const std::string& rel = "") const {
        return base_ + "/drive" + letter + (rel.empty() ? "" : "/" + rel);
    }

    void Put(char letter, const std::string& rel, const std::string& content) const {
        std::filesystem::path p = Host(letter, rel);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    std::string Get(char letter, const std::string& rel) const { return Slurp(Host(letter, rel)); }

    static std::string Slurp(const std::string& hostPath) {
        std::ifstream in(hostPath, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    static bool HostExists(const std::string& hostPath) {
        struct stat st {};
        return lstat(hostPath.c_str(), &st) == 0;
    }

    // Whole-file helpers through DOS.
    static uint16_t WriteDos(const char* path, const std::string& data, uint8_t attributes = 0) {
        DosHandle h = 0;
        if (uint16_t err = DosCreate(path, attributes, h)) return err;
        uint16_t done = 0;
        uint16_t err = DosWrite(h, data.data(), uint16_t(data.size()), done);
        uint16_t closeErr = DosClose(h);
        if (err) return err;
        if (done != data.size()) return 0xFFFF;  // short write
        return closeErr;
    }

    static std::string ReadDos(const char* path, uint16_t* error = nullptr) {
        DosHandle h = 0;
        uint16_t err = DosOpen(path, kOpenRead, h);
        if (error) *error = err;
        if (err) return "";
        std::string out;
        char buffer[512];
        uint16_t done = 0;
        while (DosRead(h, buffer, sizeof buffer, done) == 0 && done > 0) out.append(buffer, done);
        DosClose(h);
        return out;
    }

    std::string base_;
};

}  // namespace fstest
