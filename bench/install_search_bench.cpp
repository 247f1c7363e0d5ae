// The full-tree driver search of INSTALL's device-driver step over a drive
// of 100,000 files in 5,000 folders (the drivers in the last folder of the
// tree, so that every folder is scanned and searched), on an in-process PC
// with a program heap of 64 KB, beside `find -iname` for the same four
// names over the same host folder. Prints the median of several runs of
// each and their ratio.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diskutil/diskutil.h"
#include "platform/heap.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/testing/testpc.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFolders = 5000, kFiles = 100000;
const char* const kDrivers[] = {"HIMEM.SYS", "EMM386.EXE", "RAMDRIVE.SYS", "SMARTDRV.EXE"};
const char* const kPatterns[] = {"HIMEM.*", "EMM386.*", "RAMDRIVE.*", "SMARTDRV.*"};

std::string Name(const char* prefix, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%05d", prefix, n);
    return buf;
}

// Ten top folders, ninety below them, the rest below those; twenty files
// in each folder. Returns the host folder that comes last in tree order.
std::string MakeDrive(const std::string& root) {
    std::vector<std::string> folders;
    for (int t = 0; t < 10; ++t) folders.push_back(root + "/" + Name("T", t));
    for (int m = 0; m < 90; ++m) folders.push_back(folders[size_t(m / 9)] + "/" + Name("M", m));
    for (int l = 0; folders.size() < size_t(kFolders); ++l) folders.push_back(folders[size_t(10 + l % 90)] + "/" + Name("L", l));
    for (const std::string& f : folders) std::filesystem::create_directories(f);
    int perFolder = kFiles / kFolders;
    for (size_t i = 0; i < folders.size(); ++i)
        for (int k = 0; k < perFolder; ++k) std::ofstream(folders[i] + "/" + Name("F", int(i) * perFolder + k) + ".DAT") << "x";
    std::string last = folders[9] + "/" + Name("M", 89) + "/" + Name("L", 89);
    while (true) {
        // The deepest, last-named folder below the last middle one.
        std::string candidate;
        for (auto& e : std::filesystem::directory_iterator(folders[9] + "/" + Name("M", 89)))
            if (e.is_directory() && e.path().string() > candidate) candidate = e.path().string();
        last = candidate;
        break;
    }
    for (const char* d : kDrivers) std::ofstream(last + "/" + d) << "driver";
    return last;
}

void Boot(const std::string& dir) {
    vpc::MachineConfig m;
    vpc::DriveConfig& c = m.drives[2];
    c.kind = vpc::DriveKind::Hard;
    c.letter = 'C';
    std::snprintf(c.hostDir, sizeof c.hostDir, "%s", dir.c_str());
    vpc::test::PowerOn(m, "C:\\INSTALL.EXE");
    vpc::InitFs();
}

// INSTALL's search of one drive: the tree part by part, the four names
// watched by each part's scan until all are found. The number of folders
// seen.
double scanSeconds = 0;

int SearchDrive(std::vector<std::string>& found) {
    found.assign(4, "");
    int folders = 0, left = 4;
    if (BeginDirectoryTree("C:\\") != 0) return -1;
    do {
        ShortString<12> wanted[4];
        int count = 0;
        for (int i = 0; i < 4; ++i)
            if (found[size_t(i)].empty()) wanted[count++] = kPatterns[i];
        WatchInDirectoryTree(wanted, count);
        Clock::time_point a = Clock::now();
        if (ScanDirectoryTree() != 0) return -1;
        scanSeconds += std::chrono::duration<double>(Clock::now() - a).count();
        for (const DirNode* n = FirstDirNode(); n; n = n->next) ++folders;
        for (int i = 0; i < 4; ++i) {
            if (!found[size_t(i)].empty()) continue;
            ShortString<12> pattern = kPatterns[i];
            ShortString<67> dir = FindInDirectoryTree(pattern, 0x27);
            if (!dir.Empty()) {
                found[size_t(i)] = std::string(dir.CharData(), size_t(dir.Length())) +
                                   std::string(pattern.CharData(), size_t(pattern.Length()));
                --left;
            }
        }
    } while (left > 0 && DirectoryTreeHasMore());
    WatchInDirectoryTree(nullptr, 0);
    FreeDirectoryTree();
    return folders;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    std::string base = std::filesystem::temp_directory_path() / ("zv-search-bench-" + std::to_string(getpid()));
    std::string drive = base + "/C";
    std::filesystem::create_directories(drive);
    std::printf("making %d files in %d folders ...\n", kFiles, kFolders);
    std::string last = MakeDrive(drive);

    Boot(drive);
    std::string findCommand = "find '" + drive + "' -iname 'HIMEM.*' -o -iname 'EMM386.*' -o -iname 'RAMDRIVE.*' -o -iname 'SMARTDRV.*' >/dev/null";
    std::vector<double> ours, theirs, scans;
    int folders = 0;
    std::vector<std::string> found;
    for (int run = 0; run < 5; ++run) {
        scanSeconds = 0;
        Clock::time_point a = Clock::now();
        folders = SearchDrive(found);
        Clock::time_point b = Clock::now();
        if (std::system(findCommand.c_str()) != 0) std::printf("find failed\n");
        Clock::time_point c = Clock::now();
        ours.push_back(Seconds(a, b));
        scans.push_back(scanSeconds);
        theirs.push_back(Seconds(b, c));
    }
    std::printf("folders searched: %d (the drive has %d besides the root)\n", folders - 1, kFolders);
    for (const std::string& f : found) std::printf("found %s\n", f.empty() ? "(nothing)" : f.c_str());
    double o = Median(ours), t = Median(theirs);
    std::printf("driver search (heap %u bytes): %.3f s\n", unsigned(HeapSize()), o);
    std::printf("  of it the tree scan        : %.3f s\n", Median(scans));
    std::printf("find -iname                  : %.3f s\n", t);
    std::printf("ratio                        : %.2f (goal: at most 1.50)\n", o / t);
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    return 0;
}
