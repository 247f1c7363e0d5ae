// The key decoder: bytes a terminal sends become key names as key scripts
// write them ("F9", "Shift-F6", "Ctrl-Alt-Del", "Alt-X", "Enter", a single
// code page 437 character). xterm and its relatives (CSI and SS3 forms with
// modifier parameters), rxvt's modifier suffixes, the Linux console's own
// F1-F5 and shifted F-keys, UTF-8 text mapped back to code page 437.
// Unknown escape sequences are swallowed whole; a lone Esc is delivered when
// no further byte comes within the Esc delay (DecodeTimeout).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vpc/term/state.h"

namespace vpc::term {

// How long the decoder waits after an Esc for the rest of a sequence.
constexpr int kEscDelayMilliseconds = 60;

// Feeds one byte; appends every key it completes to `keys`.
void DecodeByte(DecoderState& state, uint8_t byte, std::vector<std::string>& keys);
void DecodeBytes(DecoderState& state, const std::string& bytes, std::vector<std::string>& keys);

// True when the input so far ends inside a key (a lone Esc, part of a
// sequence or of a UTF-8 character): call DecodeTimeout when no byte follows
// within the Esc delay.
bool DecoderWaiting(const DecoderState& state);

// No more bytes came: a lone Esc (or Esc O, Esc [) is a key, the rest of a
// cut sequence is dropped.
void DecodeTimeout(DecoderState& state, std::vector<std::string>& keys);

}  // namespace vpc::term
