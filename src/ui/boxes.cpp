#include "ui/boxes.h"

#include "ui/colors.h"
#include "ui/console.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

UiColors uiColors;
bool ExtendedKey = false;

namespace {

constexpr int kPromptCut = 79;

String255 Cut(const String255& s, int n) {
    String255 r(s);
    if (r.Length() > n) r.SetLength(n);
    return r;
}

struct BoxColumns {
    uint8_t x1, x2;
};

// The prompt boxes are six columns wider than their text, centred.
BoxColumns PromptColumns(const String255& text) {
    uint8_t length = uint8_t(text.Length());
    uint8_t x1 = uint8_t(screenInfo.columns / 2 - 3 - length / 2);
    return BoxColumns{x1, uint8_t(x1 + length + 5)};
}

// Window and texts of PromptBox and InfoBox; the OpenWindow result.
uint8_t DrawPromptBox(uint8_t r, uint8_t fg, uint8_t bg, uint8_t style, const String255& title, const String255& text,
                      const String255& keyLine) {
    BoxColumns b = PromptColumns(text);
    uint8_t opened = OpenWindow(b.x1, r, b.x2, uint8_t(r + 2), fg, bg, uint8_t(style | kStyleSingleFrame));
    PutTextCentered(b.x1, b.x2, r, fg, bg, title);
    PutChars(uint8_t(b.x1 + 3), uint8_t(r + 1), text);
    PutTextCentered(b.x1, b.x2, uint8_t(r + 2), fg, bg, keyLine);
    return opened;
}

// The next token of WrapText from pos: a run of blanks, "\r\n", or a word
// (up to the next blank or carriage return; a lone carriage return is a word
// of its own).
String255 NextToken(const String255& text, int& pos) {
    int start = pos;
    uint8_t c = text.At(pos);
    if (c == ' ') {
        while (pos <= text.Length() && text.At(pos) == ' ') ++pos;
    } else if (c == '\r') {
        ++pos;
        if (pos <= text.Length() && text.At(pos) == '\n') ++pos;
    } else {
        while (pos <= text.Length() && text.At(pos) != ' ' && text.At(pos) != '\r') ++pos;
    }
    String255 token;
    token.Assign(text.Data() + start - 1, pos - start);
    return token;
}

int FirstHyphen(const String255& s) {
    for (int i = 1; i <= s.Length(); ++i)
        if (s.At(i) == '-') return i;
    return 0;
}

}  // namespace

bool KeyInSet(const String255& keySet, uint8_t code) {
    for (int i = 1; i <= keySet.Length(); ++i)
        if (keySet.At(i) == code) return true;
    return false;
}

uint8_t KeySetWait(const String255& keySet) {
    String255 set = UpperCase(keySet);
    ExtendedKey = false;
    for (;;) {
        uint8_t code = UpCaseChar(ReadKey());
        if (code == 0) {
            code = ReadKey();
            if (KeyInSet(set, code)) ExtendedKey = true;
        }
        if (KeyInSet(set, code)) return code;
    }
}

uint8_t PromptBox(uint8_t r, uint8_t fg, uint8_t bg, uint8_t style, const String255& title, const String255& text,
                  const String255& keyLine, const String255& keySet) {
    uint8_t opened = DrawPromptBox(r, fg, bg, style, title, text, keyLine);
    uint8_t code = KeySetWait(keySet);
    if (!(style & kStyleNoSave) && opened == 0) PopScreenRect();
    return code;
}

uint8_t InfoBox(uint8_t r, uint8_t fg, uint8_t bg, uint8_t style, const String255& title, const String255& text,
                const String255& keyLine) {
    return DrawPromptBox(r, fg, bg, style, title, text, keyLine);
}

uint8_t MessageBox(const String255& title, const String255& text, const String255& keyLine,
                   const String255& keySet) {
    const UiColors& c = uiColors;
    uint8_t opened = OpenWindow(7, 10, 73, 16, c.popupText, c.popupBackground, kStylePopup);
    PutTextCentered(7, 73, 10, c.titleText, c.popupBackground, Cut(title, kPromptCut));
    PutTextCentered(7, 73, 16, c.popupText, c.popupBackground, Cut(keyLine, kPromptCut));
    bool refused = PushCursorState();
    HideCursor();
    uint8_t x = 9, y = 11;
    WrapText(x, y, 9, 11, 71, 15, text);
    uint8_t code = KeySetWait(Cut(keySet, kPromptCut));
    if (!refused) PopCursorState();
    if (opened == 0) PopScreenRect();
    return code;
}

uint8_t CenteredPrompt(uint8_t r, const String255& title, const String255& text, const String255& keyLine,
                       const String255& keySet) {
    const UiColors& c = uiColors;
    bool refused = PushCursorState();
    HideCursor();
    String255 shownTitle = Cut(title, kPromptCut);
    String255 shownText = Cut(text, kPromptCut);
    String255 shownKeys = Cut(keyLine, kPromptCut);
    BoxColumns b = PromptColumns(shownText);
    uint8_t opened = OpenWindow(b.x1, r, b.x2, uint8_t(r + 2), c.popupText, c.popupBackground, kStylePopup);
    PutTextCentered(b.x1, b.x2, r, c.titleText, c.popupBackground, shownTitle);
    PutCharsCentered(b.x1, b.x2, uint8_t(r + 1), shownText);
    PutTextCentered(b.x1, b.x2, uint8_t(r + 2), c.popupText, c.popupBackground, shownKeys);
    uint8_t code = KeySetWait(Cut(keySet, kPromptCut));
    if (opened == 0) PopScreenRect();
    if (!refused) PopCursorState();
    return code;
}

void StatusLine(uint8_t r, const String255& text) {
    const UiColors& c = uiColors;
    uint8_t b1 = c.desktopBackground;
    if (c.automaticMode && b1 > 7) b1 = Darken(b1);
    FillCells(2, r, 79, uint8_t(r + 1), c.desktopText, b1, ' ');
    String255 s = " " + text;
    s.Append(" ");
    uint8_t x1 = uint8_t(40 - s.Length() / 2);
    uint8_t x2 = uint8_t(x1 + s.Length() - 1);
    uint8_t b2 = c.popupBackground;
    if (c.automaticMode && b2 > 7) b2 = Darken(b2);
    OpenWindow(x1, r, x2, r, c.popupText, b2, kStyleStatus);
    PutText(x1, r, c.descriptionText, b2, s);
}

void WrapText(uint8_t& x, uint8_t& y, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
              const String255& text) {
    (void)top;  // the caller sets the starting row
    int pos = 1;
    while (pos <= text.Length() && y <= bottom) {
        String255 token = NextToken(text, pos);
        if (token == "\r\n") {
            x = left;
            y = uint8_t(y + 1);
            continue;
        }
        int c = x + token.Length();
        if (c <= right) {
            PutChars(x, y, token);
            x = uint8_t(c);
            continue;
        }
        // The token does not fit: split a word after its first hyphen when
        // that part fits, and carry the rest (a run of blanks is dropped).
        int h = FirstHyphen(token);
        if (h != 0 && x + h <= right) {
            String255 head;
            head.Assign(token.Data(), h);
            PutChars(x, y, head);
            String255 rest;
            rest.Assign(token.Data() + h, token.Length() - h);
            token = rest;
        }
        x = left;
        y = uint8_t(y + 1);
        if (token.At(1) != ' ' && y <= bottom) {
            PutChars(x, y, token);
            x = uint8_t(x + token.Length());
        }
    }
}
