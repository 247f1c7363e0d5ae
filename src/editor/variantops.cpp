// Saving the dialog's work to the variant files: the duplicate check of a
// new extension, the files of a new configuration, and an edit's renames,
// re-created missing files and rewritten panes.
#include "editor/sides.h"
#include "editor/status.h"
#include "errors/checkedfile.h"
#include "ui/boxes.h"
#include "ui/help.h"
#include "ui/textfunc.h"

namespace {

// A status box naming one file, with " Please wait ... " as its key line.
uint8_t OpenFileStatusBox(const char* verb, const String255& file) {
    String255 s(verb);
    s.Append(" the ");
    s.Append(ShortenPath(file, 40));
    s.Append(" variant file.");
    return OpenStatusBox(s, " Please wait ... ");
}

void CreateEmptyFile(const String255& name) {
    PushHelpContext(0);
    RecordFile f;
    AssignFile(f, name);
    CheckedRewriteFile(f, 1);
    CheckedCloseFile(f);
    PopHelpContext();
}

}  // namespace

bool VariantFileExists(const String255& name) {
    if (name.Empty()) return false;
    PushHelpContext(0);
    bool exists = CheckedFileExists(name) == 0;
    PopHelpContext();
    return exists;
}

bool CheckDuplicateVariantFiles(const String255& extension, const String255* editedExtension) {
    if (editedExtension && *editedExtension == extension) return false;
    uint8_t box = OpenStatusBox("Checking for duplicate files.  Please wait ...");
    bool config = VariantFileExists(ConfigVariantPath(extension));
    bool autoexec = VariantFileExists(AutoexecVariantPath(extension));
    CloseStatusBox(box);
    if (!config && !autoexec) return false;
    String255 s;
    if (config) {
        s.Append("CONFIG.");
        s.Append(extension);
        if (autoexec) s.Append(" and AUTOEXEC.").Append(extension);
    } else {
        s.Append("AUTOEXEC.");
        s.Append(extension);
    }
    s.Append(config && autoexec ? " already exist." : " already exists.");
    ShowEditorMessage(s);
    return true;
}

void WriteNewVariantFiles(const String255& extension, const Pane& config, const Pane& autoexec) {
    uint8_t box = OpenStatusBox("Creating the new variant files.  Please wait ...");
    SaveVariantFile(ConfigVariantPath(extension), config.head);
    SaveVariantFile(AutoexecVariantPath(extension), autoexec.head);
    CloseStatusBox(box);
}

void ApplyEditToVariantFiles(const String255& oldExtension, const String255& newExtension) {
    const bool renamed = !(oldExtension == newExtension);
    for (const VariantSide* side : kSides) {
        ShortString<79> oldName = side->variant(oldExtension);
        ShortString<79> newName = side->variant(newExtension);
        if (VariantFileExists(oldName)) {
            if (!renamed) continue;
            uint8_t box = OpenFileStatusBox("Renaming", oldName);
            PushHelpContext(0);
            CheckedRename(oldName, newName);
            PopHelpContext();
            CloseStatusBox(box);
        } else {
            // The notice names the file that is created: the one of the new
            // extension.
            String255 s("An empty ");
            s.Append(ShortenPath(newName, 40));
            s.Append(" will now be created.");
            CenteredPrompt(11, " Variant File Missing ", s, " [Enter]-Continue ", "\x1B\r");
            CreateEmptyFile(newName);
        }
    }
}

void UpdateVariantFiles(const String255& extension, const Pane& config, const Pane& autoexec, bool configChanged,
                        bool autoexecChanged) {
    const bool changed[2] = {configChanged, autoexecChanged};
    const Pane* panes[2] = {&config, &autoexec};
    for (int i = 0; i < 2; ++i) {
        if (!changed[i]) continue;
        ShortString<79> name = kSides[i]->variant(extension);
        uint8_t box = OpenFileStatusBox("Updating", name);
        SaveVariantFile(name, panes[i]->head);
        CloseStatusBox(box);
    }
}
