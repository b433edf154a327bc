// The turn report of one kingdom: everything a player reads after loading a turn, in one document. The
// kingdom's state (treasury, power, development, stances), this turn's news, letters and proclamations,
// every own troop with its position, orders, route and report, what the kingdom sighted, the zones with
// their owners, and the scores.
//
// The report is built once as data (the JSON document described by docs/turn-report.schema.json) and
// written from that data as JSON, as plain text that fits in an e-mail, or as one self-contained HTML page.
// It is built from a player's copy after Load Turn, or from the master for one kingdom (the game master's
// view of it): both hold the same rows for the kingdom.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>

#include "core/rules/map.h"

namespace skar {

class Session;

namespace report {

// The report's data: a JSON document whose members keep the order they were written in.
using Json = nlohmann::ordered_json;

// The report's format name and the version of its schema. The version rises whenever a field changes
// meaning or goes away; fields may be added within a version.
inline constexpr const char* kFormat = "skarnhold-turn-report";
inline constexpr int kSchemaVersion = 1;

struct ReportOptions {
    // Sightings are listed from this many turns back (1: this turn only); as the map shows them by
    // default.
    int sightingTurns = 2;
};

// The kingdom the report is about: the player's, or one named by the game master.
struct ReportSubject {
    int32_t playerKey = 0;   // 0 when the report is asked for by kingdom
    int32_t kingdomKey = 0;  // the player's kingdom when asked for by player
};

// Builds the report of one kingdom from the game open in the session. Throws a Fault when the kingdom
// does not exist or a query fails.
Json BuildTurnReport(Session& session, const ReportSubject& subject, const ReportOptions& options = {});

// The report as JSON text, indented.
std::string TurnReportJson(const Json& report);

// The report as plain text: headings and lines of at most 76 characters, for reading in an e-mail.
std::string TurnReportText(const Json& report);

// The report as one HTML page that needs nothing else: its style is inline and the map picture (PNG
// bytes; none when empty) is embedded. Every text from the game is escaped, and the page allows no
// script and loads nothing.
std::string TurnReportHtml(const Json& report, std::span<const uint8_t> mapPng);

// The hexes the kingdom has to do with: its land, troops, throne and recent sightings, with a margin,
// within the map. Nothing when it has none of them.
std::optional<HexArea> KingdomArea(Session& session, int32_t kingdomKey, int sightingTurns, int margin = 3);

// Standard base64 of bytes (for the picture embedded in the page).
std::string Base64(std::span<const uint8_t> bytes);

// Text made safe for HTML: & < > " ' become character references.
std::string HtmlEscape(std::string_view text);

}  // namespace report
}  // namespace skar
