#include "mem/memreport.h"

#include "memsurvey/memsurvey.h"
#include "platform/dos.h"
#include "platform/realmem.h"
#include "ui/textfunc.h"

namespace {

constexpr uint32_t kOneMb = 1048576;
constexpr uint16_t kOwnerDos = 8;

String255 Number(uint32_t value) { return WithThousands(IntToStr(int32_t(value))); }
String255 Kb(uint32_t kb) { return Number(kb) + "K"; }

String255 Row(const char* label, uint32_t total, uint32_t used, uint32_t free) {
    return PadRight(label, ' ', 16) + PadLeft(Kb(total), ' ', 9) + PadLeft(Kb(used), ' ', 10) +
           PadLeft(Kb(free), ' ', 10);
}

String255 Amount(const char* label, uint32_t bytes) {
    return PadRight(label, ' ', 35) + PadLeft(Kb(RoundedKb(bytes)), ' ', 7) + " " +
           PadLeft("(" + Number(bytes), ' ', 8) + " bytes)";
}

String255 ByteRow(const char* label, uint32_t total, uint32_t used, uint32_t free) {
    return "  " + PadRight(label, ' ', 16) + PadLeft(Number(total), ' ', 12) + PadLeft(Number(used), ' ', 13) +
           PadLeft(Number(free), ' ', 13);
}

String255 ByteAmount(const char* label, uint32_t bytes) {
    return "  " + PadRight(label, ' ', 36) + PadLeft(Number(bytes), ' ', 11) +
           PadLeft("(" + Kb(RoundedKb(bytes)) + ")", ' ', 10);
}

const char* HmaText(HmaUse hma) {
    switch (hma) {
        case HmaUse::Dos: return "MS-DOS is resident in the high memory area.";
        case HmaUse::Available: return "The high memory area is available.";
        case HmaUse::InUse: return "The high memory area is in use.";
        default: return nullptr;
    }
}

uint32_t ReservedBytes(const MemSummary& s) {
    uint32_t below = s.conventionalTotal + s.upperTotal;
    return below < kOneMb ? kOneMb - below : 0;
}

// ---- Modules ----------------------------------------------------------------------------

ShortString<8> McbName(uint16_t mcb) {
    ShortString<8> name;
    for (uint16_t i = 0; i < 8; ++i) {
        uint8_t c = PeekByte(mcb, uint16_t(8 + i));
        if (c < 0x21 || c > 0x7E) break;
        name.Append(c);
    }
    return name;
}

// Who a block belongs to, by name: DOS's own blocks are MSDOS, a driver's
// carries its name, a program's block and environment the program's.
ShortString<8> OwnerName(uint16_t mcb) {
    uint16_t owner = PeekWord(mcb, 1);
    ShortString<8> name;
    if (owner == kOwnerDos) {
        name = McbName(mcb);
        if (name.Empty() || name == "SD" || name == "SC") name = "MSDOS";
        return name;
    }
    name = McbName(uint16_t(owner - 1));
    if (name.Empty()) {
        ShortString<12> file = ProgramName(owner);
        for (int i = 1; i <= file.Length() && file.At(i) != '.'; ++i) name.Append(file.At(i));
    }
    if (name.Empty()) name = "(other)";
    return name;
}

MemModule& RowFor(MemModules& m, const ShortString<8>& name) {
    for (int i = 0; i < m.count; ++i)
        if (m.rows[i].name == name) return m.rows[i];
    // The last row is kept for the free memory.
    if (m.count >= kMaxMemModules - 1) return m.rows[m.count - 1];
    MemModule& row = m.rows[m.count++];
    row.name = name;
    return row;
}

String255 ModuleField(uint32_t bytes) {
    return PadLeft(Number(bytes), ' ', 10) + PadLeft("(" + Kb(RoundedKb(bytes)) + ")", ' ', 8);
}

}  // namespace

MemSummary MeasureSummary() {
    MemSummary s;
    s.conventionalTotal = ConventionalTotalBytes();
    s.conventionalFree = ConventionalFreeBytes();
    s.conventionalUsed = ConventionalUsedBytes();
    s.upperTotal = UmbTotalBytes();
    s.upperUsed = UmbUsedBytes();
    s.upperFree = UmbFreeBytes();
    s.xmsTotalKb = XmsTotalKb();
    s.xmsUsedKb = XmsUsedKb();
    s.xmsFreeKb = XmsFreeKb();
    s.ems = memorySurvey.emsPresent;
    s.emsTotalKb = EmsTotalKb();
    s.emsFreeKb = EmsFreeKb();
    s.largestProgram = ConventionalLargestBytes();
    s.largestUpper = UmbLargestBytes();
    // DOS's part of the HMA answers its free-space query only while DOS
    // is loaded there.
    if (memorySurvey.hmaExists)
        s.hma = memorySurvey.hmaFree ? HmaUse::Available : DosHmaQueryFree() != 0 ? HmaUse::Dos : HmaUse::InUse;
    return s;
}

MemModules MeasureModules(const MemSummary& summary) {
    MemModules m;
    RowFor(m, "MSDOS");
    uint16_t limit = ConventionalLimit();
    uint16_t own = DosOwnPsp();
    uint32_t others = 0;
    // A block counts with its memory control block; the survey's free
    // memory (the free blocks and this program's own block) is the Free row.
    for (uint16_t mcb = FirstMcb(); IsChainBlock(mcb) && mcb < limit; mcb = NextChainBlock(mcb)) {
        uint16_t owner = PeekWord(mcb, 1);
        if (owner == 0) continue;
        if (IsProgramBlock(mcb) && owner == own) continue;
        ShortString<8> name = OwnerName(mcb);
        if (name == "MSDOS") continue;
        uint32_t bytes = (uint32_t(PeekWord(mcb, 3)) + 1) * 16;
        RowFor(m, name).conventional += bytes;
        others += bytes;
    }
    uint32_t dos = summary.conventionalTotal - summary.conventionalFree;
    m.rows[0].conventional = dos > others ? dos - others : 0;
    if (uint16_t chain = FindUmbChain())
        for (uint16_t mcb = chain; mcb != 0; mcb = NextChainBlock(mcb)) {
            if (PeekWord(mcb, 1) == 0) continue;
            RowFor(m, OwnerName(mcb)).upper += uint32_t(PeekWord(mcb, 3)) * 16;
        }
    MemModule& free = m.rows[m.count < kMaxMemModules ? m.count++ : kMaxMemModules - 1];
    free.name = "Free";
    free.conventional = summary.conventionalFree;
    free.upper = summary.upperFree;
    return m;
}

namespace {

// The figures of one of the two tables, in its unit (KB or bytes): total,
// used and free of each kind of memory.
struct Table {
    uint32_t conventional[3], upper[3], reserved, xms[3];
};

// How a table is written: its rows, the amounts below it, its heading.
struct TableForm {
    String255 (*row)(const char* label, uint32_t total, uint32_t used, uint32_t free);
    String255 (*amount)(const char* label, uint32_t bytes);
    const char* heading;
    const char* rule;
    const char* indent;
};

void WriteTable(const MemSummary& s, const Table& t, const TableForm& form, LineWriter line) {
    line(form.heading);
    line(form.rule);
    line(form.row("Conventional", t.conventional[0], t.conventional[1], t.conventional[2]));
    line(form.row("Upper", t.upper[0], t.upper[1], t.upper[2]));
    line(form.row("Reserved", t.reserved, t.reserved, 0));
    line(form.row("Extended (XMS)", t.xms[0], t.xms[1], t.xms[2]));
    line(form.rule);
    uint32_t sums[3];
    for (int i = 0; i < 3; ++i) sums[i] = t.conventional[i] + t.upper[i] + t.xms[i] + (i < 2 ? t.reserved : 0);
    line(form.row("Total memory", sums[0], sums[1], sums[2]));
    line("");
    line(form.row("Total under 1 MB", t.conventional[0] + t.upper[0], t.conventional[1] + t.upper[1],
                  t.conventional[2] + t.upper[2]));
    line("");
    if (s.ems) {
        line(form.amount("Total Expanded (EMS)", uint32_t(s.emsTotalKb) * 1024));
        line(form.amount("Free Expanded (EMS)", uint32_t(s.emsFreeKb) * 1024));
        line("");
    }
    line(form.amount("Largest executable program size", s.largestProgram));
    line(form.amount("Largest free upper memory block", s.largestUpper));
    if (const char* hma = HmaText(s.hma)) line(form.indent + String255(hma));
}

}  // namespace

void WriteSummary(const MemSummary& s, LineWriter line) {
    Table t{{s.conventionalTotal / 1024, RoundedKb(s.conventionalUsed), RoundedKb(s.conventionalFree)},
            {RoundedKb(s.upperTotal), RoundedKb(s.upperUsed), RoundedKb(s.upperFree)},
            0,
            {s.xmsTotalKb, s.xmsUsedKb, s.xmsFreeKb}};
    // The rows below 1 MB add up to 1,024K.
    uint32_t below = t.conventional[0] + t.upper[0];
    t.reserved = below < 1024 ? 1024 - below : 0;
    line("");
    WriteTable(s, t, TableForm{Row, Amount, "Memory Type        Total  =   Used   +   Free",
                               "----------------  -------   -------   -------", ""},
               line);
}

void WriteClassified(const MemSummary& s, const MemModules& modules, LineWriter line) {
    line("");
    line("Modules using memory below 1 MB:");
    line("");
    line("  Name           Total       =   Conventional   +   Upper Memory");
    line("  --------  ----------------   ----------------   ----------------");
    for (int i = 0; i < modules.count; ++i) {
        const MemModule& r = modules.rows[i];
        line("  " + PadRight(r.name, ' ', 8) + ModuleField(r.conventional + r.upper) + " " +
             ModuleField(r.conventional) + " " + ModuleField(r.upper));
    }
    Table t{{s.conventionalTotal, s.conventionalUsed, s.conventionalFree},
            {s.upperTotal, s.upperUsed, s.upperFree},
            ReservedBytes(s),
            {uint32_t(s.xmsTotalKb) * 1024, uint32_t(s.xmsUsedKb) * 1024, uint32_t(s.xmsFreeKb) * 1024}};
    line("");
    line("Memory Summary:");
    line("");
    WriteTable(s, t, TableForm{ByteRow, ByteAmount, "  Type of Memory       Total   =    Used    +    Free",
                               "  ----------------  ----------   ----------   ----------", "  "},
               line);
}
