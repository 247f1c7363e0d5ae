// Redirection at the DOS prompt: "> FILE", ">> FILE" and "< FILE" for
// internal commands, for programs (which inherit them) and their questions
// answered from a file; batch files run on the console as under DOS.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "../support/scenario.h"

namespace {

using scenario::Pc;
using scenario::RunResult;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Read(const Pc& pc, const std::string& dosPath) {
    return scenario::DosFileExists(pc, dosPath) ? scenario::ReadDosFile(pc, dosPath) : std::string("<missing>");
}

class ShellRedirection : public ::testing::Test {
protected:
    void SetUp() override {
        pc_ = scenario::NewPc(false);
        scenario::WriteDosFile(pc_, "C:\\ECHOARGS.EXE", scenario::ReadFile(scenario::BinPath("ECHOARGS.EXE")));
        chmod(scenario::HostPath(pc_, "C:\\ECHOARGS.EXE").c_str(), 0755);
        scenario::WriteDosFile(pc_, "C:\\IN.TXT", "from a file");
        scenario::WriteDosFile(pc_, "C:\\YES.TXT", "y");
        scenario::WriteDosFile(pc_, "C:\\T.BAT", "@ECHO in batch\r\n");
        mkdir(scenario::HostPath(pc_, "C:\\SUB").c_str(), 0755);
        scenario::WriteDosFile(pc_, "C:\\SUB\\ONE.TXT", "1");
    }
    RunResult Run(const std::string& line) {
        RunResult r = scenario::Run(pc_, line, "");
        EXPECT_EQ(r.status, 0) << line << "\n" << r.output;
        return r;
    }
    Pc pc_;
};

TEST_F(ShellRedirection, OutputOfInternalCommandsToAFileAndAppended) {
    RunResult r = Run("ECHO hello > OUT.TXT");
    EXPECT_EQ(Read(pc_, "C:\\OUT.TXT"), "hello \r\n") << "the blank before > is part of the text";
    EXPECT_FALSE(Has(r.screen, "hello \n")) << r.screen;
    Run("ECHO world>>OUT.TXT");
    EXPECT_EQ(Read(pc_, "C:\\OUT.TXT"), "hello \r\nworld\r\n");
    Run("VER > SUB\\V.TXT");
    EXPECT_EQ(Read(pc_, "C:\\SUB\\V.TXT"), "\r\nMS-DOS Version 6.20\r\n");
    Run("IF EXIST IN.TXT ECHO yes > IF.TXT");
    EXPECT_EQ(Read(pc_, "C:\\IF.TXT"), "yes \r\n") << "the redirection belongs to the whole line";
    Run("ECHO again > OUT.TXT");
    EXPECT_EQ(Read(pc_, "C:\\OUT.TXT"), "again \r\n") << "> starts the file afresh";
    Run("REM > REM.TXT");
    EXPECT_FALSE(scenario::DosFileExists(pc_, "C:\\REM.TXT")) << "a remark redirects nothing";
}

TEST_F(ShellRedirection, ProgramsInheritTheRedirectedHandles) {
    RunResult out = Run("ECHOARGS one two > C:\\E.TXT");
    std::string e = Read(pc_, "C:\\E.TXT");
    EXPECT_TRUE(Has(e, "ARGS 2\r\n0=[C:\\ECHOARGS.EXE]\r\n1=[one]\r\n2=[two]\r\n")) << e;
    EXPECT_FALSE(Has(out.screen, "ARGS 2")) << out.screen;
    RunResult in = Run("ECHOARGS /READ < IN.TXT");
    EXPECT_TRUE(Has(in.screen, "READ=[from a file]")) << in.screen;
    Run("ECHOARGS /READ <IN.TXT >>C:\\E.TXT");
    EXPECT_TRUE(Has(Read(pc_, "C:\\E.TXT"), "2=[two]\r\nARGS 1\r\n")) << "appended after the first run";
    EXPECT_TRUE(Has(Read(pc_, "C:\\E.TXT"), "READ=[from a file]"));
    // A secondary interpreter's output, and the program it starts, go along.
    Run("COMMAND /C ECHOARGS nested > N.TXT");
    EXPECT_TRUE(Has(Read(pc_, "C:\\N.TXT"), "1=[nested]")) << Read(pc_, "C:\\N.TXT");
}

TEST_F(ShellRedirection, QuestionsAreAnsweredFromTheInputFile) {
    RunResult r = Run("DEL SUB\\*.* < YES.TXT");
    EXPECT_FALSE(scenario::DosFileExists(pc_, "C:\\SUB\\ONE.TXT")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "Are you sure (Y/N)?Y")) << r.screen;
    scenario::WriteDosFile(pc_, "C:\\SUB\\TWO.TXT", "2");
    Run("DEL SUB < IN.TXT");
    EXPECT_TRUE(scenario::DosFileExists(pc_, "C:\\SUB\\TWO.TXT")) << "no Y before the input ends: no";
}

TEST_F(ShellRedirection, BatchFilesRunOnTheConsoleUnlessCommandCarriesThem) {
    RunResult r = Run("T > B.TXT");
    EXPECT_TRUE(Has(r.screen, "in batch")) << r.screen;
    EXPECT_EQ(Read(pc_, "C:\\B.TXT"), "") << "made, and left empty";
    Run("COMMAND /C T.BAT > C.TXT");
    EXPECT_EQ(Read(pc_, "C:\\C.TXT"), "in batch\r\n");
}

TEST_F(ShellRedirection, MistakesGetDosMessages) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"ECHO x >", "Syntax error"},
        {"TYPE IN.TXT < NOSUCH.TXT", "File not found"},
        {"ECHO x > NOSUCH\\F.TXT", "File creation error"},
        {"ECHO x > SUB", "File creation error"},
        {"ECHO x > X:\\F.TXT", "Invalid drive specification"},
    };
    for (const Case& c : cases) {
        RunResult r = scenario::Run(pc_, c.line, "");
        EXPECT_TRUE(Has(r.screen, c.message)) << c.line << "\n" << r.screen;
        EXPECT_EQ(r.status, 1) << c.line;
    }
    EXPECT_FALSE(scenario::DosFileExists(pc_, "C:\\NOSUCH"));
}

}  // namespace
