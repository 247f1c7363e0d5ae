#include "windows/information.h"

#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "windows/environment.h"
#include "windows/help_text.h"
#include "windows/memreport.h"

namespace {

// Engraved inner frames: no save, single frame, dark top/left, light
// bottom/right.
constexpr uint8_t kStyleGroupFrame = 0x94;

// The table's fixed text from column 8, rows 5 to 12.
const char* const kTableText[] = {
    "        Type          Total       Used       Free      Largest",
    " \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    " \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    " \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    " Conventional (DOS)         Kb         Kb         Kb         Kb",
    " Upper (UMB)                Kb         Kb         Kb         Kb",
    " High (HMA)                 Kb         Kb         Kb         Kb",
    " Extended (XMS)             Kb         Kb         Kb         Kb",
    " Expanded (EMS)             Kb         Kb         Kb         Kb",
    " Master Environment       ? b        ? b        ? b        ? b",
};
constexpr uint8_t kTableFirstRow = 5, kFiguresFirstRow = 7;
// First columns of the Total, Used, Free and Largest fields.
constexpr uint8_t kFieldColumns[kMemoryColumns] = {28, 39, 50, 61};

bool DrawWindow() {
    const UiColors& c = uiColors;
    // A window that cannot save what it covers is not opened.
    if (OpenWindow(5, 3, 75, 23, c.popupText, c.popupBackground, kStylePopup) != 0) return false;
    OpenWindow(7, 4, 73, 13, c.popupText, c.popupBackground, kStyleGroupFrame);
    OpenWindow(7, 14, 73, 22, c.popupText, c.popupBackground, kStyleGroupFrame);
    PutTextCentered(1, 80, 3, c.titleText, c.popupBackground, " Active Memory Configuration Information ");
    PutText(9, 4, c.popupText, c.popupBackground, " Memory Provided ");
    PutText(9, 14, c.popupText, c.popupBackground, " Master Environment Contents ");
    PutTextCentered(1, 80, 23, c.popupText, c.popupBackground, " F10-Save/Exit ");
    FillAttr(8, 15, 72, 21, c.descriptionText, c.desktopBackground);
    uint8_t row = kTableFirstRow;
    for (const char* line : kTableText) PutChars(8, row++, line);
    return true;
}

void MeasureOnce() {
    if (reportMeasured) return;
    const UiColors& c = uiColors;
    uint8_t opened =
        InfoBox(17, c.popupText, c.popupBackground, 0x0B, "", "Checking system memory.  Please wait ...", "");
    memoryReport = MeasureMemory();
    reportMeasured = true;
    if (opened == 0) PopScreenRect();
}

void ShowFigures() {
    for (int r = 0; r < kMemoryRows; ++r)
        for (int col = 0; col < kMemoryColumns; ++col)
            PutChars(kFieldColumns[col], uint8_t(kFiguresFirstRow + r), TableFigure(memoryReport.kb[r][col]));
}

}  // namespace

void ShowMemoryInformation() {
    PushHelpContext(kHelpInformation);
    bool refused = PushCursorState();
    HideCursor();
    if (DrawWindow()) {
        MeasureOnce();
        ShowFigures();
        MasterEnvironmentPart();
        PopScreenRect();
    }
    if (!refused) PopCursorState();
    PopHelpContext();
}
