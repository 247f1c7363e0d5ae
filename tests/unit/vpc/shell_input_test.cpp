// The command interpreter at its prompt on an in-process test PC: line
// editing through the BIOS keyboard, internal commands and their messages.
#include <gtest/gtest.h>

#include <string>

#include "fs_fixture.h"
#include "platform/dos.h"
#include "vpc/dos/placeholders.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace {

class ShellInput : public fstest::FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        Drive('C');
        Drive('A', vpc::DriveKind::Diskette).mediaPresent = 0;
        Boot();
        Put('C', "COMMAND.COM", vpc::PlaceholderContent("COMMAND.COM", "interpreter"));
        Put('C', "DOS/README.TXT", "first line\r\nsecond\r\n\x1Ahidden");
    }

    // Types `keys` at a secondary interpreter's prompt; returns the screen
    // once the keys are used up.
    std::string Session(const std::string& keys) {
        vpc::test::Keys(keys);
        uint8_t code = 0;
        EXPECT_THROW(DosExec("C:\\COMMAND.COM", "", code), vpc::KeysExhausted);
        return vpc::test::ScreenText();
    }

    static bool Has(const std::string& screen, const std::string& text) {
        return screen.find(text) != std::string::npos;
    }
};

TEST_F(ShellInput, BackspaceEscAndF3EditTheLine) {
    std::string s = Session("\"VEX\" Backspace \"R\" Enter \"XYZ\" Esc \"vEr\" Enter F3 Enter");
    EXPECT_TRUE(Has(s, "C:\\>VER ")) << s;
    EXPECT_TRUE(Has(s, "C:\\>XYZ\\ ")) << "Esc abandons the line: " << s;
    EXPECT_TRUE(Has(s, "\nvEr ")) << "typing goes on on the next line: " << s;
    EXPECT_TRUE(Has(s, "C:\\>vEr ")) << "F3 repeats the last line: " << s;
    size_t versions = 0;
    for (size_t at = s.find("MS-DOS Version 6.20"); at != std::string::npos; at = s.find("MS-DOS Version 6.20", at + 1))
        ++versions;
    EXPECT_EQ(versions, 4u) << "banner and three VERs: " << s;
}

TEST_F(ShellInput, InternalCommandsAndTheirMessages) {
    // The test PC's key queue holds 64 keys: two sessions.
    std::string s = Session(
        "\"CD DOS\" Enter \"CD\" Enter \"TYPE README.TXT\" Enter \"TYPE NONE.TXT\" Enter \"CD \\NOWHERE\" Enter "
        "\"Q:\" Enter \"A:\" Enter");
    EXPECT_TRUE(Has(s, "\nC:\\DOS ")) << s;
    EXPECT_TRUE(Has(s, "\nfirst line ")) << s;
    EXPECT_TRUE(Has(s, "\nsecond ")) << s;
    EXPECT_FALSE(Has(s, "hidden")) << "TYPE stops at Ctrl-Z";
    EXPECT_TRUE(Has(s, "File not found - NONE.TXT")) << s;
    EXPECT_TRUE(Has(s, "\nInvalid directory ")) << s;
    EXPECT_TRUE(Has(s, "\nInvalid drive specification ")) << s;
    EXPECT_TRUE(Has(s, "\nNot ready reading drive A ")) << s;
    EXPECT_TRUE(Has(s, "\nC:\\DOS>")) << "the current drive stays C:";
    s = Session("\"ECHO hello  there\" Enter \"ECHO\" Enter \"SET FOO\" Enter \"TYPE\" Enter "
                "\"PROMPT $N$G\" Enter \"PATH\" Enter");
    EXPECT_TRUE(Has(s, "\nhello  there ")) << s;
    EXPECT_TRUE(Has(s, "\nECHO is on ")) << s;
    EXPECT_TRUE(Has(s, "\nSyntax error ")) << s;
    EXPECT_TRUE(Has(s, "\nRequired parameter missing ")) << s;
    EXPECT_TRUE(Has(s, "\nC>PATH")) << "the prompt changed: " << s;
    EXPECT_TRUE(Has(s, "\nPATH=C:\\DOS ")) << s;
}

}  // namespace
