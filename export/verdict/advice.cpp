/*
 * Keeps one constant row of advice per finding code and looks rows up by that code. While
 * compiling, the table is checked against FINDING_KINDS in both directions, so a kind and its row
 * must be added or removed together. At run time the only work left is AdviceFor's walk through
 * the rows.
 */
#include "export/verdict/advice.h"

#include <cstring>

#include "export/verdict/diagnosis.h"

// A row without a text for either reader does not compile.
template <size_t subscriberSize, size_t providerSize>
constexpr FindingAdvice Advice(const char* code, HoldsBack holdsBack, const char* what,
                               const char (&subscriber)[subscriberSize], const char (&provider)[providerSize])
{
    // The sizes come from the literals' array types and count the closing null, so an empty text
    // has size 1 and is refused. The code and the name are plain pointers and go unchecked.
    static_assert(subscriberSize > 1 && providerSize > 1, "a finding's advice for the subscriber and the provider");
    return {code, holdsBack, what, subscriber, provider};
}

// Being constexpr lets the static_asserts below read the rows; the header's extern declaration
// still gives the table external linkage.
constexpr FindingAdvice kFindingAdvice[] = {
    Advice("bridged_tap", HOLDS_BACK, "a bridged tap",
           "Try the modem at the first socket with every extension unplugged: the tap may be house wiring.",
           "Remove the tap, an open branch on the pair."),
    Advice("interference", HOLDS_BACK, "radio interference",
           "Fit a filter on every socket, a short twisted cable to the modem, and keep the modem away from power"
           " supplies and lamps.",
           "If it stays, check the drop wire and joints for poor balance."),
    Advice("bits_below_snr", HOLDS_BACK, "bits short of the SNR",
           "Restart the modem to train again; if that fails, try another modem.", "Retrain the line, check its profile."),
    Advice("crosstalk", HOLDS_BACK, "crosstalk", "Nothing in the home helps against crosstalk.",
           "Move the line to a quieter pair, or serve it from nearer."),
    Advice("loop_length", HOLDS_BACK_BY_LENGTH, "its length", "Nothing in the home shortens the loop.",
           "The SNR's rate is what a loop this long carries; more needs a shorter loop."),
    Advice("band_limited", HOLDS_BACK_BY_LENGTH, "its length", "Nothing in the home restores a long loop's high tones.",
           "Only a shorter loop carries the tones above this."),
    Advice("not_determinable", HOLDS_NOTHING_BACK, "",
           "Restart the modem and ask for the test again; if the same part stays unknown, try another modem.",
           "Test the pair from the exchange: the modem's test could not judge this part of it."),
    Advice("band_plan", HOLDS_NOTHING_BACK, "", "Nothing to do: the band plan is the provider's choice, not a fault.",
           "Nothing to repair: under this plan the tones below 276 kHz carry no downstream."),
    Advice("transmit_psd_assumed", HOLDS_NOTHING_BACK, "",
           "Nothing to do: the line is judged with the usual transmit level.",
           "Check the modem's firmware: it reports a transmit level no transmitter sends."),
    Advice("clean", HOLDS_NOTHING_BACK, "", "Nothing to do: the test shows no fault.", "Nothing to repair."),
};
// The header declares the array without a bound, so sizeof works only where the rows are seen.
const int kFindingAdviceCount = sizeof kFindingAdvice / sizeof kFindingAdvice[0];

namespace {

constexpr bool SameCode(const char* a, const char* b)
{
    // Stops at the first difference or at a shared end, so neither string is read past its null:
    // "clean" against "cleaner" fails at the sixth character.
    return *a == *b && (*a == '\0' || SameCode(a + 1, b + 1));
}

constexpr bool Advised(const char* code)
{
    for (const FindingAdvice& row : kFindingAdvice) {
        if (SameCode(row.code, code))
            return true;
    }
    return false;
}

// Every kind of finding the verdict can earn has its code's row; a kind
// added without one does not compile.
#define FINDING_KIND_ADVISED(id, code, most, format, parameters, arguments) \
    static_assert(Advised(code), "the finding kind " #id " has no advice for the subscriber and the provider");
FINDING_KINDS(FINDING_KIND_ADVISED)
#undef FINDING_KIND_ADVISED

// And no row advises on a code no kind has.
#define FINDING_KIND_CODE(id, code, most, format, parameters, arguments) code,
constexpr const char* kKindCodes[] = {FINDING_KINDS(FINDING_KIND_CODE)};
#undef FINDING_KIND_CODE

// The reverse of Advised: a row whose code matches none of the kinds' codes makes the result
// false.
constexpr bool EveryRowAKindsCode()
{
    for (const FindingAdvice& row : kFindingAdvice) {
        bool known = false;
        for (const char* code : kKindCodes)
            known = known || SameCode(row.code, code);
        if (!known)
            return false;
    }
    return true;
}
static_assert(EveryRowAKindsCode(), "an advice row for a code no finding kind has");

}  // namespace

// Compares text, not pointers, so code must be a null-terminated string. The row returned lies in
// the static table and is not the caller's to free; were two rows to share a code, the first would
// win.
const FindingAdvice* AdviceFor(const char* code)
{
    for (const FindingAdvice& row : kFindingAdvice) {
        if (strcmp(row.code, code) == 0)
            return &row;
    }
    return nullptr;
}
