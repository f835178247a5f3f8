// Numbers as a sentence writes them.
#ifndef KELVORN_EXPORT_WORDS_H
#define KELVORN_EXPORT_WORDS_H

struct NumberText {
    char text[32];
};

// A whole number with a comma between thousands, rounded half away from
// zero: "1,860".
NumberText GroupedNumber(double value);

#endif
