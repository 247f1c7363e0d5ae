// Fuzz target: key scripts (and the same bytes as terminal input for the
// key decoder). Neither may crash, hang or read out of bounds, and a parse
// either succeeds or names a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vpc/term/keydecode.h"
#include "vpc/term/keyscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<vpc::term::ScriptItem> items;
    std::string error;
    bool ok = vpc::term::ParseKeyScript(text, items, error);
    if (ok != error.empty()) std::abort();
    if (!ok && error.rfind("line ", 0) != 0) std::abort();
    for (const vpc::term::ScriptItem& item : items) {
        if (item.op == vpc::ScriptOp::Dump && (item.name.empty() || item.name.find('/') != std::string::npos))
            std::abort();
        if (item.op == vpc::ScriptOp::Wait && item.arg > vpc::term::kMaxWaitSeconds * 100) std::abort();
    }

    vpc::DecoderState state;
    std::vector<std::string> keys;
    for (size_t i = 0; i < size; ++i) vpc::term::DecodeByte(state, data[i], keys);
    vpc::term::DecodeTimeout(state, keys);
    if (vpc::term::DecoderWaiting(state)) std::abort();
    return 0;
}
