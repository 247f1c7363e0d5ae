#include "desktop/commands.h"

#include "editor/dialog.h"
#include "editor/variantfiles.h"

void RunDesktopCommand(DesktopCommand command) {
    switch (command) {
        case DesktopCommand::Colors:
        case DesktopCommand::Setup:
        case DesktopCommand::Screen:
        case DesktopCommand::Info:
            break;
        case DesktopCommand::CreateCopy: CreateConfiguration(CreateSource::CopyHighlighted); break;
        case DesktopCommand::CreatePattern: CreateConfiguration(CreateSource::PatternFiles); break;
        case DesktopCommand::CreateWorking: CreateConfiguration(CreateSource::WorkingFiles); break;
        case DesktopCommand::CreateEmpty: CreateConfiguration(CreateSource::EmptyFiles); break;
        case DesktopCommand::Edit: EditConfiguration(); break;
        case DesktopCommand::Delete: DeleteConfiguration(); break;
    }
}
