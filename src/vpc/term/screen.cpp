#include "vpc/term/screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/realmem.h"
#include "vpc/machine/machine.h"
#include "vpc/term/cp437.h"

namespace vpc::term {

namespace {

// Written over what the file held and cut behind: a dump written again at
// every run keeps its blocks, where emptying it first would give them back
// to the file system and take them again. (What is no regular file, a pipe
// or a terminal, cannot be cut and needs no cutting.)
bool WriteWhole(const std::string& path, const std::string& data, std::string& error) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + path + ": " + std::strerror(n < 0 ? errno : EIO);
            close(fd);
            return false;
        }
        done += size_t(n);
    }
    if (ftruncate(fd, off_t(data.size())) != 0 && errno != EINVAL) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    if (close(fd) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool CursorShapeVisible(uint8_t start, uint8_t end) {
    return !(start & 0x20) && (start & 0x1F) <= (end & 0x1F);
}

bool CursorShapeTall(uint8_t start, bool mono) { return (start & 0x1F) < (mono ? 7 : 4); }

void CaptureScreen(ScreenCopy& copy) {
    uint8_t mode = PeekByte(kBiosDataSeg, kBdaVideoMode);
    bool mono = mode == 7;
    const uint8_t* video = RealPointer(mono ? 0xB000 : 0xB800, 0, kScreenCells * 2);
    std::memcpy(copy.cells, video, sizeof copy.cells);
    Frame& f = copy.frame;
    f.cells = copy.cells;
    f.mono = mono;
    f.blink = P().bios.blinkEnabled != 0;
    uint8_t end = PeekByte(kBiosDataSeg, kBdaCursorShape);
    uint8_t start = PeekByte(kBiosDataSeg, kBdaCursorShape + 1);
    f.cursorVisible = CursorShapeVisible(start, end);
    f.cursorTall = CursorShapeTall(start, mono);
    f.cursorCol = PeekByte(kBiosDataSeg, kBdaCursorPos);
    f.cursorRow = PeekByte(kBiosDataSeg, kBdaCursorPos + 1);
}

std::string DumpText(const uint8_t* cells) {
    // At most three bytes a cell and a line end a row, and room for the
    // last cell's four-byte write.
    std::string out(size_t(kScreenCells) * 3 + kScreenRows + 1, '\0');
    char* end = out.data();
    for (int row = 0; row < kScreenRows; ++row) {
        for (int col = 0; col < kScreenColumns; ++col) end = AppendUtf8(cells[(row * kScreenColumns + col) * 2], end);
        *end++ = '\n';
    }
    out.resize(size_t(end - out.data()));
    return out;
}

std::string DumpAttributes(const uint8_t* cells) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(kScreenCells * 2 + kScreenRows);
    for (int row = 0; row < kScreenRows; ++row) {
        for (int col = 0; col < kScreenColumns; ++col) {
            uint8_t a = cells[(row * kScreenColumns + col) * 2 + 1];
            out += kHex[a >> 4];
            out += kHex[a & 15];
        }
        out += '\n';
    }
    return out;
}

bool WriteScreenFiles(const std::string& textPath, const std::string& attributePath, std::string& error) {
    ScreenCopy copy;
    CaptureScreen(copy);
    return WriteWhole(textPath, DumpText(copy.cells), error) &&
           WriteWhole(attributePath, DumpAttributes(copy.cells), error);
}

std::string AttributePathFor(const std::string& textPath) {
    const std::string ext = ".txt";
    size_t slash = textPath.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    if (textPath.size() - base > ext.size() && textPath.compare(textPath.size() - ext.size(), ext.size(), ext) == 0)
        return textPath.substr(0, textPath.size() - ext.size()) + ".attr";
    return textPath + ".attr";
}

}  // namespace vpc::term
