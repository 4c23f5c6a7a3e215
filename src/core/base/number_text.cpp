#include "core/base/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>

#include "core/base/text_utils.h"

namespace varnolith {
namespace {

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A decimal number as digits: value = 0.d1d2... x 10^exponent.
struct DecimalDigits {
  bool negative = false;
  char digits[40] = {};  // no leading or trailing zeros; none for zero
  int count = 0;
  int exponent = 0;
};

// Splits the output of to_chars (plain or scientific) into digits and exponent.
DecimalDigits SplitDecimal(std::string_view text) {
  DecimalDigits out;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    out.negative = true;
    ++i;
  }
  int pointPos = -1;
  int leadingZeros = 0;
  int seen = 0;  // digits read, leading zeros included
  for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      pointPos = seen;
      continue;
    }
    if (out.count == 0 && text[i] == '0') {
      ++leadingZeros;
    } else if (out.count < static_cast<int>(sizeof out.digits)) {
      out.digits[out.count++] = text[i];
    }
    ++seen;
  }
  if (pointPos < 0) pointPos = seen;
  int exp10 = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exp10);
  }
  while (out.count > 0 && out.digits[out.count - 1] == '0') --out.count;
  out.exponent = out.count == 0 ? 0 : pointPos - leadingZeros + exp10;
  return out;
}

// Keeps the first `keep` digits, rounding halves away from zero on the next.
void RoundAtDigit(DecimalDigits& d, int keep) {
  if (d.count <= keep) return;
  if (keep < 0) {
    d.count = 0;
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') --i;
    if (i < 0) {  // all nines: 0.999 becomes 1.0, one place up
      d.digits[0] = '1';
      d.count = 1;
      ++d.exponent;
      return;
    }
    ++d.digits[i];
    d.count = i + 1;
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  if (d.count == 0) d.exponent = 0;
}

// Rounds to `decimals` places after the point, halves away from zero.
void RoundDecimals(DecimalDigits& d, int decimals) { RoundAtDigit(d, d.exponent + decimals); }

template <typename Float>
DecimalDigits ToDigits(Float value, std::chars_format format, int precision) {
  char buffer[64];
  const auto res = precision < 0
                       ? std::to_chars(buffer, buffer + sizeof buffer, value)
                       : std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return SplitDecimal(std::string_view(buffer, static_cast<std::size_t>(res.ptr - buffer)));
}

// The seven digits of a single rounded at its exact value, worked out in
// double precision: the single times a power of ten carries one rounding
// error of at most 1e-9 here, so the nearest whole number is the rounding
// wherever the product is not that close to a half. As a whole number from
// 10^6 to 10^7 and the power of ten of its first digit; none (0) there, and
// for singles whose power of ten would not be exact.
struct SevenDigits {
  std::uint64_t whole = 0;
  int exponent = 0;
};
SevenDigits SevenDigitsOf(float value) {
  const double size = std::fabs(static_cast<double>(value));
  if (!(size >= 1e-15 && size < 1e21)) return {};
  // The power of ten from the power of two, one out at most; the scaling
  // below puts that right, as it did a logarithm's rounding.
  int exponent = static_cast<int>(std::floor(std::ilogb(size) * 0.30102999566398120));
  auto scaled = [&] {  // size x 10^(6 - exponent), between 10^6 and 10^7
    const int shift = 6 - exponent;
    return shift >= 0 ? size * kExactPowersOfTen[shift] : size / kExactPowersOfTen[-shift];
  };
  double digits = scaled();
  if (digits < 1e6) {
    --exponent;
    digits = scaled();
  } else if (digits >= 1e7) {
    ++exponent;
    digits = scaled();
  }
  const double whole = std::floor(digits);
  if (std::fabs(digits - whole - 0.5) < 1e-6) return {};
  auto n = static_cast<std::uint64_t>(digits - whole > 0.5 ? whole + 1 : whole);
  if (n == 10'000'000) {
    n = 1'000'000;
    ++exponent;
  }
  return {n, exponent};
}

std::optional<DecimalDigits> SevenDigitsOfSingle(float value) {
  const SevenDigits seven = SevenDigitsOf(value);
  if (seven.whole == 0) return std::nullopt;
  DecimalDigits d;
  d.negative = value < 0;
  const auto res = std::to_chars(d.digits, d.digits + sizeof d.digits, seven.whole);
  d.count = static_cast<int>(res.ptr - d.digits);
  while (d.digits[d.count - 1] == '0') --d.count;
  d.exponent = seven.exponent + 1;
  return d;
}

// The digits of the value's own decimal text, as the program reads and
// writes it: 7 significant digits at single precision, 15 at double.
//
// The shortest round-trip text gives them cheaply. With more digits than
// that, rounding it gives what rounding the exact value gives, unless it ends
// in a lone 5 just past them (a half that may not be exact). With fewer, it
// is already the text, where the type's step is finer than the last digit's:
// always for normal doubles; for floats from 1e-3 up to 2^23 (below 2^-10 ...
// 1e-3 a float's step is coarser than its seventh digit).
template <typename Float>
DecimalDigits SignificantDigits(Float value) {
  constexpr bool single = std::is_same_v<Float, float>;
  constexpr int significant = single ? 7 : 15;
  if (value == 0) return DecimalDigits{std::signbit(value)};
  if constexpr (single) {
    if (const std::optional<DecimalDigits> d = SevenDigitsOfSingle(value)) return *d;
  }
  DecimalDigits d = ToDigits(value, std::chars_format::general, -1);
  const bool stepFiner =
      single ? std::fabs(value) >= 1e-3f && std::fabs(value) < 8388608.0f : std::isnormal(value);
  if (d.count > significant) {
    if (!(d.count == significant + 1 && d.digits[significant] == '5')) {
      RoundAtDigit(d, significant);
      return d;
    }
  } else if (d.count == significant || stepFiner) {
    return d;
  }
  return ToDigits(value, std::chars_format::scientific, significant - 1);
}

// |value| x 10^decimals rounded to a whole number, as rounding the value's
// decimal text to `decimals` places (halves away from zero) gives it, where
// that is quick to tell; nothing where the text must decide. Where the
// product is below 10^15 and away from a half, the nearest whole number is
// that rounding: the decimal text lies within 10^-14 (double) or 10^-6
// (float) of the value, relatively, so it rounds the same way, and the
// product is exact to far less than that. kNoWhole for nothing.
constexpr std::uint64_t kNoWhole = ~std::uint64_t{0};
template <typename Float>
std::uint64_t RoundedWhole(Float value, int decimals) {
  constexpr double textError = std::is_same_v<Float, float> ? 1e-6 : 1e-14;
  if (decimals < 0 || decimals > 15) return kNoWhole;
  const double scaled = std::fabs(static_cast<double>(value)) * kExactPowersOfTen[decimals];
  // Below 10^15 the whole part is the whole number cut off: cheaper than floor.
  const double whole =
      scaled < 1e15 ? static_cast<double>(static_cast<std::int64_t>(scaled)) : std::floor(scaled);
  if (scaled < 1e15 && std::fabs(scaled - whole - 0.5) > scaled * textError) {
    return static_cast<std::uint64_t>(scaled - whole > 0.5 ? whole + 1 : whole);
  }
  if constexpr (std::is_same_v<Float, float>) {
    // Seven digits before the point: the single's seven digits are the
    // nearest whole number, as SevenDigitsOf finds them.
    if (scaled >= 1e6 && scaled < 1e7 && !(std::fabs(scaled - whole - 0.5) < 1e-6)) {
      return static_cast<std::uint64_t>(scaled - whole > 0.5 ? whole + 1 : whole);
    }
    // A single's seven digits are quick to find: round them as whole numbers.
    if (const SevenDigits seven = SevenDigitsOf(value); seven.whole != 0) {
      std::uint64_t digits = seven.whole;
      int last = seven.exponent - 6;  // the power of ten of the last digit
      while (digits % 10 == 0) {
        digits /= 10;
        ++last;
      }
      const int shift = last + decimals;  // digits x 10^shift
      if (shift >= 0) {
        if (shift > 8) return kNoWhole;  // beyond what the caller's texts need
        return digits * static_cast<std::uint64_t>(kExactPowersOfTen[shift]);
      }
      if (-shift > 7) return 0;  // below half of the last place kept
      const auto unit = static_cast<std::uint64_t>(kExactPowersOfTen[-shift]);
      return digits / unit + (digits % unit >= unit / 2 ? 1 : 0);
    }
  }
  return kNoWhole;
}

// A "#"/"0" pattern: its decimals and the places it always writes.
struct PatternShape {
  bool point = false;
  int decimals = 0;
  int minDecimals = 0;
  int minIntDigits = 0;
  explicit PatternShape(std::string_view pattern) {
    const std::size_t at = pattern.find('.');
    point = at != std::string_view::npos;
    const std::string_view intPattern = pattern.substr(0, at);
    const std::string_view fracPattern = point ? pattern.substr(at + 1) : std::string_view();
    decimals = static_cast<int>(fracPattern.size());
    const std::size_t lastZero = fracPattern.find_last_of('0');
    minDecimals = lastZero == std::string_view::npos ? 0 : static_cast<int>(lastZero) + 1;
    const std::size_t firstZero = intPattern.find('0');
    minIntDigits =
        firstZero == std::string_view::npos ? 0 : static_cast<int>(intPattern.size() - firstZero);
  }
};

// The text of a rounded number: `digitAt(p)` is its digit of 10^p, `places`
// the number of its digits before the point.
template <typename DigitAt>
std::string PlaceDigits(const PatternShape& shape, bool minus, int places, DigitAt digitAt) {
  const int intDigits = std::max(places, shape.minIntDigits);
  int shown = 0;  // decimals written
  if (shape.point) {
    shown = shape.decimals;
    while (shown > shape.minDecimals && digitAt(-shown) == '0') --shown;
  }
  // Sized once and filled in place: this runs for every number written.
  std::string out(static_cast<std::size_t>((minus ? 1 : 0) + std::max(intDigits, 0) +
                                           (shape.point ? 1 + shown : 0)),
                  '0');
  char* o = out.data();
  if (minus) *o++ = '-';
  for (int p = intDigits - 1; p >= 0; --p) *o++ = digitAt(p);
  if (shape.point) {
    *o++ = '.';
    for (int p = 1; p <= shown; ++p) *o++ = digitAt(-p);
  }
  return out;
}

template <typename Float>
std::string FormatPatternOf(Float value, std::string_view pattern) {
  if (!std::isfinite(value)) return std::isnan(value) ? "0" : (value < 0 ? "-inf" : "inf");
  const PatternShape shape(pattern);
  if (const std::uint64_t n = RoundedWhole(value, shape.decimals); n != kNoWhole) {
    char low[24];  // the whole number's digits, lowest first
    int count = 0;
    for (std::uint64_t m = n; m != 0; m /= 10) low[count++] = static_cast<char>('0' + m % 10);
    return PlaceDigits(shape, value < 0 && n != 0, count - shape.decimals, [&](int power) {
      const int index = power + shape.decimals;
      return index >= 0 && index < count ? low[index] : '0';
    });
  }
  DecimalDigits d = SignificantDigits(value);
  RoundDecimals(d, shape.decimals);
  return PlaceDigits(shape, d.negative && d.count > 0, d.exponent, [&](int power) {
    const int index = d.exponent - 1 - power;
    return index >= 0 && index < d.count ? d.digits[index] : '0';
  });
}

// The general case of ParseDrawingNumber: any length, any exponent.
double ParseDrawingNumberText(std::string_view text) {
  // Gather the number's characters without the blanks and tabs inside it.
  char buffer[400];
  std::size_t n = 0;
  bool digits = false;
  bool point = false;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  auto put = [&](char c) {
    if (n < sizeof buffer - 8) buffer[n++] = c;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') put('-');
    ++i;
  }
  int mantissaDigits = 0;
  int droppedIntDigits = 0;
  for (;; ++i) {
    skipBlanks();
    if (i >= text.size()) break;
    const char c = text[i];
    if (IsDigit(c)) {
      digits = true;
      // Past 300 mantissa digits only the magnitude matters.
      if (mantissaDigits < 300) {
        put(c);
        ++mantissaDigits;
      } else if (!point) {
        ++droppedIntDigits;
      }
    } else if (c == '.' && !point) {
      point = true;
      put('.');
    } else {
      break;
    }
  }
  if (!digits) return 0.0;
  long long exponent = droppedIntDigits;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    auto skip = [&] {
      while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    };
    skip();
    bool negativeExp = false;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
      negativeExp = text[j] == '-';
      ++j;
    }
    long long e = 0;
    bool expDigits = false;
    for (;; ++j) {
      skip();
      if (j >= text.size() || !IsDigit(text[j])) break;
      expDigits = true;
      if (e < 100000) e = e * 10 + (text[j] - '0');
    }
    if (expDigits) exponent += negativeExp ? -e : e;
  }
  if (exponent != 0) {
    buffer[n++] = 'e';
    const auto res =
        std::to_chars(buffer + n, buffer + sizeof buffer, std::clamp(exponent, -99999LL, 99999LL));
    n = static_cast<std::size_t>(res.ptr - buffer);
  }
  double value = 0.0;
  const auto res = std::from_chars(buffer, buffer + n, value);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow as an infinity the caller refuses.
    const bool negative = buffer[0] == '-';
    const bool tiny = exponent < 0;
    if (tiny) return 0.0;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  return value;
}

template <typename Float>
double RoundedDecimalsOf(Float value, int decimals) {
  // The rounded digits over 10^decimals, both exact: one division rounds as
  // reading the text does.
  if (std::isfinite(value)) {
    if (const std::uint64_t n = RoundedWhole(value, decimals); n != kNoWhole) {
      const double result = static_cast<double>(n) / kExactPowersOfTen[decimals];
      return n == 0 ? 0.0 : (value < 0 ? -result : result);
    }
  }
  return ParseDrawingNumber(FormatPattern(
      value, "######." + std::string(static_cast<std::size_t>(std::max(decimals, 0)), '#')));
}

}  // namespace

double ParseDrawingNumber(std::string_view text) {
  // Most drawing numbers are short and carry no exponent: at most 2^53 as
  // whole digits over a power of ten up to 10^22. Both are exact doubles, so
  // one division gives the correctly rounded value, the one the general
  // case finds (Clinger's fast path).
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < size && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // One pass: blanks and tabs inside the number are read past.
  std::uint64_t digits = 0;
  std::size_t decimals = 0;
  bool anyDigit = false;
  bool point = false;
  for (; i < size; ++i) {
    const char c = text[i];
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit <= 9) {
      if (digits >= kExactLimit / 10) return ParseDrawingNumberText(text);
      digits = digits * 10 + digit;
      anyDigit = true;
      decimals += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c != ' ' && c != '\t') {
      break;
    }
  }
  if (!anyDigit) return 0.0;
  if (decimals >= std::size(kExactPowersOfTen)) return ParseDrawingNumberText(text);
  if (i < size && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    return ParseDrawingNumberText(text);
  }
  const double value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
  return negative ? -value : value;
}

bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

double ParseBufferedDrawingNumber(std::string_view text) {
  // A minus, then one to eight digits with at most one point: the eight
  // characters from the first digit or point are looked at together.
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = kOnes * 0x80;
    constexpr std::uint64_t kLows = kOnes * 0x7F;
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t count = text.size() - (negative ? 1 : 0);
    if (count >= 1 && count <= 8) {
      std::uint64_t chars;
      std::memcpy(&chars, text.data() + (negative ? 1 : 0), sizeof chars);
      const std::uint64_t used =
          count == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
      const std::uint64_t usedHighs = used & kHighs;
      const std::uint64_t low7 = chars & kLows;
      const std::uint64_t digitPlaces =
          (low7 + kOnes * (0x80 - '0')) & ~(low7 + kOnes * (0x80 - ':')) & ~chars & kHighs;
      const std::uint64_t notPoint = chars ^ (kOnes * '.');
      const std::uint64_t pointPlaces = ~((((notPoint & kLows) + kLows) | notPoint)) & kHighs;
      const std::uint64_t points = pointPlaces & usedHighs;
      if (((digitPlaces | points) & usedHighs) == usedHighs && (points & (points - 1)) == 0 &&
          (digitPlaces & usedHighs) != 0) {
        // The digits alone, the point taken out, the first in the lowest place.
        std::size_t places = 0;
        std::size_t digits = count;
        if (points != 0) {
          const int at = std::countr_zero(points) / 8;
          const std::uint64_t below = (std::uint64_t{1} << (8 * at)) - 1;
          chars = (chars & below) | ((chars >> 8) & ~below);
          places = count - 1 - static_cast<std::size_t>(at);
          --digits;
        }
        // Leading zeros fill the places in front of the digits; then pairs,
        // fours and eights of digits are summed.
        std::uint64_t value = ((chars - kOnes * '0') << (8 * (8 - digits)));
        value = value * 10 + (value >> 8);
        value = (((value & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
                 (((value >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
                32;
        const double magnitude = static_cast<double>(value) / kExactPowersOfTen[places];
        return negative ? -magnitude : magnitude;
      }
    }
  }
  return ParseDrawingNumber(text);
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

std::string ShortestText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  if (value == 0.0f) return "0";
  const DecimalDigits d = SignificantDigits(value);
  const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
  std::string out = d.negative ? "-" : "";
  const int exp10 = d.exponent - 1;  // value = d.ddd x 10^exp10
  if (exp10 < -4 || exp10 >= 7) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits.substr(1));
    }
    out.push_back('E');
    out.push_back(exp10 < 0 ? '-' : '+');
    const std::string magnitude = std::to_string(std::abs(exp10));
    if (magnitude.size() < 2) out.push_back('0');
    out.append(magnitude);
  } else if (d.exponent <= 0) {
    out.push_back('.');
    out.append(static_cast<std::size_t>(-d.exponent), '0');
    out.append(digits);
  } else {
    const auto whole = static_cast<std::size_t>(d.exponent);
    if (digits.size() <= whole) {
      out.append(digits);
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits.substr(0, whole));
      out.push_back('.');
      out.append(digits.substr(whole));
    }
  }
  return out;
}

std::string Str(float value) {
  std::string text = ShortestText(value);
  return text[0] == '-' ? text : " " + text;
}

double RoundedDecimals(float value, int decimals) { return RoundedDecimalsOf(value, decimals); }

double RoundedDecimals(double value, int decimals) { return RoundedDecimalsOf(value, decimals); }

FixedDecimalsText WriteFixedDecimals(char* out, double value, int decimals) {
  if (!std::isfinite(value)) return {};
  const std::uint64_t n = RoundedWhole(value, decimals);
  if (n == kNoWhole) return {};
  // At least one digit before the point; the number is below 2^53, so its
  // double is exact.
  const auto whole = static_cast<double>(n);
  int places = decimals + 1;
  while (whole >= kExactPowersOfTen[places]) ++places;
  if (value < 0 && n != 0) *out++ = '-';
  char* const end = out + places + 1;
  // Written from the last place back.
  char* p = end;
  std::uint64_t m = n;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  *--p = '.';
  while (p != out) {
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  const double read = whole / kExactPowersOfTen[decimals];
  return FixedDecimalsText{end, n == 0 ? 0.0 : (value < 0 ? -read : read)};
}

std::string FormatPattern(float value, std::string_view pattern) {
  return FormatPatternOf(value, pattern);
}

std::string FormatPattern(double value, std::string_view pattern) {
  return FormatPatternOf(value, pattern);
}

}  // namespace varnolith
