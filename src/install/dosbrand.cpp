// The DOS brand step: the boot sector's OEM name and the DOS version pick
// the row of the driver table.
#include "diskutil/diskutil.h"
#include "errors/errortext.h"
#include "errors/ioerror.h"
#include "install/drivers.h"
#include "install/state.h"
#include "install/steps.h"
#include "platform/dos.h"

void DetectDosBrand() {
    IoErrorRow = 14;
    ShortString<8> oemName;
    for (;;) {
        uint16_t e = ReadBootOemName(bootDrive, oemName);
        if (e == 0) break;
        String255 message;
        message.Append(bootDrive).Append(": - ").Append(ErrorText(int16_t(e)));
        IoErrorHandler(message);
    }
    IoErrorRow = 11;
    BrandFromOemName(oemName, dosBrand, dosBrandKnown);
    dosVersionClass = VersionClassOf(DosGetVersion().major);
}

void IdentifyDos() {
    DetectDosBrand();
    LoadDriverTable();
}
