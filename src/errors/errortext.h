// Texts of DOS, file, device and run-time error numbers.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// The message of error number n: 1..18 DOS function errors, 100..106 file
// I/O errors, 150..162 device (critical) errors, 200..215 run-time errors;
// any other number gives "Unregistered error " + n + ".".
String255 ErrorText(int16_t n);
