// The standard drivers of each DOS brand and version, the brand from the
// boot sector, and the roles as the table gives them.
#include "install/drivers.h"
#include "install/state.h"
#include "ui/textfunc.h"

DriverRole driverRoles[kRoleCount];

namespace {

constexpr DriverTableEntry N{kNotApplicable, false, false, false, "", "", ""};
constexpr DriverTableEntry U{kUnknownDos, false, false, false, "", "", ""};
constexpr DriverTableEntry kHimem{"HIMEM.*", true, false, false, "", "", ""};
constexpr DriverTableEntry kEmm386{"EMM386.*", true, false, false, "", "", ""};
constexpr DriverTableEntry kRamdrive{"RAMDRIVE.*", true, true, true, " /E", " /A", ""};
constexpr DriverTableEntry kVdiskSys{"VDISK.SYS", true, true, true, " /E", " /X", ""};
constexpr DriverTableEntry kVdisk{"VDISK.*", true, true, true, " /E", " /X", ""};
constexpr DriverTableEntry kCemm{"CEMM.*", true, false, false, "", "", ""};

// Brand-major: brand x 16 + version class x 4 + role.
constexpr DriverTableEntry kDriverTable[48] = {
    // MicroSoft
    N, N, kVdiskSys, N,
    N, N, kVdiskSys, N,
    kHimem, kEmm386, kRamdrive, {"SMARTDRV.*", true, true, false, "", " /A", ""},
    kHimem, kEmm386, kRamdrive, {"SMARTDRV.*", true, false, false, "", "", ""},
    // IBM
    U, U, U, U,
    {"XMAEM.SYS", true, false, false, "", "", ""}, {"XMA2EMS.SYS", false, true, false, "", "", ""}, U, U,
    U, U, U, U,
    kHimem, kEmm386, kRamdrive, {"SMARTDRV.*", true, false, false, "", "", ""},
    // Compaq
    U, U, U, U,
    U, U, U, U,
    kHimem, kCemm, kVdisk, {"CACHE.*", true, true, true, " /EXT", " /EXP", " /BAS"},
    kHimem, kCemm, kVdisk, {"SMARTDRV.*", true, true, true, " /EXT", " /EXP", " /BAS"},
};

const char* const kExtensions[kRoleCount] = {".XMS", ".EMS", ".RAM", ".DSK"};
const char* const kDescriptions[kRoleCount] = {
    "\"Ex/tended Memory (all XMS available)\"",
    "\"Ex/panded Memory (maximum emulated EMS available)\"",
    "\"/RAM Disk (maximum memory available as a RAM disk)\"",
    "\"/Disk Cache (maximum memory available as a disk cache)\"",
};

bool Contains(const String255& text, const char* part) { return CountOccurrences(part, text) > 0; }

}  // namespace

bool IsStatusWord(const String255& name) {
    return name == kNotApplicable || name == kUnknownDos || name == kNoMemory || name == kNoDriver;
}

const DriverTableEntry& DriverTableAt(uint8_t brand, uint8_t versionClass, uint8_t role) {
    return kDriverTable[(brand % 3) * 16 + (versionClass % 4) * 4 + role % kRoleCount];
}

void BrandFromOemName(const String255& oemName, uint8_t& brand, bool& known) {
    known = true;
    if (Contains(oemName, "MSDOS")) {
        brand = 0;
    } else if (Contains(oemName, "PCDOS")) {
        brand = 1;
    } else if (Contains(oemName, "IBM")) {
        brand = 2;
    } else {
        brand = 0;
        known = false;
    }
}

uint8_t VersionClassOf(uint8_t dosMajor) {
    switch (dosMajor) {
        case 3: return 0;
        case 4: return 1;
        case 5: return 2;
        default: return 3;
    }
}

bool RoleMemoryOk(const DriverRole& r) {
    return (r.usesXms && memXmsKb != 0) || (r.usesEms && memEmsKb != 0) ||
           (r.usesConventional && memConventionalKb != 0);
}

void TakeMemoryKinds(DriverRole& r, const DriverTableEntry& e) {
    r.usesXms = e.usesXms;
    r.usesEms = e.usesEms;
    r.usesConventional = e.usesConventional;
    r.switchXms = e.switchXms;
    r.switchEms = e.switchEms;
    r.switchConventional = e.switchConventional;
}

void LoadDriverTable() {
    for (uint8_t i = 0; i < kRoleCount; ++i) {
        const DriverTableEntry& e = DriverTableAt(dosBrand, dosVersionClass, i);
        DriverRole& r = driverRoles[i];
        r = DriverRole{};
        r.extension = kExtensions[i];
        r.description = kDescriptions[i];
        r.name = e.name;
        TakeMemoryKinds(r, e);
        if (!(r.name == kNotApplicable) && !(r.name == kUnknownDos)) {
            r.memoryOk = RoleMemoryOk(r);
            if (!r.memoryOk) r.name = kNoMemory;
        }
    }
    if (hardwareEms) {
        // Never searched under a table name: the board's own driver is the
        // user's to name.
        DriverRole& r = driverRoles[kRoleEms];
        r.name.Clear();
        r.usesEms = true;
        r.memoryOk = true;
        r.description = "\"Ex/panded Memory (all hardware EMS available)\"";
    }
}

bool ToBeSearched(const DriverRole& r) { return r.memoryOk && !r.located && !r.name.Empty() && !IsStatusWord(r.name); }

bool Settled(const DriverRole& r) { return r.located || IsStatusWord(r.name); }
