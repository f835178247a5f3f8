// Hlog, the channel's gain per tone in dB, worked out from what kelvorn
// prints of the linear channel characteristic: each tone's complex value as
// two 16-bit parts a and b in units of 2^-15, and HLINSC, the scale of both
// in units of 2^-15.
#ifndef KELVORN_EXPORT_HLOG_H
#define KELVORN_EXPORT_HLOG_H

#include <cstdint>

#include "export/model/document.h"

// The HLINSC of the dump; false when it was not dumped.
bool DumpedHlinScale(const DeltResults& delt, int32_t* scale);

// Hlog = 20 log10(scale * |a + jb| / 2^30) dB for the pair {a, b}. False
// where the tone has no value: the pair 0,0 (and every pair under a scale
// of 0).
bool ToneHlogDb(int32_t scale, const int32_t* pair, double* db);

#endif
