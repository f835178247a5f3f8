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
           "Try the modem at the first socket with every extension unplugged: the tap may be the home's wiring.",
           "Remove the tap, an open branch of cable on the pair."),
    Advice("interference", HOLDS_BACK, "radio interference",
           "Fit a filter on every socket, use a short twisted cable from socket to modem, keep the modem away from"
           " power supplies and lamps.",
           "If it stays with the home's wiring in order, check the drop wire and joints for a poor balance."),
    Advice("bits_below_snr", HOLDS_BACK, "tones carrying fewer bits than their SNR allows",
           "Restart the modem so that it trains again; if that does not help, try another modem.",
           "Retrain the line and check its profile."),
    Advice("crosstalk", HOLDS_BACK, "crosstalk from other lines in the cable",
           "Nothing in the home helps against crosstalk.",
           "Move the line to a quieter pair, or serve it from nearer."),
    Advice("loop_length", HOLDS_BACK_BY_LENGTH, "the length of the loop",
           "Nothing in the home shortens the loop; the modem at the first socket loses least.",
           "The rate the line test's SNR would carry is what a loop of this length carries; more needs a shorter"
           " loop."),
    Advice("band_limited", HOLDS_BACK_BY_LENGTH, "the length of the loop",
           "Nothing in the home brings back the highest tones of a long loop.",
           "Only a shorter loop carries the tones above this frequency."),
    Advice("clean", HOLDS_NOTHING_BACK, "", "Nothing to do: the line test shows no fault.",
           "Nothing to repair on the line."),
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
