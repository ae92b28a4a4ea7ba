#include "console/number_format.h"

#include <cassert>
#include <cmath>
#include <cstdio>

namespace console {

namespace {

// The exact decimal expansion of a float's magnitude: every float is a dyadic rational, so
// its expansion ends, and printing it through a double with enough fraction digits is exact.
struct Decimal {
  std::string digits;  // significant digits, no leading zeros ("" for zero)
  int point = 0;       // value = 0.digits × 10^point
};

Decimal exact_decimal(float magnitude) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.160f", static_cast<double>(magnitude));
  Decimal d;
  std::string_view s(buf);
  const auto dot = s.find('.');
  std::string all = std::string(s.substr(0, dot)) + std::string(s.substr(dot + 1));
  int point = static_cast<int>(dot);
  std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return d;
  point -= static_cast<int>(first);
  all.erase(0, first);
  all.erase(all.find_last_not_of('0') + 1);
  d.digits = all;
  d.point = point;
  return d;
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
  const int width = before + (seen_point ? 1 + after : 0);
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
