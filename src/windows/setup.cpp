#include "windows/setup.h"

#include "config/runstate.h"
#include "config/settings.h"
#include "diskutil/diskutil.h"
#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/fields.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"
#include "windows/help_text.h"

namespace {

constexpr uint8_t kEnter = 0x0D, kEsc = 0x1B, kTab = 0x09;
constexpr uint8_t kScanShiftTab = 0x0F, kScanUp = 0x48, kScanPgUp = 0x49, kScanDown = 0x50, kScanPgDn = 0x51,
                  kScanF10 = 0x44;
// Enter, Esc, Up, Down, PgUp, PgDn, Tab, Shift-Tab, F10.
const char kExitKeys[] = "\r\x1B\x48\x50\x49\x51\x09\x0F\x44";

constexpr uint8_t kFirstField = 1, kFileNameField = 4, kLastField = 14;
constexpr uint8_t kEditFlagsUpper = kEditUpperCase;                      // 4
constexpr uint8_t kEditFlagsChoice = kEditUpperCase | kEditOverwrite;    // 6
// Engraved inner frames: no save, single frame, dark top/left, light
// bottom/right.
constexpr uint8_t kStyleGroupFrame = 0x94;

enum class FieldKind : uint8_t { Command, FileName, Choice, Substitute, Number };

// The fourteen fields in their order: kind, columns, row, and what they
// edit (the command number, or the SetupBlock byte of a one-byte setting).
struct SetupField {
    FieldKind kind;
    uint8_t x1, x2, row;
    int setting;
    const char* allowed;  // Choice fields: the accepted characters
};

constexpr SetupField kFields[kLastField] = {
    {FieldKind::Command, 12, 71, 5, 1, ""},
    {FieldKind::Command, 12, 71, 6, 2, ""},
    {FieldKind::Command, 12, 71, 7, 3, ""},
    {FieldKind::FileName, 60, 71, 10, SetupBlock::kConfigFileName, ""},
    {FieldKind::Choice, 71, 71, 11, SetupBlock::kAllowLowerCaseHotkeys, "YN"},
    {FieldKind::Choice, 71, 71, 12, SetupBlock::kRebootMethod, "CW"},
    {FieldKind::Number, 69, 71, 13, SetupBlock::kInputTimeout, ""},
    {FieldKind::Substitute, 45, 45, 14, SetupBlock::kEnterSubstitute, ""},
    {FieldKind::Substitute, 55, 55, 14, SetupBlock::kSpaceSubstitute, ""},
    {FieldKind::Substitute, 65, 65, 14, SetupBlock::kEscSubstitute, ""},
    {FieldKind::Choice, 71, 71, 17, SetupBlock::kRequireConfirmation, "YN"},
    {FieldKind::Choice, 71, 71, 18, SetupBlock::kCheckDosShell, "YN"},
    {FieldKind::Choice, 71, 71, 19, SetupBlock::kCheckNetwork, "YN"},
    {FieldKind::Number, 69, 71, 20, SetupBlock::kRebootDelay, ""},
};

struct Prompt {
    uint8_t row;
    const char* text;
};

constexpr Prompt kPrompts[] = {
    {5, "1:"},
    {6, "2:"},
    {7, "3:"},
    {10, "Configuration file name? ........................."},
    {11, "Allow lower-case hotkeys (Y/N)? ............................."},
    {12, "Reboot using Warmboots or Coldboots (W/C)? .................."},
    {13, "Seconds before timeout on user input (0-255)? ............."},
    {14, "/C- control character substitutes?   =[Enter]  =[Space]  =[Esc]"},
    {17, "Require confirmation (Y/N)? ................................."},
    {18, "Check for DOS shell (Y/N)? .................................."},
    {19, "Check for network connection (Y/N)? ........................."},
    {20, "Seconds to delay (0-255)? ................................."},
};

// The one-byte settings, compared by the save rule.
constexpr int kByteSettings[] = {
    SetupBlock::kAllowLowerCaseHotkeys, SetupBlock::kRebootMethod,        SetupBlock::kInputTimeout,
    SetupBlock::kEnterSubstitute,       SetupBlock::kSpaceSubstitute,     SetupBlock::kEscSubstitute,
    SetupBlock::kRequireConfirmation,   SetupBlock::kCheckDosShell,       SetupBlock::kCheckNetwork,
    SetupBlock::kRebootDelay,
};

void FrameGroup(uint8_t y1, uint8_t y2, const char* label) {
    const UiColors& c = uiColors;
    OpenWindow(7, y1, 73, y2, c.popupText, c.popupBackground, kStyleGroupFrame);
    PutText(9, y1, c.popupText, c.popupBackground, label);
}

String255 OneChar(uint8_t ch) {
    String255 s;
    s.Append(ch);
    return s;
}

// The current value of a field as the window shows it when it opens.
String255 ShownValue(const SetupField& f, const SetupBlock& draft) {
    switch (f.kind) {
        case FieldKind::Command: return SubString(draft.executableCommand(f.setting), 1, 61);
        case FieldKind::FileName: return ShortenPath(draft.configFileName(), 12);
        case FieldKind::Number: return IntToStr(draft.bytes[f.setting], 3);
        case FieldKind::Choice:
        case FieldKind::Substitute: break;
    }
    return OneChar(draft.bytes[f.setting]);
}

bool DrawSetup(const SetupBlock& draft) {
    const UiColors& c = uiColors;
    // A window that cannot save what it covers is not opened.
    if (OpenWindow(5, 3, 75, 23, c.popupText, c.popupBackground, kStylePopup) != 0) return false;
    FrameGroup(4, 8, " Executable Commands ");
    FrameGroup(9, 15, " Command-Line Switch Defaults ");
    FrameGroup(16, 21, " Reboot Options ");
    PutTextCentered(1, 80, 3, c.titleText, c.popupBackground, " Setup ");
    PutTextCentered(1, 80, 23, c.popupText, c.popupBackground, " F10-Save/Exit ");
    for (const Prompt& p : kPrompts) PutChars(9, p.row, p.text);
    for (const SetupField& f : kFields) {
        FillAttr(f.x1, f.row, f.x2, f.row, c.descriptionText, c.desktopBackground);
        PutChars(f.x1, f.row, ShownValue(f, draft));
    }
    return true;
}

// Runs the editor of field `number` (1 to 14) on the draft; the exit key.
uint8_t EditField(uint8_t number, SetupBlock& draft) {
    const SetupField& f = kFields[number - 1];
    uint8_t exitKey = 0, flags = 0;
    switch (f.kind) {
        case FieldKind::Command: {
            ShortString<127> command = draft.executableCommand(f.setting);
            LineEdit(f.x1, f.x2, 127, f.row, command, 127, "", kExitKeys, exitKey, flags);
            draft.setExecutableCommand(f.setting, command);
            break;
        }
        case FieldKind::FileName: {
            ShortString<12> name = draft.configFileName();
            flags = kEditFlagsUpper;
            LineEdit(f.x1, f.x2, 12, f.row, name, 12, "", kExitKeys, exitKey, flags);
            draft.setConfigFileName(name);
            break;
        }
        case FieldKind::Choice:
        case FieldKind::Substitute: {
            uint8_t ch = draft.bytes[f.setting];
            flags = kEditFlagsChoice;
            CharField(f.x1, f.row, ch, f.allowed, kExitKeys, exitKey, flags);
            // A choice always holds one of its answers: Del cannot empty it.
            if (f.kind == FieldKind::Choice && ch == 0) {
                ch = draft.bytes[f.setting];
                PutChars(f.x1, f.row, OneChar(ch));
            }
            draft.bytes[f.setting] = ch;
            break;
        }
        case FieldKind::Number: {
            int32_t value = draft.bytes[f.setting];
            ShortString<3> text;
            int16_t error = 0;
            NumberField(f.x1, f.x2, f.row, value, text, 3, 0, 255, kExitKeys, exitKey, flags, error);
            if (error != 0) {
                CenteredPrompt(11, "", "Enter a number from " + IntToStr(0) + " to " + IntToStr(255) + ".",
                               " [Esc]-Continue ", "\r\x1B");
                exitKey = 0;
            }
            draft.bytes[f.setting] = uint8_t(value);
            break;
        }
    }
    return exitKey;
}

// The save; `field` becomes 0 (the window closes) or the file-name field
// (its name was refused and is edited again).
void SaveSetup(const SetupBlock& draft, uint8_t& field) {
    field = 0;
    ShortString<12> name = draft.configFileName();
    String255 error;
    if (!IsValidFileName(name)) {
        error = "Invalid configuration file name.";
        field = kFileNameField;
    }
    String255 path = programDir + name;
    // A name that leads through a directory that is not there (SUB\X.CFG)
    // or names a directory (CONFIG) finds no file either; a retry box for
    // it could only be left by quitting the program.
    uint16_t probe = FileExists(path);
    if (probe == 3 || probe == 5 || CheckedFileExists(path) == 2) {
        error = "File " + ShortenPath(path, 40) + " does not exist.";
        field = kFileNameField;
    }
    if (field == kFileNameField) {
        CenteredPrompt(11, "", error, " [Esc]-Continue ", "\r\x1B");
        return;
    }
    const UiColors& c = uiColors;
    PushHelpContext(0);
    uint8_t opened = InfoBox(12, c.popupText, c.popupBackground, 0x0B, "",
                             "Updating setup information.  Please wait ...", "");
    SetupBlock before = setupBlock;
    setupBlock = draft;
    IoErrorMode = 2;
    WriteBlockToExecutable(setupBlock.Ref());
    // A cancelled write saved nothing: the run goes on with the settings it
    // had, as the next start will.
    if (IoStatus == -1) setupBlock = before;
    IoStatus = 0;
    IoErrorMode = 1;
    if (opened == 0) PopScreenRect();
    PopHelpContext();
}

void FieldLoop(SetupBlock& draft) {
    uint8_t field = kFirstField;
    while (field != 0) {
        uint8_t key = EditField(field, draft);
        switch (key) {
            case kScanUp:
            case kScanPgUp:
            case kScanShiftTab:
                if (field > kFirstField) --field;
                break;
            case kScanDown:
            case kScanPgDn:
            case kTab:
            case kEnter:
                if (field < kLastField) ++field;
                break;
            case kScanF10:
            case kEsc: {
                if (!SetupChanged(draft, setupBlock)) {
                    field = 0;
                    break;
                }
                if (key == kScanF10) {
                    SaveSetup(draft, field);
                    break;
                }
                const UiColors& c = uiColors;
                uint8_t answer = PromptBox(11, c.popupText, c.popupBackground, 0x0B, "", "Save setup changes (Y/N)?",
                                           "", "YN\x1B");
                if (answer == 'Y') SaveSetup(draft, field);
                if (answer == 'N') field = 0;
                break;
            }
            default:
                break;  // a refused number: the same field again
        }
    }
}

}  // namespace

bool SetupChanged(const SetupBlock& draft, const SetupBlock& live) {
    for (int i = 1; i <= 3; ++i)
        if (!(draft.executableCommand(i) == live.executableCommand(i))) return true;
    if (!(draft.configFileName() == live.configFileName())) return true;
    for (int offset : kByteSettings)
        if (draft.bytes[offset] != live.bytes[offset]) return true;
    return false;
}

void ShowSetup() {
    PushHelpContext(kHelpSetup);
    SetupBlock draft = setupBlock;
    bool refused = PushCursorState();
    HideCursor();
    if (DrawSetup(draft)) {
        FieldLoop(draft);
        PopScreenRect();
    }
    if (!refused) PopCursorState();
    PopHelpContext();
}
