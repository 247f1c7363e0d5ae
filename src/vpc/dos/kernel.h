// Where DOS keeps itself in conventional memory.
//
//   0060h-00FFh  free at power-on (handler stubs registered before any process)
//   0100h        DOS data segment: list of lists at 0100:0026, first MCB segment at 0100:0024
//   0100h-09FFh  the DOS kernel when it is loaded low
//   0A00h        first memory control block: DOS system data ("SD", owner 8),
//                then the command interpreter and free memory
//
// CONFIG.SYS processing (LoadConfigSys) runs before the command interpreter
// is started; loading DOS high may rebuild the chain with McbInitChain from
// a lower first segment while only the system data block exists.
#pragma once

#include <cstdint>

namespace vpc {

constexpr uint16_t kDosDataSeg = 0x0100;
constexpr uint16_t kListOfListsOff = 0x0026;
constexpr uint16_t kFirstMcbSeg = 0x0A00;
// FILES=8 and BUFFERS=15, DOS's defaults.
constexpr uint16_t kSystemDataParagraphs = 0x0220;

}  // namespace vpc
