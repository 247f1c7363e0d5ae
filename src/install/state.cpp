#include "install/state.h"

ShortString<79> installSourceDir;
ShortString<26> excludedDrives;
int32_t memConventionalKb = 0, memXmsKb = 0, memEmsKb = 0;
bool hardwareEms = false;
ShortString<26> hardDrives;
uint8_t bootDrive = 0;
uint8_t dosBrand = 0;
bool dosBrandKnown = false;
uint8_t dosVersionClass = 0;
ShortString<67> mainDir, configDir, autoexecDir;

void ResetInstallState() {
    installSourceDir.Clear();
    excludedDrives.Clear();
    memConventionalKb = memXmsKb = memEmsKb = 0;
    hardwareEms = false;
    hardDrives.Clear();
    bootDrive = 0;
    dosBrand = 0;
    dosBrandKnown = false;
    dosVersionClass = 0;
    mainDir.Clear();
    configDir.Clear();
    autoexecDir.Clear();
}
