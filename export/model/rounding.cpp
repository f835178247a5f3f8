/*
 * Scales by a power of ten, rounds, scales back: 20.25 to one place becomes 20.3.
 */
#include "export/model/rounding.h"

#include <cmath>

double Rounded(double value, int places)
{
    static const double kScales[] = {1, 10, 100, 1000};
    double scale = kScales[places];
    double rounded = round(value * scale) / scale;
    if (rounded == 0)
        return 0;
    return rounded;
}
