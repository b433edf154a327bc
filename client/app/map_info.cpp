/*
 * Builds the texts the map shows for one hex: the Info-mode box, the information box of one troop
 * entry, and the zoom panel's contents. Each part is read from the game database through the
 * session, and each query runs inside Tolerant so that a failing query drops only its own lines.
 * What the user sees depends on the session: the game master sees every kingdom's troops, while a
 * player sees only his own kingdom's troops and what it has sighted. Sighted troops count only if
 * they were seen after the turn that SightingsAfter gives. The functions keep no state between
 * calls, and the zoom panel gives each troop a tag that TroopInfoText takes back.
 */
#include "client/app/map_info.h"

#include <cstdlib>

#include "core/common/errors.h"
#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/preferences.h"
#include "core/database/session.h"
#include "core/engine/encounters.h"
#include "core/rules/lookups.h"
#include "core/rules/map.h"

namespace skar::client {

namespace {

constexpr const char* kCrLf = "\r\n";

// Runs one part of a text or list; a failing query leaves that part out and the rest goes on.
template <class F>
void Tolerant(F&& part) {
    // Only Fault is caught here; any other exception still reaches the caller, and lines already
    // pushed by the part before it failed stay in place.
    try {
        part();
    } catch (const Fault&) {
    }
}

// Only spaces are stripped, not tabs or line breaks, and a name made only of spaces gives "": "
// Guard " becomes "Guard".
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Str(int64_t value) {
    return std::to_string(value);
}

// Whose troops the user sees on a hex: every troop for the game master, the kingdom's own for a player.
std::string OwnTroopsOnly(Session& session) {
    // The clause follows a WHERE on X and Y, so it starts with AND; the empty string for the game
    // master adds no filter.
    return session.IsAdministrator() ? "" : " AND KingdomKey = " + Str(session.CurrentKingdomKey());
}

// Sightings newer than this turn are shown (Oldest Sightings, in turns).
int64_t SightingsAfter(Session& session) {
    // With game turn 20 and Oldest Sightings 5 this gives 15, so the callers' "TurnNumber > 15"
    // keeps turns 16 to 20.
    return GameTurn(session) - GetPreference(session, pref::kOldestSightings).AsInt();
}

std::string SpottedAt(const Row& row) {
    return Str(row.Int("TurnNumber")) + "." + Str(row.Int("Step"));
}

// The " Last spotted turn.step " line of a troop: its newest sighting by the player's own kingdom (every
// kingdom's for the game master). What other kingdoms saw is theirs: a player on the master database would
// otherwise learn when an enemy last saw his own troops.
std::string LastSpotted(Session& session, int32_t key, int16_t targetType) {
    // For the game master the first bound value is true, so the OR accepts every kingdom; the
    // ORDER BY puts the newest turn and step first and breaks ties by the newest SightingKey, and
    // QueryRow takes that first row.
    auto row = session.db().QueryRow(
        "SELECT TurnNumber, Step FROM Sighting WHERE TargetKey = ? AND TargetType = ? AND (? OR KingdomKey = ?) "
        "ORDER BY TurnNumber DESC, Step DESC, SightingKey DESC",
        key, targetType, session.IsAdministrator(), session.CurrentKingdomKey());
    // A troop with no visible sighting gets no line at all rather than an empty one.
    return row ? std::string(kCrLf) + " Last spotted " + SpottedAt(*row) + " " : "";
}

std::string BeastRemark(Random& random) {
    // The draw is scaled by 5 and rounded half to even, for example 0.5 gives 2.5 and rounds to 2;
    // 4, 5 and any other value fall to the default remark.
    switch (static_cast<int>(RoundHalfEven(5 * random.Next()))) {
        case 0:
            return "It's a beast and it's hungry!";
        case 1:
            return "It's a beast and it's still hungry!";
        case 2:
            return "It's a big, it's ugly \r\nand it ain't friendley!";
        case 3:
            return "This is where a lot of your \r\nmoney has been going to.";
        default:
            return "It's a beast,\r\nwhat are you going to do about it?";
    }
}

}  // namespace

// The digits of the absolute value get a comma before every position whose count of remaining
// digits is a multiple of 3: for 1234567 (7 digits) commas go before index 1 and 4, giving
// "1,234,567"; -1000 gives "-1,000".
std::string FormatThousands(int64_t value) {
    std::string digits = std::to_string(std::llabs(value));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string ForDisplay(std::string text) {
    // The search resumes at the replaced position, which now holds a lone "\n" that cannot match,
    // so consecutive CR LF pairs are each found.
    for (size_t at = text.find(kCrLf); at != std::string::npos; at = text.find(kCrLf, at))
        text.replace(at, 2, "\n");
    return text;
}

std::string HexInfoText(Session& session, int x, int y) {
    Db& db = session.db();
    std::vector<std::string> lines;
    const std::string place = " WHERE X = " + Str(x) + " AND Y = " + Str(y);
    const std::string own = OwnTroopsOnly(session);

    Tolerant([&] {
        // A hex without a Location row is still named, as a chasm.
        int16_t terrain = terrain::kChasm;
        if (auto row = db.QueryRow("SELECT Terrain, KingdomKey, ZoneKey FROM Location" + place))
            terrain = row->Int16("Terrain");
        lines.push_back(" " + Str(x) + "-" + Str(y) + " - " + TerrainName(terrain) + " ");
        // The capital line is added only on city terrain, and only when a kingdom's throne is at
        // these coordinates.
        if (terrain != terrain::kCity) return;
        // If several kingdoms have their throne here, the one with the lowest KingdomKey is named.
        auto k =
            db.QueryRow("SELECT * FROM Kingdom WHERE ThroneX = ? AND ThroneY = ? ORDER BY KingdomKey", x, y);
        if (!k) return;
        lines.push_back(" CAPITOL:" + k->Text("Throne") + " (" + k->Text("Name") + " - G" +
                        Str(k->Int("Government")) + ":M" + Str(k->Int("Military")) + ":E" +
                        Str(k->Int("Economy")) + ":R" + Str(k->Int("Religion")) + ") ");
    });
    Tolerant([&] {
        // Units and characters standing on the hex are listed in key order, filtered by
        // OwnTroopsOnly.
        for (const Row& u : db.Query("SELECT UnitKey, Name, Number, RaceKey, TroopType FROM Unit" + place +
                                     own + " ORDER BY UnitKey"))
            lines.push_back(" Unit #" + Str(u.Int("UnitKey")) + ": " + Trim(u.Text("Name")) + " - " +
                            FormatThousands(u.Int("Number")) + " " + RaceName(db, u.Int32("RaceKey")) + " " +
                            TroopTypeName(u.Int16("TroopType")) + " ");
    });
    Tolerant([&] {
        for (const Row& c : db.Query("SELECT CharacterKey, Name, Type, Health FROM Character" + place + own +
                                     " ORDER BY CharacterKey"))
            lines.push_back(" Character #" + Str(c.Int("CharacterKey")) + ": " + Trim(c.Text("Name")) + " " +
                            Str(c.Int("Health")) + " Wounds ");
    });

    // Sightings always belong to the session's current kingdom, even for the game master, unlike
    // the own-troops filter above.
    const std::string sighted = " WHERE s.X = " + Str(x) + " AND s.Y = " + Str(y) +
                                " AND s.KingdomKey = " + Str(session.CurrentKingdomKey());
    Tolerant([&] {
        // Both sighting queries share this cut-off; each sighting is a separate line, so a troop
        // seen twice in the window appears twice, in SightingKey order.
        const std::string after = Str(SightingsAfter(session));
        for (const Row& u :
             db.Query("SELECT u.UnitKey, u.Name, u.Number, u.KingdomKey, u.RaceKey, u.TroopType, "
                      "s.TurnNumber, s.Step FROM Unit u, Sighting s " +
                      sighted + " AND s.TargetKey = u.UnitKey AND s.TargetType = " + Str(target::kUnit) +
                      " AND s.TurnNumber > " + after + " ORDER BY s.SightingKey"))
            lines.push_back(" (Unit #" + Str(u.Int("UnitKey")) + ": " + Trim(u.Text("Name")) + " - " +
                            FormatThousands(u.Int("Number")) + " " + RaceName(db, u.Int32("RaceKey")) + " " +
                            TroopTypeName(u.Int16("TroopType")) + " " +
                            KingdomName(db, u.Int32("KingdomKey")) + " Turn: " + SpottedAt(u) + ") ");
        for (const Row& c :
             db.Query("SELECT c.CharacterKey, c.KingdomKey, c.Name, s.TurnNumber, s.Step, c.Type, "
                      "c.Health FROM Character c, Sighting s " +
                      sighted + " AND s.TurnNumber > " + after +
                      " AND s.TargetKey = c.CharacterKey AND s.TargetType = " + Str(target::kCharacter) +
                      " ORDER BY s.SightingKey"))
            lines.push_back(" (Character #" + Str(c.Int("CharacterKey")) + ": " + Trim(c.Text("Name")) + " " +
                            Str(c.Int("Health")) + " Wounds  " + KingdomName(db, c.Int32("KingdomKey")) +
                            " Turn: " + SpottedAt(c) + ") ");
    });

    std::string text;
    // Lines are joined with CR LF between them and no line break at the end; if every part failed,
    // the result is "".
    for (const std::string& line : lines)
        text += (text.empty() ? "" : kCrLf) + line;
    return text;
}

std::string TroopInfoText(Session& session, int32_t tag) {
    // Tag 0 never touches the database: it only draws a remark from the session's Random.
    if (tag == 0) return BeastRemark(session.random());
    Db& db = session.db();
    std::string text;
    // If the row is missing or a query fails, text stays empty, which is the result for a troop
    // that no longer exists.
    Tolerant([&] {
        if (tag > 0) {
            auto u = db.QueryRow("SELECT * FROM Unit WHERE UnitKey = ?", tag);
            if (!u) return;
            text = " #" + Str(tag) + " - " + u->Text("Name") + " " + kCrLf + " " +
                   KingdomName(db, u->Int32("KingdomKey")) + " " + kCrLf + " " +
                   RaceName(db, u->Int32("RaceKey")) + " " + kCrLf + " " +
                   TroopTypeName(u->Int16("TroopType")) + " " + kCrLf + " " +
                   FormatThousands(u->Int("Number")) + " " + LastSpotted(session, tag, target::kUnit);
            return;
        }
        // A negative tag carries the CharacterKey negated: tag -12 reads character 12 and shows
        // "#12".
        const int32_t key = -tag;
        auto c = db.QueryRow("SELECT * FROM Character WHERE CharacterKey = ?", key);
        if (!c) return;
        text = " #" + Str(key) + " - " + c->Text("Name") + " " + kCrLf + " " +
               CharacterTypeName(c->Int16("Type")) + " " + kCrLf + " " +
               KingdomName(db, c->Int32("KingdomKey")) + " " + kCrLf + " " +
               RaceName(db, c->Int32("RaceKey")) + " ";
        // A character with zero Health gets no wounds part.
        if (c->Int("Health") != 0) text += " " + Str(c->Int("Health")) + " wounds ";
        text += LastSpotted(session, key, target::kCharacter);
    });
    return text;
}

ZoomContents ReadZoom(Session& session, int x, int y) {
    Db& db = session.db();
    ZoomContents zoom;
    zoom.caption = " " + Str(x) + "," + Str(y);
    std::optional<Row> hex;
    // A failed query is treated like a missing row: the caption stays " x,y" and found stays
    // false.
    Tolerant([&] { hex = db.QueryRow("SELECT * FROM Location  WHERE X = ? AND Y = ?", x, y); });
    if (!hex) return zoom;
    zoom.found = true;
    zoom.caption += " " + TerrainName(hex->Int16("Terrain"));
    // Any key below 1 (0 or negative) means nobody rules, shown as "Neutral"; otherwise the
    // kingdom's name is looked up.
    auto ruler = [&](int64_t kingdom) {
        return kingdom < 1 ? std::string("Neutral") : KingdomName(db, static_cast<int32_t>(kingdom));
    };
    zoom.owner = ruler(hex->Int("KingdomKey"));

    const int32_t k = session.CurrentKingdomKey();
    Tolerant([&] {
        auto zone = db.QueryRow("SELECT * FROM Zone WHERE ZoneKey = ?", hex->Int("ZoneKey"));
        if (!zone) return;
        zoom.zone = true;
        zoom.influenceOwner = zone->Int32("InfluenceOwner");
        zoom.influenceChallenger = zone->Int32("InfluenceChallenger");
        int64_t hexes =
            db.Scalar("SELECT COUNT(*) FROM Location WHERE ZoneKey = ?", zone->Int("ZoneKey")).AsInt();
        zoom.zoneText = ruler(zone->Int("KingdomKey")) + kCrLf + Str(hexes) + " Hexes" + kCrLf +
                        FormatThousands(zone->Int("PopulationGood")) + " " +
                        RaceName(db, zone->Int32("RaceKeyGood")) + kCrLf +
                        FormatThousands(zone->Int("PopulationEvil")) + " " +
                        RaceName(db, zone->Int32("RaceKeyEvil")) + kCrLf;
        // The garrison is named only when its unit belongs to the current kingdom, so another
        // kingdom's garrison stays unnamed.
        if (zone->Int("UnitKey") > 0)
            if (auto unit = db.QueryRow("SELECT Name FROM Unit WHERE UnitKey = ? AND KingdomKey = ?",
                                        zone->Int("UnitKey"), k))
                zoom.garrison = unit->Text("Name");
    });

    const std::string place = " WHERE X = " + Str(x) + " AND Y = " + Str(y);
    const std::string own = OwnTroopsOnly(session);
    // The entries come in this order: own units, own characters, sighted units, sighted
    // characters, then beasts. For the game master the first two queries return every kingdom's
    // troops, and those troops still get the own-unit and own-character cells.
    Tolerant([&] {
        for (const Row& u : db.Query(" SELECT * FROM Unit" + place + own + " ORDER BY UnitKey"))
            zoom.entries.push_back({zoomcell::kOwnUnit + static_cast<int>(u.Int("TroopType")), u.Text("Name"),
                                    kCrLf + FormatThousands(u.Int("Number")), u.Int32("UnitKey")});
    });
    Tolerant([&] {
        for (const Row& c : db.Query(" SELECT * FROM Character" + place + own + " ORDER BY CharacterKey"))
            zoom.entries.push_back({zoomcell::kOwnCharacter + static_cast<int>(c.Int("Type")), c.Text("Name"),
                                    "", -c.Int32("CharacterKey")});
    });

    const std::string sighted =
        " WHERE s.X = " + Str(x) + " AND s.Y = " + Str(y) + " AND s.KingdomKey = " + Str(k);
    const std::string after = " AND s.TurnNumber > " + Str(SightingsAfter(session));
    // A kingdom counts as hostile when its stored reaction toward it is kEnemies or above; any
    // lower reaction gives the friendly cells.
    auto hostile = [&](int32_t kingdom) { return StoredReaction(session, k, kingdom) >= reaction::kEnemies; };
    Tolerant([&] {
        for (const Row& u :
             db.Query("SELECT u.UnitKey, u.Name, u.Number, u.KingdomKey, u.TroopType, s.TurnNumber, "
                      "s.Step FROM Unit u, Sighting s " +
                      sighted + " AND s.TargetKey = u.UnitKey AND s.TargetType = " + Str(target::kUnit) +
                      after + " ORDER BY u.KingdomKey, s.SightingKey")) {
            // The cell is the group's base plus the troop type: a hostile unit of troop type 2
            // gets cell kHostileUnit + 2.
            int base = hostile(u.Int32("KingdomKey")) ? zoomcell::kHostileUnit : zoomcell::kFriendlyUnit;
            zoom.entries.push_back({base + static_cast<int>(u.Int("TroopType")), u.Text("Name"),
                                    kCrLf + FormatThousands(u.Int("Number")) + " (" + SpottedAt(u) + ")",
                                    u.Int32("UnitKey")});
        }
    });
    Tolerant([&] {
        for (const Row& c : db.Query(
                 "SELECT c.CharacterKey, c.Name, c.KingdomKey, c.Type, s.TurnNumber, s.Step "
                 "FROM Character c, Sighting s " +
                 sighted + " AND s.TargetKey = c.CharacterKey AND s.TargetType = " + Str(target::kCharacter) +
                 after + " ORDER BY c.KingdomKey, s.SightingKey")) {
            int base =
                hostile(c.Int32("KingdomKey")) ? zoomcell::kHostileCharacter : zoomcell::kFriendlyCharacter;
            zoom.entries.push_back({base + static_cast<int>(c.Int("Type")), c.Text("Name"),
                                    " (" + SpottedAt(c) + ")", -c.Int32("CharacterKey")});
        }
    });
    Tolerant([&] {
        // Each beast sighting in the window becomes its own entry, with tag 0 so that
        // TroopInfoText shows a beast remark for it.
        for (const Row& b :
             db.Query("SELECT s.TargetKey, s.TurnNumber, s.Step FROM Sighting s " + sighted +
                      " AND s.TargetType = " + Str(target::kBeast) + after + " ORDER BY s.SightingKey"))
            zoom.entries.push_back({zoomcell::kBeast, "BEAST", " (" + SpottedAt(b) + ")", 0});
    });
    return zoom;
}

}  // namespace skar::client
