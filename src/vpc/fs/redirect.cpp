// The redirected standard handles of this process: the files' DOS paths,
// opened on first use.
#include "vpc/fs/redirect.h"

#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "vpc/bios/console.h"
#include "vpc/fs/dosfs.h"

namespace vpc {

namespace {

constexpr const char* kEnvStdout = "ZORVPC_STDOUT";
constexpr const char* kEnvStdin = "ZORVPC_STDIN";  // "POSITION,PATH"

struct Redirection {
    std::string path;      // full DOS path; empty: the console
    DosHandle handle = 0;  // the open file, 0 while it is closed
    uint32_t position = 0; // input: where reading goes on
};

Redirection output, input;

void CloseFile(Redirection& r) {
    if (r.handle) DosClose(r.handle);
    r.handle = 0;
}

// The full DOS path of `path`, so that a program with another current
// directory finds the same file.
uint16_t FullPath(const std::string& path, std::string& full) {
    ResolvedPath where;
    uint16_t error = ResolvePath(path.c_str(), where);
    if (error) return error;
    if (where.directory) return 5;
    full = where.dosPath;
    return 0;
}

void WriteRedirectedOutput(const char* text, uint16_t length) {
    if (!output.handle) {
        DosHandle h = 0;
        uint32_t end = 0;
        if (DosOpen(output.path.c_str(), kOpenWrite, h) != 0) return;  // the text is lost, as on a full disk
        DosSeek(h, 0, kSeekEnd, end);
        output.handle = h;
    }
    uint16_t done = 0;
    DosWrite(output.handle, text, length, done);
}

}  // namespace

uint16_t RedirectOutput(const std::string& path, bool append) {
    std::string full;
    if (uint16_t error = FullPath(path, full)) return error;
    DosHandle h = 0;
    uint16_t error = append ? DosOpen(full.c_str(), kOpenWrite, h) : 2;
    if (error == 2) error = DosCreate(full.c_str(), 0, h);
    if (error) return error;
    DosClose(h);
    CloseFile(output);
    output.path = full;
    return 0;
}

uint16_t RedirectInput(const std::string& path) {
    std::string full;
    if (uint16_t error = FullPath(path, full)) return error;
    DosHandle h = 0;
    if (uint16_t error = DosOpen(full.c_str(), kOpenRead, h)) return error;
    CloseFile(input);
    input.path = full;
    input.handle = h;
    input.position = 0;
    return 0;
}

void EndRedirection() { SetRedirection(RedirectionState{}); }

RedirectionState CurrentRedirection() {
    return RedirectionState{output.path, input.path, input.position};
}

void SetRedirection(const RedirectionState& state) {
    CloseRedirectedFiles();
    output = Redirection{state.output};
    input = Redirection{state.input, 0, state.inputPosition};
}

bool OutputRedirected() { return !output.path.empty(); }
bool InputRedirected() { return !input.path.empty(); }

uint16_t ReadRedirectedInput(void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    if (!input.handle) {
        DosHandle h = 0;
        if (uint16_t error = DosOpen(input.path.c_str(), kOpenRead, h)) return error;
        uint32_t at = 0;
        DosSeek(h, int32_t(input.position), kSeekStart, at);
        input.handle = h;
    }
    uint16_t error = DosRead(input.handle, buffer, count, done);
    input.position += done;
    return error;
}

void CloseRedirectedFiles() {
    CloseFile(output);
    CloseFile(input);
}

void ExportRedirection() {
    if (OutputRedirected())
        setenv(kEnvStdout, output.path.c_str(), 1);
    else
        unsetenv(kEnvStdout);
    if (InputRedirected())
        setenv(kEnvStdin, (std::to_string(input.position) + "," + input.path).c_str(), 1);
    else
        unsetenv(kEnvStdin);
}

void ImportRedirection() {
    output = Redirection{};
    input = Redirection{};
    if (const char* path = std::getenv(kEnvStdout)) output.path = path;
    if (const char* text = std::getenv(kEnvStdin)) {
        const char* comma = std::strchr(text, ',');
        if (comma) {
            input.position = uint32_t(std::strtoul(text, nullptr, 10));
            input.path = comma + 1;
        }
    }
    unsetenv(kEnvStdout);
    unsetenv(kEnvStdin);
}

}  // namespace vpc

void DosWriteConsole(const char* text, uint16_t length) {
    if (vpc::OutputRedirected())
        vpc::WriteRedirectedOutput(text, length);
    else
        vpc::WriteToScreen(text, length);
}
