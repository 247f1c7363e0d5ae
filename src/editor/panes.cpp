// The panes a dialog starts with: the files a new configuration copies
// (with a substitute for a requested file that is missing) and the
// highlighted configuration's own files for an edit.
#include "editor/sides.h"
#include "editor/status.h"
#include "editor/variantfiles.h"
#include "errors/checkedfile.h"
#include "ui/colors.h"
#include "ui/help.h"
#include "ui/textfunc.h"

namespace {

String255 ReadingText(const VariantSide& side) {
    String255 s("Reading ");
    s.Append(side.word);
    s.Append(" variant file.  Please wait ...");
    return s;
}

// The file a new configuration's side starts from; empty for an empty pane.
String255 ChooseStartingFile(const VariantSide& side, CreateSource source) {
    if (source == CreateSource::EmptyFiles) return String255();
    String255 candidates[3];
    if (const ConfigEntry* highlighted = configList.last) candidates[0] = side.variant(highlighted->extension);
    candidates[1] = side.pattern();
    candidates[2] = side.working();
    const String255& requested = candidates[source == CreateSource::CopyHighlighted ? 0
                                            : source == CreateSource::PatternFiles  ? 1
                                                                                    : 2];
    if (VariantFileExists(requested)) return requested;

    String255 chosen;
    for (const String255& candidate : candidates)
        if (VariantFileExists(candidate)) {
            chosen = candidate;
            break;
        }
    String255 title(" Requested ");
    title.Append(side.word);
    title.Append(".xxx Not Found ");
    String255 text = chosen.Empty() ? String255("Empty file substituted.") : ShortenPath(chosen, 50) + " substituted.";
    ShowEditorMessage(PadCenter(text, ' ', 40), title, 15);
    return chosen;
}

// Loads `name` into `pane` under the side's status box and shows it; true
// on failure.
bool LoadSide(const VariantSide& side, const String255& name, Pane& pane, uint8_t box) {
    bool failed = LoadVariantFile(name, pane);
    CloseStatusBox(box);
    if (failed) return true;
    ShowPaneLines(pane.top, side.rect, uiColors.descriptionText, uiColors.desktopBackground);
    return false;
}

}  // namespace

bool LoadCreatePanes(CreateSource source, Pane& config, Pane& autoexec) {
    for (const VariantSide* side : kSides) {
        uint8_t box = OpenStatusBox(ReadingText(*side));
        String255 name = ChooseStartingFile(*side, source);
        if (LoadSide(*side, name, side == &kConfigSide ? config : autoexec, box)) return true;
    }
    return false;
}

bool LoadEditPanes(Pane& config, Pane& autoexec) {
    const ShortString<3>& extension = configList.last->extension;
    String255 missing;
    for (const VariantSide* side : kSides) {
        uint8_t box = OpenStatusBox(ReadingText(*side));
        String255 name = side->variant(extension);
        if (!VariantFileExists(name)) {
            name.Clear();
            if (!missing.Empty()) missing.Append(" and ");
            missing.Append(side->word);
            missing.Append(".");
            missing.Append(extension);
        }
        if (LoadSide(*side, name, side == &kConfigSide ? config : autoexec, box)) return true;
    }
    if (!missing.Empty()) ShowEditorMessage(missing + " not found.");
    return false;
}
