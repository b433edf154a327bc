/*
 * Administrator operations that rewrite large parts of a game database. The map, zone, allocation
 * and character functions each run their writes in one Db::Savepoint and commit it at the end.
 * AutoZone clears every zone and its influence, then walks the land hexes: it starts a zone at
 * each hex that the loaded CMap does not yet show in a zone, and uses the zones helpers to fill
 * and populate it. AllocateZone and DeallocateZone set a zone's ruler and random influence values
 * and copy the ruler onto its hexes. ProduceStartPosition closes the session's database, strips a
 * copy of it into Start.dat, and reopens the master.
 */
#include "core/maintenance/maintenance.h"

#include <filesystem>

#include "core/common/errors.h"
#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/keys.h"
#include "core/database/session.h"
#include "core/platform/random.h"
#include "core/rules/map.h"
#include "core/rules/movement_rules.h"
#include "core/rules/zones.h"

namespace skar {

void CreateNewMap(Db& db, const std::string& name, const std::string& passwordText, int width, int height,
                  int16_t defaultTerrain) {
    Db::Savepoint transaction(db);
    // Game stores the highest coordinate, not the size: a 40 x 30 map gives X 39 and Y 29.
    db.Exec("INSERT INTO Game (ControlKey, Turn, Players, Name, Password, X, Y) VALUES (1, 0, 0, ?, ?, ?, ?)",
            name, passwordText, width - 1, height - 1);
    // Hexes are added column by column. KingdomKey -1 is the same mark DeallocateZone gives hexes
    // without a kingdom, and ZoneKey 0 means no zone.
    if (defaultTerrain != -1) {
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                db.Exec(
                    "INSERT INTO Location (X, Y, Terrain, KingdomKey, Event, River, Road, Building, ZoneKey, "
                    "Changed) VALUES (?, ?, ?, -1, 0, 0, FALSE, 0, 0, FALSE)",
                    x, y, defaultTerrain);
    }
    transaction.Commit();
}

void AutoZone(Session& session, const std::function<void(double)>& progress) {
    Db& db = session.db();
    Db::Savepoint transaction(db);
    db.Exec("DELETE FROM Zone");
    // Zone keys start again at 1: influence spent on an old zone would fall on the new zone of its key.
    db.Exec("DELETE FROM Influence");
    db.Exec("UPDATE Location SET ZoneKey = 0 WHERE ZoneKey <> 0");
    db.Exec("UPDATE Lastkey SET LastKey = 0 WHERE TypeKey = 9");

    CMap map;
    map.Load(session);
    const double hexes = (session.MapMaxX() + 1.0) * (session.MapMaxY() + 1.0);
    for (const auto& hex :
         db.Query("SELECT X, Y, Terrain FROM Location WHERE Terrain NOT IN (?, ?, ?) ORDER BY rowid",
                  terrain::kLake, terrain::kOcean, terrain::kIceFlow)) {
        // A row beyond 16 bits is off the map as much as one beyond its edge.
        const int64_t column = hex.Int("X"), row = hex.Int("Y");
        if (!FitsInt<int16_t>(column) || !FitsInt<int16_t>(row)) continue;
        const auto x = NarrowInt<int16_t>(column);
        const auto y = NarrowInt<int16_t>(row);
        if (!map.OnMap(x, y)) continue;
        // Only a hex that the map does not show in a zone yet starts a new one, named after its
        // coordinates, for example "12,5".
        if (map.Zone(x, y) <= 0) {
            int32_t zone = CreateZone(db, session.random(), std::to_string(x) + "," + std::to_string(y));
            FloodFillZone(db, map, x, y, zone, hex.Int16("Terrain"));
            RepopulateZone(db, session.random(), zone);
        }
        // For x 2, y 3 on a map with 10 rows and 100 hexes, this gives (3 + 2 * 10) / 100 = 0.23.
        if (progress) progress((y + x * (session.MapMaxY() + 1.0)) / hexes);
    }
    transaction.Commit();
}

void AllocateZone(Db& db, Random& random, int32_t zoneKey, int32_t kingdomKey) {
    if (zoneKey == 0) return;
    // With random.Next() at 0.5, the owner gets 80 and the challenger 20, so the ruler holds a
    // wide lead.
    double owner = 70 + 20 * random.Next();
    double challenger = 10 + 20 * random.Next();
    Db::Savepoint transaction(db);
    db.Exec("UPDATE Zone SET KingdomKey = ?, InfluenceOwner = ?, InfluenceChallenger = ? WHERE ZoneKey = ?",
            kingdomKey, RoundToInt32(owner), RoundToInt32(challenger), zoneKey);
    db.Exec("UPDATE Location SET KingdomKey = ?, Changed = TRUE WHERE ZoneKey = ?", kingdomKey, zoneKey);
    transaction.Commit();
}

void DeallocateZone(Db& db, Random& random, int32_t zoneKey) {
    if (zoneKey == 0) return;
    // Both sides are drawn from the same formula; with Next() at 0.25 either one gets 40.
    double owner = 30 + 40 * random.Next();
    double challenger = 30 + 40 * random.Next();
    Db::Savepoint transaction(db);
    db.Exec("UPDATE Zone SET KingdomKey = 0, InfluenceOwner = ?, InfluenceChallenger = ? WHERE ZoneKey = ?",
            RoundToInt32(owner), RoundToInt32(challenger), zoneKey);
    // The zone gets ruler 0 but its hexes get -1, matching what CreateNewMap writes for a hex
    // without a kingdom.
    db.Exec("UPDATE Location SET KingdomKey =  -1  WHERE ZoneKey = ?", zoneKey);
    transaction.Commit();
}

bool ThroneOnMap(Db& db, int32_t kingdomKey) {
    // The inner join yields a row only when a Location row lies exactly at ThroneX, ThroneY.
    return db
        .QueryRow(
            "SELECT 1 FROM Kingdom JOIN Location ON X = ThroneX AND Y = ThroneY "
            "WHERE Kingdom.KingdomKey = ?",
            kingdomKey)
        .has_value();
}

bool CreateCharacterSet(Db& db, Random& random, int32_t kingdomKey) {
    auto kingdom =
        db.QueryRow("SELECT ThroneX, ThroneY, Alignment FROM Kingdom WHERE KingdomKey = ?", kingdomKey);
    if (!kingdom || !ThroneOnMap(db, kingdomKey)) return false;
    // Indexed by the character type 0 to 3 used in the loop below.
    static const char* const kNames[] = {"Warrior", "Ranger", "Mage", "Leader"};
    Db::Savepoint transaction(db);
    for (int16_t type = 0; type <= 3; ++type) {
        int32_t key = NextKey(db, keytype::kCharacter);
        int32_t race = 0;
        // A race of the kingdom's alignment from some terrain class; drawn again until one is found.
        for (int attempt = 0; race == 0; ++attempt) {
            // A draw of 0.35 gives 3.5 - 1 = 2.5, which rounds half-even to terrain class 2.
            auto terrainClass = static_cast<int16_t>(RoundHalfEven(10 * random.Next() - 1));
            race = ChooseRace(db, random, kingdom->Int16("Alignment"), terrainClass);
            // After more than 1000 fruitless draws this throws, and the savepoint is never
            // committed.
            if (attempt > 1000)
                throw RuntimeFault(fault::kInvalidCall, "No race fits this kingdom's alignment.");
        }
        int16_t movement = CharacterMovementRate(db, type, race, CharacterBases::Administrator);
        // Each character starts with Health and Mana 0, MoveMode 0 and nothing attached, at the
        // throne hex.
        db.Exec(
            "INSERT INTO Character (CharacterKey, KingdomKey, RaceKey, Name, Type, Health, Mana, Movement, "
            "MoveMode, X, Y, AttachedTo, Fly, Spell) VALUES (?, ?, ?, ?, ?, 0, 0, ?, 0, ?, ?, 0, FALSE, 0)",
            key, kingdomKey, race, kNames[type], type, movement, kingdom->Int("ThroneX"),
            kingdom->Int("ThroneY"));
    }
    transaction.Commit();
    return true;
}

bool ProduceStartPosition(Session& session) {
    namespace fs = std::filesystem;
    std::error_code ec;
    session.ui().SetBusy(true);
    // The master is closed before the file copy, so it is copied as a closed file.
    CloseDatabase(session);
    bool made = false;
    try {
        fs::copy_file(kDatabaseFile, "start2.dat", fs::copy_options::overwrite_existing);
        Db start;
        start.Open("start2.dat");
        // An exception from the copy, any of these statements or the VACUUM leaves made false.
        for (const char* sql : {"DELETE FROM Unit", "DELETE FROM UnitOrder", "DELETE FROM Character",
                                "DELETE FROM CharacterOrder", "DELETE FROM Sighting", "DELETE FROM Beast",
                                "DELETE FROM Report", "DELETE FROM Influence", "DELETE FROM KingdomEncounter",
                                "DELETE FROM Message", "DELETE FROM Preference",
                                "UPDATE Player SET Refresh = TRUE", "UPDATE Game SET Turn = Turn -1"}) {
            start.Exec(sql);
        }
        // VACUUM INTO writes only to a file that does not exist or is empty, so an earlier
        // Start.dat is removed first; ec keeps a failed removal from throwing.
        fs::remove("Start.dat", ec);
        start.Exec("VACUUM INTO " + SqlQuote("Start.dat"));
        start.Close();
        made = true;
    } catch (const std::exception&) {
        made = false;
    }
    // The scratch copy is removed and the master reopened whether or not the start position was
    // made.
    fs::remove("start2.dat", ec);
    OpenDatabase(session);
    session.ui().SetBusy(false);
    // A start position that could not be written is said to be missing, never announced as made.
    if (made)
        session.ui().Message("Game start position created in Start.dat", Icon::Information);
    else
        session.ui().Message(kStartPositionFailed, Icon::Critical);
    return made;
}

}  // namespace skar
