#include "config/settings.h"

#include <cstring>

#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "platform/runtime.h"
#include "ui/boxes.h"
#include "ui/help.h"
#include "ui/textfunc.h"

// The blocks, each with its marker. These definitions are the only place in
// ZORV where the marker bytes exist.
[[gnu::used]] constinit ColorScheme colorScheme = ShippedColorScheme();
[[gnu::used]] constinit SetupBlock setupBlock = ShippedSetupBlock();
[[gnu::used]] constinit TimeStampBlock timeStampBlock = ShippedTimeStampBlock();
[[gnu::used]] constinit BindingBlock bindingBlock = ShippedBindingBlock();

namespace {

void Touch(uint8_t* bytes) {
    volatile uint8_t* p = bytes;
    p[0] = p[0];
}

String255 OwnExecutable() {
    char path[80];
    ParamStr(0, path, sizeof path);
    return String255(path);
}

void RefuseUnpreparedWrite(const String255& exe) {
    String255 s("Zorvidan cannot save its settings in ");
    s.Append(ShortenPath(exe, 40));
    s.Append(".  The program file has not been prepared by Install, so the settings ");
    s.Append("are kept for this run only.");
    PushHelpContext(10);
    MessageBox(" Error ", s, " [Esc]-Continue ", "\x1B\r");
    PopHelpContext();
}

// True when the file holds the block's marker at the block's offset: a
// damaged offset must not make the write land anywhere else in the file.
bool MarkerInPlace(RecordFile& f, const SettingsBlockRef& block, uint32_t fileSize) {
    uint32_t offset = uint32_t(block.blockOffset());
    if (offset > fileSize || fileSize - offset < block.size) return false;
    uint8_t found[settings_detail::kMarkerSize] = {};
    CheckedSeek(f, int32_t(offset));
    CheckedBlockRead(f, found, settings_detail::kMarkerSize);
    return IoStatus != 0 || std::memcmp(found, block.bytes, settings_detail::kMarkerSize) == 0;
}

bool WriteBlocks(const SettingsBlockRef* blocks, int count) {
    String255 exe = OwnExecutable();
    for (int i = 0; i < count; ++i) {
        if (blocks[i].blockOffset() <= 0) {
            RefuseUnpreparedWrite(exe);
            return false;
        }
    }
    RecordFile f;
    AssignFile(f, exe);
    CheckedResetFile(f, 1);
    uint32_t size = 0;
    CheckedFileSize(f, size);
    for (int i = 0; i < count && IoStatus == 0; ++i) {
        if (!MarkerInPlace(f, blocks[i], size)) {
            CheckedCloseFile(f);
            RefuseUnpreparedWrite(exe);
            return false;
        }
    }
    uint32_t stamp = 0;
    CheckedGetFTime(f, stamp);
    for (int i = 0; i < count; ++i) {
        CheckedSeek(f, blocks[i].blockOffset());
        CheckedBlockWrite(f, blocks[i].bytes, blocks[i].size);
    }
    CheckedSetFTime(f, stamp);
    CheckedCloseFile(f);
    return IoStatus == 0;
}

}  // namespace

void KeepSettingsBlocks() {
    Touch(colorScheme.bytes);
    Touch(setupBlock.bytes);
    Touch(timeStampBlock.bytes);
    Touch(bindingBlock.bytes);
}

bool WriteBlockToExecutable(SettingsBlockRef block) { return WriteBlocks(&block, 1); }

bool WriteBlocksToExecutable(SettingsBlockRef first, SettingsBlockRef second) {
    SettingsBlockRef blocks[2] = {first, second};
    return WriteBlocks(blocks, 2);
}
