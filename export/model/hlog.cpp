/*
 * Reads the dumped scale as an integer and turns a tone's pair into decibels; on false the output
 * stays unwritten.
 */
#include "export/model/hlog.h"

#include <cmath>

#include "export/model/figures.h"

bool DumpedHlinScale(const DeltResults& delt, int32_t* scale)
{
    const TextSpan& text = delt.hlinScale.down;
    // The parser let pass only a whole number of the int range.
    if (text.at == nullptr || ClassOfFigure(text) != FIGURE_NUMBER)
        return false;
    *scale = static_cast<int32_t>(FigureValue(text));
    return true;
}

bool ToneHlogDb(int32_t scale, const int32_t* pair, double* db)
{
    // Doubles hold the sum of squares: -32768 twice gives 2^31, which overflows int32_t.
    double a = pair[0];
    double b = pair[1];
    double magnitude = sqrt(a * a + b * b);
    if (scale <= 0 || magnitude == 0)
        return false;
    *db = 20 * log10(scale * magnitude / 1073741824.0);
    return true;
}
