// Locale-independent reading of numbers in expressions.

#include "ExprText.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <system_error>

#if defined(_WIN32)
#include <locale.h>
#elif defined(__APPLE__)
#include <xlocale.h>
#else
#include <locale.h>
#endif

namespace norvexpr {

namespace {

// strtod under a private "C" locale: the same digits as `atof` in the "C" locale, whatever
// the process locale is. Used for the rare forms the fast reader leaves alone.
double ReadInCLocale(char const* text) {
#if defined(_WIN32)
  static _locale_t const cLocale = _create_locale(LC_NUMERIC, "C");
  if (cLocale != nullptr) return _strtod_l(text, nullptr, cLocale);
#else
  static locale_t const cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  if (cLocale != static_cast<locale_t>(0)) return strtod_l(text, nullptr, cLocale);
#endif
  return 0.0;
}

bool IsHexPrefix(char const* text, std::size_t length) {
  return length >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

}  // namespace

double ParseNumber(char const* text, std::size_t length) {
  // A number token starts with a digit (a leading "." has had a "0" put in front), so the
  // only form from_chars does not share with strtod is the hexadecimal one.
  if (IsHexPrefix(text, length)) return ReadInCLocale(text);
  double value = 0.0;
  std::from_chars_result const read = std::from_chars(text, text + length, value);
  if (read.ec == std::errc::result_out_of_range) return ReadInCLocale(text);
  if (read.ec != std::errc()) return 0.0;
  return value;
}

}  // namespace norvexpr
