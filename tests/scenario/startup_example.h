// The worked example of docs/zvimport.md (a menu CONFIG.SYS with submenus,
// two [COMMON] blocks and an INCLUDE=, and its AUTOEXEC.BAT), read from the
// page itself, and the PC the start-up and import scenarios run it on.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/scenario.h"

namespace startup_example {

// The fenced block after the line "**LABEL**" of docs/zvimport.md, with
// CR LF line ends.
inline std::string DocFile(const std::string& label) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/docs/zvimport.md");
    std::string line, out;
    bool found = false, inside = false;
    while (std::getline(in, line)) {
        if (!found) {
            found = line == "**" + label + "**";
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            if (inside) return out;
            inside = true;
            continue;
        }
        if (inside) out += line + "\r\n";
    }
    ADD_FAILURE() << "docs/zvimport.md has no file " << label;
    return out;
}

inline void PutProgram(const scenario::Pc& pc, const std::string& dosPath, const std::string& binName) {
    scenario::WriteDosFile(pc, dosPath, scenario::ReadFile(scenario::BinPath(binName)));
    chmod(scenario::HostPath(pc, dosPath).c_str(), 0755);
}

// An installed PC with the example's CONFIG.SYS and AUTOEXEC.BAT and
// MEMPROBE.EXE in C:\.
inline scenario::Pc ExamplePc() {
    scenario::Pc pc = scenario::NewPc(true);
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", DocFile("C:\\CONFIG.SYS"));
    scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", DocFile("C:\\AUTOEXEC.BAT"));
    PutProgram(pc, "C:\\MEMPROBE.EXE", "MEMPROBE.EXE");
    return pc;
}

// The figures MEMPROBE wrote to `dosPath`, by name.
inline std::map<std::string, long> Figures(const scenario::Pc& pc, const std::string& dosPath) {
    std::map<std::string, long> out;
    std::istringstream in(scenario::ReadDosFile(pc, dosPath));
    std::string name, value;
    while (in >> name >> value)
        if (value != "none") out[name] = std::stol(value);
    return out;
}

// The trace's events without their times.
inline std::vector<std::string> Events(const std::string& trace, const std::string& prefix = "") {
    std::vector<std::string> out;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        std::string event = line.size() > 23 ? line.substr(23) : line;
        if (event.compare(0, prefix.size(), prefix) == 0) out.push_back(event);
    }
    return out;
}

// The lines of the `config` events: what the boot carried out, one line each.
inline std::string ConfigEventLines(const std::string& trace) {
    std::string out;
    for (const std::string& e : Events(trace, "config ")) out += e.substr(7) + "\r\n";
    return out;
}

}  // namespace startup_example
