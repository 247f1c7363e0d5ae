// The virtual PC against the floor of process creation, in one run. Each
// figure is the real time from starting a host process to its end, as a
// person waits for it:
//   1. the binding chain, `zorvpc run PC -- "ZORV /H-D /C-DIR^"` (boot,
//      SMARTDRV, ZORV, restart, boot, ZORV /1, SMARTDRV, DIR at the prompt,
//      power-off), beside the same chain made by ZVCHAIN.EXE, a program
//      that makes the same restart and types the same keys and nothing else;
//   2. that empty chain beside three starts of a static empty host program,
//      one for each host process of the chain (zorvpc, ZVCHAIN, ZVCHAIN /1);
//   3. `zorvpc run PC -- ""` (boot to the prompt, power-off) beside one.
// And, since every save of the file layer waits for the disk, the floor of
// one durable save on this disk (a sibling written and synced, renamed over
// the file, the folder synced) for a small file and for one of ZORV.EXE's
// size: the binding chain makes three small saves and three of ZORV.EXE
// more than the empty one. The binding chain is printed again less the
// floor of those extra saves, which weighs the virtual PC and ZORV apart from
// the disk.
// Each chain runs on a PC of its own, made from the template and switched
// on once before (as any PC but a new one is). The kinds of run take turns;
// the executables timed (the floor's too) are copies made for the run, so
// that all lie in the page cache alike (CopyForTiming); every figure is a
// median, and each ratio is also given as the median and
// the worst of the ratios within one round.
//
// Usage: bench_chain_bench [ROUNDS] [--against BINDIR]...
// ROUNDS defaults to 20. Each --against names the bin folder of another
// build (an earlier version, say), whose runs take turns with this build's
// in the same rounds, so that both sets of figures come from one run.
#include <dirent.h>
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

// One durable replacement of `target` by `size` bytes, as the file layer
// makes it; the milliseconds it took, negative when it failed.
double DurableSave(const std::string& target, size_t size) {
    static const std::string data(size_t(2) << 20, 'z');
    std::string sibling = target + ".new", folder = target.substr(0, target.rfind('/'));
    Clock::time_point start = Clock::now();
    int fd = open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && write(fd, data.data(), size) == ssize_t(size) && fsync(fd) == 0;
    if (fd >= 0) close(fd);
    ok = ok && rename(sibling.c_str(), target.c_str()) == 0;
    int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dfd >= 0 && fsync(dfd) == 0;
    if (dfd >= 0) close(dfd);
    Clock::time_point end = Clock::now();
    return ok ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// The page cache holds a file the way it was written: an executable the
// linker wrote through a mapping lies in single pages, one copied with large
// writes in large folios, and the same program starts about 0.3 ms slower
// from single pages. So every executable the benchmark times is first
// copied into a folder of its own with one write each, and all of them,
// the floor's included, start from the same kind of cache. Returns the
// folder, empty when a copy failed.
std::string CopyForTiming(const std::string& bin, bool withFloor) {
    const std::string into = scenario::TempDir("timedbin");
    std::vector<std::string> names = {"zorvpc"};
    if (withFloor) names.push_back("floor_empty");
    if (DIR* dir = opendir(bin.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".EXE") == 0) names.push_back(name);
        }
        closedir(dir);
    }
    for (const std::string& name : names) {
        std::string content = scenario::ReadFile(bin + "/" + name), path = into + "/" + name;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
        bool ok = fd >= 0 && !content.empty() && write(fd, content.data(), content.size()) == ssize_t(content.size());
        if (fd >= 0) close(fd);
        if (!ok) return "";
    }
    return into;
}

// A build under test: its bin folder (`shown`, and the copy that is timed)
// and what it measured.
struct Build {
    std::string shown;
    std::string bin;
    std::string bootPc;
    std::vector<double> boot, emptyChain, bindingChain;
    std::vector<double> bindingRatio, emptyRatio, bootRatio;

    std::string Zorvpc() const { return bin + "/zorvpc"; }

    // A PC from this build's template, switched on once; with ZVCHAIN.EXE
    // in C:\ when `chain`.
    std::string NewPc(bool chain) const {
        std::string dir = scenario::TempDir("chainpc") + "/pc";
        if (Time({Zorvpc(), "new", dir, "--installed"}) < 0) return "";
        if (chain) {
            std::string path = scenario::HostPath(scenario::Pc{dir}, "C:\\ZVCHAIN.EXE");
            scenario::WriteFile(path, scenario::ReadFile(bin + "/ZVCHAIN.EXE"));
            chmod(path.c_str(), 0755);
        }
        return Time({Zorvpc(), "run", dir, "--", ""}) < 0 ? "" : dir;
    }
};

// A chain run: zorvpc run on `pc` typing `line`, its last screen kept so
// that the DIR the chain ends with can be checked.
struct ChainRun {
    std::vector<std::string> args;
    std::string screen;
    bool EndedWithDir() const { return scenario::ReadFile(screen).find("AUTOEXEC BAT") != std::string::npos; }
};

ChainRun Chain(const Build& build, const std::string& pc, const std::string& line) {
    ChainRun run;
    run.screen = scenario::TempDir("chain") + "/screen.txt";
    run.args = {build.Zorvpc(), "run", pc, "--screen", run.screen, "--", line};
    return run;
}

void Line(const char* what, double left, const char* rightName, double right, double goal) {
    std::printf("    %-34s %7.2f ms   %-24s %7.2f ms   ratio %5.2f (goal %.2f)\n", what, left, rightName, right,
                left / right, goal);
}

void Pairs(const char* what, const std::vector<double>& ratios) {
    std::printf("    %-34s median of the rounds' ratios %5.2f, worst %5.2f\n", what, Median(ratios), Worst(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 20;
    std::vector<Build> builds(1);
    builds[0].shown = ZV_BIN_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--against" && i + 1 < argc) {
            builds.emplace_back();
            builds.back().shown = argv[++i];
        } else if (std::atoi(a.c_str()) > 0) {
            rounds = std::atoi(a.c_str());
        } else {
            std::fprintf(stderr, "usage: bench_chain_bench [ROUNDS] [--against BINDIR]...\n");
            return 2;
        }
    }
    for (size_t i = 0; i < builds.size(); ++i) {
        builds[i].bin = CopyForTiming(builds[i].shown, i == 0);
        if (builds[i].bin.empty()) {
            std::fprintf(stderr, "bench: the programs of %s could not be copied\n", builds[i].shown.c_str());
            return 1;
        }
    }
    const std::string floorProgram = builds[0].bin + "/floor_empty";
    // The first start of each program pays for reading it from the disk.
    if (Time({floorProgram}) < 0) {
        std::fprintf(stderr, "bench: %s did not run\n", floorProgram.c_str());
        return 1;
    }
    for (Build& b : builds) {
        b.bootPc = b.NewPc(false);
        if (b.bootPc.empty()) {
            std::fprintf(stderr, "bench: the build in %s makes no PC that boots\n", b.shown.c_str());
            return 1;
        }
    }

    std::vector<double> floorStart, smallSave, exeSave;
    const std::string saves = scenario::TempDir("saves");
    struct stat exe {};
    stat((builds[0].bin + "/ZORV.EXE").c_str(), &exe);
    for (int round = 0; round < rounds; ++round) {
        struct Pending {
            Build* build;
            ChainRun binding, empty;
            std::vector<std::string> boot;
            double b = 0, e = 0, z = 0;
        };
        std::vector<Pending> pending;
        for (Build& b : builds) {
            std::string bindingPc = b.NewPc(false), emptyPc = b.NewPc(true);
            if (bindingPc.empty() || emptyPc.empty()) {
                std::fprintf(stderr, "bench: the build in %s makes no PC that boots\n", b.shown.c_str());
                return 1;
            }
            pending.push_back({&b, Chain(b, bindingPc, "ZORV /H-D /C-DIR^"), Chain(b, emptyPc, "ZVCHAIN"),
                               {b.Zorvpc(), "run", b.bootPc, "--", ""}});
        }
        // Making the PCs left megabytes for the disk: written now, they do
        // not land on the first save that waits for the disk.
        sync();
        // The static start, the two saves, then each build's three kinds of
        // run, in an order that turns from round to round.
        int kinds = 3 + 3 * int(pending.size());
        double f = 0, small = 0, large = 0;
        bool failed = false;
        for (int k = 0; k < kinds; ++k) {
            int kind = (round + k) % kinds;
            if (kind < 3) {
                double& t = kind == 0 ? f : kind == 1 ? small : large;
                t = kind == 0 ? Time({floorProgram})
                              : DurableSave(saves + (kind == 1 ? "/SMALL.TXT" : "/LARGE.EXE"),
                                            kind == 1 ? 200 : size_t(exe.st_size));
                failed = failed || t < 0;
                continue;
            }
            kind -= 2;
            Pending& p = pending[size_t(kind - 1) / 3];
            double& t = (kind - 1) % 3 == 0 ? p.b : (kind - 1) % 3 == 1 ? p.e : p.z;
            t = Time((kind - 1) % 3 == 0 ? p.boot : (kind - 1) % 3 == 1 ? p.empty.args : p.binding.args);
            failed = failed || t < 0;
        }
        for (const Pending& p : pending)
            failed = failed || !p.empty.EndedWithDir() || !p.binding.EndedWithDir();
        if (failed) {
            std::fprintf(stderr, "bench: a run of round %d failed or did not end with DIR at the prompt\n", round);
            return 1;
        }
        floorStart.push_back(f);
        smallSave.push_back(small);
        exeSave.push_back(large);
        for (const Pending& p : pending) {
            Build& b = *p.build;
            b.boot.push_back(p.b);
            b.emptyChain.push_back(p.e);
            b.bindingChain.push_back(p.z);
            b.bindingRatio.push_back(p.z / p.e);
            b.emptyRatio.push_back(p.e / (3 * f));
            b.bootRatio.push_back(p.b / f);
        }
    }

    double f = Median(floorStart);
    const double extraSaves = 3 * Median(smallSave) + 3 * Median(exeSave);
    std::printf("medians of %d rounds, real time from start to end of the host process\n", rounds);
    std::printf("  one durable save on this disk: %.2f ms for 200 bytes, %.2f ms for %lld bytes (ZORV.EXE's size);\n"
                "  the binding chain's saves beyond the empty chain's (3 and 3 of them): %.2f ms\n",
                Median(smallSave), Median(exeSave), (long long)exe.st_size, extraSaves);
    for (const Build& b : builds) {
        std::printf("  %s\n", b.shown.c_str());
        Line("1. binding chain ZORV /H-D /C-DIR^", Median(b.bindingChain), "empty-program chain", Median(b.emptyChain),
             1.15);
        // What the chain costs beside its saves: the same chain with the disk's floor of
        // the saves it makes beyond the empty one taken out, for the reader to weigh
        // the virtual PC and ZORV apart from the disk (a figure, not a goal).
        std::printf("    %-34s %7.2f ms   %-24s %7.2f ms   ratio %5.2f\n", "   less its extra saves' floor",
                    Median(b.bindingChain) - extraSaves, "empty-program chain", Median(b.emptyChain),
                    (Median(b.bindingChain) - extraSaves) / Median(b.emptyChain));
        Line("2. empty-program chain", Median(b.emptyChain), "3 static empty starts", 3 * f, 2.00);
        Line("3. zorvpc run PC -- ''", Median(b.boot), "1 static empty start", f, 2.00);
        Pairs("1. binding / empty chain", b.bindingRatio);
        Pairs("2. empty chain / 3 static starts", b.emptyRatio);
        Pairs("3. boot / 1 static start", b.bootRatio);
    }
    return 0;
}
