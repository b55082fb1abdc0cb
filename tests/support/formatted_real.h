#pragma once

#include <string>

#include "text/numbers.h"

namespace pelotran::testing_support {

/// AppendFormattedReal's text for `x` alone, for the tests' tables.
inline std::string FormattedReal(double x, int decimals) {
  std::string text;
  AppendFormattedReal(&text, x, decimals);
  return text;
}

}  // namespace pelotran::testing_support
