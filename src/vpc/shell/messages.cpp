// The command interpreter's output, its messages for failed operations and
// its questions.
#include <cstdio>

#include "platform/bios.h"
#include "platform/dos.h"
#include "vpc/fs/redirect.h"
#include "vpc/machine/text.h"
#include "vpc/shell/internal.h"

namespace vpc::shell {

void Out(const std::string& s) {
    for (size_t i = 0; i < s.size(); i += 0x4000) {
        size_t n = s.size() - i < 0x4000 ? s.size() - i : 0x4000;
        DosWriteConsole(s.data() + i, uint16_t(n));
    }
}

void OutLine(const std::string& s) { Out(s + "\r\n"); }

const char* const kInvalidDriveMessage = "Invalid drive specification";

namespace {

const char* CriticalText(uint16_t error) {
    static const char* const kTexts[] = {"Write protect error",
                                         "Invalid unit",
                                         "Not ready",
                                         "Invalid device request",
                                         "Data error",
                                         "Invalid device request parameters",
                                         "Seek error",
                                         "Invalid media type",
                                         "Sector not found",
                                         "Printer out of paper error",
                                         "Write fault error",
                                         "Read fault error",
                                         "General failure"};
    return error >= 150 && error <= 162 ? kTexts[error - 150] : "General failure";
}

}  // namespace

std::string DriveErrorText(uint16_t error, char drive, bool writing) {
    return std::string(CriticalText(error)) + (writing ? " writing drive " : " reading drive ") + drive;
}

char DriveOf(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return UpperAscii(path.substr(0, 1))[0];
    return char('A' + DosCurrentDisk());
}

std::string DeviceErrorText(uint16_t error, const std::string& path, bool writing) {
    if (error == 15) return kInvalidDriveMessage;
    if (error >= 150 && error <= 162) return DriveErrorText(error, DriveOf(path), writing);
    return std::string();
}

char Ask(const std::string& question, const std::string& answers, char otherwise) {
    Out(question);
    for (;;) {
        char typed = 0;
        if (InputRedirected()) {
            uint16_t done = 0;
            if (DosRead(kStdIn, &typed, 1, done) != 0 || done == 0) {
                OutLine("");
                return otherwise;
            }
        } else {
            typed = char(BiosReadKey());
        }
        if (typed == 0x03) {
            OutLine("^C");
            return otherwise;
        }
        char upper = UpperAscii(std::string(1, typed))[0];
        if (upper != 0 && answers.find(upper) != std::string::npos) {
            OutLine(std::string(1, upper));
            return upper;
        }
    }
}

}  // namespace vpc::shell
