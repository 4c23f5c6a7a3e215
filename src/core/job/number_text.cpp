#include "core/job/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace varnolith {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as text digits: value = 0.digits x 10^exponent.
struct DecimalDigits {
  bool negative = false;
  std::string digits;  // no leading zeros; empty for zero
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
  int count = 0;
  for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      pointPos = count;
      continue;
    }
    out.digits.push_back(text[i]);
    ++count;
  }
  if (pointPos < 0) pointPos = count;
  int exp10 = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exp10);
  }
  const std::size_t firstNonZero = out.digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return DecimalDigits{out.negative, {}, 0};
  out.digits.erase(0, firstNonZero);
  out.exponent = pointPos - static_cast<int>(firstNonZero) + exp10;
  const std::size_t lastNonZero = out.digits.find_last_not_of('0');
  out.digits.erase(lastNonZero + 1);
  return out;
}

// Rounds to `decimals` places after the point, halves away from zero.
void RoundDecimals(DecimalDigits& d, int decimals) {
  const int keep = d.exponent + decimals;  // digits that stay
  if (static_cast<int>(d.digits.size()) <= keep) return;
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  const std::size_t lastNonZero = d.digits.find_last_not_of('0');
  if (lastNonZero == std::string::npos) {
    d.digits.clear();
    d.exponent = 0;
  } else {
    d.digits.erase(lastNonZero + 1);
  }
}

template <typename Float>
std::string FormatPatternOf(Float value, std::string_view pattern) {
  if (!std::isfinite(value)) return std::isnan(value) ? "0" : (value < 0 ? "-inf" : "inf");
  char buffer[64];
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
  DecimalDigits d =
      SplitDecimal(std::string_view(buffer, static_cast<std::size_t>(res.ptr - buffer)));

  const std::size_t point = pattern.find('.');
  const std::string_view intPattern = pattern.substr(0, point);
  const std::string_view fracPattern =
      point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
  const int decimals = static_cast<int>(fracPattern.size());
  const int minDecimals = [&] {
    const std::size_t lastZero = fracPattern.find_last_of('0');
    return lastZero == std::string_view::npos ? 0 : static_cast<int>(lastZero) + 1;
  }();
  const int minIntDigits = [&] {
    const std::size_t firstZero = intPattern.find('0');
    return firstZero == std::string_view::npos ? 0
                                               : static_cast<int>(intPattern.size() - firstZero);
  }();

  RoundDecimals(d, decimals);
  auto digitAt = [&](int power) {  // digit of 10^power
    const int index = d.exponent - 1 - power;
    return index >= 0 && index < static_cast<int>(d.digits.size())
               ? d.digits[static_cast<std::size_t>(index)]
               : '0';
  };
  std::string out;
  if (d.negative && !d.digits.empty()) out.push_back('-');
  const int intDigits = std::max(d.exponent, minIntDigits);
  for (int p = intDigits - 1; p >= 0; --p) out.push_back(digitAt(p));
  if (point != std::string_view::npos) {
    out.push_back('.');
    int shown = decimals;
    while (shown > minDecimals && digitAt(-shown) == '0') --shown;
    for (int p = 1; p <= shown; ++p) out.push_back(digitAt(-p));
  }
  return out;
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

}  // namespace

double ParseDrawingNumber(std::string_view text) {
  // Most drawing numbers are short and carry no exponent: at most 2^53 as
  // whole digits over a power of ten up to 10^22. Both are exact doubles, so
  // one division gives the correctly rounded value, the one the general
  // case finds (Clinger's fast path).
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < size && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint64_t digits = 0;
  std::size_t decimals = 0;
  bool anyDigit = false;
  bool point = false;
  for (; i < size; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      if (digits >= kExactLimit / 10) return ParseDrawingNumberText(text);
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      anyDigit = true;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c != ' ' && c != '\t') {
      break;
    }
  }
  if (!anyDigit) return 0.0;
  if (decimals >= std::size(kPowersOfTen)) return ParseDrawingNumberText(text);
  if (i < size && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    return ParseDrawingNumberText(text);
  }
  const double value = static_cast<double>(digits) / kPowersOfTen[decimals];
  return negative ? -value : value;
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

std::string ShortestText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  if (value == 0.0f) return "0";
  char buffer[64];
  // Seven significant digits of the exact single-precision value.
  const auto res =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
  const DecimalDigits d =
      SplitDecimal(std::string_view(buffer, static_cast<std::size_t>(res.ptr - buffer)));
  std::string out = d.negative ? "-" : "";
  const int exp10 = d.exponent - 1;  // value = d.ddd x 10^exp10
  if (exp10 < -4 || exp10 >= 7) {
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back('.');
      out.append(d.digits, 1);
    }
    out.push_back('E');
    out.push_back(exp10 < 0 ? '-' : '+');
    const std::string magnitude = std::to_string(std::abs(exp10));
    if (magnitude.size() < 2) out.push_back('0');
    out.append(magnitude);
  } else if (d.exponent <= 0) {
    out.push_back('.');
    out.append(static_cast<std::size_t>(-d.exponent), '0');
    out.append(d.digits);
  } else {
    const auto whole = static_cast<std::size_t>(d.exponent);
    if (d.digits.size() <= whole) {
      out.append(d.digits);
      out.append(whole - d.digits.size(), '0');
    } else {
      out.append(d.digits, 0, whole);
      out.push_back('.');
      out.append(d.digits, whole);
    }
  }
  return out;
}

std::string Str(float value) {
  std::string text = ShortestText(value);
  return text[0] == '-' ? text : " " + text;
}

std::string FormatPattern(float value, std::string_view pattern) {
  return FormatPatternOf(value, pattern);
}

std::string FormatPattern(double value, std::string_view pattern) {
  return FormatPatternOf(value, pattern);
}

}  // namespace varnolith
