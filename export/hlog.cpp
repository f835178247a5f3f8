/*
 * Turns a tone's HLIN pair and the dumped scale into a level in dB.
 */
#include "export/hlog.h"

#include <cmath>

#include "export/parser.h"

bool DumpedHlinScale(const DeltResults& delt, int32_t* scale)
{
    const TextSpan& text = delt.hlinScale.down;
    Capture value;
    if (text.at == nullptr || MatchPattern(text.at, text.at + text.size, "%d", &value) == nullptr)
        return false;
    *scale = value.value;
    return true;
}

bool ToneHlogDb(int32_t scale, const int32_t* pair, double* db)
{
    double a = pair[0];
    double b = pair[1];
    double magnitude = sqrt(a * a + b * b);
    // The logarithm needs a positive argument. Scale 32768 with the pair 16384, 0 gives a quotient
    // of 0.5, so about -6.02 dB.
    if (scale <= 0 || magnitude == 0)
        return false;
    *db = 20 * log10(scale * magnitude / 1073741824.0);
    return true;
}
