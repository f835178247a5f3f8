#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "driver/record.h"

namespace {

uint32_t BitsOf(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatOf(uint32_t bits)
{
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Both ways of converting, the FPU's and the integer one that a CPU without
// an FPU uses, against the same cases.
TEST(FloatToInt, TruncatesAndSaturates)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int32_t expected;
    } cases[] = {
        {std::nanf(""), 0},
        {-std::nanf(""), 0},
        {inf, 2147483647},
        {-inf, -2147483647 - 1},
        {2147483648.0f, 2147483647},
        {-2147483648.0f, -2147483647 - 1},
        {3.0e9f, 2147483647},
        {-3.0e9f, -2147483647 - 1},
        // The largest float below 2^31 still fits.
        {2147483520.0f, 2147483520},
        {-2147483520.0f, -2147483520},
        {-40.9f, -40},
        {0.99f, 0},
        {-0.99f, 0},
        {12.5f, 12},
        {-140.7f, -140},
        {0.0f, 0},
        {1.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FloatToInt(c.value), c.expected);
        EXPECT_EQ(FloatBitsToInt(BitsOf(c.value)), c.expected);
    }
}

// Bit patterns at the edges of the integer conversion: each exponent boundary
// and the NaNs that no float literal gives.
TEST(FloatToInt, EdgesOfTheBits)
{
    const struct {
        uint32_t bits;
        int32_t expected;
    } cases[] = {
        {0x7F800001u, 0},                 // signalling NaN, smallest payload
        {0xFF800001u, 0},                 // the same, negative
        {0x7FFFFFFFu, 0},                 // largest payload
        {0xFFC00000u, 0},                 // quiet NaN with the sign bit
        {0x80000000u, 0},                 // -0
        {0x00000001u, 0},                 // smallest subnormal
        {0x3F7FFFFFu, 0},                 // largest float below 1
        {0x3F800000u, 1},                 // 1
        {0xBF800000u, -1},                // -1
        {0x3FFFFFFFu, 1},                 // largest float below 2
        {0x4B000001u, 8388609},           // 2^23 + 1, the last with a fraction bit
        {0x4B800001u, 16777218},          // 2^24 + 2, spacing 2
        {0x4E800000u, 1073741824},        // 2^30
        {0xCEFFFFFFu, -2147483520},       // most negative float above -2^31
        {0x4F000000u, 2147483647},        // 2^31
        {0xCF000000u, -2147483647 - 1},   // -2^31
        {0x7F7FFFFFu, 2147483647},        // largest finite float
        {0xFF7FFFFFu, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bits);
        EXPECT_EQ(FloatBitsToInt(c.bits), c.expected);
        EXPECT_EQ(FloatToInt(FloatOf(c.bits)), c.expected);
    }
}

}  // namespace
