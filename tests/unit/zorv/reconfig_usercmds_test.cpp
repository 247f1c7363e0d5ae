// The user commands' run on an in-process test PC: what it leaves of the
// saved screens and cursor states.
#include <gtest/gtest.h>

#include "config/settings.h"
#include "platform/heap.h"
#include "reconfig/reconfigure.h"
#include "reconfig/usercmds.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace {

TEST(RunUserCommands, LeavesTheCallersCursorStatesWhenItsOwnPushIsRefused) {
    // The largest free block at the start: all of the heap, or 4,280 bytes,
    // which keep the whole screen but leave no room for a cursor state.
    for (uint32_t largest : {0u, 4280u}) {
        vpc::test::PowerOn();
        SetHeapErrorHandler(nullptr);
        InitScreen();
        ConsoleInit();
        InitHelpContexts();
        setupBlock = ShippedSetupBlock();
        setupBlock.setExecutableCommand(1, "NOTHERE");
        ASSERT_FALSE(BeginCursorStates());  // the caller's state
        if (largest != 0) {
            ASSERT_NE(HeapGetMem(HeapMaxAvail() - largest), nullptr);
            ASSERT_EQ(HeapMaxAvail(), largest);
        }
        goAhead = true;
        // x goes to the Esc check before the command, Esc closes the "not
        // found" box.
        vpc::test::Keys("x Esc");
        RunUserCommands();
        EXPECT_TRUE(goAhead) << largest;
        EXPECT_EQ(ScreenRectDepth(), 0) << largest;
        EXPECT_EQ(CursorStateDepth(), 1) << largest << ": the caller's cursor state is still there";
    }
    setupBlock = ShippedSetupBlock();
}

}  // namespace
