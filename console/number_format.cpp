#include "console/number_format.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace console {

namespace {

// The exact decimal expansion of a float's magnitude: every float is a dyadic rational, so
// its expansion ends.
struct Decimal {
  std::string digits;  // significant digits, no leading zeros ("" for zero)
  int point = 0;       // value = 0.digits × 10^point
};

// Takes the expansion from its digits as written out, the first `point` of them before the
// decimal point.
Decimal from_written(std::string_view all, int point) {
  Decimal d;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string_view::npos) return d;
  const std::size_t last = all.find_last_not_of('0');
  d.digits = std::string(all.substr(first, last + 1 - first));
  d.point = point - static_cast<int>(first);
  return d;
}

// Printing through a double with enough fraction digits is exact for any float, but slow: the
// C library works through 160 digits in multiple precision.
Decimal exact_decimal_printed(float magnitude) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.160f", static_cast<double>(magnitude));
  std::string_view s(buf);
  const auto dot = s.find('.');
  const std::string all = std::string(s.substr(0, dot)) + std::string(s.substr(dot + 1));
  return from_written(all, static_cast<int>(dot));
}

// Fraction bits up to this many are expanded in 128-bit integers: the fraction times 10 must
// fit. Smaller magnitudes (below 2^-96) take the printed expansion.
constexpr int kWideFractionBits = 120;

// The readouts format every number every cycle, so the expansion works in integers: the
// magnitude is mantissa × 2^exponent with a 24-bit mantissa. The whole part fits 128 bits for
// every float; each fraction digit is the integer part of ten times the remaining fraction.
Decimal exact_decimal(float magnitude) {
  if (magnitude == 0.0f) return Decimal{};
  __extension__ using Wide = unsigned __int128;
  int exponent = 0;
  const float normalised = std::frexp(magnitude, &exponent);                     // in [0.5, 1)
  const auto mantissa = static_cast<std::uint32_t>(std::ldexp(normalised, 24));  // exact
  const int shift = exponent - 24;
  if (shift < -kWideFractionBits) return exact_decimal_printed(magnitude);
  Wide whole = 0;
  Wide fraction = 0;
  int fraction_bits = 0;
  if (shift >= 0) {
    whole = static_cast<Wide>(mantissa) << shift;
  } else {
    fraction_bits = -shift;
    whole = fraction_bits >= 32 ? 0 : mantissa >> fraction_bits;
    fraction = static_cast<Wide>(mantissa) & ((static_cast<Wide>(1) << fraction_bits) - 1);
  }
  // The whole digits end at kWholeEnd, written backwards; the fraction digits follow them.
  constexpr int kWholeEnd = 40;  // 2^128 has 39 digits
  char text[kWholeEnd + kWideFractionBits];
  int at = kWholeEnd;
  while (whole > UINT64_MAX) {
    text[--at] = static_cast<char>('0' + static_cast<int>(whole % 10));
    whole /= 10;
  }
  // The rest in 64 bits, which divide much faster.
  auto rest = static_cast<std::uint64_t>(whole);
  do {
    text[--at] = static_cast<char>('0' + static_cast<int>(rest % 10));
    rest /= 10;
  } while (rest != 0);
  // k fraction bits give exactly k fraction digits.
  int end = kWholeEnd;
  const Wide mask = (static_cast<Wide>(1) << fraction_bits) - 1;
  while (fraction != 0) {
    fraction *= 10;
    text[end++] = static_cast<char>('0' + static_cast<int>(fraction >> fraction_bits));
    fraction &= mask;
  }
  return from_written(std::string_view(text + at, end - at), kWholeEnd - at);
}

// Keeps the first `keep` digits (keep may be <= 0) and rounds half away from zero: on an
// exact expansion a dropped part of at least one half starts with a digit of 5 or more.
Decimal round_digits(Decimal d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return d;
  if (keep < 0) return Decimal{};
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[i];
    }
  }
  const auto last = d.digits.find_last_not_of('0');
  if (last == std::string::npos) return Decimal{};
  d.digits.erase(last + 1);
  return d;
}

std::string group_thousands(const std::string& digits) {
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string format_free(float value) {
  std::string out = std::signbit(value) && value != 0.0f ? "-" : " ";
  if (!std::isfinite(value)) return out + (std::isnan(value) ? "NAN " : "INF ");
  const Decimal d = round_digits(exact_decimal(std::fabs(value)), 7);
  if (d.digits.empty()) return out + "0 ";
  const int n = static_cast<int>(d.digits.size());
  const int e = d.point - n;  // value = digits × 10^e
  if (e >= -7 && n + e <= 7) {
    if (e >= 0) {
      out += d.digits + std::string(e, '0');
    } else if (n + e > 0) {
      out += d.digits.substr(0, n + e) + "." + d.digits.substr(n + e);
    } else {
      out += "." + std::string(-(n + e), '0') + d.digits;
    }
  } else {
    out += d.digits.substr(0, 1);
    if (n > 1) out += "." + d.digits.substr(1);
    const int exponent = e + n - 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += buf;
  }
  return out + " ";
}

std::string format_using(std::string_view picture, float value) {
  bool plus = !picture.empty() && picture.front() == '+';
  bool comma = false;
  int before = 0;  // positions before the point, sign position of '+' included
  int after = 0;
  bool seen_point = false;
  for (char c : picture) {
    if (c == '.') {
      seen_point = true;
    } else if (c == '#') {
      (seen_point ? after : before) += 1;
    } else if (c == ',' && !seen_point) {
      comma = true;
      ++before;
    } else if (c == '+') {
      ++before;
    }
  }
  [[maybe_unused]] const int width = before + (seen_point ? 1 + after : 0);
  const auto overflow = [&] {
    std::string free = format_free(value);
    const auto first = free.find_first_not_of(' ');
    const auto last = free.find_last_not_of(' ');
    return "%" + free.substr(first, last - first + 1);
  };
  if (!std::isfinite(value)) return overflow();

  const Decimal exact = exact_decimal(std::fabs(value));
  const Decimal d = round_digits(exact, exact.point + after);
  const int n = static_cast<int>(d.digits.size());
  // Whole-number and fraction digits of the rounded value.
  std::string whole, fraction;
  for (int i = 0; i < d.point; ++i) whole += i < n ? d.digits[i] : '0';
  for (int i = 0; i < after; ++i) {
    const int at = d.point + i;
    fraction += at >= 0 && at < n ? d.digits[at] : '0';
  }
  // The sign belongs to the value, also when it rounds to zero in the picture.
  const bool negative = value < 0.0f;
  if (whole.empty() && before > (plus ? 1 : 0)) whole = "0";
  if (comma) whole = group_thousands(whole);
  std::string body = whole;
  if (plus) {
    body = (negative ? "-" : "+") + body;
  } else if (negative) {
    body = "-" + body;
  }
  if (static_cast<int>(body.size()) > before) return overflow();
  std::string out = std::string(before - body.size(), ' ') + body;
  if (seen_point) out += "." + fraction;
  assert(static_cast<int>(out.size()) == width);
  return out;
}

}  // namespace console
