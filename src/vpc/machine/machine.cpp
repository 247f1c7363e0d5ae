#include "vpc/machine/machine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace vpc {

namespace {
Machine machine;
bool attached = false;

void InitHeader(PrivateArea* area, const std::string& pcDir) {
    new (area) PrivateArea();
    area->magic = kRamMagic;
    area->layoutVersion = kRamLayoutVersion;
    area->areaSize = uint32_t(sizeof(PrivateArea));
    std::snprintf(area->pcDir, sizeof area->pcDir, "%s", pcDir.c_str());
}

bool MapFile(int fd, std::string& error) {
    void* p = mmap(nullptr, kRamFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        error = std::string("cannot map the RAM image: ") + std::strerror(errno);
        return false;
    }
    machine.ram = static_cast<uint8_t*>(p);
    machine.priv = reinterpret_cast<PrivateArea*>(machine.ram + kPrivateOffset);
    return true;
}
}  // namespace

bool IsAttached() { return attached; }

Machine& M() {
    if (!attached) {
        std::fputs("zorvpc: this program runs only inside a virtual PC (start it from the PC's DOS prompt)\n", stderr);
        std::_Exit(2);
    }
    return machine;
}

bool CreateRam(const std::string& ramPath, const std::string& pcDir, std::string& error) {
    Detach();
    // Made afresh every time, never through a link: whatever stands under
    // the name (a link planted there, a file with other names) is not
    // written to.
    struct stat st {};
    if (lstat(ramPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = ramPath + " is not a regular file (the RAM image belongs there): move it away";
            return false;
        }
        if (unlink(ramPath.c_str()) != 0) {
            error = "cannot replace " + ramPath + ": " + std::strerror(errno);
            return false;
        }
    }
    int fd = open(ramPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + ramPath + ": " + std::strerror(errno);
        return false;
    }
    // The room is taken now: a mapped file that cannot grow on a full disk
    // would crash the PC at its first touch of memory.
    int err = posix_fallocate(fd, 0, kRamFileSize);
    if (err != 0) {
        close(fd);
        unlink(ramPath.c_str());
        if (err == ENOSPC || err == EDQUOT)
            error = "not enough room in " + pcDir + " for the RAM image (" + std::to_string(kRamFileSize) +
                    " bytes are needed)";
        else
            error = "cannot make room for " + ramPath + ": " + std::strerror(err);
        return false;
    }
    bool ok = MapFile(fd, error);
    close(fd);
    if (!ok) return false;
    InitHeader(machine.priv, pcDir);
    machine.inProcess = false;
    machine.ramPath = ramPath;
    attached = true;
    return true;
}

bool AttachRam(const std::string& ramPath, std::string& error) {
    Detach();
    int fd = open(ramPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the RAM image " + ramPath + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != off_t(kRamFileSize)) {
        error = "the RAM image " + ramPath + " is damaged (wrong size); power the PC on again";
        close(fd);
        return false;
    }
    bool ok = MapFile(fd, error);
    close(fd);
    if (!ok) return false;
    const PrivateArea* area = machine.priv;
    if (area->magic != kRamMagic || area->layoutVersion != kRamLayoutVersion ||
        area->areaSize != sizeof(PrivateArea)) {
        error = "the RAM image " + ramPath + " is damaged or from another version; power the PC on again";
        munmap(machine.ram, kRamFileSize);
        machine = Machine{};
        return false;
    }
    machine.inProcess = false;
    machine.ramPath = ramPath;
    attached = true;
    return true;
}

void AttachInProcess(const InProcessEnds& ends) {
    Detach();
    void* p = mmap(nullptr, kRamFileSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        std::perror("zorvpc: cannot allocate a test PC");
        std::_Exit(2);
    }
    machine.ram = static_cast<uint8_t*>(p);
    machine.priv = reinterpret_cast<PrivateArea*>(machine.ram + kPrivateOffset);
    InitHeader(machine.priv, "");
    machine.inProcess = true;
    machine.inProcessEnds = ends;
    machine.ramPath.clear();
    attached = true;
}

void Detach() {
    if (!attached) return;
    munmap(machine.ram, kRamFileSize);
    machine = Machine{};
    attached = false;
}

}  // namespace vpc
