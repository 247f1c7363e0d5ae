// DOS's upper memory: the link with conventional memory and allocation in it.
#include "vpc/memory/upper.h"

#include <algorithm>

#include "vpc/dos/memory.h"
#include "vpc/memory/mcb.h"
#include "vpc/memory/xms.h"

namespace vpc {

namespace mcb {

void SetName(uint16_t seg, const char* name) {
    uint8_t* p = Real(seg, 8);
    int i = 0;
    for (; name && name[i] && i < 8; ++i) p[i] = uint8_t(name[i]);
    for (; i < 8; ++i) p[i] = 0;
}

void Write(uint16_t seg, uint8_t sig, uint16_t owner, uint16_t paragraphs, const char* name) {
    SetSignature(seg, sig);
    SetOwner(seg, owner);
    SetSize(seg, paragraphs);
    for (uint16_t off = 5; off < 8; ++off) *Real(seg, off) = 0;
    SetName(seg, name);
}

}  // namespace mcb

namespace {

struct Piece {
    uint16_t seg, paragraphs;
};

// The last MCB of the chain as a walk from the first MCB sees it.
uint16_t LastMcb() {
    uint16_t seg = McbFirst();
    for (int guard = 0; seg != 0 && guard < 0x10000; ++guard) {
        if (mcb::Signature(seg) != mcb::kMiddle) return mcb::Signature(seg) == mcb::kLast ? seg : 0;
        seg = mcb::Next(seg);
    }
    return 0;
}

// Joins every free block of the upper chain with the free blocks behind it.
void MergeUpper() {
    uint16_t seg = FirstUpperMcb();
    while (seg != 0) {
        while (mcb::Signature(seg) == mcb::kMiddle && mcb::Owner(seg) == mcb::kOwnerFree) {
            uint16_t next = mcb::Next(seg);
            if (next == 0 || mcb::Owner(next) != mcb::kOwnerFree) break;
            mcb::SetSignature(seg, mcb::Signature(next));
            mcb::SetSize(seg, uint16_t(mcb::Size(seg) + 1 + mcb::Size(next)));
        }
        if (mcb::Signature(seg) != mcb::kMiddle) break;
        seg = mcb::Next(seg);
    }
}

}  // namespace

uint16_t FirstUpperMcb() {
    uint16_t link = P().mem.umbLinkMcb;
    return link ? mcb::Next(link) : 0;
}

bool DosLinkUpperMemory() {
    MemState& s = P().mem;
    if (s.umbLinkMcb || !s.umbProvider) return false;

    // Take every UMB the driver offers, largest first, as DOS does.
    Piece pieces[kMaxUmbRegions];
    int count = 0;
    while (count < kMaxUmbRegions) {
        Regs r;
        r.ax = 0x1000;
        r.dx = 0xFFFF;
        XmsDispatch(r);
        if (r.ax == 1 || r.bl() != kXmsSmallerUmb || r.dx == 0) break;
        r.ax = 0x1000;
        XmsDispatch(r);
        if (r.ax != 1) break;
        pieces[count++] = Piece{r.bx, r.dx};
    }
    if (count == 0) return false;
    std::sort(pieces, pieces + count, [](const Piece& a, const Piece& b) { return a.seg < b.seg; });
    // Adjacent UMBs become one block.
    int merged = 0;
    for (int i = 0; i < count; ++i) {
        if (merged > 0 && pieces[merged - 1].seg + pieces[merged - 1].paragraphs == pieces[i].seg)
            pieces[merged - 1].paragraphs = uint16_t(pieces[merged - 1].paragraphs + pieces[i].paragraphs);
        else
            pieces[merged++] = pieces[i];
    }
    count = merged;

    // Conventional memory must end in a free block reaching its top; its
    // last paragraph becomes the link MCB.
    uint16_t top = uint16_t(P().machine.conventionalKb * 64);
    uint16_t last = LastMcb();
    uint16_t linkSeg = uint16_t(top - 1);
    if (last == 0 || mcb::Owner(last) != mcb::kOwnerFree || uint32_t(last) + 1 + mcb::Size(last) != top ||
        mcb::Size(last) < 2 || pieces[0].seg <= linkSeg) {
        for (int i = 0; i < count; ++i) {
            Regs r;
            r.ax = 0x1100;
            r.dx = pieces[i].seg;
            XmsDispatch(r);
        }
        return false;
    }
    mcb::SetSignature(last, mcb::kMiddle);
    mcb::SetSize(last, uint16_t(mcb::Size(last) - 1));
    // Link off: the link block ends the chain a walk from the first MCB sees.
    mcb::Write(linkSeg, mcb::kLast, mcb::kOwnerDos, uint16_t(pieces[0].seg - linkSeg - 1), "SC");

    // Each UMB is a free block; the gap up to the next UMB is covered by a
    // DOS block made of the UMB's last paragraph.
    for (int i = 0; i < count; ++i) {
        const Piece& p = pieces[i];
        if (i + 1 < count) {
            uint16_t gapSeg = uint16_t(p.seg + p.paragraphs - 1);
            mcb::Write(p.seg, mcb::kMiddle, mcb::kOwnerFree, uint16_t(p.paragraphs - 2), nullptr);
            mcb::Write(gapSeg, mcb::kMiddle, mcb::kOwnerDos, uint16_t(pieces[i + 1].seg - gapSeg - 1), "SC");
        } else {
            mcb::Write(p.seg, mcb::kLast, mcb::kOwnerFree, uint16_t(p.paragraphs - 1), nullptr);
        }
    }
    s.umbLinkMcb = linkSeg;
    return true;
}

uint16_t AllocateUpper(uint16_t paragraphs, uint16_t owner) {
    uint16_t best = 0;
    for (uint16_t seg = FirstUpperMcb(); seg != 0;) {
        if (mcb::Owner(seg) == mcb::kOwnerFree && (best == 0 || mcb::Size(seg) > mcb::Size(best))) best = seg;
        if (mcb::Signature(seg) != mcb::kMiddle) break;
        seg = mcb::Next(seg);
    }
    if (best == 0 || mcb::Size(best) < paragraphs) return 0;
    uint16_t size = mcb::Size(best);
    if (size > paragraphs) {
        uint16_t rest = uint16_t(best + 1 + paragraphs);
        mcb::Write(rest, mcb::Signature(best), mcb::kOwnerFree, uint16_t(size - paragraphs - 1), nullptr);
        mcb::SetSignature(best, mcb::kMiddle);
        mcb::SetSize(best, paragraphs);
    }
    uint16_t blockSeg = uint16_t(best + 1);
    mcb::SetOwner(best, owner ? owner : blockSeg);
    mcb::SetName(best, nullptr);
    return blockSeg;
}

bool FreeUpper(uint16_t blockSeg) {
    for (uint16_t seg = FirstUpperMcb(); seg != 0;) {
        if (seg + 1 == blockSeg) {
            mcb::SetOwner(seg, mcb::kOwnerFree);
            MergeUpper();
            return true;
        }
        if (mcb::Signature(seg) != mcb::kMiddle) break;
        seg = mcb::Next(seg);
    }
    return false;
}

void FreeUpperOwnedBy(uint16_t owner) {
    for (uint16_t seg = FirstUpperMcb(); seg != 0;) {
        if (mcb::Owner(seg) == owner) mcb::SetOwner(seg, mcb::kOwnerFree);
        if (mcb::Signature(seg) != mcb::kMiddle) break;
        seg = mcb::Next(seg);
    }
    MergeUpper();
}

}  // namespace vpc
