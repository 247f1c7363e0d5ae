// Until the memory drivers are simulated, CONFIG.SYS loads nothing and no
// placeholder is a memory program.
#include "vpc/memory/drivers.h"

namespace vpc {

void LoadConfigSys(const std::vector<std::string>&, std::vector<std::string>&) {}

bool RunMemoryPlaceholder(const std::string&, const std::string&, bool, uint8_t&) { return false; }

}  // namespace vpc
