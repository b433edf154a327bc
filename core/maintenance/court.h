// The kingdom's court: what a player decides for the kingdom as a whole between turns. The kingdom's and
// its capital's names, the stance towards every other kingdom, the letters and proclamations written this
// turn (and the news, letters and proclamations received), the development areas chosen for the turn, the
// gold spent as influence on zones, and the list of zones to look at.
//
// Letters: a letter written while the game stands at turn t is stored with TurnNumber t; the orders file
// carries it under that number and its addressee reads it when the game stands at turn t + 1. The turn
// engine's news of turn t (KingdomFromKey 0) is read at turn t. A letter whose addressee is its sender is
// the sender's proclamation to every kingdom. A kingdom writes at most one letter per addressee and turn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/code_tables.h"

namespace skar {

class Db;
class Session;

// --- The kingdom ---

struct CourtKingdom {
    std::string name;
    int16_t alignment = alignment::kNeutral;
    int64_t gold = 0;
    int64_t power = 0;
    std::string throne;
    int16_t throneX = 0;
    int16_t throneY = 0;
    int16_t government = 0;
    int16_t military = 0;
    int16_t economy = 0;
    int16_t religion = 0;
    int16_t development = 0;  // the areas chosen for this turn (development::kGovernment | ...)
};

// The kingdom as its court shows it (texts trimmed, null numbers 0); nothing when there is no such kingdom.
std::optional<CourtKingdom> ReadCourtKingdom(Db& db, int32_t kingdomKey);

// The development levels as the court's development button shows them: "G3:M2:E1:R4".
std::string DevelopmentLevelsText(const CourtKingdom& kingdom);

// Renames the kingdom and its capital (both trimmed). A blank kingdom name stores neither.
void StoreKingdomNames(Db& db, int32_t kingdomKey, std::string_view name, std::string_view throne);

// --- Other kingdoms ---

// The entries of the court's kingdom list: "(News)", "(Global)" and then every other kingdom in key order
// as "(G) ", "(E) " or "(N) " and its name (good, evil, anything else).
inline constexpr int32_t kNewsEntry = -10000;
std::vector<ListItem> CourtKingdomList(Db& db, int32_t kingdomKey);

// The stance after this one: Allies, Friendly, Neutral, Enemies, Great Enemies, Most hated Enemy, and
// round to Allies.
int16_t NextStance(int16_t stance);
// Stores the kingdom's stance towards another kingdom (adding the row when missing). Refused (false) for
// the kingdom itself, a kingdom the game does not have, or a stance outside Allies .. Most hated Enemy.
bool StoreStance(Db& db, int32_t kingdomKey, int32_t otherKey, int16_t stance);

// --- Letters and news ---

// The kingdom's news of a turn, each part trimmed: its own news (followed by CR LF), then the news to
// every kingdom.
std::string CourtNews(Db& db, int32_t kingdomKey, int16_t turn);
// The proclamations written at a turn, one per kingdom: "[" name "]" CR LF, the text trimmed, CR LF.
std::string Proclamations(Db& db, int16_t turn);
// The letter one kingdom wrote to another (or its proclamation, when both keys are the same) at a turn,
// trimmed; empty when there is none.
std::string ReadLetter(Db& db, int32_t fromKey, int32_t toKey, int16_t turn);
// A letter as it is stored: line breaks as CR LF, trimmed, cut to kMaxLetterLength characters.
std::string LetterText(std::string_view text);
// Writes the kingdom's letter to a kingdom (to itself: its proclamation) for a turn, replacing the one
// written before; a blank text takes the letter back. Refused (false) when the addressee is no kingdom of
// the game.
bool StoreLetter(Db& db, int32_t fromKey, int32_t toKey, int16_t turn, std::string_view text);

// --- Development ---

// The areas of a Development mask whose level can still be raised.
bool DevelopmentAreaOpen(const CourtKingdom& kingdom, int16_t area);
// Stores the areas chosen for this turn. Refused (false, nothing stored) when they cost more power than
// the kingdom has, 10000 for each area.
bool ChooseDevelopment(Db& db, int32_t kingdomKey, int16_t areas);

// --- Influence ---

// The gold a kingdom has for influence on one zone: its treasury less what it spends on other zones.
struct InfluenceBudget {
    int64_t gold = 0;
    int64_t elsewhere = 0;
    int64_t Remaining() const { return gold - elsewhere; }
};
InfluenceBudget ReadInfluenceBudget(Db& db, int32_t kingdomKey, int32_t zoneKey);
// What the kingdom spends on the zone this turn; nothing when it spends nothing there.
std::optional<int64_t> InfluenceOnZone(Db& db, int32_t kingdomKey, int32_t zoneKey);

// Spends gold on a zone this turn, replacing what was spent on it before; 0 takes the spending back. An
// amount beyond the gold that remains stores nothing: the result says how much remains.
struct InfluenceSpending {
    bool stored = false;
    int64_t remaining = 0;
};
InfluenceSpending SpendInfluence(Db& db, int32_t kingdomKey, int32_t zoneKey, int64_t amount);

// --- Zones ---

struct ZoneSummary {
    std::string name;
    int32_t kingdomKey = 0;
    std::string owner;  // the ruler's name, "Neutral" when the zone has none
    int64_t populationGood = 0;
    std::string goodRace;
    int64_t populationEvil = 0;
    std::string evilRace;
    int64_t influenceOwner = 0;
    int64_t influenceChallenger = 0;
};
std::optional<ZoneSummary> ReadZoneSummary(Db& db, int32_t zoneKey);
// The game master may rename any zone, a player only the zones of the kingdom.
bool MayRenameZone(Session& session, int32_t zoneKey);
// Renames a zone (trimmed); a blank name leaves it as it is.
void RenameZone(Db& db, int32_t zoneKey, std::string_view name);

// The zones to go to: every zone by name, or (influencedOnly) the zones the kingdom spends on this turn as
// amount " - " name; by vulnerability the zones whose ruler leads the challenger least come first.
std::vector<ListItem> ZoneChoices(Db& db, int32_t kingdomKey, bool influencedOnly, bool byVulnerability);
// Deletes a zone that holds no hex any more, with the influence spent on it. False (nothing deleted) when
// the zone still has a hex.
bool DeleteEmptyZone(Db& db, int32_t zoneKey);

}  // namespace skar
