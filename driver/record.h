// Reading fields of the driver's records. A record is a raw byte image in the
// processor's byte order; each field is copied out at its offset, so no
// compiler-chosen struct layout ever stands between us and the driver.
#ifndef KELVORN_DRIVER_RECORD_H
#define KELVORN_DRIVER_RECORD_H

#include <cstddef>
#include <cstdint>
#include <cstring>

template <typename Field>
inline Field ReadField(const unsigned char* record, size_t offset)
{
    Field value;
    memcpy(&value, record + offset, sizeof value);
    return value;
}

inline uint16_t ReadU16(const unsigned char* record, size_t offset) { return ReadField<uint16_t>(record, offset); }
inline int32_t ReadI32(const unsigned char* record, size_t offset) { return ReadField<int32_t>(record, offset); }
inline float ReadF32(const unsigned char* record, size_t offset) { return ReadField<float>(record, offset); }

// Whether the text field at `offset` begins with `prefix`; the field must be
// at least as wide as the prefix.
inline bool FieldStartsWith(const unsigned char* record, size_t offset, const char* prefix)
{
    return memcmp(record + offset, prefix, strlen(prefix)) == 0;
}

// A driver float shown with "%d": truncated toward zero, NaN as 0, values
// beyond the int range as the nearest limit.
int32_t FloatToInt(float value);

// The same conversion of a float given by its IEEE-754 bits, in integer
// code. FloatToInt takes it where the CPU has no FPU (soft float): there
// each float comparison and conversion is a call to a libgcc helper, about
// 800 bytes of them for this one function, against about 110 bytes here.
// With an FPU the float code is the smaller.
int32_t FloatBitsToInt(uint32_t bits);

#endif
