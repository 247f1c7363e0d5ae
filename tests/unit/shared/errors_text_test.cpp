#include <gtest/gtest.h>

#include <string>

#include "errors/errortext.h"

namespace {

std::string Text(int16_t n) {
    String255 s = ErrorText(n);
    return std::string(s.CharData(), size_t(s.Length()));
}

TEST(ErrorText, EachGroupFromItsFirstToItsLastNumber) {
    struct Case {
        int16_t n;
        const char* text;
    } cases[] = {
        {1, "Invalid function number."},
        {16, "Cannot remove current directory."},  // the longest of its group, 32 characters
        {18, "No more files."},
        {100, "Disk read error."},
        {105, "File not open for output."},  // 25 characters
        {106, "Invalid numeric format."},
        {150, "Disk is write-protected."},
        {152, "Drive not ready."},
        {155, "Bad drive request structure length."},  // 35 characters
        {162, "Hardware failure."},
        {200, "Division by zero."},
        {201, "Range check error."},
        {207, "Invalid floating point operation."},  // 33 characters
        {215, "Arithmetic overflow error."},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.n), c.text) << "error " << c.n;
}

TEST(ErrorText, NumbersOutsideTheGroupsAreUnregistered) {
    struct Case {
        int16_t n;
        const char* text;
    } cases[] = {
        {0, "Unregistered error 0."},     {19, "Unregistered error 19."},
        {99, "Unregistered error 99."},   {107, "Unregistered error 107."},
        {149, "Unregistered error 149."}, {163, "Unregistered error 163."},
        {199, "Unregistered error 199."}, {216, "Unregistered error 216."},
        {-1, "Unregistered error -1."},   {-32768, "Unregistered error -32768."},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.n), c.text) << "error " << c.n;
}

}  // namespace
