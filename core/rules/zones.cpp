/*
 * Derives facts about zones from their Location hexes: which hex counts as first, what the news
 * calls a zone, a new zone's random influence, and its populations. RepopulateZone turns the hex
 * count and the dominant terrain class into people, draws random good and evil shares, and picks a
 * fitting race for each side. RepopulateAllZones does every zone in key order inside one
 * savepoint, so the random draws are used in a fixed order.
 */
#include "core/rules/zones.h"

#include <array>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/keys.h"
#include "core/platform/random.h"

namespace skar {

namespace {

// Races of the alignment or neutral, at home in the terrain class or anywhere.
constexpr const char* kRaceFits =
    " FROM Race WHERE (Alignment = ? OR Alignment = ?) AND (Terrain = ? OR Habitat1 = ? OR Habitat2 = ? OR "
    "Habitat1 = ? OR Habitat2 = ? OR Terrain = ?)";

}  // namespace

std::optional<HexPosition> FirstZoneHex(Db& db, int64_t zoneKey, ZoneHexes kind) {
    // Location has no key of its own: its rowid is the order the hexes were written.
    std::optional<Row> row;
    // The three queries differ only in their filter; ORDER BY rowid puts the earliest written
    // matching hex first.
    switch (kind) {
        case ZoneHexes::Any:
            row = db.QueryRow("SELECT X, Y FROM Location WHERE ZoneKey = ? ORDER BY rowid", zoneKey);
            break;
        case ZoneHexes::City:
            row = db.QueryRow("SELECT X, Y FROM Location WHERE ZoneKey = ? AND Terrain = ? ORDER BY rowid",
                              zoneKey, terrain::kCity);
            break;
        case ZoneHexes::Waterside:
            // Water and island terrain are taken as the one code range from kLake to
            // kIslandDesert, both ends included.
            row = db.QueryRow(
                "SELECT X, Y FROM Location WHERE ZoneKey = ? AND (River > 0 OR Terrain BETWEEN ? AND ?) ORDER BY "
                "rowid",
                zoneKey, terrain::kLake, terrain::kIslandDesert);
            break;
    }
    if (!row) return std::nullopt;
    return HexPosition{row->Int("X"), row->Int("Y")};
}

std::string ZoneNameForNews(Db& db, int64_t zoneKey, const Value& name) {
    // A name of only spaces, or an empty one, falls through; with the first hex at 3,7 the result
    // is "area 3,7".
    if (!name.IsNull() && name.AsText().find_first_not_of(' ') != std::string::npos) return name.AsText();
    auto first = FirstZoneHex(db, zoneKey);
    if (!first) return "an area ";
    return "area " + std::to_string(first->x) + "," + std::to_string(first->y);
}

int32_t CreateZone(Db& db, Random& random, const std::string& name) {
    int32_t key = NextKey(db, keytype::kZone);
    // The draws are taken in this order: r1 sets the owner's influence and r2 the challenger's, so
    // r1 = 0.5 gives 50 and r2 = 0.2 gives 15.
    double r1 = random.Next();
    double r2 = random.Next();
    db.Exec(
        "INSERT INTO Zone (ZoneKey, KingdomKey, Name, InfluenceOwner, InfluenceChallenger, UnitKey, "
        "MilitiaKey) "
        "VALUES (?, 0, ?, ?, ?, 0, 0)",
        key, name, RoundToInt32(25 + 50 * r1), RoundToInt32(10 + 25 * r2));
    return key;
}

int16_t DominantTerrainClass(Db& db, int32_t zoneKey) {
    std::array<int64_t, 10> counts{};
    for (const Row& row : db.Query("SELECT Terrain FROM Location WHERE ZoneKey = ?", zoneKey)) {
        int16_t c = TerrainClass(row.Int16("Terrain"));
        // TerrainClass must give 0 to 9, the indexes of counts.
        ++counts[static_cast<size_t>(c)];
    }
    // Ties go to the higher class.
    size_t best = 0;
    for (size_t c = 0; c < counts.size(); ++c) {
        // Three hexes each of classes 2 and 5 give 5; with no hexes every count is 0, so class 9
        // wins.
        if (counts[c] >= counts[best]) best = c;
    }
    return static_cast<int16_t>(best);
}

int32_t ChooseRace(Db& db, Random& random, int16_t alignment, int16_t terrainClass) {
    int16_t t = terrainClass;
    const int16_t neutral = alignment::kNeutral, anywhere = terrainclass::kAnywhere;
    // The bindings follow kRaceFits: the alignment and neutral, then the class for Terrain,
    // Habitat1 and Habitat2, then anywhere for Habitat1, Habitat2 and Terrain.
    int64_t n = db.Scalar(std::string("SELECT COUNT(*)") + kRaceFits, alignment, neutral, t, t, t, anywhere,
                          anywhere, anywhere)
                    .AsInt();
    if (n == 0) return 0;
    // Rounding can reach n, which % n wraps to index 0. With n = 4, a draw of 0.9 gives 3.6 and
    // rounds to 4, so index 0 is picked; a draw of 0.3 gives 1.
    auto i = static_cast<int64_t>(RoundHalfEven(random.Next() * static_cast<double>(n))) % n;
    Rows races = db.Query(std::string("SELECT RaceKey") + kRaceFits + " ORDER BY RaceKey", alignment, neutral,
                          t, t, t, anywhere, anywhere, anywhere);
    if (races.empty()) return 0;
    const Row& chosen =
        i < static_cast<int64_t>(races.size()) ? races[static_cast<size_t>(i)] : races.front();
    return chosen.Int32("RaceKey");
}

void RepopulateZone(Db& db, Random& random, int32_t zoneKey) {
    int64_t h = db.Scalar("SELECT COUNT(*) FROM Location WHERE ZoneKey = ?", zoneKey).AsInt();
    int16_t t = DominantTerrainClass(db, zoneKey);
    double people = static_cast<double>(h) * TerrainPopulation(t);
    // With 4 hexes at 1000 people each and a draw of 0.5, people is 4000 and the share is 4000 *
    // 50 / 100 = 2000.
    int32_t good = RoundToInt32(people * (25 + 50 * random.Next()) / 100);
    int32_t evil = RoundToInt32(people * (25 + 50 * random.Next()) / 100);
    int32_t raceGood = ChooseRace(db, random, alignment::kGood, t);
    int32_t raceEvil = ChooseRace(db, random, alignment::kEvil, t);
    db.Exec(
        "UPDATE Zone SET PopulationGood = ?, PopulationEvil = ?, RaceKeyGood = ?, RaceKeyEvil = ? "
        "WHERE ZoneKey = ?",
        good, evil, raceGood, raceEvil, zoneKey);
}

void RepopulateAllZones(Db& db, Random& random) {
    Db::Savepoint transaction(db);
    for (const Row& row : db.Query("SELECT ZoneKey FROM Zone ORDER BY ZoneKey")) {
        RepopulateZone(db, random, row.Int32("ZoneKey"));
    }
    transaction.Commit();
}

}  // namespace skar
