#pragma once
// Tolerant conversions of the tracker's texts to numbers, and number
// formatting for display. Never locale-dependent.

#include <wx/string.h>

// The text as an int: a whole integer in `base` (parsed in 64 bits and
// saturated to the int range), else a whole decimal number truncated toward
// zero (saturated; NaN gives the default), else the text without its ","
// separators, else `default_value`. Empty text gives `default_value`.
int ToInt(const wxString& text, int base, int default_value);

// The text as a double, biased 1e-10 away from zero (+1e-10 for 0); text
// with "," is read without them; empty, unreadable or non-finite text gives
// `default_value` unbiased.
double ToDouble(const wxString& text, double default_value);

// `value` with `decimals` decimals (clamped to 0..17) and "," between
// groups of three digits (at most three separators: 12345,678,901,234).
// With fewer than 3 decimals, values within 0.001 of 0 print as 0.
wxString FormatNumber(int decimals, double value);

// FormatNumber with `prefix` in front, after a minus sign: "-$5.00".
wxString FormatPrefixedNumber(const wxString& prefix, double value, int decimals);

// |fraction| as a percentage: one decimal just above 0 or just below 100%
// ("0.4%", "99.7%"), else none ("50%").
wxString FormatPercent(double fraction);
