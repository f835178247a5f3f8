#include "export/verdict/words.h"

#include <cmath>
#include <cstdio>

NumberText GroupedNumber(double value)
{
    double whole = round(value);
    NumberText n;
    if (fabs(whole) < 1000) {
        snprintf(n.text, sizeof n.text, "%.0f", whole);
        return n;
    }
    // The number is whole, so neither part is rounded when written.
    double thousands = trunc(whole / 1000);
    NumberText high = GroupedNumber(thousands);
    snprintf(n.text, sizeof n.text, "%.20s,%03.0f", high.text, fabs(whole - 1000 * thousands));
    return n;
}
