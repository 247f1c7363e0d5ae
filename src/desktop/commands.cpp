#include "desktop/commands.h"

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
        case DesktopCommand::CreateCopy:
        case DesktopCommand::CreatePattern:
        case DesktopCommand::CreateWorking:
        case DesktopCommand::CreateEmpty:
        case DesktopCommand::Edit:
        case DesktopCommand::Delete:
            break;
    }
}
