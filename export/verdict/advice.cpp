#include "export/verdict/advice.h"

#include <cstring>

// A row without a text for either reader does not compile.
template <size_t subscriberSize, size_t providerSize>
constexpr FindingAdvice Advice(const char* code, HoldsBack holdsBack, const char* what,
                               const char (&subscriber)[subscriberSize], const char (&provider)[providerSize])
{
    static_assert(subscriberSize > 1 && providerSize > 1, "a finding's advice for the subscriber and the provider");
    return {code, holdsBack, what, subscriber, provider};
}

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
    Advice("clean", HOLDS_NOTHING_BACK, "", "Nothing to do: the test shows no fault.", "Nothing to repair."),
};
const int kFindingAdviceCount = sizeof kFindingAdvice / sizeof kFindingAdvice[0];

const FindingAdvice* AdviceFor(const char* code)
{
    for (const FindingAdvice& row : kFindingAdvice) {
        if (strcmp(row.code, code) == 0)
            return &row;
    }
    return nullptr;
}
