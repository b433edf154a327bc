/*
 * Builds a kingdom's turn report as a JSON tree from the game database, and holds helpers that the
 * renderers share. BuildTurnReport settles which kingdom to report on. ReportBuilder's constructor
 * then loads the current turn, every kingdom's name in key order and this kingdom's stances, and
 * Build fills each section from its own queries, looking names and stances up in those tables.
 * TurnReportHtml and TurnReportText read the tree, and TurnReportJson writes it out. KingdomArea
 * finds the map box that the kingdom's land, troops, recent sightings and throne cover, while
 * Base64 and HtmlEscape serve the HTML page.
 */
#include "core/reports/turn_report.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "core/common/errors.h"
#include "core/database/code_tables.h"
#include "core/database/session.h"
#include "core/rules/casting.h"
#include "core/rules/lookups.h"
#include "core/rules/order_targets.h"
#include "core/rules/scores.h"
#include "core/turnfiles/record_codec.h"

namespace skar::report {

namespace {

// The lines of a text whose lines are joined with CR LF (or LF), without trailing blanks and without
// empty lines at the end.
std::vector<std::string> Lines(std::string_view text) {
    // For example, "a \r\nb\r\n\r\n" gives ["a", "b"]. Blank lines between text lines are kept,
    // and an empty text gives an empty vector.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Pairs a value with its display name. Alignment, stances, troop and character types and postures
// all use this shape.
Json Coded(int64_t code, std::string name) {
    return Json{{"code", code}, {"name", std::move(name)}};
}

// Reads the game database for one kingdom and assembles its report. The constructor loads what
// several sections share, and Build runs each section's queries in turn.
class ReportBuilder {
  public:
    ReportBuilder(Session& session, int32_t kingdom, const ReportOptions& options)
        : session_(session), db_(session.db()), k_(kingdom), options_(options) {
        t_ = GameTurn(session);
        // Fills both kingdomNames_ and kingdomOrder_ in ascending key order. Scores depends on
        // that order to match score positions to keys.
        for (const Row& row : db_.Query("SELECT KingdomKey, Name FROM Kingdom ORDER BY KingdomKey")) {
            kingdomNames_[row.Int32("KingdomKey")] = TrimSpaces(row.Text("Name"));
            kingdomOrder_.push_back(row.Int32("KingdomKey"));
        }
        // Only kingdoms that this one has encountered get a row; StanceTowards supplies neutral
        // for all the others.
        for (const Row& row :
             db_.Query("SELECT EncounteredKey, Response FROM KingdomEncounter WHERE KingdomKey = ? "
                       "ORDER BY EncounteredKey",
                       k_))
            stances_[row.Int32("EncounteredKey")] = row.Int16("Response");
    }

    Json Build(const ReportSubject& subject) {
        auto kingdom = db_.QueryRow("SELECT * FROM Kingdom WHERE KingdomKey = ?", k_);
        // A kingdom key with no record stops the whole report with a fault, so no partial report
        // is made.
        if (!kingdom) throw RuntimeFault(fault::kNoCurrentRecord, "No kingdom record found");

        Json r;
        r["format"] = kFormat;
        r["schemaVersion"] = kSchemaVersion;
        auto game = db_.QueryRow("SELECT Name FROM Game");
        // Uses the Game table's name when it has a row, otherwise the session's name.
        r["game"] = game ? TrimSpaces(game->Text("Name")) : session_.GameName();
        r["turn"] = t_;
        // Each section runs its own fresh queries, so the report shows the database as it is while
        // building.
        r["player"] = Player(subject);
        r["kingdom"] = Kingdom(*kingdom);
        r["news"] = News();
        r["letters"] = Letters(false);
        r["proclamations"] = Letters(true);
        r["units"] = Troops(false);
        r["characters"] = Troops(true);
        r["sightings"] = Sightings();
        r["zones"] = Zones();
        r["scores"] = Scores();
        return r;
    }

  private:
    // Returns an empty string for a key that is not in the Kingdom table.
    std::string KingdomNameOf(int32_t key) const {
        auto it = kingdomNames_.find(key);
        return it == kingdomNames_.end() ? std::string() : it->second;
    }
    // A kingdom by key and name; null for no kingdom (no ruler, nothing recorded, a beast's).
    Json KingdomRef(int64_t key) const {
        // A key of zero or below means no kingdom and gives null. The renderers show null as a
        // dash or leave the part out.
        if (key <= 0) return nullptr;
        return Json{{"key", key}, {"name", KingdomNameOf(NarrowInt<int32_t>(key))}};
    }
    int16_t StanceTowards(int32_t other) const {
        // A kingdom counts as allied with itself, and a kingdom it never encountered counts as
        // neutral.
        if (other == k_) return reaction::kAllies;
        auto it = stances_.find(other);
        return it == stances_.end() ? reaction::kNeutral : it->second;
    }

    Json Player(const ReportSubject& subject) {
        // With a player key, that player is reported. Otherwise the player with the lowest key in
        // this kingdom is reported. No row gives null, and the renderers then leave out "ruled
        // by".
        auto row =
            subject.playerKey > 0
                ? db_.QueryRow("SELECT PlayerKey, Name FROM Player WHERE PlayerKey = ?", subject.playerKey)
                : db_.QueryRow("SELECT PlayerKey, Name FROM Player WHERE KingdomKey = ? ORDER BY PlayerKey",
                               k_);
        if (!row) return nullptr;
        // Only the name: contact details and the password stay in the game.
        return Json{{"key", row->Int("PlayerKey")}, {"name", TrimSpaces(row->Text("Name"))}};
    }

    Json Kingdom(const Row& kingdom) {
        Json j;
        j["key"] = k_;
        j["name"] = TrimSpaces(kingdom.Text("Name"));
        j["alignment"] = Coded(kingdom.Int("Alignment"), AlignmentName(kingdom.Int16("Alignment")));
        // Coordinates stay null unless both are zero or more. The renderers show a throne with a
        // null x as fallen.
        Json throne{{"name", TrimSpaces(kingdom.Text("Throne"))}, {"x", nullptr}, {"y", nullptr}};
        if (kingdom.Int("ThroneX") >= 0 && kingdom.Int("ThroneY") >= 0) {
            throne["x"] = kingdom.Int("ThroneX");
            throne["y"] = kingdom.Int("ThroneY");
        }
        j["throne"] = throne;
        j["gold"] = kingdom.Int("Gold");
        j["power"] = kingdom.Int("Power");
        j["development"] = Json{{"government", kingdom.Int("Government")},
                                {"military", kingdom.Int("Military")},
                                {"economy", kingdom.Int("Economy")},
                                {"religion", kingdom.Int("Religion")}};
        Json developing = Json::array();
        // Development is a bit mask. Each set bit adds its area in the fixed order listed, so a
        // mask with the military and religion bits gives ["Military", "Religion"].
        const int64_t mask = kingdom.Int("Development");
        for (const auto& [bit, name] :
             {std::pair{development::kGovernment, "Government"},
              std::pair{development::kMilitary, "Military"}, std::pair{development::kEconomy, "Economy"},
              std::pair{development::kReligion, "Religion"}})
            if (mask & bit) developing.push_back(name);
        j["developing"] = developing;
        Json stances = Json::array();
        // Every other kingdom gets an entry, in key order, including kingdoms never encountered,
        // which show as neutral.
        for (int32_t other : kingdomOrder_) {
            if (other == k_) continue;
            const int16_t response = StanceTowards(other);
            stances.push_back(
                Json{{"kingdom", KingdomRef(other)}, {"response", Coded(response, ResponseName(response))}});
        }
        j["stances"] = stances;
        return j;
    }

    // The system's news of this turn to the kingdom, then to every kingdom.
    Json News() {
        Json lines = Json::array();
        // Splits each message into lines and drops blank lines, so a message that is only blanks
        // adds nothing.
        auto add = [&](const Rows& rows) {
            for (const Row& row : rows)
                for (std::string& line : Lines(row.Text("Message")))
                    if (!line.empty()) lines.push_back(std::move(line));
        };
        // Messages from the system (sender key 0) to this kingdom come first, then those to every
        // kingdom (receiver key 0), each group in insertion order.
        add(db_.Query(
            "SELECT Message FROM Message WHERE KingdomToKey = ? AND KingdomFromKey = 0 AND TurnNumber = ? "
            "ORDER BY rowid",
            k_, t_));
        add(db_.Query(
            "SELECT Message FROM Message WHERE KingdomToKey = 0 AND KingdomFromKey = 0 AND TurnNumber = ? "
            "ORDER BY rowid",
            t_));
        return lines;
    }

    // Letters to the kingdom, or every kingdom's proclamation, written for this turn.
    Json Letters(bool proclamations) {
        // Messages are read under the previous turn's number, t_ - 1. A proclamation is a message
        // a kingdom addressed to itself, so letters leave those out. Both kinds are sorted by
        // sender, then by insertion order.
        const Rows rows =
            proclamations
                ? db_.Query(
                      "SELECT KingdomFromKey, Message FROM Message WHERE KingdomToKey = KingdomFromKey AND "
                      "KingdomFromKey > 0 AND TurnNumber = ? ORDER BY KingdomFromKey, rowid",
                      t_ - 1)
                : db_.Query(
                      "SELECT KingdomFromKey, Message FROM Message WHERE KingdomToKey = ? AND KingdomFromKey "
                      "<> ? AND KingdomFromKey > 0 AND TurnNumber = ? ORDER BY KingdomFromKey, rowid",
                      k_, k_, t_ - 1);
        Json letters = Json::array();
        for (const Row& row : rows) {
            std::string text = TrimSpaces(row.Text("Message"));
            // Skips messages that are empty after trimming.
            if (text.empty()) continue;
            letters.push_back(Json{{"from", KingdomRef(row.Int("KingdomFromKey"))}, {"text", text}});
        }
        return letters;
    }

    std::string TroopName(OrderTargetKind kind, int32_t key) {
        auto row =
            db_.QueryRow(kind == OrderTargetKind::Unit ? "SELECT Name FROM Unit WHERE UnitKey = ?"
                                                       : "SELECT Name FROM Character WHERE CharacterKey = ?",
                         key);
        // Empty when the troop's record is gone; Order then names the target by its key only.
        return row ? TrimSpaces(row->Text("Name")) : std::string();
    }

    // One order: its code, name and argument, the troop it names, and a line that says it all.
    Json Order(bool character, int64_t code, int64_t condition) {
        const auto order = NarrowInt<int16_t>(code);
        const bool spell = character && IsSpellOrder(order);
        std::string name = spell       ? SpellName(order)
                           : character ? CharacterOrderName(order)
                                       : UnitOrderName(order);
        // A code with no name in the tables shows as "Order 17" for code 17.
        if (name.empty()) name = "Order " + std::to_string(code);
        Json j{{"code", code}, {"name", name}, {"condition", condition}, {"target", nullptr}};
        // text is the readable line: the name, with "Cast" in front for spells, plus a detail that
        // depends on the order.
        std::string text = spell ? "Cast " + name : name;
        const OrderTarget target = TargetOfOrder(character, order, NarrowInt<int32_t>(condition));
        // When the condition names a troop, the line reads "Name: Target (#12)", or "Cast Name on
        // Target (#12)" for a spell. If the target's record is gone, the target shows as "unit
        // #12" or "character #12".
        if (target.kind != OrderTargetKind::None) {
            const std::string targetName = TroopName(target.kind, target.key);
            const char* kind = target.kind == OrderTargetKind::Unit ? "unit" : "character";
            j["target"] = Json{{"kind", kind},
                               {"key", target.key},
                               {"name", targetName.empty() ? Json(nullptr) : Json(targetName)}};
            text += (spell ? " on " : ": ") + (targetName.empty()
                                                   ? std::string(kind) + " #" + std::to_string(target.key)
                                                   : targetName + " (#" + std::to_string(target.key) + ")");
        } else if (!character && code == unitorder::kWait) {
            text += ": " + std::to_string(condition) + " steps";
        } else if (character && code == characterorder::kWait) {
            text += ": " + std::to_string(condition) + " steps";
        } else if (character && code == characterorder::kRecruit) {
            text += ": " + (condition == 0 ? std::string("any troops")
                                           : TroopTypeName(NarrowInt<int16_t>(condition)));
        } else if (character && code == characterorder::kInfiltrate) {
            text += ": the first hostile unit here";
        } else if (spell && code == spell::kFlight) {
            text += " on every troop here";
        } else if (spell && code == spell::kAlterEarth) {
            text += ": " + TerrainName(NarrowInt<int16_t>(condition));
        }
        j["text"] = text;
        return j;
    }

    // The orders of two slots, leaving out empty ones.
    Json Orders(bool character, const Row& row, const char* order1, const char* condition1,
                const char* order2, const char* condition2) {
        Json orders = Json::array();
        for (const auto& [order, condition] : {std::pair{order1, condition1}, std::pair{order2, condition2}})
            if (row.Int(order) != 0) orders.push_back(Order(character, row.Int(order), row.Int(condition)));
        return orders;
    }

    std::string TerrainAt(int64_t x, int64_t y) {
        auto row = db_.QueryRow("SELECT Terrain FROM Location WHERE X = ? AND Y = ?", x, y);
        // Empty when no location row exists for the hex.
        return row ? TerrainName(row->Int16("Terrain")) : std::string();
    }

    Json Route(bool character, int32_t key, int16_t turn) {
        // The turn argument picks the rows: Troops stores the current turn's rows as walked and
        // turn 0's rows as pending. Each step carries its own terrain and up to two orders.
        const Rows steps =
            db_.Query(character ? "SELECT * FROM CharacterOrder WHERE CharacterKey = ? AND TurnNumber = ? "
                                  "ORDER BY CharacterOrderKey"
                                : "SELECT * FROM UnitOrder WHERE UnitKey = ? AND TurnNumber = ? ORDER BY "
                                  "UnitOrderKey",
                      key, turn);
        Json route = Json::array();
        for (const Row& step : steps)
            route.push_back(Json{{"x", step.Int("X")},
                                 {"y", step.Int("Y")},
                                 {"terrain", TerrainName(step.Int16("Terrain"))},
                                 {"orders", Orders(character, step, "Order1", "Order1Condition", "Order2",
                                                   "Order2Condition")}});
        return route;
    }

    Json Report(bool character, int32_t key) {
        Json lines = Json::array();
        // Gathers all of this turn's report rows for the troop, line by line. Lines drops only the
        // trailing blank lines of each row, so blank lines inside a report stay.
        for (const Row& row : db_.Query("SELECT Report FROM Report WHERE TroopKey = ? AND TroopType = ? AND "
                                        "TurnNumber = ? ORDER BY rowid",
                                        key, character ? troop::kCharacter : troop::kUnit, t_))
            for (std::string& line : Lines(row.Text("Report")))
                lines.push_back(std::move(line));
        return lines;
    }

    Json Troops(bool character) {
        Json troops = Json::array();
        const Rows rows =
            character ? db_.Query("SELECT * FROM Character WHERE KingdomKey = ? ORDER BY CharacterKey", k_)
                      : db_.Query("SELECT * FROM Unit WHERE KingdomKey = ? ORDER BY UnitKey", k_);
        for (const Row& row : rows) {
            const int32_t key = row.Int32(character ? "CharacterKey" : "UnitKey");
            Json j;
            j["key"] = key;
            j["name"] = TrimSpaces(row.Text("Name"));
            j["race"] = RaceNameOrEmpty(db_, row.Int32("RaceKey"));
            if (character) {
                j["type"] = Coded(row.Int("Type"), CharacterTypeName(row.Int16("Type")));
                // The Health column is reported as wounds, and both renderers format it through
                // Wounds.
                j["wounds"] = row.Int("Health");
                j["mana"] = row.Int("Mana");
            } else {
                j["troopType"] = Coded(row.Int("TroopType"), TroopTypeName(row.Int16("TroopType")));
                j["number"] = row.Int("Number");
                // A unit's posture comes from its Order column and is named by PostureName.
                j["posture"] = Coded(row.Int("Order"), PostureName(row.Int16("Order")));
            }
            j["x"] = row.Int("X");
            j["y"] = row.Int("Y");
            j["terrain"] = TerrainAt(row.Int("X"), row.Int("Y"));
            j["movement"] = row.Int("Movement");
            const int32_t leader = row.Int32("AttachedTo");
            // The leader is always looked up among units. A leader whose record is gone gets an
            // empty name.
            j["attachedTo"] = leader > 0
                                  ? Json{{"key", leader}, {"name", TroopName(OrderTargetKind::Unit, leader)}}
                                  : Json(nullptr);
            j["orders"] = Orders(character, row, "Order1", "Condition1", "Order2", "Condition2");
            j["standingOrders"] = Orders(character, row, "StandingOrder1", "StandingCondition1",
                                         "StandingOrder2", "StandingCondition2");
            j["route"] = Json{{"walked", Route(character, key, t_)}, {"pending", Route(character, key, 0)}};
            j["report"] = Report(character, key);
            troops.push_back(std::move(j));
        }
        return troops;
    }

    Json Sightings() {
        Json sightings = Json::array();
        // The window is TurnNumber > t_ - sightingTurns, so at turn 10 with sightingTurns 3, the
        // sightings of turns 8, 9 and 10 are included. Results are sorted newest first, by turn
        // and then step.
        for (const Row& s :
             db_.Query("SELECT * FROM Sighting WHERE KingdomKey = ? AND TurnNumber > ? ORDER BY "
                       "TurnNumber DESC, Step DESC, SightingKey",
                       k_, t_ - options_.sightingTurns)) {
            const int64_t type = s.Int("TargetType");
            const int32_t key = s.Int32("TargetKey");
            Json j;
            // Any target type other than unit or character is reported as a beast.
            j["kind"] = type == target::kUnit ? "unit" : type == target::kCharacter ? "character" : "beast";
            j["key"] = key;
            j["name"] = nullptr;
            j["kingdom"] = nullptr;
            // When the sighted record is found, its current name, kingdom and details are added.
            // Otherwise name and kingdom stay null and the detail keys are absent, which the
            // renderers check with contains.
            if (type == target::kUnit) {
                if (auto u = db_.QueryRow("SELECT * FROM Unit WHERE UnitKey = ?", key)) {
                    j["name"] = TrimSpaces(u->Text("Name"));
                    j["kingdom"] = KingdomRef(u->Int("KingdomKey"));
                    j["race"] = RaceNameOrEmpty(db_, u->Int32("RaceKey"));
                    j["troopType"] = Coded(u->Int("TroopType"), TroopTypeName(u->Int16("TroopType")));
                    j["number"] = u->Int("Number");
                }
            } else if (type == target::kCharacter) {
                if (auto c = db_.QueryRow("SELECT * FROM Character WHERE CharacterKey = ?", key)) {
                    j["name"] = TrimSpaces(c->Text("Name"));
                    j["kingdom"] = KingdomRef(c->Int("KingdomKey"));
                    j["race"] = RaceNameOrEmpty(db_, c->Int32("RaceKey"));
                    j["type"] = Coded(c->Int("Type"), CharacterTypeName(c->Int16("Type")));
                    j["wounds"] = c->Int("Health");
                }
            }
            // The stance is this kingdom's present stance toward the sighted troop's kingdom.
            j["stance"] = j["kingdom"].is_null()
                              ? Json(nullptr)
                              : Coded(StanceTowards(j["kingdom"]["key"].get<int32_t>()),
                                      ResponseName(StanceTowards(j["kingdom"]["key"].get<int32_t>())));
            j["x"] = s.Int("X");
            j["y"] = s.Int("Y");
            j["terrain"] = TerrainAt(s.Int("X"), s.Int("Y"));
            // A negative LastX means no earlier position was recorded.
            j["last"] =
                s.Int("LastX") >= 0 ? Json{{"x", s.Int("LastX")}, {"y", s.Int("LastY")}} : Json(nullptr);
            j["turn"] = s.Int("TurnNumber");
            j["step"] = s.Int("Step");
            sightings.push_back(std::move(j));
        }
        return sightings;
    }

    Json Zones() {
        std::map<int64_t, int64_t> hexes, spending;
        // Hex counts per zone are read once, before the zone loop; a zone with no Location rows
        // gets 0.
        for (const Row& row : db_.Query("SELECT ZoneKey, COUNT(*) AS Hexes FROM Location GROUP BY ZoneKey"))
            hexes[row.Int("ZoneKey")] = row.Int("Hexes");
        // Spending is summed over this kingdom's Influence rows for each zone; a zone with no rows
        // gets 0.
        for (
            const Row& row : db_.Query(
                "SELECT ZoneKey, SUM(Influence) AS Spent FROM Influence WHERE KingdomKey = ? GROUP BY ZoneKey",
                k_))
            spending[row.Int("ZoneKey")] = row.Int("Spent");
        Json zones = Json::array();
        for (const Row& z : db_.Query("SELECT * FROM Zone ORDER BY ZoneKey")) {
            const int64_t key = z.Int("ZoneKey");
            // own marks zones whose owner key equals this kingdom's key, and the renderers
            // highlight those rows.
            zones.push_back(
                Json{{"key", key},
                     {"name", TrimSpaces(z.Text("Name"))},
                     {"owner", KingdomRef(z.Int("KingdomKey"))},
                     {"own", z.Int("KingdomKey") == k_},
                     {"hexes", hexes.count(key) ? hexes[key] : 0},
                     {"population", Json{{"good", z.Int("PopulationGood")},
                                         {"goodRace", RaceNameOrEmpty(db_, z.Int32("RaceKeyGood"))},
                                         {"evil", z.Int("PopulationEvil")},
                                         {"evilRace", RaceNameOrEmpty(db_, z.Int32("RaceKeyEvil"))}}},
                     {"influence",
                      Json{{"owner", z.Int("InfluenceOwner")}, {"challenger", z.Int("InfluenceChallenger")}}},
                     {"spending", spending.count(key) ? spending[key] : 0}});
        }
        return zones;
    }

    Json Scores() {
        Json scores = Json::array();
        int rank = 0;
        for (const KingdomScore& s : KingdomScores(db_)) {
            // Treats KingdomScores' position as a 1-based index into kingdomOrder_. With keys [2,
            // 5, 9] and this kingdom 5, position 2 is own; a position outside 1 to size is never
            // own.
            const bool own = s.position >= 1 && static_cast<size_t>(s.position) <= kingdomOrder_.size() &&
                             kingdomOrder_[static_cast<size_t>(s.position - 1)] == k_;
            // rank counts the rows as they come, starting at 1.
            scores.push_back(Json{{"rank", ++rank},
                                  {"player", s.player},
                                  {"kingdom", s.kingdom},
                                  {"own", own},
                                  {"score", s.score},
                                  {"cities", s.cities},
                                  {"power", s.power},
                                  {"zones", s.zones},
                                  {"hexes", s.hexes}});
        }
        return scores;
    }

    // Kept for the game name, used when the Game table has no row.
    Session& session_;
    Db& db_;
    // Key of the kingdom reported on, as BuildTurnReport resolved it.
    int32_t k_;
    // The current turn, set by the constructor from GameTurn.
    int16_t t_ = 0;
    // Sightings reads sightingTurns from here.
    ReportOptions options_;
    std::map<int32_t, std::string> kingdomNames_;
    std::vector<int32_t> kingdomOrder_;  // kingdom keys in ascending order, as the score table reads them
    // The responses this kingdom recorded toward the kingdoms it encountered, by their key.
    std::map<int32_t, int16_t> stances_;
};

}  // namespace

// A positive player key wins over kingdomKey. The kingdom is then whichever one PlayerKingdom
// gives for that player, and Build reports that player.
Json BuildTurnReport(Session& session, const ReportSubject& subject, const ReportOptions& options) {
    const int32_t kingdom =
        subject.playerKey > 0 ? PlayerKingdom(session.db(), subject.playerKey) : subject.kingdomKey;
    return ReportBuilder(session, kingdom, options).Build(subject);
}

// Indents by two spaces, writes non-ASCII characters as UTF-8 rather than escapes, and ends with a
// newline.
std::string TurnReportJson(const Json& report) {
    // A text that is not UTF-8 (a database written by another program) must not stop the report: such
    // bytes become U+FFFD.
    return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Returns nullopt when nothing of the kingdom has coordinates. Otherwise it returns the box
// covering all sources, widened by margin.
std::optional<HexArea> KingdomArea(Session& session, int32_t kingdomKey, int sightingTurns, int margin) {
    Db& db = session.db();
    const int16_t t = GameTurn(session);
    std::optional<HexArea> area;
    auto include = [&](const Row& row) {
        // MIN and MAX over no rows give NULL, which marks a source with nothing to add.
        if (row["X0"].IsNull()) return;
        HexArea a{row.Int32("X0"), row.Int32("Y0"), row.Int32("X1"), row.Int32("Y1")};
        // The first box found is taken as it is; each later box widens it to cover both.
        if (!area) {
            area = a;
            return;
        }
        area->x0 = std::min(area->x0, a.x0);
        area->y0 = std::min(area->y0, a.y0);
        area->x1 = std::max(area->x1, a.x1);
        area->y1 = std::max(area->y1, a.y1);
    };
    const std::string bounds = "SELECT MIN(X) AS X0, MIN(Y) AS Y0, MAX(X) AS X1, MAX(Y) AS Y1 FROM ";
    for (const char* table : {"Location", "Unit", "Character"})
        if (auto row = db.QueryRow(bounds + table + " WHERE KingdomKey = ?", kingdomKey)) include(*row);
    // Sightings use the same window as the report: turns after t - sightingTurns.
    if (auto row = db.QueryRow(bounds + "Sighting WHERE KingdomKey = ? AND TurnNumber > ?", kingdomKey,
                               t - sightingTurns))
        include(*row);
    // The throne counts only when both coordinates are zero or more, the same rule the report
    // uses.
    if (auto row =
            db.QueryRow(bounds + "(SELECT ThroneX AS X, ThroneY AS Y FROM Kingdom WHERE KingdomKey = ? AND "
                                 "ThroneX >= 0 AND ThroneY >= 0)",
                        kingdomKey))
        include(*row);
    if (!area) return std::nullopt;
    // The margin widens every side, clamped to 0 and to the map's maximum. A box x 3 to 10 with
    // margin 5, on a map whose MapMaxX is 12, becomes 0 to 12.
    area->x0 = std::max(0, area->x0 - margin);
    area->y0 = std::max(0, area->y0 - margin);
    area->x1 = std::min<int>(session.MapMaxX(), area->x1 + margin);
    area->y1 = std::min<int>(session.MapMaxY(), area->y1 + margin);
    return area;
}

// Standard Base64 with '=' padding, used for the map's data URI.
std::string Base64(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Reserves four characters per started group of three bytes, so 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Turns each full group of three bytes into four 6-bit digits, so "Man" gives "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int shift : {18, 12, 6, 0})
            out.push_back(kDigits[(v >> shift) & 63]);
    }
    // When one or two bytes are left over: one byte gives two digits and "==" ("M" gives "TQ=="),
    // and two bytes give three digits and "=" ("Ma" gives "TWE=").
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (two ? uint32_t{bytes[i + 1]} << 8 : 0);
        out.push_back(kDigits[(v >> 18) & 63]);
        out.push_back(kDigits[(v >> 12) & 63]);
        out.push_back(two ? kDigits[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// Replaces the five characters that carry meaning in HTML text and quoted attributes, and copies
// every other byte unchanged, UTF-8 included. The result can therefore go both into element text
// and into attribute values such as the map's alt.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace skar::report
