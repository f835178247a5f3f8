// The settings word that begin sends to the driver with ADSL_IOC_BEGIN.
#ifndef KELVORN_LINE_BEGIN_FLAGS_H
#define KELVORN_LINE_BEGIN_FLAGS_H

#include <cstdint>

#include "cmd/command.h"

enum : uint32_t {
    BEGIN_MOD_T = 0x00000001,
    BEGIN_MOD_D = 0x00000002,
    BEGIN_MOD_2 = 0x00000004,
    BEGIN_MOD_L = 0x00000008,
    BEGIN_MOD_P = 0x00000010,
    BEGIN_BITSWAP_ON = 0x00000020,
    BEGIN_SRA_ON = 0x00000040,
    BEGIN_MOD_E = 0x00000080,
    BEGIN_MOD_M = 0x00000100,
    BEGIN_BASE = 0x00010000,
    // Which options were given; the driver sees these bits too.
    BEGIN_UP_GIVEN = 0x00100000,
    BEGIN_MODULATION_GIVEN = 0x00200000,
    BEGIN_BITSWAP_GIVEN = 0x00400000,
    BEGIN_SRA_GIVEN = 0x00800000,

    // Letter "a" means t, d, 2, l and p, and it switches bit-swap on as well.
    BEGIN_MOD_A = BEGIN_MOD_T | BEGIN_MOD_D | BEGIN_MOD_2 | BEGIN_MOD_L | BEGIN_MOD_P | BEGIN_BITSWAP_ON,
    // What --modulation clears before it applies its letters: the bits of
    // the single letters, not the bit-swap bit that "a" also sets.
    BEGIN_MOD_LETTER_BITS = BEGIN_MOD_T | BEGIN_MOD_D | BEGIN_MOD_2 | BEGIN_MOD_L | BEGIN_MOD_P |
                            BEGIN_MOD_E | BEGIN_MOD_M,
};

static_assert(BEGIN_MOD_A == 0x3F, "letter a sets the bit-swap bit");
static_assert(BEGIN_MOD_LETTER_BITS == 0x19F, "--modulation leaves bit-swap and SRA alone");

// Applies the records in command-line order to a fresh word. Returns false at
// the first record that is rejected; `flags` then holds nothing of use.
bool BuildBeginFlags(const OptionArg* options, int32_t optionCount, uint32_t* flags);

#endif
