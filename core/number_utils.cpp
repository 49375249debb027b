#include "core/number_utils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// A 64-bit parse out of int range is pinned to the nearest end: "3000000000" gives INT_MAX.
int Saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

wxString WithoutCommas(const wxString& text) {
  wxString out(text);
  out.Replace(",", "");
  return out;
}

// printf of one double with a precision argument, any length.
std::string PrintF(const char* format, int decimals, double value) {
  // The first call only measures the text. The second passes size + 1 so that its terminating NUL
  // lands on the string's own terminator.
  const int n = std::snprintf(nullptr, 0, format, decimals, value);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, format, decimals, value);
  return out;
}

}  // namespace

int ToInt(const wxString& text, int base, int default_value) {
  if (text.empty()) return default_value;
  long long whole = 0;
  if (text.ToLongLong(&whole, base)) return Saturate(whole);
  double number = 0.0;
  if (text.ToCDouble(&number)) {
    if (std::isnan(number)) return default_value;
    // The bounds are checked before the cast because casting an out-of-range double to int is
    // undefined: "1e12" gives INT_MAX, "-3.9" gives -3.
    if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (number <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(number);  // truncates toward zero
  }
  // "1,234" fails both parses and is retried as "1234". The retried text has no commas, so there
  // is only one retry.
  if (text.Contains(",")) return ToInt(WithoutCommas(text), base, default_value);
  return default_value;
}

double ToDouble(const wxString& text, double default_value) {
  if (text.empty()) return default_value;
  double number = 0.0;
  if (text.ToCDouble(&number)) {
    if (!std::isfinite(number)) return default_value;
    // "2.9" yields 2.9000000001 and "0" yields 1e-10.
    return number >= 0.0 ? number + 1e-10 : number - 1e-10;
  }
  if (text.Contains(",")) return ToDouble(WithoutCommas(text), default_value);
  return default_value;
}

wxString FormatNumber(int decimals, double value) {
  const int n = std::clamp(decimals, 0, 17);
  // Without this, -0.0004 with 2 decimals would print "-0.00"; it now prints "0.00".
  if (n < 3 && value > -0.001 && value < 0.001) value = 0.0;
  std::string text = PrintF("%.*f", n, value);
  const bool negative = value < 0.0;
  // The minus sign is removed so that grouping counts digits only; it is put back afterwards.
  if (negative && !text.empty() && text[0] == '-') text.erase(0, 1);
  // Groups are counted from the end, past the decimals and the point. With 2 decimals,
  // "1234567.50" has k = 3: the offsets 9 and 6 give "1,234,567.50". The largest offset comes
  // first, so later inserts keep their distance from the end.
  const size_t k = n >= 1 ? static_cast<size_t>(n) + 1 : 0;
  for (size_t group : {k + 9, k + 6, k + 3})
    if (text.size() > group) text.insert(text.size() - group, 1, ',');
  if (negative) text.insert(0, 1, '-');
  return wxString::FromAscii(text.c_str());
}

wxString FormatPrefixedNumber(const wxString& prefix, double value, int decimals) {
  const wxString number = FormatNumber(decimals, value);
  // "-5.00" with "$" becomes "-$5.00".
  if (number.StartsWith("-")) return "-" + prefix + number.Mid(1);
  return prefix + number;
}

wxString FormatPercent(double fraction) {
  const double a = std::fabs(fraction);
  // 0.004 gives "0.4%", 0.997 gives "99.7%", 0.5 gives "50%"; the sign is always dropped.
  const bool fine = (a > 1e-6 && a < 0.005) || (a > 0.995 && a < 0.999999);
  return wxString::FromAscii(PrintF("%.*f%%", fine ? 1 : 0, a * 100.0).c_str());
}
