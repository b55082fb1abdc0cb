#pragma once

#include <string_view>

namespace pelotran {

/// Line end written after every line of the data file.
inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace pelotran
