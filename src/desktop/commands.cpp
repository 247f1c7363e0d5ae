#include "desktop/commands.h"

void RunDesktopCommand(DesktopCommand command) {
    switch (command) {
        case DesktopCommand::Colors:
        case DesktopCommand::Setup:
        case DesktopCommand::Screen:
        case DesktopCommand::Info:
        case DesktopCommand::CreateCopy:
        case DesktopCommand::CreatePattern:
        case DesktopCommand::CreateWorking:
        case DesktopCommand::CreateEmpty:
        case DesktopCommand::Edit:
        case DesktopCommand::Delete:
            break;
    }
}
