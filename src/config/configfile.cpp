#include "config/configfile.h"

#include "config/runstate.h"
#include "config/settings.h"
#include "diskutil/diskutil.h"
#include "errors/exits.h"
#include "errors/ioerror.h"
#include "platform/heap.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

ConfigList configList;
bool configUnavailable = false;
ConfigReaderHooks configReaderHooks;

namespace {

// The file the reader has open (AddConfigEntry closes it on a shortage).
TextFile configFile;

const char kNoMemory[] = "Insufficient memory to display configuration options.";

String255 ShortConfigPath(int width) { return ShortenPath(configPath, width); }

bool LowerCaseHotkeysAllowed() { return setupBlock.allowLowerCaseHotkeys() == 'Y'; }

// Writes every entry to configPath, the star on `marked`.
void WriteConfigLines(const ConfigEntry* marked) {
    TextFile f;
    AssignText(f, configPath);
    CheckedRewrite(f);
    if (configList.sentinel)
        for (const ConfigEntry* e = configList.sentinel->next; e; e = e->next)
            CheckedWriteLn(f, ConfigFileLine(*e, e == marked));
    CheckedCloseText(f);
}

}  // namespace

bool InHotkeySet(uint8_t key) {
    const ShortString<255>& set = configList.hotkeySet;
    for (int i = 1; i <= set.Length(); ++i)
        if (set.At(i) == key) return true;
    return false;
}

void AddToHotkeySet(uint8_t key) {
    if (!InHotkeySet(key)) configList.hotkeySet.Append(key);
}

void RemoveFromHotkeySet(uint8_t key) {
    if (configList.sentinel)
        for (const ConfigEntry* e = configList.sentinel->next; e; e = e->next)
            if (e->hotkey == key) return;
    ShortString<255>& set = configList.hotkeySet;
    for (int i = 1; i <= set.Length(); ++i)
        if (set.At(i) == key) {
            set = ReplacedAt(set, SubString(set, i, 1), "", i);
            return;
        }
}

String255 ConfigFileLine(const ConfigEntry& entry, bool star) {
    String255 line("\"");
    line.Append(entry.description);
    line.Append("\" ");
    line.Append(entry.extension);
    if (star) line.Append(" *");
    return line;
}

bool CreateConfigList() {
    if (HeapMaxAvail() < kListNodeReserve) {
        ReportConfigError(kNoMemory);
        return true;
    }
    configList.sentinel = HeapNew<ConfigEntry>();
    configList.last = configList.sentinel;
    configList.activeEntry = nullptr;
    configList.hotkeySet.Clear();
    return configList.sentinel == nullptr;
}

void FreeConfigList() {
    ConfigEntry* e = configList.sentinel;
    while (e) {
        ConfigEntry* next = e->next;
        HeapDelete(e);
        e = next;
    }
    configList.sentinel = configList.last = configList.activeEntry = nullptr;
    configList.hotkeySet.Clear();
}

bool AddConfigEntry() {
    if (HeapMaxAvail() < kListNodeReserve || !configList.last) {
        if (configFile.state != kFileClosed) CheckedCloseText(configFile);
        ReportConfigError(kNoMemory);
        return true;
    }
    ConfigEntry* e = HeapNew<ConfigEntry>();
    if (!e) return true;
    e->prev = configList.last;
    configList.last->next = e;
    configList.last = e;
    return false;
}

void LinkEntryAtEnd(ConfigEntry* entry) {
    ConfigEntry* last = configList.sentinel;
    while (last->next) last = last->next;
    entry->prev = last;
    entry->next = nullptr;
    last->next = entry;
}

void DeleteConfigEntry(ConfigEntry* entry) {
    entry->prev->next = entry->next;
    if (entry->next) entry->next->prev = entry->prev;
    HeapDelete(entry);
}

void ReportConfigError(const String255& message) {
    if (automaticMode) {
        StatusLine(4, "Configuration information is unavailable.");
        ErrorBoxExit(message);
    }
    if (configUnavailable) return;
    if (configReaderHooks.showError) {
        configReaderHooks.showError(message);
    } else {
        PushHelpContext(10);
        FillCells(2, 4, 79, 24, uiColors.desktopText, uiColors.desktopBackground, ' ');
        StatusLine(6, "Configuration information is unavailable.");
        MessageBox(" Error ", message, " [Esc]-Continue ", "\x1B\r");
        PopHelpContext();
    }
    configUnavailable = true;
}

void ReadConfigEntries(TextFile& f) {
    const String255 shortPath = ShortConfigPath(40);
    const bool lowerCase = LowerCaseHotkeysAllowed();
    int n = 0;
    bool starSeen = false;
    ShortString<127> line;
    while (!configUnavailable && !TextEof(f)) {
        line.Clear();
        do {
            CheckedReadLn(f, line);
        } while (line.Empty() && IoStatus == 0 && !TextEof(f));
        if (IoStatus != 0) break;
        if (line.Empty()) continue;
        if (AddConfigEntry()) continue;

        ConfigEntry& entry = *configList.last;
        bool star = false;
        ConfigLineError error = ParseConfigLine(line, lowerCase, entry, star);
        if (error == ConfigLineError::None && star && starSeen) error = ConfigLineError::SecondStar;
        if (error != ConfigLineError::None) {
            ReportConfigError(ConfigLineErrorText(error, shortPath, n + 1, entry));
            continue;
        }
        if (star) {
            starSeen = true;
            configList.activeEntry = &entry;
            if (automaticMode) {
                if (hotkeyArgument.Length() == 1 && hotkeyArgument.At(1) == entry.hotkey) requestedActive = true;
            } else if (!configUnavailable) {
                bool modified = configSysModified || autoexecModified;
                if (configReaderHooks.showActive) configReaderHooks.showActive(&entry, modified);
                if (modified) {
                    PushHelpContext(9);
                    ShowHelp();
                    PopHelpContext();
                }
            }
        }
        AddToHotkeySet(entry.hotkey);
        ++n;
    }
    if (!configUnavailable && !automaticMode && !starSeen && configReaderHooks.showActive)
        configReaderHooks.showActive(nullptr, false);
}

void ReadConfigFile() {
    PushHelpContext(0);
    AssignText(configFile, configPath);
    bool opened = false;
    if (FileExists(configPath) == 2) {
        String255 s("Zorvidan cannot find the ");
        s.Append(ShortConfigPath(30));
        s.Append(" configuration file.");
        ReportConfigError(s);
    } else {
        CheckedReset(configFile);
        opened = true;
    }
    if (opened) {
        ReadConfigEntries(configFile);
        if (!configUnavailable && configFile.state != kFileClosed) CheckedCloseText(configFile);
    }
    if (configList.sentinel && configList.sentinel->next == nullptr) {
        String255 s("Configuration file ");
        s.Append(ShortConfigPath(40));
        s.Append(" is empty.");
        ReportConfigError(s);
    }
    PopHelpContext();
}

void WriteConfigFile(const ConfigEntry* marked) {
    PushHelpContext(0);
    WriteConfigLines(marked);
    PopHelpContext();
}

void RewriteConfigFile() {
    String255 s("Updating the ");
    s.Append(ShortConfigPath(40));
    s.Append(" configuration file.  Please wait ...");
    uint8_t box = InfoBox(11, colorScheme.popupText(), colorScheme.popupBackground(), 0x0B, "", s, "");
    PushHelpContext(0);
    IoErrorRow = 13;
    WriteConfigLines(configList.activeEntry);
    IoErrorRow = 11;
    PopHelpContext();
    if (box == 0) PopScreenRect();  // a box that could not open pushed nothing
}

void UpdateConfigFileCommand(const ConfigEntry* highlighted) {
    WriteConfigFile(highlighted);
    String255 s("  ");
    s.Append(setupBlock.configFileName());
    s.Append(" updated.  ");
    CenteredPrompt(11, "", s, " [Enter]-Continue ", "\r\x44\x1B");
}

void FindEntryByHotkey(uint8_t key) {
    if (configList.sentinel)
        for (ConfigEntry* e = configList.sentinel->next; e; e = e->next)
            if (e->hotkey == key) {
                configList.activeEntry = e;
                return;
            }
    StatusLine(4, "Memory reconfiguration canceled due to error.");
    String255 s("Zorvidan's /H- switch requires a valid hotkey argument.  Hotkey ");
    s.Append(key);
    s.Append(" is not defined in the ");
    s.Append(ShortConfigPath(40));
    s.Append(" configuration file.");
    ErrorBoxExit(s);
}
