// The ends of a program: exit codes, what reaches the DOS screen, the
// registered end steps, the heap-error handler and run-time errors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "errors/exits.h"
#include "errors_testpc.h"
#include "platform/heap.h"
#include "ui/boxes.h"

namespace {

using storetest::StorePc;

int vectorsRestored = 0;
int helpFreed = 0;
void CountVectors() { ++vectorsRestored; }
void CountHelp() { ++helpFreed; }

class Exits : public StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Boot();
        vectorsRestored = helpFreed = 0;
        SetRestoreVectorsStep(CountVectors);
        SetFreeHelpStep(CountHelp);
        SetExitProc(nullptr);
    }
    void TearDown() override {
        SetRestoreVectorsStep(nullptr);
        SetFreeHelpStep(nullptr);
        SetExitProc(nullptr);
        StorePc::TearDown();
    }
    static std::string Screen() { return vpc::test::ScreenText(); }
};

TEST_F(Exits, FatalExitWritesTheMessageAndEndsWithCodeOne) {
    EXPECT_EQ(Run([] { FatalExit("Zorvidan requires DOS version 3.3 or later."); }), 1);
    EXPECT_NE(Screen().find("Zorvidan requires DOS version 3.3 or later."), std::string::npos);
    EXPECT_EQ(vectorsRestored, 1);
    EXPECT_EQ(helpFreed, 1);
    EXPECT_EQ(CurrentHelpContext(), 0);
}

TEST_F(Exits, FatalExitWithoutAMessagePrintsNothing) {
    std::string before = Screen();
    EXPECT_EQ(Run([] { FatalExit(""); }), 1);
    EXPECT_EQ(Screen(), before);
}

TEST_F(Exits, QuietExitGivesTheScreenBackAndEndsWithZero) {
    std::string before = Screen();
    ASSERT_FALSE(PushCursorState());
    ASSERT_EQ(OpenWindow(10, 5, 40, 9, 0x0F, 0x01, 0x1B), 0);
    ASSERT_EQ(OpenWindow(20, 7, 60, 12, 0x0F, 0x04, 0x1B), 0);
    EXPECT_NE(Screen(), before);
    EXPECT_EQ(Run([] { QuietExit(); }), 0);
    EXPECT_EQ(Screen(), before) << "every saved screen is restored";
    EXPECT_EQ(ScreenRectDepth(), 0);
    EXPECT_EQ(CursorStateDepth(), 0);
}

TEST_F(Exits, ErrorBoxExitShowsTheBoxThenEnds) {
    std::vector<std::string> top;
    KeySeeing("Esc", 10, top);
    int code = Run([] { ErrorBoxExit("Something failed."); });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_NE(top[0].find(" Error "), std::string::npos) << top[0];
    EXPECT_EQ(Screen().find("Something failed."), std::string::npos) << "nothing is left on the DOS screen";
}

TEST_F(Exits, HeapErrorHandlerNamesTheSizeWithThousands) {
    HeapErrorHandler(0);  // returns
    InstallHeapErrorHandler();
    EXPECT_EQ(Run([] { HeapGetMem(70000); }), 1);
    EXPECT_NE(Screen().find("Insufficient heap memory to continue (70,000 bytes requested)."), std::string::npos);
    EXPECT_EQ(Run([] { HeapErrorHandler(12288); }), 1);
    EXPECT_NE(Screen().find("(12,288 bytes requested)."), std::string::npos);
}

TEST_F(Exits, RunTimeErrorsEndThroughFatalExitOnceTheHandlerIsInstalled) {
    EXPECT_EQ(Run([] { RunError(201); }), 201) << "before start-up installs the handler";
    EXPECT_NE(Screen().find("Runtime error 201."), std::string::npos);
    InstallExitHandler();
    EXPECT_EQ(Run([] { RunError(201); }), 1);
    EXPECT_NE(Screen().find("Range check error."), std::string::npos);
    EXPECT_EQ(vectorsRestored, 1) << "only the end through FatalExit restores";
    // A normal end runs the handler too, which then does nothing more.
    InstallExitHandler();
    EXPECT_EQ(Run([] { ProgramExit(0); }), 0);
    EXPECT_EQ(GetExitProc(), nullptr) << "the handler put the previous procedure back";
}

TEST_F(Exits, TheExitHandlerChainsToThePreviousProcedure) {
    static int previousRan = 0;
    previousRan = 0;
    SetExitProc([] { ++previousRan; });
    InstallExitHandler();
    EXPECT_EQ(Run([] { RunError(203); }), 1);
    EXPECT_NE(Screen().find("Heap overflow error."), std::string::npos);
    EXPECT_EQ(previousRan, 1);
}

}  // namespace
