// The start-up's own keyboard and console: the two-second moment after
// "Starting MS-DOS..." for F5 and F8, the [Y,N]? questions of F8 and of
// "KEYWORD?=" lines, and the line the user types when the command
// interpreter is missing. All of it reads through the BIOS keyboard, with
// the headless key script told that the start-up reads (SetStartupKeys).
#pragma once

#include <cstdint>
#include <string>

namespace vpc {

// The start-up reads keys while one of these lives (a restart unwinds
// through it): the headless key script then feeds it as SetStartupKeys says.
class StartupReading {
public:
    explicit StartupReading(bool moment);
    ~StartupReading();
    StartupReading(const StartupReading&) = delete;
    StartupReading& operator=(const StartupReading&) = delete;

private:
    uint8_t before_;
};

// "MS-DOS" or "PC DOS", as the PC's OEM name makes the DOS.
const char* DosBrand();

// Writes a line (CR LF added) at the cursor, as DOS console output.
void StartupShow(const std::string& line);

enum class StartKey { None, Bypass, Confirm };  // nothing, F5, F8

// The moment after "Starting MS-DOS...": two seconds (none when `wait` is
// false) in which F5 or F8 can be pressed; with `keys` false neither
// counts. Other keys stay in the keyboard buffer for the menu or the prompt.
StartKey StartupMoment(bool wait, bool keys);

enum class Answer { Yes, No, AllYes, AllNo };  // Y, N, Esc (the rest without asking), F5 (skip the rest)

// Shows `text` followed by " [Y,N]?" and waits for Y or N (either case),
// Esc or F5; the answer is shown after the question.
Answer AskYesNo(const std::string& text);

// Reads a line typed at the cursor (Backspace takes one back, Enter ends it).
std::string ReadStartupLine();

// The PC's clock in hundredths of a second since midnight, and the
// hundredths since `start` (across midnight).
unsigned ClockHundredths();
unsigned HundredthsSince(unsigned start);

}  // namespace vpc
