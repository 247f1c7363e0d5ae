#include "vpc/machine/hostio.h"

namespace vpc {

namespace {
HostIo host;
}

HostIo& Host() { return host; }
void SetHost(const HostIo& io) { host = io; }

}  // namespace vpc
