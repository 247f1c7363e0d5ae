// Helpers of ZORV's scenario tests: the settings blocks inside the PC's
// C:\ZORV\ZORV.EXE, the RAM image after a run, and the trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../support/scenario.h"
#include "config/settings_layout.h"

namespace zorvtest {

using scenario::Pc;

inline const char* const kZorvExe = "C:\\ZORV\\ZORV.EXE";

// Position of a settings block in the PC's ZORV.EXE (by its marker).
inline size_t BlockPosition(const std::string& exe, const settings_detail::Marker& marker) {
    std::string m(reinterpret_cast<const char*>(marker.bytes), settings_detail::kMarkerSize);
    size_t pos = exe.rfind(m);
    if (pos == std::string::npos) ADD_FAILURE() << "settings block not found in ZORV.EXE";
    return pos;
}

// Sets byte `offset` of the SetupBlock in the PC's ZORV.EXE.
inline void PatchSetup(const Pc& pc, int offset, uint8_t value) {
    std::string exe = scenario::ReadDosFile(pc, kZorvExe);
    size_t pos = BlockPosition(exe, settings_detail::SetupBlockMarker());
    if (pos == std::string::npos) return;
    exe[pos + size_t(offset)] = char(value);
    scenario::WriteDosFile(pc, kZorvExe, exe);
}

// Sets command `index` (1 to 3) of the SetupBlock.
inline void PatchCommand(const Pc& pc, int index, const std::string& command) {
    std::string exe = scenario::ReadDosFile(pc, kZorvExe);
    size_t pos = BlockPosition(exe, settings_detail::SetupBlockMarker());
    if (pos == std::string::npos) return;
    size_t at = pos + size_t(SetupBlock::kExecutableCommands + (index - 1) * 128);
    exe[at] = char(command.size());
    exe.replace(at + 1, command.size(), command);
    scenario::WriteDosFile(pc, kZorvExe, exe);
}

inline uint8_t BindingFlag(const Pc& pc) {
    std::string exe = scenario::ReadDosFile(pc, kZorvExe);
    size_t pos = BlockPosition(exe, settings_detail::BindingBlockMarker());
    return pos == std::string::npos ? 0xFF : uint8_t(exe[pos + BindingBlock::kBindingFlag]);
}

// The RAM image the PC left behind.
struct Ram {
    std::string bytes;
    uint8_t Byte(uint32_t linear) const { return uint8_t(bytes.at(linear)); }
    uint16_t Word(uint32_t linear) const { return uint16_t(Byte(linear) | Byte(linear + 1) << 8); }
    uint32_t Vector(int v) const { return uint32_t(Word(uint32_t(v) * 4)) | uint32_t(Word(uint32_t(v) * 4 + 2)) << 16; }
    // The keyboard buffer's waiting words, head to tail.
    std::vector<uint16_t> KeyBuffer() const {
        std::vector<uint16_t> out;
        uint16_t head = Word(0x41A), tail = Word(0x41C), start = Word(0x480), end = Word(0x482);
        for (int guard = 0; head != tail && guard < 64; ++guard) {
            out.push_back(Word(0x400 + head));
            head = uint16_t(head + 2);
            if (head >= end) head = start;
        }
        return out;
    }
    uint16_t ResetFlag() const { return Word(0x472); }
};

inline Ram ReadRam(const Pc& pc) { return Ram{scenario::ReadFile(pc.dir + "/ram")}; }

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The trace's events without their time stamps.
inline std::vector<std::string> Events(const std::string& trace) {
    std::vector<std::string> out;
    std::stringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        // "YYYY-MM-DD HH:MM:SS.hh event"
        out.push_back(line.size() > 23 ? line.substr(23) : line);
    }
    return out;
}

inline int CountEvents(const std::string& trace, const std::string& prefix) {
    int n = 0;
    for (const std::string& e : Events(trace))
        if (e.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

// The character at column `col` (1-based) of a dump row, as UTF-8.
inline std::string Cell(const std::string& row, int col) {
    int n = 0;
    for (size_t i = 0; i < row.size();) {
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(row[i]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        if (++n == col) return row.substr(i, len);
        i += len;
    }
    return "";
}

inline bool ScreenHas(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

}  // namespace zorvtest
