#include "driver/record.h"

#include <climits>

// IEEE-754 single precision, as bits without the sign.
static constexpr uint32_t kF32One = 0x3F800000u;
static constexpr uint32_t kF32TwoToThe31 = 0x4F000000u;
static constexpr uint32_t kF32Infinity = 0x7F800000u;
static constexpr uint32_t kF32ExponentOf2To31 = kF32TwoToThe31 >> 23;

int32_t FloatToInt(float value)
{
#ifdef __mips_soft_float
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return FloatBitsToInt(bits);
#else
    if (value != value)
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
#endif
}

int32_t FloatBitsToInt(uint32_t bits)
{
    uint32_t magnitude = bits & 0x7FFFFFFFu;
    uint32_t negative = bits >> 31;
    // NaN (all-ones exponent, a fraction), and magnitudes below 1.
    if (magnitude > kF32Infinity || magnitude < kF32One)
        return 0;
    // 2^31 or more, infinity included: the limit of the sign.
    if (magnitude >= kF32TwoToThe31)
        return negative != 0 ? INT32_MIN : INT32_MAX;
    // The significand with its leading 1 at bit 31, shifted down by what
    // the exponent leaves of 31: 31 places for 1.x, 1 place for 2^30.
    uint32_t significand = (magnitude << 8) | 0x80000000u;
    uint32_t whole = significand >> (kF32ExponentOf2To31 - (magnitude >> 23));
    if (negative != 0)
        return -static_cast<int32_t>(whole);
    return static_cast<int32_t>(whole);
}
