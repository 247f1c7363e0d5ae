// The " Active Memory Configuration Information " window (F5): the memory
// table of the running configuration and the master environment's editor.
#pragma once

// F5 from the desktop. The memory is measured at the first opening of a
// run; later openings show the same figures and read the environment anew.
void ShowMemoryInformation();
