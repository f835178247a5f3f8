#include "export/verdict/words.h"

#include <cmath>
#include <cstdio>

NumberText GroupedNumber(double value)
{
    long long whole = llround(value);
    NumberText n;
    if (whole < 1000 && whole > -1000) {
        snprintf(n.text, sizeof n.text, "%lld", whole);
        return n;
    }
    NumberText high = GroupedNumber(static_cast<double>(whole / 1000));
    snprintf(n.text, sizeof n.text, "%.20s,%03lld", high.text, llabs(whole % 1000));
    return n;
}
