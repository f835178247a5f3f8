// What to do about each kind of finding, and by whom: a row per finding's
// code with the advice for the subscriber and for the provider, and how the
// reading names what the finding holds back. A provider's portal can key its
// own texts by the same codes.
#ifndef KELVORN_EXPORT_ADVICE_H
#define KELVORN_EXPORT_ADVICE_H

#include <cstdint>

// Whether a finding holds the line's rate back, and whether anything but a
// shorter loop can change that.
enum HoldsBack : uint8_t {
    HOLDS_NOTHING_BACK,
    HOLDS_BACK_BY_LENGTH,  // what a loop of its length carries
    HOLDS_BACK,  // a repair, or the home's wiring, can change it
};

struct FindingAdvice {
    const char* code;
    HoldsBack holdsBack;
    const char* what;  // as the reading names it: "a bridged tap"
    const char* subscriber;
    const char* provider;
};

// In the order the reading weighs them: of the findings that hold a line
// back, the first row's holds it back most.
extern const FindingAdvice kFindingAdvice[];
extern const int kFindingAdviceCount;

// The row of a finding's code, or null for a code without one.
const FindingAdvice* AdviceFor(const char* code);

#endif
