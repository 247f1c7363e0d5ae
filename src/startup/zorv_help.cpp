#include "startup/zorv_help.h"

#include "config/help_pages.h"
#include "editor/help_pages.h"
#include "errors/errors_help.h"
#include "windows/help_text.h"

HelpPage zorvHelpPages[kZorvHelpPageCount];

namespace {

void PutTexts(const HelpPageText* texts, int count) {
    for (int t = 0; t < count; ++t) {
        const HelpPageText& text = texts[t];
        HelpPage& page = zorvHelpPages[text.number - 1];
        page.remaining = text.remaining;
        page.title = text.title;
        for (int i = 0; i < kHelpPiecesPerPage; ++i) page.lines[i] = text.pieces[i] ? text.pieces[i] : "";
    }
}

}  // namespace

void RegisterZorvHelpPages() {
    for (HelpPage& page : zorvHelpPages) page = HelpPage{};
    PutTexts(zorvHelpTexts, kZorvHelpTexts);
    PutTexts(windowsHelpTexts, kWindowsHelpTexts);
    PutTexts(editorHelpTexts, kEditorHelpTexts);
    zorvHelpPages[kHelpModifiedFiles - 1] = helpPageModifiedFiles;
    zorvHelpPages[kHelpErrors - 1] = helpPageErrors;
    zorvHelpPages[kHelpChangedOnDisk - 1] = helpPageChangedOnDisk;
    RegisterHelpPages(zorvHelpPages, kZorvHelpPageCount);
}
