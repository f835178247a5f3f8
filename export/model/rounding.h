// How this program rounds the figures it works out before printf writes
// them. C libraries differ on ties: one writes 20.5 with "%.0f" as "20",
// another as "21". A figure is therefore rounded here first, half away from
// zero at the decimals it is written with, and printf is handed a value
// that lies on them, which every C library writes alike.
#ifndef KELVORN_EXPORT_MODEL_ROUNDING_H
#define KELVORN_EXPORT_MODEL_ROUNDING_H

// `value` rounded half away from zero to `places` decimals (0 to 3); never
// -0, so that nothing is written as "-0.0".
double Rounded(double value, int places);

#endif
