// What the text and HTML writers of the turn report both say the same way: numbers, hexes, orders, routes.
#pragma once

#include <string>
#include <string_view>

#include "core/reports/turn_report.h"

namespace skar::report {

// A whole number with thousands separated ("12,345").
std::string Number(const Json& value);
// A character's wounds: "1 wound", "3 wounds".
std::string Wounds(const Json& wounds);
// A hex as "x,y".
std::string Hex(const Json& x, const Json& y);
// The orders' texts joined with "; ".
std::string OrderList(const Json& orders);
// The steps of a route, "3,2 (Search)" each, joined with the separator.
std::string RouteList(const Json& steps, std::string_view separator);

}  // namespace skar::report
