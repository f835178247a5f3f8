#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "driver/record.h"

namespace {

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
    }
}

}  // namespace
