#include "desktop/commands.h"

#include "editor/dialog.h"
#include "editor/variantfiles.h"
#include "windows/colors.h"
#include "windows/information.h"
#include "windows/screenview.h"
#include "windows/setup.h"

void RunDesktopCommand(DesktopCommand command) {
    switch (command) {
        case DesktopCommand::Colors: ShowColors(); break;
        case DesktopCommand::Setup: ShowSetup(); break;
        case DesktopCommand::Screen: ShowDosScreen(); break;
        case DesktopCommand::Info: ShowMemoryInformation(); break;
        case DesktopCommand::CreateCopy: CreateConfiguration(CreateSource::CopyHighlighted); break;
        case DesktopCommand::CreatePattern: CreateConfiguration(CreateSource::PatternFiles); break;
        case DesktopCommand::CreateWorking: CreateConfiguration(CreateSource::WorkingFiles); break;
        case DesktopCommand::CreateEmpty: CreateConfiguration(CreateSource::EmptyFiles); break;
        case DesktopCommand::Edit: EditConfiguration(); break;
        case DesktopCommand::Delete: DeleteConfiguration(); break;
    }
}
