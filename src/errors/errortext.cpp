#include "errors/errortext.h"

#include "ui/textfunc.h"

namespace {

const ShortString<32> kDosErrors[18] = {
    "Invalid function number.",
    "File not found.",
    "Path not found.",
    "Too many open files.",
    "File access denied.",
    "Invalid file handle.",
    "Memory control blocks destroyed.",
    "Not enough memory.",
    "Invalid memory block address.",
    "Invalid environment.",
    "Invalid format.",
    "Invalid file access code.",
    "Invalid data.",
    "(reserved error)",
    "Invalid drive.",
    "Cannot remove current directory.",
    "Cannot rename across drives.",
    "No more files.",
};

const ShortString<25> kFileErrors[7] = {
    "Disk read error.",
    "Disk write error.",
    "File not assigned.",
    "File not open.",
    "File not open for input.",
    "File not open for output.",
    "Invalid numeric format.",
};

const ShortString<35> kDeviceErrors[13] = {
    "Disk is write-protected.",
    "Unknown unit.",
    "Drive not ready.",
    "Unknown command.",
    "CRC error in data.",
    "Bad drive request structure length.",
    "Disk seek error.",
    "Unknown media type.",
    "Sector not found.",
    "Printer out of paper.",
    "Device write fault.",
    "Device read fault.",
    "Hardware failure.",
};

const ShortString<33> kRunTimeErrors[16] = {
    "Division by zero.",
    "Range check error.",
    "Stack overflow error.",
    "Heap overflow error.",
    "Invalid pointer operation.",
    "Floating point overflow.",
    "Floating point underflow.",
    "Invalid floating point operation.",
    "Overlay manager not installed.",
    "Overlay file read error.",
    "Object not initialized.",
    "Call to abstract method.",
    "Stream registration error.",
    "Collection index out of range.",
    "Collection overflow error.",
    "Arithmetic overflow error.",
};

}  // namespace

String255 ErrorText(int16_t n) {
    if (n >= 1 && n <= 18) return kDosErrors[n - 1];
    if (n >= 100 && n <= 106) return kFileErrors[n - 100];
    if (n >= 150 && n <= 162) return kDeviceErrors[n - 150];
    if (n >= 200 && n <= 215) return kRunTimeErrors[n - 200];
    String255 s("Unregistered error ");
    s.Append(IntToStr(n, 0));
    s.Append(".");
    return s;
}
