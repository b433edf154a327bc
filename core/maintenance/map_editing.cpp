/*
 * Carries out the map editor's changes on the Location and Zone tables. Painting changes one
 * column of one hex row, and adds that row first when the hex is new. Making a zone creates it,
 * gives it the hex and repopulates it. The zone form reads a Zone row into ZoneDetails and writes
 * it back through StoreFields. PaintHex and InsertZone each run inside a savepoint that is
 * committed only after every step has run.
 */
#include "core/maintenance/map_editing.h"

#include <algorithm>

#include "core/common/rounding.h"
#include "core/database/db.h"
#include "core/maintenance/records.h"
#include "core/platform/random.h"
#include "core/rules/map.h"

namespace skar {

void PaintHex(Db& db, int16_t brush, int x, int y, int side) {
    Db::Savepoint transaction(db);
    // The row is read before the switch because the river, road and town brushes flip the current
    // value rather than set a new one.
    auto hex = db.QueryRow("SELECT River, Road, Building FROM Location WHERE X = ? AND Y = ?", x, y);
    if (!hex) {
        // A new hex starts unpainted (Terrain -1), with no river bits, road, building, zone or
        // event. It is read again so the flips below start from these zeros.
        db.Exec(
            "INSERT INTO Location (X, Y, Terrain, River, Road, Building, ZoneKey, Event) "
            "VALUES (?, ?, -1, 0, FALSE, 0, 0, 0)",
            x, y);
        hex = db.QueryRow("SELECT River, Road, Building FROM Location WHERE X = ? AND Y = ?", x, y);
    }
    switch (brush) {
        case brush::kRiver:
            // A side outside 1 to 6 leaves the river as it is. For example, side 3 flips bit 1 <<
            // 2 = 4, so River 5 (sides 1 and 3) becomes 1, and 1 becomes 5 again.
            if (side >= 1 && side <= 6)
                db.Exec("UPDATE Location SET River = ? WHERE X = ? AND Y = ?",
                        hex->Int("River") ^ (int64_t{1} << (side - 1)), x, y);
            break;
        case brush::kRoad:
            db.Exec("UPDATE Location SET Road = ? WHERE X = ? AND Y = ?", !(*hex)["Road"].AsBool(), x, y);
            break;
        case brush::kTown:
            // XOR with 1 flips only the lowest bit of Building, so 0 becomes 1 and 1 becomes 0;
            // any higher bits are kept.
            db.Exec("UPDATE Location SET Building = ? WHERE X = ? AND Y = ?", hex->Int("Building") ^ 1, x, y);
            break;
        default:
            // Any code that is not one of the three tools is written as the terrain, unchecked.
            db.Exec("UPDATE Location SET Terrain = ? WHERE X = ? AND Y = ?", brush, x, y);
            break;
    }
    transaction.Commit();
}

int32_t InsertZone(Db& db, Random& random, int x, int y) {
    // The hex row is checked before the savepoint opens, so a hex the map lacks returns 0 with
    // nothing written.
    if (!db.QueryRow("SELECT ZoneKey FROM Location WHERE X = ? AND Y = ?", x, y)) return 0;
    Db::Savepoint transaction(db);
    // The zone is named from the coordinates, so hex (12, 7) gives "12,7". RepopulateZone runs
    // after SetLocationZone, so the zone already holds its hex when it is peopled.
    int32_t zone = CreateZone(db, random, std::to_string(x) + "," + std::to_string(y));
    SetLocationZone(db, x, y, zone);
    RepopulateZone(db, random, zone);
    transaction.Commit();
    return zone;
}

std::vector<HexPosition> ZoneHexList(Db& db, int32_t zoneKey) {
    std::vector<HexPosition> hexes;
    // Ordering by rowid lists the hexes in the order their rows were inserted.
    for (const Row& row : db.Query("SELECT X, Y FROM Location WHERE ZoneKey = ? ORDER BY rowid", zoneKey))
        hexes.push_back({row.Int("X"), row.Int("Y")});
    return hexes;
}

std::optional<ZoneDetails> ReadZone(Db& db, int32_t zoneKey) {
    auto row = db.QueryRow("SELECT * FROM Zone WHERE ZoneKey = ?", zoneKey);
    if (!row) return std::nullopt;
    ZoneDetails zone;
    // The name is trimmed on reading as well as on storing.
    zone.name = TrimmedText(row->Text("Name"));
    zone.populationGood = (*row)["PopulationGood"].AsDouble();
    zone.populationEvil = (*row)["PopulationEvil"].AsDouble();
    zone.raceKeyGood = row->Int32("RaceKeyGood");
    zone.raceKeyEvil = row->Int32("RaceKeyEvil");
    zone.influenceOwner = (*row)["InfluenceOwner"].AsDouble();
    zone.influenceChallenger = (*row)["InfluenceChallenger"].AsDouble();
    return zone;
}

void StoreZone(Db& db, int32_t zoneKey, const ZoneDetails& details) {
    // An unknown zone key writes nothing.
    if (!db.QueryRow("SELECT ZoneKey FROM Zone WHERE ZoneKey = ?", zoneKey)) return;
    std::vector<FieldValue> fields{{"Name", TrimmedText(details.name)},
                                   {"RaceKeyGood", details.raceKeyGood},
                                   {"RaceKeyEvil", details.raceKeyEvil}};
    // A number the column cannot hold is a field that cannot be stored: it is left out.
    auto whole = [&](const char* column, double value) {
        // Each value must lie strictly between -2e9 and 2e9 before it is rounded. A value such as
        // -5e9 fails the test, so its column keeps its old value. NaN fails both comparisons and
        // is skipped the same way.
        if (value > -2e9 && value < 2e9) fields.emplace_back(column, RoundToInt32(value));
    };
    whole("PopulationGood", details.populationGood);
    whole("PopulationEvil", details.populationEvil);
    // Influence is clamped before rounding, so 150 is stored as 100 and -3 as 0.
    whole("InfluenceOwner", std::clamp(details.influenceOwner, 0.0, 100.0));
    whole("InfluenceChallenger", std::clamp(details.influenceChallenger, 0.0, 100.0));
    // StoreFields runs one UPDATE per field, so a column that refuses its value costs only that
    // field.
    StoreFields(db, "Zone", "ZoneKey", zoneKey, fields);
}

}  // namespace skar
