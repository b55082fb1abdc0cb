/*
 * Splits a sample name by character position into the key a merge pass looks for.
 */
#include "datafile/sample_name.h"

#include <cmath>

#include "text/numbers.h"
#include "text/substring.h"

namespace pelotran {

namespace {
bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

std::optional<std::int32_t> BlockNumber(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double t = std::trunc(value);
  // Tested before the cast, which is undefined for a double outside the int32 range.
  if (t < -2147483648.0 || t > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(t);
}

SampleKey DecodeSampleName(std::string_view name) {
  name = Cut(name, 8);
  SampleKey key;
  key.collection = std::string(Cut(name, 2));
  long long k = 2;  // position (from 1) of the separator
  for (std::size_t i = 3; i <= name.size(); ++i) {
    // Later hits overwrite earlier ones, so AB1-2-3A ends with k = 6 and sample 3A; with no
    // separator k stays 2 and the sample starts at position 3.
    if (!IsAsciiAlnum(name[i - 1])) k = static_cast<long long>(i);
  }
  key.block = BlockNumber(std::fabs(LeadingNumber(Substring(name, 3, k - 3))));
  key.sample = std::string(Cut(Substring(name, k + 1, static_cast<long long>(name.size()) - k), 2));
  return key;
}

}  // namespace pelotran
