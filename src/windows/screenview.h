// The screen view (F4): the DOS screen as it was when the program started,
// shown with blinking on until the user returns to the desktop.
#pragma once

// F4 from the desktop. Nothing is shown when the screen cannot be saved.
void ShowDosScreen();
