// Preparing the ZORV.EXE of a PC made with Zorvidan installed: what INSTALL
// would have written into it (every settings block found by its marker and
// its offset filled in, the shipped settings and palette, the recorded time
// stamps of CONFIG.SYS and AUTOEXEC.BAT), with the file's date and time kept.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "config/prepare/exeprep.h"
#include "vpc/machine/template.h"

namespace vpc {

namespace {

bool HostRead(void* context, uint32_t position, uint8_t* buffer, uint16_t count) {
    int fd = *static_cast<int*>(context);
    return pread(fd, buffer, count, off_t(position)) == ssize_t(count);
}

bool HostWrite(void* context, uint32_t position, const uint8_t* buffer, uint16_t count) {
    int fd = *static_cast<int*>(context);
    return pwrite(fd, buffer, count, off_t(position)) == ssize_t(count);
}

}  // namespace

bool PrepareZorvOnHost(const std::string& zorvExeHostPath, uint32_t configSysStamp, uint32_t autoexecStamp,
                          std::string& error) {
    int fd = open(zorvExeHostPath.c_str(), O_RDWR | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        error = "cannot open " + zorvExeHostPath + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    ExeAccess access;
    access.context = &fd;
    access.size = uint32_t(st.st_size);
    access.read = HostRead;
    access.write = HostWrite;
    TimeStampPair stamps{configSysStamp, autoexecStamp};
    String255 message;
    bool ok = PrepareZorvBlocks(access, &stamps, message);
    timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(fd, times);
    close(fd);
    if (!ok) error = "cannot prepare " + zorvExeHostPath + ": " + std::string(message.CharData(), size_t(message.Length()));
    return ok;
}

}  // namespace vpc
