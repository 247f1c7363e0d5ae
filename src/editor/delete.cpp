// F8 and Del: deleting the highlighted configuration.
#include "desktop/desktop.h"
#include "editor/sides.h"
#include "editor/status.h"
#include "errors/checkedfile.h"
#include "ui/boxes.h"
#include "ui/help.h"

void DeleteConfiguration() {
    ConfigEntry* entry = configList.last;
    if (!entry) return;
    if (entry == configList.activeEntry) {
        ShowEditorMessage("You cannot delete the Active configuration.");
        return;
    }
    if (CenteredPrompt(11, " Warning ", "You are about to permanently delete a configuration.", " Delete (Y/N)? ",
                       "YN\x1B") != 'Y')
        return;

    uint8_t box = OpenStatusBox("Deleting the variant files.  Please wait ...");
    for (const VariantSide* side : kSides) {
        ShortString<79> name = side->variant(entry->extension);
        if (!VariantFileExists(name)) continue;
        PushHelpContext(0);
        CheckedErase(name);
        PopHelpContext();
    }
    CloseStatusBox(box);

    uint8_t hotkey = entry->hotkey;
    RemoveHighlightedEntry();
    RemoveFromHotkeySet(hotkey);
    RewriteConfigFile();
}
