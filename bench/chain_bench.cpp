// The virtual PC against the floor of process creation, in one run. Each
// figure is the real time from starting a host process to its end, as a
// person waits for it:
//   - the binding chain, `zorvpc run PC -- "ZORV /H-D /C-DIR^"` (boot,
//     SMARTDRV, ZORV, restart, boot, ZORV /1, SMARTDRV, DIR at the prompt,
//     power-off), beside the same chain made by ZVCHAIN.EXE, a program
//     that makes the same restart and types the same keys and nothing else;
//   - that empty chain beside three starts of a static empty host program,
//     one for each host process of the chain (zorvpc, ZVCHAIN, ZVCHAIN /1);
//   - `zorvpc run PC -- ""` (boot to the prompt, power-off) beside one.
// The kinds of run take turns, each chain on a fresh PC; every figure is a
// median, and each ratio is also given as the median and the worst of the
// ratios within one round. Usage: bench_chain_bench [ROUNDS] (20).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/scenario.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs argv to its end with its output discarded; the milliseconds it took,
// negative when it failed.
double Time(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Clock::time_point start = Clock::now();
    pid_t pid = 0;
    int status = -1;
    bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    if (started) waitpid(pid, &status, 0);
    Clock::time_point end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// A chain run: zorvpc run on `pc` typing `line`, its last screen kept so
// that the DIR the chain ends with can be checked.
struct ChainRun {
    std::vector<std::string> args;
    std::string screen;
};

ChainRun Chain(const scenario::Pc& pc, const std::string& line) {
    ChainRun run;
    run.screen = scenario::TempDir("chain") + "/screen.txt";
    run.args = {scenario::BinPath("zorvpc"), "run", pc.dir, "--screen", run.screen, "--", line};
    return run;
}

scenario::Pc EmptyChainPc() {
    scenario::Pc pc = scenario::NewPc();
    std::string path = scenario::HostPath(pc, "C:\\ZVCHAIN.EXE");
    scenario::WriteFile(path, scenario::ReadFile(scenario::BinPath("ZVCHAIN.EXE")));
    chmod(path.c_str(), 0755);
    return pc;
}

bool EndedWithDir(const ChainRun& run) {
    std::string screen = scenario::ReadFile(run.screen);
    return screen.find("AUTOEXEC BAT") != std::string::npos;
}

void Line(const char* what, double left, const char* rightName, double right, double goal) {
    std::printf("  %-34s %7.2f ms   %-24s %7.2f ms   ratio %5.2f (goal %.2f)\n", what, left, rightName, right,
                left / right, goal);
}

void Pairs(const char* what, const std::vector<double>& ratios) {
    std::printf("  %-34s median of the rounds' ratios %5.2f, worst %5.2f\n", what, Median(ratios), Worst(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (rounds < 1) rounds = 1;
    const std::string floorProgram = scenario::BinPath("floor_empty");
    const std::string zorvpc = scenario::BinPath("zorvpc");
    scenario::Pc bootPc = scenario::NewPc();
    const std::vector<std::string> bootArgs = {zorvpc, "run", bootPc.dir, "--", ""};
    // The first start of each program pays for reading it from the disk.
    if (Time({floorProgram}) < 0 || Time(bootArgs) < 0) {
        std::fprintf(stderr, "bench: the static empty program or zorvpc run did not run\n");
        return 1;
    }

    std::vector<double> floorStart, boot, emptyChain, bindingChain;
    std::vector<double> bindingRatio, emptyRatio, bootRatio;
    for (int round = 0; round < rounds; ++round) {
        scenario::Pc bindingPc = scenario::NewPc(), emptyPc = EmptyChainPc();
        ChainRun binding = Chain(bindingPc, "ZORV /H-D /C-DIR^"), empty = Chain(emptyPc, "ZVCHAIN");
        double f = 0, b = 0, e = 0, z = 0;
        // Four kinds of run, started in a turning order.
        for (int k = 0; k < 4; ++k) {
            switch ((round + k) % 4) {
                case 0: f = Time({floorProgram}); break;
                case 1: b = Time(bootArgs); break;
                case 2: e = Time(empty.args); break;
                case 3: z = Time(binding.args); break;
            }
        }
        if (f < 0 || b < 0 || e < 0 || z < 0 || !EndedWithDir(empty) || !EndedWithDir(binding)) {
            std::fprintf(stderr, "bench: a run of round %d failed or did not end with DIR at the prompt\n", round);
            return 1;
        }
        floorStart.push_back(f);
        boot.push_back(b);
        emptyChain.push_back(e);
        bindingChain.push_back(z);
        bindingRatio.push_back(z / e);
        emptyRatio.push_back(e / (3 * f));
        bootRatio.push_back(b / f);
    }

    double f = Median(floorStart);
    std::printf("medians of %d rounds, real time from start to end of the host process\n", rounds);
    Line("1. binding chain ZORV /H-D /C-DIR^", Median(bindingChain), "empty-program chain", Median(emptyChain), 1.15);
    Line("2. empty-program chain", Median(emptyChain), "3 static empty starts", 3 * f, 2.00);
    Line("3. zorvpc run PC -- ''", Median(boot), "1 static empty start", f, 2.00);
    Pairs("1. binding / empty chain", bindingRatio);
    Pairs("2. empty chain / 3 static starts", emptyRatio);
    Pairs("3. boot / 1 static start", bootRatio);
    return 0;
}
