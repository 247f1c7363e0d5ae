// Helpers of INSTALL's scenario tests: fresh PCs (no Zorvidan installed),
// the keys that walk through the steps, and the settings blocks INSTALL
// records in a ZORV.EXE.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "../support/scenario.h"
#include "config/settings_layout.h"
#include "zorv_scenario.h"

namespace installtest {

using scenario::Pc;
using scenario::RunResult;

inline const char* const kInstall = "A:\\INSTALL";

// Closes the welcome pages.
inline const char* const kPastWelcome = "Esc ";
// Accepts the memory amounts.
inline const char* const kAcceptMemory = "F10 ";
// The boot-drive step empties the keyboard buffer first: the key that
// accepts the drive comes a moment later.
inline const char* const kAcceptBootDrive = "wait 0.2 F10 ";
// Accepts the drivers found.
inline const char* const kAcceptDrivers = "F10 ";
// The backup on the template's blank diskette, and the distribution
// diskette back in when INSTALL asks for it.
inline const char* const kBackupOnBlank = "insert A BLANK a insert A DIST F10 ";
// Accepts the installation directory (C:\ZORV on the template PC).
inline const char* const kAcceptDirectory = "F10 ";
// Closes the completion pages (the template PC's BIOS can broadcast
// Ctrl-Alt-Del, so there is no warning page before them).
inline const char* const kCloseCompletion = "Esc ";

// A whole installation with every default accepted.
inline std::string FullInstall() {
    return std::string(kPastWelcome) + kAcceptMemory + kAcceptBootDrive + kAcceptDrivers + kBackupOnBlank +
           kAcceptDirectory + kCloseCompletion;
}

// Host path of a file on the template's blank diskette.
inline std::string BlankDiskettePath(const Pc& pc, const std::string& rel) {
    return pc.dir + "/diskettes/BLANK/" + rel;
}

// Everything from the welcome pages to the device-driver step, dumping
// NAME at the driver rows.
inline std::string ToDriverRows(const std::string& dumpName) {
    return std::string(kPastWelcome) + kAcceptMemory + kAcceptBootDrive + "dump " + dumpName + " ";
}

// Row `row` (1-based) of a dump, columns `from` to `to` (1-based).
inline std::string Columns(const std::string& screen, int row, int from, int to) {
    std::string r = scenario::Row(screen, row);
    std::string out;
    for (int c = from; c <= to; ++c) out += zorvtest::Cell(r, c);
    return out;
}
inline std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
// The driver row of role 0 to 3 (columns 24 to 73 of rows 15 to 18).
inline std::string DriverRow(const std::string& screen, int role) {
    return TrimRight(Columns(screen, 15 + role, 24, 73));
}

// The two hex digits of the attribute at (col, row) in an attribute dump.
inline std::string AttrAt(const std::string& attrs, int col, int row) {
    return scenario::Row(attrs, row).substr(size_t(col - 1) * 2, 2);
}

// A settings block of the ZORV.EXE at `dosPath`, as bytes, and where it is.
struct Block {
    std::string bytes;
    size_t position = std::string::npos;
    uint32_t Le32(size_t offset) const {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    uint32_t Offset() const { return bytes.size() >= 4 ? Le32(bytes.size() - 4) : 0xFFFFFFFF; }
};
inline Block ReadBlock(const Pc& pc, const std::string& dosPath, const settings_detail::Marker& marker, size_t size) {
    std::string exe = scenario::ReadDosFile(pc, dosPath);
    Block b;
    b.position = zorvtest::BlockPosition(exe, marker);
    if (b.position != std::string::npos) b.bytes = exe.substr(b.position, size);
    return b;
}

// Writes a file on the PC, making its folders first.
inline void PutDosFile(const Pc& pc, const std::string& dosPath, const std::string& content) {
    std::string host = scenario::HostPath(pc, dosPath);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    scenario::WriteFile(host, content);
}

// The DOS packed date and time the template gives its files.
constexpr uint32_t kTemplateStamp = (uint32_t((1995 - 1980) * 512 + 6 * 32 + 1) << 16) | uint32_t(9 * 2048);

}  // namespace installtest
