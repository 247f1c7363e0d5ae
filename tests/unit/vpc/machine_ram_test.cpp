// The RAM image's private area: what a fresh one starts with.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "vpc/machine/ram.h"

namespace {

// A power-on copies only the head of the defaults into the image and leaves
// the rest zero: a record given a default that is not zero behind the head
// would start a PC without it.
TEST(RamImage, EveryDefaultBehindTheFreshHeadIsZero) {
    static const vpc::PrivateArea fresh{};  // static: its padding is zero too
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&fresh);
    size_t firstNonZero = sizeof fresh;
    for (size_t at = vpc::kFreshHead; at < sizeof fresh && firstNonZero == sizeof fresh; ++at)
        if (bytes[at]) firstNonZero = at;
    EXPECT_EQ(firstNonZero, sizeof fresh) << "a default that is not zero at offset " << firstNonZero
                                          << " of the private area, behind kFreshHead (" << vpc::kFreshHead << ")";
    EXPECT_LT(vpc::kFreshHead, sizeof fresh);
}

}  // namespace
