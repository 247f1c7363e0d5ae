// The pattern files, the example configurations and ZORV.CFG.
#include "install/examples.h"

#include <initializer_list>

#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "install/boxes.h"
#include "install/drivers.h"
#include "install/exits.h"
#include "install/linesfile.h"
#include "install/state.h"
#include "install/steps.h"
#include "platform/heap.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

EntryLine* configEntries = nullptr;

namespace {

const char* const kPatternEntry = "\"/Original Configuration (pre-installation memory usage)\" PAT *";
const char* const kCleanEntry = "\"/Clean (no *.SYS, *.EXE, or *.COM device drivers)\" CLN";
const char* const kExtensions[] = {"XMS", "EMS", "RAM", "DSK", "CLN"};

// What becomes of a role's own line in each kind of configuration.
enum class Rule : uint8_t { Device, Drop, Copy };

bool Located(int role) { return driverRoles[role].located; }
bool Custom(int role) { return driverRoles[role].custom; }

Rule RuleFor(int role, ExampleKind kind) {
    const int32_t x = memXmsKb;
    switch (role) {
        case kRoleXms:
            switch (kind) {
                case ExampleKind::Xms: return Rule::Device;
                case ExampleKind::Ems: return Located(0) && x != 0 && !hardwareEms ? Rule::Device : Rule::Copy;
                case ExampleKind::Ram: return Located(0) && (x != 0 || Custom(0)) ? Rule::Device : Rule::Copy;
                default: return Located(0) && x != 0 ? Rule::Device : Rule::Copy;
            }
        case kRoleEms:
            switch (kind) {
                case ExampleKind::Xms: return Rule::Drop;
                case ExampleKind::Ems: return Rule::Device;
                default: return Located(1) && x == 0 ? Rule::Device : Rule::Copy;
            }
        case kRoleRam: return kind == ExampleKind::Ram ? Rule::Device : Rule::Drop;
        default: return kind == ExampleKind::Dsk ? Rule::Device : Rule::Drop;
    }
}

bool Contains(const String255& text, const String255& part) { return !part.Empty() && CountOccurrences(part, text) > 0; }

// A line that reaches "copy": unchanged, unless it names one of the
// roles' drivers (or is empty).
String255 Copied(const PatternLine& line) {
    String255 upper = UpperCase(line.text);
    if (upper.Empty()) return String255();
    for (const DriverRole& r : driverRoles)
        if (Contains(upper, r.name)) return String255();
    return line.text;
}

String255 Cleaned(const PatternLine& line) {
    String255 upper = UpperCase(line.text);
    if (upper.Empty() || Contains(upper, ".SYS") || Contains(upper, ".EXE") || Contains(upper, ".COM"))
        return String255();
    return line.text;
}

String255 Variant(const PatternLine& line, const void* context) {
    return VariantLine(line, *static_cast<const ExampleKind*>(context));
}

// When `path` exists, the overwrite question; true when it is to be written.
bool MayWriteVariant(const String255& path) {
    return CheckedFileExists(path) != 0 || AskOverwrite(18, ShortenPath(path, 35) + " exists.  Overwrite (Y/N)?");
}

String255 EntryFor(ExampleKind kind) {
    if (kind == ExampleKind::Cln) return kCleanEntry;
    return driverRoles[int(kind)].description + " " + kExtensions[int(kind)];
}

}  // namespace

bool ExampleMade(ExampleKind kind) {
    switch (kind) {
        case ExampleKind::Xms: return Located(0) && (memXmsKb != 0 || Custom(0));
        case ExampleKind::Cln: return true;
        default: return Located(int(kind));
    }
}

String255 VariantLine(const PatternLine& line, ExampleKind kind) {
    if (kind == ExampleKind::Cln) return Cleaned(line);
    for (int role = 0; role < kRoleCount; ++role) {
        if (driverRoles[role].line != &line) continue;
        switch (RuleFor(role, kind)) {
            case Rule::Device: return driverRoles[role].deviceLine;
            case Rule::Drop: return String255();
            case Rule::Copy: return Copied(line);
        }
    }
    return Copied(line);
}

void AppendConfigEntry(const String255& text) {
    RequireListMemory();
    if (!configEntries) configEntries = HeapNew<EntryLine>();
    EntryLine* tail = configEntries;
    while (tail->next) tail = tail->next;
    RequireListMemory();
    tail->next = HeapNew<EntryLine>();
    tail->next->text = text;
}

void FreeConfigEntries() {
    while (configEntries) {
        EntryLine* next = configEntries->next;
        HeapDelete(configEntries);
        configEntries = next;
    }
}

void CreatePatternFiles() {
    PushHelpContext(0);
    ShowStatus(14, "Creating new pattern files.  Please wait ...");
    WriteLinesFile(configDir + "CONFIG" + ".PAT", configLines);
    WriteLinesFile(autoexecDir + "AUTOEXEC" + ".PAT", autoexecLines);
    AppendConfigEntry(kPatternEntry);
    PopScreenRect();
    PopHelpContext();
}

void CreateVariantFiles() {
    PushHelpContext(0);
    IoErrorRow = 18;
    ShowStatus(14, "Creating new variant files.  Please wait ...");
    for (ExampleKind kind : {ExampleKind::Xms, ExampleKind::Ems, ExampleKind::Ram, ExampleKind::Dsk, ExampleKind::Cln}) {
        if (!ExampleMade(kind)) continue;
        String255 config = configDir + "CONFIG." + kExtensions[int(kind)];
        if (MayWriteVariant(config)) WriteFilteredLines(config, configLines, Variant, &kind);
        String255 autoexec = autoexecDir + "AUTOEXEC." + kExtensions[int(kind)];
        if (MayWriteVariant(autoexec)) WriteFilteredLines(autoexec, autoexecLines, Variant, &kind);
        AppendConfigEntry(EntryFor(kind));
    }
    PopScreenRect();
    IoErrorRow = 11;
    PopHelpContext();
}

void WriteInstallConfigFile() {
    PushHelpContext(0);
    IoErrorRow = 18;
    ShowStatus(14, "Creating the ZORV.CFG configuration file.  Please wait ...");
    String255 path = mainDir + "ZORV.CFG";
    if (CheckedFileExists(path) != 0 || AskOverwrite(18, ShortenPath(path, 35) + " exists.  Overwrite (Y/N)?")) {
        TextFile f;
        AssignText(f, path);
        CheckedRewrite(f);
        for (const EntryLine* e = configEntries ? configEntries->next : nullptr; e; e = e->next)
            CheckedWriteLn(f, e->text);
        CheckedCloseText(f);
    }
    PopScreenRect();
    IoErrorRow = 11;
    PopHelpContext();
}
