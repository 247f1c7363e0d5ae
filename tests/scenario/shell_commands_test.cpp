// The command interpreter's file commands on a whole PC: COPY with
// wildcards, "+" and its overwrite question, DEL, REN, MD and RD with MS-DOS's
// messages, DIR's switches and paths, and redirection of internal commands,
// programs and batch files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/scenario.h"

namespace {

using scenario::Pc;
using scenario::RunResult;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Read(const Pc& pc, const std::string& dosPath) {
    return scenario::DosFileExists(pc, dosPath) ? scenario::ReadDosFile(pc, dosPath) : std::string("<missing>");
}

time_t ModTime(const Pc& pc, const std::string& dosPath) {
    struct stat st {};
    return stat(scenario::HostPath(pc, dosPath).c_str(), &st) == 0 ? st.st_mtime : 0;
}

// One command line at the prompt (with keys for its questions), the texts
// its screen must show and what must hold of the files afterwards.
struct Step {
    const char* command;
    const char* keys;
    std::vector<std::string> shows;
    std::function<void(const Pc&)> check;
};

// A screen without the blanks at the ends of its lines.
std::string Trimmed(const std::string& screen) {
    std::string out;
    for (int row = 1; row <= 25; ++row) {
        std::string line = scenario::Row(screen, row);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

void RunSteps(const Pc& pc, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        RunResult r = scenario::Run(pc, step.command, step.keys);
        EXPECT_EQ(r.status, 0) << step.command << "\n" << r.output;
        std::string screen = Trimmed(r.screen);
        for (const std::string& text : step.shows) EXPECT_TRUE(Has(screen, text)) << step.command << ": " << text << "\n" << screen;
        if (step.check) step.check(pc);
    }
}

Pc FilesPc() {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\A.TXT", "alpha\r\n");
    // A time DOS can hold (2-second steps): 1995-06-01 09:00:00.
    struct timespec times[2] = {{801997200, 0}, {801997200, 0}};
    utimensat(AT_FDCWD, scenario::HostPath(pc, "C:\\A.TXT").c_str(), times, 0);
    scenario::WriteDosFile(pc, "C:\\B.TXT", std::string("beta\r\n\x1A") + "after the end");
    mkdir(scenario::HostPath(pc, "C:\\SUB").c_str(), 0755);
    return pc;
}

TEST(ShellCopy, FilesPatternsAndJoinedFiles) {
    Pc pc = FilesPc();
    RunSteps(pc, {
        {"COPY A.TXT C.TXT", "", {"        1 file(s) copied"},
         [](const Pc& p) {
             EXPECT_EQ(Read(p, "C:\\C.TXT"), "alpha\r\n");
             EXPECT_EQ(ModTime(p, "C:\\C.TXT"), 801997200) << "a copy keeps the date and time";
         }},
        {"COPY ?.TXT SUB", "", {"A.TXT", "B.TXT", "C.TXT", "        3 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\SUB\\B.TXT"), std::string("beta\r\n\x1A") + "after the end"); }},
        {"COPY A.TXT *.BAK", "", {"1 file(s) copied"}, [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\A.BAK"), "alpha\r\n"); }},
        {"COPY A.TXT+B.TXT J.TXT", "", {"A.TXT", "B.TXT", "        1 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\J.TXT"), "alpha\r\nbeta\r\n\x1A") << "text: up to Ctrl-Z, one after all"; }},
        {"COPY /B A.TXT + B.TXT J2.TXT", "", {"1 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\J2.TXT"), std::string("alpha\r\nbeta\r\n\x1A") + "after the end"); }},
        {"COPY NEW.TXT+B.TXT", "", {"        1 file(s) copied"},
         [](const Pc& p) {
             EXPECT_EQ(Read(p, "C:\\NEW.TXT"), "beta\r\n\x1A") << "the first name is the destination";
             EXPECT_EQ(Read(p, "C:\\B.TXT"), std::string("beta\r\n\x1A") + "after the end");
         }},
        {"COPY SUB\\*.TXT ALL.TXT", "", {"SUB\\A.TXT", "SUB\\C.TXT", "1 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\ALL.TXT"), "alpha\r\nbeta\r\nalpha\r\n\x1A"); }},
        {"COPY C.TXT+A.TXT", "", {"1 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\C.TXT"), "alpha\r\nalpha\r\n\x1A") << "appended to the first"; }},
        {"COPY CON T.TXT", "\"typed\" Enter \"end\" F6 Enter", {"end^Z\n        1 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\T.TXT"), "typed\r\nend") << "the console's text up to its Ctrl-Z"; }},
        {"COPY A.TXT A.TXT", "", {"File cannot be copied onto itself", "        0 file(s) copied"}, nullptr},
        {"COPY *.TXT .", "", {"File cannot be copied onto itself"}, nullptr},
        {"COPY NONE.TXT X.TXT", "", {"File not found - NONE.TXT", "0 file(s) copied"},
         [](const Pc& p) { EXPECT_FALSE(scenario::DosFileExists(p, "C:\\X.TXT")); }},
        {"COPY A.TXT NOSUCH\\X.TXT", "", {"Path not found - NOSUCH\\X.TXT", "0 file(s) copied"}, nullptr},
        {"COPY X:\\A.TXT", "", {"Invalid drive specification\n        0 file(s) copied"}, nullptr},
        {"COPY A.TXT+X:\\B.TXT J3.TXT", "", {"Invalid drive specification"},
         [](const Pc& p) { EXPECT_FALSE(scenario::DosFileExists(p, "C:\\J3.TXT")); }},
        {"CLS", "eject A \"COPY A:\\\\*.* SUB\" Enter", {"Not ready reading drive A\n        0 file(s) copied"}, nullptr},
        // A copy that cannot read its source leaves the file it was to replace as it was.
        {"CLS", "drive A read-error 154 \"COPY A:\\\\ZORV.EXE A.TXT /Y\" Enter",
         {"Data error reading drive A\n        0 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\A.TXT"), "alpha\r\n"); }},
        {"CLS", "drive A read-error 154 \"COPY B.TXT+A:\\\\ZORV.EXE C.TXT /Y\" Enter", {"Data error reading drive A"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\C.TXT"), "alpha\r\nalpha\r\n\x1A"); }},
        {"COPY A.TXT B.TXT C.TXT", "", {"Too many parameters - C.TXT"}, nullptr},
        {"COPY A.TXT /Q", "", {"Invalid switch - /Q"}, nullptr},
        {"COPY", "", {"Required parameter missing"}, nullptr},
    });
}

TEST(ShellCopy, AsksBeforeOverwritingFromThePromptOnly) {
    Pc pc = FilesPc();
    scenario::WriteDosFile(pc, "C:\\COPYB.BAT", "COPY B.TXT A.TXT\r\n");
    RunSteps(pc, {
        {"COPY B.TXT A.TXT", "n", {"Overwrite C:\\A.TXT (Yes/No/All)?N", "0 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\A.TXT"), "alpha\r\n"); }},
        {"COPY SUB\\*.* .", "", {"0 file(s) copied"}, nullptr},
        {"COPY B.TXT A.TXT", "y", {"(Yes/No/All)?Y", "1 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\A.TXT").substr(0, 6), "beta\r\n"); }},
        {"COPY C:\\COMMAND.COM A.TXT /Y", "", {"1 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\A.TXT").substr(0, 16), "ZVPC-PLACEHOLDER"); }},
    });
    scenario::WriteDosFile(pc, "C:\\A.TXT", "alpha\r\n");
    RunSteps(pc, {
        {"COPYB", "", {"1 file(s) copied"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\A.TXT").substr(0, 6), "beta\r\n") << "a batch file does not ask"; }},
    });
}

TEST(ShellFiles, DeleteRenameAndDirectories) {
    Pc pc = FilesPc();
    for (const char* name : {"C:\\SUB\\ONE.DOC", "C:\\SUB\\TWO.DOC", "C:\\SUB\\KEEP.TXT", "C:\\RO.TXT"})
        scenario::WriteDosFile(pc, name, "x");
    chmod(scenario::HostPath(pc, "C:\\RO.TXT").c_str(), 0444);
    RunSteps(pc, {
        {"REN SUB\\*.DOC *.OLD", "", {},
         [](const Pc& p) {
             EXPECT_TRUE(scenario::DosFileExists(p, "C:\\SUB\\ONE.OLD"));
             EXPECT_TRUE(scenario::DosFileExists(p, "C:\\SUB\\TWO.OLD"));
             EXPECT_FALSE(scenario::DosFileExists(p, "C:\\SUB\\ONE.DOC"));
         }},
        {"REN A.TXT B.TXT", "", {"Duplicate file name or file not found"},
         [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\A.TXT"), "alpha\r\n"); }},
        {"REN NONE.TXT X.TXT", "", {"Duplicate file name or file not found"}, nullptr},
        {"REN A.TXT SUB\\A.TXT", "", {"Invalid parameter"}, nullptr},
        {"RENAME A.TXT FIRST.TXT", "", {}, [](const Pc& p) { EXPECT_EQ(Read(p, "C:\\FIRST.TXT"), "alpha\r\n"); }},
        {"DEL SUB\\*.OLD", "", {}, [](const Pc& p) { EXPECT_FALSE(scenario::DosFileExists(p, "C:\\SUB\\ONE.OLD")); }},
        {"DEL SUB\\*.OLD", "", {"File not found"}, nullptr},
        {"DEL RO.TXT", "", {"Access denied - RO.TXT"}, [](const Pc& p) { EXPECT_TRUE(scenario::DosFileExists(p, "C:\\RO.TXT")); }},
        {"DEL SUB", "n", {"All files in directory will be deleted!", "Are you sure (Y/N)?N"},
         [](const Pc& p) { EXPECT_TRUE(scenario::DosFileExists(p, "C:\\SUB\\KEEP.TXT")); }},
        {"ERASE B.TXT /P", "n", {"C:\\B.TXT,    Delete (Y/N)?N"},
         [](const Pc& p) { EXPECT_TRUE(scenario::DosFileExists(p, "C:\\B.TXT")); }},
        {"DEL NOSUCH\\*.*", "", {"Path not found"}, nullptr},
        {"DEL", "", {"Required parameter missing"}, nullptr},
        {"RD SUB", "", {"Invalid path, not directory,", "or directory not empty"}, nullptr},
        {"DEL SUB\\*.*", "y", {"Are you sure (Y/N)?Y"},
         [](const Pc& p) { EXPECT_FALSE(scenario::DosFileExists(p, "C:\\SUB\\KEEP.TXT")); }},
        {"RD SUB", "", {}, [](const Pc& p) { EXPECT_FALSE(scenario::DosFileExists(p, "C:\\SUB")); }},
        {"MD NEW", "", {}, [](const Pc& p) { EXPECT_TRUE(scenario::DosFileExists(p, "C:\\NEW")); }},
        {"MKDIR NEW", "", {"Unable to create directory"}, nullptr},
        {"MD X:\\NEW", "", {"Invalid drive specification"}, nullptr},
        {"CD NEW", "\"RD C:\\\\NEW\" Enter", {"Attempt to remove current directory - C:\\NEW"}, nullptr},
        {"RMDIR NEW", "", {}, [](const Pc& p) { EXPECT_FALSE(scenario::DosFileExists(p, "C:\\NEW")); }},
        {"RD NEW", "", {"Invalid path, not directory,"}, nullptr},
    });
}

TEST(ShellDir, SwitchesAndPaths) {
    Pc pc = FilesPc();
    scenario::WriteDosFile(pc, "C:\\SUB\\INNER.TXT", "12345");
    scenario::WriteDosFile(pc, "C:\\HIDDEN.TXT", "secret");
    scenario::WriteFile(pc.dir + "/drives/C/.zorvpc-attributes", "22 HIDDEN.TXT\n");
    RunSteps(pc, {
        {"DIR /W", "", {"A.TXT           AUTOEXEC.BAT    B.TXT           COMMAND.COM     CONFIG.SYS\n[DOS]           [SUB]\n"},
         nullptr},
        {"DIR /B /O:-N *.TXT", "", {"B.TXT\nA.TXT\n"}, nullptr},
        {"DIR /B /ON /A *.TXT", "", {"A.TXT\nB.TXT\nHIDDEN.TXT\n"}, nullptr},
        {"DIR /B /L A.TXT", "", {"a.txt"}, nullptr},
        {"DIR /B /OGN", "", {"DOS\nSUB\nA.TXT\n"}, nullptr},
        {"DIR /A:D /B", "", {"DOS", "SUB"}, nullptr},
        {"DIR /S /B *.TXT", "", {"C:\\A.TXT", "C:\\SUB\\INNER.TXT"}, nullptr},
        {"DIR /S *.TXT", "", {" Directory of C:\\SUB", "Total files listed:", "        3 file(s)"}, nullptr},
        {"DIR C:\\NOSUCH\\*.*", "", {" Volume in drive C has no label", " Directory of C:\\NOSUCH", "File not found"},
         nullptr},
        {"DIR ..\\..", "", {" Volume in drive C has no label", " Directory of C:\\..\\..", "File not found"}, nullptr},
        {"DIR X:", "", {"Invalid drive specification"}, nullptr},
        {"DIR /Q", "", {"Invalid switch - /Q"}, nullptr},
        {"DIR A B", "", {"Too many parameters - B"}, nullptr},
    });
    RunResult plain = scenario::Run(pc, "DIR *.TXT", "");
    EXPECT_FALSE(Has(plain.screen, "HIDDEN")) << "hidden files only with /A\n" << plain.screen;
    // DIRCMD holds default switches; "/-B" switches one off again.
    scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", "SET DIRCMD=/B\r\n");
    RunResult preset = scenario::Run(pc, "DIR SUB", "");
    EXPECT_TRUE(Has(Trimmed(preset.screen), "\nINNER.TXT\n")) << preset.screen;
    EXPECT_FALSE(Has(preset.screen, "Volume in drive")) << preset.screen;
    RunResult off = scenario::Run(pc, "DIR SUB /-B", "");
    EXPECT_TRUE(Has(off.screen, " Directory of C:\\SUB")) << off.screen;
}

TEST(ShellDir, PausesAfterEveryScreenful) {
    Pc pc = FilesPc();
    for (int i = 0; i < 40; ++i) scenario::WriteDosFile(pc, "C:\\SUB\\F" + std::to_string(i) + ".TXT", "x");
    RunResult r = scenario::Run(pc, "DIR SUB /P", "dump first Space Space");
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.dumps.count("first"), 1u);
    EXPECT_TRUE(Has(r.dumps["first"], "Press any key to continue . . .")) << r.dumps["first"];
    EXPECT_FALSE(Has(r.dumps["first"], "file(s)")) << "the listing waits";
    EXPECT_TRUE(Has(r.screen, "(continuing C:\\SUB)")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "42 file(s)")) << "the files with . and .." << r.screen;
}

}  // namespace
