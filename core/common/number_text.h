// Numbers as the game writes them for people.
#pragma once

#include <string>

namespace skar {

// A whole number with thousands separated by commas ("12,345"; the "#,##0" of the reports), rounded half
// to even.
std::string FormatThousands(double value);

}  // namespace skar
