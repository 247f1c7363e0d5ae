#include "import/screen.h"

#include "config/variants.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

constexpr uint8_t kLeft = 3, kRight = 77, kTop = 4, kBottom = 22;
constexpr uint8_t kIntroRow = 6, kHeadRow = 8, kFirstRow = 9, kRows = 10, kDetailRow = 20;
constexpr uint8_t kMarkX = 5, kNumberX = 9, kTextX = 15, kTextWidth = 40, kExtX = 57, kKeyX = 62, kStateX = 67;

enum : uint8_t { kScanUp = 0x48, kScanDown = 0x50, kScanPgUp = 0x49, kScanPgDn = 0x51, kScanHome = 0x47,
                 kScanEnd = 0x4F, kScanF1 = 0x3B, kScanF10 = 0x44 };

int Count(const ImportPlan& plan) {
    int n = 0;
    for (const ImportItem* i = plan.items; i; i = i->next) ++n;
    return n;
}

ImportItem* ItemAt(ImportPlan& plan, int index) {
    ImportItem* i = plan.items;
    for (int k = 0; i && k < index; ++k) i = i->next;
    return i;
}

const char* StateText(const ImportItem& i) {
    switch (i.state) {
    case ItemState::New: return "new";
    case ItemState::Replace: return "replace";
    case ItemState::Cannot: return "cannot";
    }
    return "";
}

String255 Fit(const String255& s, int width) {
    if (s.Length() <= width) return PadRight(s, ' ', width);
    String255 r = SubString(s, 1, width - 3);
    r.Append("...");
    return r;
}

class ListWindow {
public:
    ListWindow(ImportPlan& plan, const String255& configPath) : plan_(plan), configPath_(configPath) {}

    ListResult Run() {
        DrawFrame();
        for (;;) {
            DrawList();
            KeyCode key = ReadKeyCode();
            int count = Count(plan_);
            if (key.extended) {
                switch (key.code) {
                case kScanUp: Move(bar_ - 1); break;
                case kScanDown: Move(bar_ + 1); break;
                case kScanPgUp: Move(bar_ - (kRows - 1)); break;
                case kScanPgDn: Move(bar_ + (kRows - 1)); break;
                case kScanHome: Move(0); break;
                case kScanEnd: Move(count - 1); break;
                case kScanF1: ShowHelp(); break;
                case kScanF10: return ListResult::Import;
                default: break;
                }
                continue;
            }
            if (key.code == 0x0D) return ListResult::Import;
            if (key.code == 0x1B) return ListResult::Leave;
            if (key.code == ' ') {
                ImportItem* i = ItemAt(plan_, bar_);
                if (i && i->state != ItemState::Cannot) i->marked = !i->marked;
            }
        }
    }

private:
    // The desktop over the saved DOS screen (every end gives it back), and
    // the list's window on it.
    void DrawFrame() {
        if (!drawn_) {
            BeginCursorStates();
            if (!IsMonochrome()) EnableBrightBackgrounds();
            SaveScreenBase(1, 1, 80, 25);
            HideCursor();
            drawn_ = true;
        }
        OpenWindow(1, 1, 80, 25, uiColors.desktopText, uiColors.desktopBackground, kStyleNoSave | kStyleSingleFrame);
        PutTextCentered(1, 80, 1, uiColors.desktopText, uiColors.desktopBackground,
                        " Zorvidan - Import a DOS 6 Start-up Menu ");
        OpenWindow(kLeft, kTop, kRight, kBottom, uiColors.popupText, uiColors.popupBackground,
                   uint8_t(kStylePopup | kStyleNoSave));
        String255 title(" ");
        title.Append(plan_.menu.path);
        title.Append(" ");
        PutTextCentered(kLeft, kRight, kTop, uiColors.titleText, uiColors.popupBackground, title);
        String255 intro("Marked items become configurations of ");
        intro.Append(ShortenPath(configPath_, 30));
        intro.Append(":");
        PutChars(kMarkX, kIntroRow, intro);
        PutText(kMarkX, kHeadRow, uiColors.titleText, uiColors.popupBackground, "    Item  Menu text");
        PutText(kExtX, kHeadRow, uiColors.titleText, uiColors.popupBackground, "Ext  Key  To do");
        PutTextCentered(kLeft, kRight, kBottom, uiColors.popupText, uiColors.popupBackground,
                        " Space-Mark  F10-Import  F1-Help  Esc-Quit ");
    }

    void Move(int to) {
        int count = Count(plan_);
        bar_ = to < 0 ? 0 : to >= count ? count - 1 : to;
        if (bar_ < top_) top_ = bar_;
        if (bar_ >= top_ + kRows) top_ = bar_ - kRows + 1;
    }

    void DrawList() {
        for (int r = 0; r < kRows; ++r) {
            uint8_t row = uint8_t(kFirstRow + r);
            FillCells(kLeft + 1, row, kRight - 1, row, uiColors.popupText, uiColors.popupBackground, ' ');
            const ImportItem* i = ItemAt(plan_, top_ + r);
            if (!i) continue;
            PutChars(kMarkX, row, i->state == ItemState::Cannot ? " - " : i->marked ? "[\xFB]" : "[ ]");
            PutChars(kNumberX, row, i->item->number);
            PutChars(kTextX, row, Fit(i->item->text, kTextWidth));
            if (i->state != ItemState::Cannot) {
                PutChars(kExtX, row, i->entry.extension);
                PutChars(kKeyX, row, String255().Append(i->entry.hotkey));
            }
            PutChars(kStateX, row, StateText(*i));
            if (top_ + r == bar_)
                FillAttr(kLeft + 1, row, kRight - 1, row, uiColors.descriptionText, uiColors.desktopBackground);
        }
        FillCells(kLeft + 1, kDetailRow, kRight - 1, kDetailRow, uiColors.popupText, uiColors.popupBackground, ' ');
        if (const ImportItem* i = ItemAt(plan_, bar_)) PutChars(kMarkX, kDetailRow, Detail(*i));
    }

    String255 Detail(const ImportItem& i) const {
        String255 s;
        if (i.state == ItemState::Cannot) {
            s = "Cannot be imported: ";
            s.Append(i.reason);
            s.Append(".");
            return s;
        }
        s = i.state == ItemState::Replace ? "Imported before: writes again " : "Writes ";
        s.Append("CONFIG.");
        s.Append(i.entry.extension);
        s.Append(" (");
        s.Append(IntToStr(i.lines.lines));
        s.Append(i.lines.lines == 1 ? " line) and AUTOEXEC." : " lines) and AUTOEXEC.");
        s.Append(i.entry.extension);
        return SubString(s, 1, kRight - kMarkX - 1);
    }

    ImportPlan& plan_;
    const String255& configPath_;
    int bar_ = 0, top_ = 0;
    static bool drawn_;
};

bool ListWindow::drawn_ = false;

}  // namespace

ListResult ChooseItems(ImportPlan& plan, const String255& configPathShown) {
    ListWindow window(plan, configPathShown);
    return window.Run();
}
