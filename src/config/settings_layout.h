// The four settings records kept inside ZORV's executable: their packed byte
// layouts, markers and shipped values. ZORV holds one copy of each as
// initialised data (config/settings.h); INSTALL and the PC template hold
// their own images to find and write the blocks in a ZORV.EXE
// (config/prepare/exeprep.h). This header produces no data by itself: the
// shipped images come from consteval functions, so the marker bytes exist
// only where a block or an image is defined with them.
//
// Every block begins with its marker (a ShortString of 10: length byte and
// 10 bytes) and ends with `blockOffset`, the block's position in the file
// (32 bits signed, least significant byte first; 0 in a file that has not
// been prepared). Multi-byte numbers are little-endian; fields sit at the
// offsets below, unaligned.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/shortstring.h"

namespace settings_detail {

inline uint32_t GetLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void SetLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// A ShortString field of capacity N at `p` (length byte, then N bytes).
// A length byte above the capacity (a damaged file) reads as the capacity.
template <int N>
ShortString<N> GetShort(const uint8_t* p) {
    ShortString<N> s;
    s.Assign(p + 1, p[0] > N ? N : p[0]);
    return s;
}
// Writes the length byte and the characters; bytes beyond the new length
// keep whatever they held.
template <int N>
void SetShort(uint8_t* p, const ShortString<N>& s) {
    p[0] = uint8_t(s.Length());
    std::memcpy(p + 1, s.Data(), size_t(s.Length()));
}

constexpr int kMarkerSize = 11;

// The marker bytes, as consteval data so that they are emitted only inside
// the blocks built from them.
struct Marker {
    uint8_t bytes[kMarkerSize];
};
consteval Marker ColorSchemeMarker() { return {{10, 'Z', 'v', '#', 'C', 'o', 'l', 'o', 'r', 0xF1, 0x1D}}; }
consteval Marker SetupBlockMarker() { return {{10, 'Z', 'v', '#', 'S', 'e', 't', 'u', 'p', 0xF1, 0x2E}}; }
consteval Marker TimeStampBlockMarker() { return {{10, 'Z', 'v', '#', 'S', 't', 'a', 'm', 'p', 0xF1, 0x3F}}; }
// The binding marker's ShortString holds 9 bytes; the eleventh byte is 0.
consteval Marker BindingBlockMarker() { return {{9, 'Z', 'v', '#', 'B', 'i', 'n', 'd', 0xF1, 0x4A, 0}}; }

}  // namespace settings_detail

// A block seen as bytes: what the executable writer and the preparer need.
struct SettingsBlockRef {
    uint8_t* bytes = nullptr;
    uint16_t size = 0;

    int32_t blockOffset() const { return int32_t(settings_detail::GetLe32(bytes + size - 4)); }
    void setBlockOffset(int32_t offset) { settings_detail::SetLe32(bytes + size - 4, uint32_t(offset)); }
    // The marker as a ShortString of 10 (length byte and up to 10 bytes).
    ShortString<10> blockMarker() const { return settings_detail::GetShort<10>(bytes); }
};

// ---- ColorScheme (21 bytes) ---------------------------------------------------

struct ColorScheme {
    static constexpr uint16_t kSize = 21;
    static constexpr int kDesktopText = 11, kDesktopBackground = 12, kDescriptionText = 13,
                         kTitleText = 14, kPopupText = 15, kPopupBackground = 16, kBlockOffset = 17;
    uint8_t bytes[kSize];

    uint8_t desktopText() const { return bytes[kDesktopText]; }
    uint8_t desktopBackground() const { return bytes[kDesktopBackground]; }
    uint8_t descriptionText() const { return bytes[kDescriptionText]; }
    uint8_t titleText() const { return bytes[kTitleText]; }
    uint8_t popupText() const { return bytes[kPopupText]; }
    uint8_t popupBackground() const { return bytes[kPopupBackground]; }
    void setDesktopText(uint8_t v) { bytes[kDesktopText] = v; }
    void setDesktopBackground(uint8_t v) { bytes[kDesktopBackground] = v; }
    void setDescriptionText(uint8_t v) { bytes[kDescriptionText] = v; }
    void setTitleText(uint8_t v) { bytes[kTitleText] = v; }
    void setPopupText(uint8_t v) { bytes[kPopupText] = v; }
    void setPopupBackground(uint8_t v) { bytes[kPopupBackground] = v; }

    // The six colours of a monochrome screen (and of /W), in memory only.
    void SelectMonochrome() {
        setDesktopText(0x07);
        setDesktopBackground(0x00);
        setDescriptionText(0x07);
        setTitleText(0x0F);
        setPopupText(0x07);
        setPopupBackground(0x00);
    }

    SettingsBlockRef Ref() { return {bytes, kSize}; }
    int32_t blockOffset() const { return int32_t(settings_detail::GetLe32(bytes + kBlockOffset)); }
};

// ---- SetupBlock (422 bytes) -----------------------------------------------------

struct SetupBlock {
    static constexpr uint16_t kSize = 422;
    static constexpr int kExecutableCommands = 11,  // 3 x ShortString of 127
        kConfigFileName = 395,                      // ShortString of 12
        kAllowLowerCaseHotkeys = 408, kRebootMethod = 409, kInputTimeout = 410, kEnterSubstitute = 411,
                         kSpaceSubstitute = 412, kEscSubstitute = 413, kRequireConfirmation = 414,
                         kCheckDosShell = 415, kCheckNetwork = 416, kRebootDelay = 417, kBlockOffset = 418;
    uint8_t bytes[kSize];

    // Commands 1 to 3, run before a reboot.
    ShortString<127> executableCommand(int index) const {
        return settings_detail::GetShort<127>(bytes + kExecutableCommands + (index - 1) * 128);
    }
    void setExecutableCommand(int index, const ShortString<127>& s) {
        settings_detail::SetShort(bytes + kExecutableCommands + (index - 1) * 128, s);
    }
    ShortString<12> configFileName() const { return settings_detail::GetShort<12>(bytes + kConfigFileName); }
    void setConfigFileName(const ShortString<12>& s) { settings_detail::SetShort(bytes + kConfigFileName, s); }

    uint8_t allowLowerCaseHotkeys() const { return bytes[kAllowLowerCaseHotkeys]; }
    uint8_t rebootMethod() const { return bytes[kRebootMethod]; }
    uint8_t inputTimeout() const { return bytes[kInputTimeout]; }
    uint8_t enterSubstitute() const { return bytes[kEnterSubstitute]; }
    uint8_t spaceSubstitute() const { return bytes[kSpaceSubstitute]; }
    uint8_t escSubstitute() const { return bytes[kEscSubstitute]; }
    uint8_t requireConfirmation() const { return bytes[kRequireConfirmation]; }
    uint8_t checkDosShell() const { return bytes[kCheckDosShell]; }
    uint8_t checkNetwork() const { return bytes[kCheckNetwork]; }
    uint8_t rebootDelay() const { return bytes[kRebootDelay]; }
    void setAllowLowerCaseHotkeys(uint8_t v) { bytes[kAllowLowerCaseHotkeys] = v; }
    void setRebootMethod(uint8_t v) { bytes[kRebootMethod] = v; }
    void setInputTimeout(uint8_t v) { bytes[kInputTimeout] = v; }
    void setEnterSubstitute(uint8_t v) { bytes[kEnterSubstitute] = v; }
    void setSpaceSubstitute(uint8_t v) { bytes[kSpaceSubstitute] = v; }
    void setEscSubstitute(uint8_t v) { bytes[kEscSubstitute] = v; }
    void setRequireConfirmation(uint8_t v) { bytes[kRequireConfirmation] = v; }
    void setCheckDosShell(uint8_t v) { bytes[kCheckDosShell] = v; }
    void setCheckNetwork(uint8_t v) { bytes[kCheckNetwork] = v; }
    void setRebootDelay(uint8_t v) { bytes[kRebootDelay] = v; }

    SettingsBlockRef Ref() { return {bytes, kSize}; }
    int32_t blockOffset() const { return int32_t(settings_detail::GetLe32(bytes + kBlockOffset)); }
};

// ---- TimeStampBlock (23 bytes) ------------------------------------------------------

struct TimeStampBlock {
    static constexpr uint16_t kSize = 23;
    static constexpr int kConfigSysStamp = 11, kAutoexecStamp = 15, kBlockOffset = 19;
    uint8_t bytes[kSize];

    // DOS packed time in the low word, date in the high word; 0 = missing.
    uint32_t configSysStamp() const { return settings_detail::GetLe32(bytes + kConfigSysStamp); }
    uint32_t autoexecStamp() const { return settings_detail::GetLe32(bytes + kAutoexecStamp); }
    void setConfigSysStamp(uint32_t v) { settings_detail::SetLe32(bytes + kConfigSysStamp, v); }
    void setAutoexecStamp(uint32_t v) { settings_detail::SetLe32(bytes + kAutoexecStamp, v); }

    SettingsBlockRef Ref() { return {bytes, kSize}; }
    int32_t blockOffset() const { return int32_t(settings_detail::GetLe32(bytes + kBlockOffset)); }
};

// ---- BindingBlock (16 bytes) --------------------------------------------------------

struct BindingBlock {
    static constexpr uint16_t kSize = 16;
    static constexpr int kBindingFlag = 11, kBlockOffset = 12;
    uint8_t bytes[kSize];

    uint8_t bindingFlag() const { return bytes[kBindingFlag]; }  // 1: a binding is pending
    void setBindingFlag(uint8_t v) { bytes[kBindingFlag] = v; }

    SettingsBlockRef Ref() { return {bytes, kSize}; }
    int32_t blockOffset() const { return int32_t(settings_detail::GetLe32(bytes + kBlockOffset)); }
};

// ---- Shipped values -------------------------------------------------------------------

consteval ColorScheme ShippedColorScheme() {
    ColorScheme b{};
    const auto m = settings_detail::ColorSchemeMarker();
    for (int i = 0; i < settings_detail::kMarkerSize; ++i) b.bytes[i] = m.bytes[i];
    b.bytes[ColorScheme::kDesktopText] = 0x00;
    b.bytes[ColorScheme::kDesktopBackground] = 0x07;
    b.bytes[ColorScheme::kDescriptionText] = 0x0F;
    b.bytes[ColorScheme::kTitleText] = 0x0E;
    b.bytes[ColorScheme::kPopupText] = 0x0B;
    b.bytes[ColorScheme::kPopupBackground] = 0x09;
    return b;
}

consteval SetupBlock ShippedSetupBlock() {
    SetupBlock b{};
    const auto m = settings_detail::SetupBlockMarker();
    for (int i = 0; i < settings_detail::kMarkerSize; ++i) b.bytes[i] = m.bytes[i];
    const char name[] = "ZORV.CFG";
    b.bytes[SetupBlock::kConfigFileName] = 8;
    for (int i = 0; i < 8; ++i) b.bytes[SetupBlock::kConfigFileName + 1 + i] = uint8_t(name[i]);
    b.bytes[SetupBlock::kAllowLowerCaseHotkeys] = 'N';
    b.bytes[SetupBlock::kRebootMethod] = 'W';
    b.bytes[SetupBlock::kInputTimeout] = 0;
    b.bytes[SetupBlock::kEnterSubstitute] = '^';
    b.bytes[SetupBlock::kSpaceSubstitute] = '~';
    b.bytes[SetupBlock::kEscSubstitute] = '`';
    b.bytes[SetupBlock::kRequireConfirmation] = 'Y';
    b.bytes[SetupBlock::kCheckDosShell] = 'Y';
    b.bytes[SetupBlock::kCheckNetwork] = 'Y';
    b.bytes[SetupBlock::kRebootDelay] = 0;
    return b;
}

consteval TimeStampBlock ShippedTimeStampBlock() {
    TimeStampBlock b{};
    const auto m = settings_detail::TimeStampBlockMarker();
    for (int i = 0; i < settings_detail::kMarkerSize; ++i) b.bytes[i] = m.bytes[i];
    return b;
}

consteval BindingBlock ShippedBindingBlock() {
    BindingBlock b{};
    const auto m = settings_detail::BindingBlockMarker();
    for (int i = 0; i < settings_detail::kMarkerSize; ++i) b.bytes[i] = m.bytes[i];
    return b;
}

static_assert(sizeof(ColorScheme) == 21 && sizeof(SetupBlock) == 422 && sizeof(TimeStampBlock) == 23 &&
                  sizeof(BindingBlock) == 16,
              "settings blocks are packed byte images");
