#include "startup/zorv_help.h"

#include "config/help_pages.h"
#include "editor/help_pages.h"
#include "errors/errors_help.h"

HelpPage zorvHelpPages[kZorvHelpPageCount];

void RegisterZorvHelpPages() {
    for (HelpPage& page : zorvHelpPages) page = HelpPage{};
    auto put = [](const HelpPageText& text) {
        HelpPage& page = zorvHelpPages[text.number - 1];
        page.remaining = text.remaining;
        page.title = text.title;
        for (int i = 0; i < kHelpPiecesPerPage; ++i) page.lines[i] = text.pieces[i] ? text.pieces[i] : "";
    };
    for (const HelpPageText& text : zorvHelpTexts) put(text);
    for (const HelpPageText& text : editorHelpTexts) put(text);
    zorvHelpPages[kHelpModifiedFiles - 1] = helpPageModifiedFiles;
    zorvHelpPages[kHelpErrors - 1] = helpPageErrors;
    zorvHelpPages[kHelpChangedOnDisk - 1] = helpPageChangedOnDisk;
    RegisterHelpPages(zorvHelpPages, kZorvHelpPageCount);
}
