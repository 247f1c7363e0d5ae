// machine.ini: the hardware and DOS description of a virtual PC (the keys
// are documented in docs/machine-ini.md).
#pragma once

#include <string>
#include <vector>

#include "vpc/machine/state.h"

namespace vpc {

// Parses the text of a machine.ini. `fileName` names the file in messages;
// drive folders are taken relative to `pcDir`. Each problem becomes one
// message "FILE, line N: what is wrong" in `errors` (at most a screenful);
// the result is true when there is none. `checkFolders` also requires every
// drive folder to exist on the host.
bool ParseMachineIni(const std::string& text, const std::string& fileName, const std::string& pcDir,
                     bool checkFolders, MachineConfig& config, std::vector<std::string>& errors);

// Reads PCDIR/machine.ini. False with the messages when the file is missing
// or has errors.
bool LoadMachineIni(const std::string& pcDir, MachineConfig& config, std::vector<std::string>& errors);

}  // namespace vpc
