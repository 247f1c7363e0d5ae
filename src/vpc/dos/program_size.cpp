// Finding the program size an executable states (program_size.h): the ELF
// header, the program headers and the note segments they name, each read
// once and bounded, never the whole file.
#include "vpc/dos/program_size.h"

#include <elf.h>
#include <unistd.h>

#include <cstring>

namespace vpc {

namespace {

constexpr uint32_t kNoteType = 1;
constexpr char kNoteOwner[] = "ZVPC";
// Enough for the program headers and notes of any executable we build; a
// note segment larger than this is not ours.
constexpr size_t kMaxRead = 4096;

// The file's bytes at `offset`: from its start read before when they lie
// there, else from the file.
struct Source {
    int fd;
    const uint8_t* start;
    size_t length;

    bool ReadAt(uint64_t offset, void* buffer, size_t count) const {
        if (start && offset <= length && count <= length - offset) {
            std::memcpy(buffer, start + offset, count);
            return true;
        }
        return pread(fd, buffer, count, off_t(offset)) == ssize_t(count);
    }
};

size_t Aligned4(size_t n) { return (n + 3) & ~size_t(3); }

uint32_t SizeInNotes(const uint8_t* notes, size_t length) {
    size_t at = 0;
    while (at + sizeof(Elf64_Nhdr) <= length) {
        Elf64_Nhdr header;
        std::memcpy(&header, notes + at, sizeof header);
        size_t name = at + sizeof header;
        size_t desc = name + Aligned4(header.n_namesz);
        size_t next = desc + Aligned4(header.n_descsz);
        if (header.n_namesz > length || header.n_descsz > length || next > length) return 0;
        if (header.n_type == kNoteType && header.n_namesz == sizeof kNoteOwner &&
            std::memcmp(notes + name, kNoteOwner, sizeof kNoteOwner) == 0 && header.n_descsz == 4) {
            uint32_t kb = 0;
            std::memcpy(&kb, notes + desc, sizeof kb);
            return kb >= 5 && kb <= 640 ? kb : 0;
        }
        at = next;
    }
    return 0;
}

}  // namespace

uint32_t StatedProgramKb(int fd, const uint8_t* start, size_t length) {
    const Source file{fd, start, length};
    Elf64_Ehdr elf;
    if (!file.ReadAt(0, &elf, sizeof elf) || std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 ||
        elf.e_ident[EI_CLASS] != ELFCLASS64 || elf.e_phentsize != sizeof(Elf64_Phdr))
        return 0;
    size_t headersLength = size_t(elf.e_phnum) * sizeof(Elf64_Phdr);
    if (headersLength == 0 || headersLength > kMaxRead) return 0;
    Elf64_Phdr headers[kMaxRead / sizeof(Elf64_Phdr)];
    if (!file.ReadAt(elf.e_phoff, headers, headersLength)) return 0;
    for (size_t i = 0; i < elf.e_phnum; ++i) {
        const Elf64_Phdr& h = headers[i];
        if (h.p_type != PT_NOTE || h.p_filesz == 0 || h.p_filesz > kMaxRead) continue;
        uint8_t notes[kMaxRead];
        if (!file.ReadAt(h.p_offset, notes, size_t(h.p_filesz))) continue;
        if (uint32_t kb = SizeInNotes(notes, size_t(h.p_filesz))) return kb;
    }
    return 0;
}

}  // namespace vpc
