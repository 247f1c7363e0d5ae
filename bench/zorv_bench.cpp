// How long ZORV takes on a headless virtual PC, in real time:
//   - ZORV /H-D from its start (the exec line of the trace) to the restart
//     request (the restart line);
//   - interactive ZORV from its start to its first key wait (the moment the
//     dump marked right at the start of the key script is written);
// each beside the time an empty DOS program takes from its start to its end
// on the same kind of PC. Prints the median of several runs.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/support/scenario.h"

namespace {

using Clock = std::chrono::steady_clock;

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::string Slurp(const std::string& path) {
    if (!Exists(path)) return "";
    return scenario::ReadFile(path);
}

// Runs `zorvpc run` in the background and watches its trace and dump folder;
// returns the seconds between the first trace line containing `from` and
// the first one containing `to` (or the appearance of dump `toDump`).
double Measure(const scenario::Pc& pc, const std::string& command, const std::string& keys, const std::string& from,
               const std::string& to, const std::string& toDump = "") {
    std::string work = scenario::TempDir("bench");
    std::string keysFile = work + "/keys.txt", trace = work + "/trace.txt", dumps = work + "/dumps";
    scenario::WriteFile(keysFile, keys);
    mkdir(dumps.c_str(), 0755);
    pid_t child = fork();
    if (child == 0) {
        std::string zorvpc = scenario::BinPath("zorvpc");
        execl(zorvpc.c_str(), zorvpc.c_str(), "run", pc.dir.c_str(), "--quiet", "--keys", keysFile.c_str(), "--dumps",
              dumps.c_str(), "--trace", trace.c_str(), "--", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Clock::time_point start{}, end{};
    bool started = false, ended = false;
    int status = 0;
    for (;;) {
        std::string t = Slurp(trace);
        Clock::time_point now = Clock::now();
        if (!started && t.find(from) != std::string::npos) {
            started = true;
            start = now;
        }
        if (started && !ended) {
            bool done = toDump.empty() ? t.find(to, t.find(from)) != std::string::npos
                                       : Exists(dumps + "/" + toDump + ".txt");
            if (done) {
                ended = true;
                end = now;
            }
        }
        if (waitpid(child, &status, WNOHANG) == child) break;
        usleep(200);
    }
    if (!ended) {
        std::fprintf(stderr, "bench: no end mark for %s\n", command.c_str());
        return -1;
    }
    return std::chrono::duration<double>(end - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
    const int runs = 5;
    std::vector<double> automatic, interactive, empty;
    for (int i = 0; i < runs; ++i) {
        scenario::Pc pc = scenario::NewPc();
        std::string emptyPath = scenario::HostPath(pc, "C:\\ZVEMPTY.EXE");
        scenario::WriteFile(emptyPath, scenario::ReadFile(scenario::BinPath("ZVEMPTY.EXE")));
        chmod(emptyPath.c_str(), 0755);
        empty.push_back(Measure(pc, "ZVEMPTY", "", "exec C:\\ZVEMPTY.EXE", "exit 0"));
        interactive.push_back(Measure(pc, "ZORV", "dump first F10 Y", "exec C:\\ZORV\\ZORV.EXE", "", "first"));
        automatic.push_back(Measure(pc, "ZORV /H-D", "", "exec C:\\ZORV\\ZORV.EXE /H-D", "restart"));
    }
    std::printf("median of %d runs, real time\n", runs);
    std::printf("  ZORV /H-D, start to restart request:      %8.2f ms   (empty program, start to end: %6.2f ms)\n",
                Median(automatic) * 1000, Median(empty) * 1000);
    std::printf("  interactive ZORV, start to first key wait: %8.2f ms   (empty program, start to end: %6.2f ms)\n",
                Median(interactive) * 1000, Median(empty) * 1000);
    return 0;
}
