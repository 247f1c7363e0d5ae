#include "vpc/machine/machine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vpc {

namespace {

Machine machine;
bool attached = false;

constexpr uint32_t kPage = 4096;
constexpr uint32_t kPages = kRamFileSize / kPage;
static_assert(kRamFileSize % kPage == 0 && kRealMemorySize % kPage == 0);

// The private area as a PC starts with it: every record's defaults. A
// constant, so it lies in the executable. Only its head holds defaults that
// are not zero (kFreshHead, ram.h); the rest, the key script's room above
// all, is zero, and so is a fresh image: InitHeader copies the head alone,
// so that neither the constant's zero pages nor the image's are touched
// (each first touch a page fault).
constinit const PrivateArea kFreshArea{};

bool Zero(const uint8_t* p, size_t n) {
    static const uint8_t zero[kPage] = {};
    return std::memcmp(p, zero, n) == 0;
}

void InitHeader(PrivateArea* area, const std::string& pcDir) {
    std::memcpy(static_cast<void*>(area), &kFreshArea, kFreshHead);
    area->magic = kRamMagic;
    area->layoutVersion = kRamLayoutVersion;
    area->areaSize = uint32_t(sizeof(PrivateArea));
    std::snprintf(area->pcDir, sizeof area->pcDir, "%s", pcDir.c_str());
}

bool Map(int fd, std::string& error) {
    void* p = mmap(nullptr, kRamFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        error = std::string("cannot map the RAM image: ") + std::strerror(errno);
        return false;
    }
    machine.ram = static_cast<uint8_t*>(p);
    machine.priv = reinterpret_cast<PrivateArea*>(machine.ram + kPrivateOffset);
    return true;
}

// What the saved image's header says of the program copies, for the new
// image (the header's other records are the new power-on's own).
ProgramCheck savedChecks[kProgramChecks];

// The PC folder's `ram`, open for the save at power-off. A regular file of
// the image's size with no other name is the PC's own and is kept (with its
// room on the disk); anything else under the name is refused or replaced.
int OpenSavedImage(const std::string& ramPath, const std::string& pcDir, std::string& error) {
    struct stat st {};
    if (lstat(ramPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = ramPath + " is not a regular file (the RAM image belongs there): move it away";
            return -1;
        }
        if ((st.st_nlink != 1 || st.st_size != off_t(kRamFileSize)) && unlink(ramPath.c_str()) != 0) {
            error = "cannot replace " + ramPath + ": " + std::strerror(errno);
            return -1;
        }
    }
    int fd = open(ramPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)) {
        // Replaced by something else since the look above.
        close(fd);
        fd = -1;
        errno = EEXIST;
    }
    if (fd < 0) {
        error = "cannot create " + ramPath + ": " + std::strerror(errno);
        return -1;
    }
    // What the file holds: a file made now holds nothing; one kept from an
    // earlier power-off names its pages that are not zero in its header
    // (all of them, for all anyone knows, when the header is not whole).
    std::memset(machine.savedPages, 0, sizeof machine.savedPages);
    for (ProgramCheck& check : savedChecks) check = ProgramCheck{};
    if (st.st_size != 0) {
        uint8_t head[offsetof(PrivateArea, pcDir)];
        auto word = [&head](size_t at) {
            uint32_t w = 0;
            std::memcpy(&w, head + at, sizeof w);
            return w;
        };
        bool whole = pread(fd, head, sizeof head, kPrivateOffset) == ssize_t(sizeof head) &&
                     word(offsetof(PrivateArea, magic)) == kRamMagic &&
                     word(offsetof(PrivateArea, layoutVersion)) == kRamLayoutVersion &&
                     word(offsetof(PrivateArea, areaSize)) == sizeof(PrivateArea);
        if (whole) {
            std::memcpy(machine.savedPages, head + offsetof(PrivateArea, savedPages), sizeof machine.savedPages);
            std::memcpy(savedChecks, head + offsetof(PrivateArea, programChecks), sizeof savedChecks);
            machine.savedWhole = true;
        } else
            std::memset(machine.savedPages, 0xFF, sizeof machine.savedPages);
    }
    // The room is taken now, so that the save at power-off cannot fail for
    // lack of it.
    int err = st.st_blocks * 512 >= off_t(kRamFileSize) ? 0 : posix_fallocate(fd, 0, kRamFileSize);
    if (err != 0) {
        close(fd);
        unlink(ramPath.c_str());
        if (err == ENOSPC || err == EDQUOT)
            error = "not enough room in " + pcDir + " for the RAM image (" + std::to_string(kRamFileSize) +
                    " bytes are needed)";
        else
            error = "cannot make room for " + ramPath + ": " + std::strerror(err);
        return -1;
    }
    return fd;
}

bool Bit(const uint8_t* bits, uint32_t i) { return bits[i / 8] & (1u << (i % 8)); }

// Which pages of the memory file open on `fd` and mapped at `ram` hold data
// (a hole is a page nobody touched, and reads as zero).
std::vector<bool> PagesWithData(int fd, uint8_t* ram) {
    std::vector<bool> pages(kPages, false);
    // Without swap a page of the file is in memory exactly when it holds
    // data, and one call says which are; with swap a page can be out there,
    // so the file itself is walked, a call for each run of data and of holes.
    struct sysinfo info {};
    unsigned char resident[kPages];
    if (sysinfo(&info) == 0 && info.totalswap == 0 && mincore(ram, kRamFileSize, resident) == 0) {
        for (uint32_t i = 0; i < kPages; ++i) pages[i] = resident[i] & 1;
        return pages;
    }
    for (off_t data = lseek(fd, 0, SEEK_DATA); data >= 0 && data < off_t(kRamFileSize);) {
        off_t hole = lseek(fd, data, SEEK_HOLE);
        if (hole < 0) hole = off_t(kRamFileSize);
        for (off_t at = data - data % kPage; at < hole && at < off_t(kRamFileSize); at += kPage)
            pages[size_t(at / kPage)] = true;
        data = lseek(fd, hole, SEEK_DATA);
    }
    return pages;
}

bool WriteAt(int fd, const uint8_t* data, size_t count, off_t at) {
    while (count > 0) {
        ssize_t n = pwrite(fd, data, count, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        count -= size_t(n);
        at += n;
    }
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
    int saved = OpenSavedImage(ramPath, pcDir, error);
    if (saved < 0) return false;
    int fd = memfd_create("zorvpc-ram", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, kRamFileSize) != 0 || !Map(fd, error)) {
        if (error.empty()) error = std::string("cannot make the RAM image: ") + std::strerror(errno);
        if (fd >= 0) close(fd);
        close(saved);
        return false;
    }
    InitHeader(machine.priv, pcDir);
    std::memcpy(machine.priv->programChecks, savedChecks, sizeof savedChecks);
    machine.inProcess = false;
    machine.ramFd = fd;
    machine.savedFd = saved;
    machine.savedPath = ramPath;
    attached = true;
    return true;
}

bool AttachRam(int fd, std::string& error) {
    Detach();
    std::string name = "the RAM image (descriptor " + std::to_string(fd) + ")";
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = "cannot open " + name + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_size != off_t(kRamFileSize)) {
        error = name + " is damaged (wrong size); power the PC on again";
        return false;
    }
    if (!Map(fd, error)) return false;
    const PrivateArea* area = machine.priv;
    if (area->magic != kRamMagic || area->layoutVersion != kRamLayoutVersion ||
        area->areaSize != sizeof(PrivateArea)) {
        error = name + " is damaged or from another version; power the PC on again";
        munmap(machine.ram, kRamFileSize);
        machine = Machine{};
        return false;
    }
    // Closed to other host programs; DOS EXEC passes it on by its number.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    machine.inProcess = false;
    machine.ramFd = fd;
    attached = true;
    return true;
}

int RamDescriptor() { return M().ramFd; }

bool SaveRam(std::string& error) {
    Machine& m = M();
    if (m.savedFd < 0) return true;
    // What to write: the image's pages that are not zero (a page the PC
    // never touched is a hole of the memory file and needs no look), and
    // zero where the file holds data from before. The header records the
    // former for the next power-off.
    std::vector<bool> image = PagesWithData(m.ramFd, m.ram);
    std::vector<bool> write(kPages, false);
    std::memset(m.priv->savedPages, 0, sizeof m.priv->savedPages);
    for (uint32_t i = 0; i < kPages; ++i) {
        bool data = image[i] && !Zero(m.ram + i * kPage, kPage);
        if (data) m.priv->savedPages[i / 8] = uint8_t(m.priv->savedPages[i / 8] | (1u << (i % 8)));
        write[i] = data || Bit(m.savedPages, i);
    }
    // The header's magic goes last: until then the file says it is damaged.
    const uint32_t magicAt = kPrivateOffset + offsetof(PrivateArea, magic);
    const uint8_t noMagic[sizeof m.priv->magic] = {};
    bool ok = WriteAt(m.savedFd, noMagic, sizeof noMagic, magicAt);
    for (uint32_t i = 0; ok && i < kPages;) {
        if (!write[i]) {
            ++i;
            continue;
        }
        uint32_t from = i * kPage;
        while (i < kPages && write[i]) ++i;
        uint32_t to = i * kPage;
        if (from <= magicAt && magicAt < to) {
            ok = WriteAt(m.savedFd, m.ram + from, magicAt - from, from);
            from = magicAt + sizeof noMagic;
        }
        ok = ok && WriteAt(m.savedFd, m.ram + from, to - from, from);
    }
    ok = ok && WriteAt(m.savedFd, m.ram + magicAt, sizeof noMagic, magicAt);
    if (ok) std::memcpy(m.savedPages, m.priv->savedPages, sizeof m.savedPages);
    if (!ok) error = "cannot write the RAM image to " + m.savedPath + ": " + std::strerror(errno);
    return ok;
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
    attached = true;
}

void ClearRealMemory() {
    Machine& m = M();
    if (m.ramFd >= 0) {
        std::vector<bool> pages = PagesWithData(m.ramFd, m.ram);
        for (uint32_t i = 0; i < kRealMemorySize / kPage; ++i)
            if (pages[i]) std::memset(m.ram + i * kPage, 0, kPage);
        return;
    }
    if (m.inProcess && madvise(m.ram, kRealMemorySize, MADV_DONTNEED) == 0) return;
    std::memset(m.ram, 0, kRealMemorySize);
}

void Detach() {
    if (!attached) return;
    munmap(machine.ram, kRamFileSize);
    if (machine.savedFd >= 0) close(machine.savedFd);
    if (machine.ramFd >= 0) close(machine.ramFd);
    machine = Machine{};
    attached = false;
}

}  // namespace vpc
