#include <cstring>

#include "cmd/option_lookup.h"
#include "driver/adsl_driver.h"
#include "line/begin_flags.h"
#include "line/line_commands.h"

static const struct {
    char letter;
    uint32_t bits;
} kModulationLetters[] = {
    {'t', BEGIN_MOD_T}, {'d', BEGIN_MOD_D}, {'2', BEGIN_MOD_2}, {'l', BEGIN_MOD_L},
    {'p', BEGIN_MOD_P}, {'a', BEGIN_MOD_A}, {'e', BEGIN_MOD_E}, {'m', BEGIN_MOD_M},
};

// The bits of one modulation letter, or 0 for a byte that is no letter.
static uint32_t ModulationLetterBits(char letter)
{
    for (const auto& known : kModulationLetters) {
        if (known.letter == letter)
            return known.bits;
    }
    return 0;
}

static bool ApplyUp(const OptionArg&, uint32_t, uint32_t* flags)
{
    // Its values, however many, mean nothing.
    *flags |= BEGIN_BASE;
    return true;
}

static bool ApplyModulation(const OptionArg& option, uint32_t, uint32_t* flags)
{
    *flags &= ~BEGIN_MOD_LETTER_BITS;
    if (option.valueCount != 1)
        return false;
    for (const char* letter = option.values[0]; *letter != '\0'; ++letter) {
        uint32_t bits = ModulationLetterBits(*letter);
        if (bits == 0)
            return false;
        *flags |= bits;
    }
    return true;
}

static bool ApplySwitch(const OptionArg& option, uint32_t switchBit, uint32_t* flags)
{
    if (option.valueCount != 1)
        return false;
    if (strcmp(option.values[0], "on") == 0)
        *flags |= switchBit;
    else if (strcmp(option.values[0], "off") == 0)
        *flags &= ~switchBit;
    else
        return false;
    return true;
}

struct BeginOption {
    const char* word;
    uint32_t givenBit;
    // The bit that "on" and "off" switch; unused by the other options.
    uint32_t switchBit;
    bool (*apply)(const OptionArg& option, uint32_t switchBit, uint32_t* flags);
};

static const BeginOption kBeginOptions[] = {
    {"--up", BEGIN_UP_GIVEN, 0, ApplyUp},
    {"--modulation", BEGIN_MODULATION_GIVEN, 0, ApplyModulation},
    {"--bitswap", BEGIN_BITSWAP_GIVEN, BEGIN_BITSWAP_ON, ApplySwitch},
    {"--sra", BEGIN_SRA_GIVEN, BEGIN_SRA_ON, ApplySwitch},
};

bool BuildBeginFlags(const OptionArg* options, int32_t optionCount, uint32_t* flags)
{
    *flags = BEGIN_BASE;
    for (int32_t i = 0; i < optionCount; ++i) {
        const BeginOption* known = FindOption(options[i].name, kBeginOptions);
        // Only the empty option reaches here unknown, and it is skipped.
        if (known == nullptr)
            continue;
        // Each option once per command, even with the same value again.
        if ((*flags & known->givenBit) != 0)
            return false;
        *flags |= known->givenBit;
        if (!known->apply(options[i], known->switchBit, flags))
            return false;
    }
    return true;
}

// Every option is checked before the device is opened, so a rejected line
// fails the same way whether or not the driver is there.
int32_t QOR_KELVORN_BeginProc(OptionArg* options, int32_t optionCount)
{
    uint32_t flags;
    if (!BuildBeginFlags(options, optionCount, &flags))
        return RET_BAD_PARAMETER;
    int device = OpenAdslDevice();
    if (device < 0)
        return RET_DRIVER_ERROR;
    return SendImmediateRequest(device, ADSL_IOC_BEGIN, flags) ? RET_OK : RET_DRIVER_ERROR;
}
