/*
 * Plays one turn for the session's current kingdom. A Robot loads the map and races and reads the
 * game turn, then inside one savepoint it plots routes and orders for each living unit and each
 * character, sets stances, replaces its influence spending, picks development, writes one message
 * and may rename a zone. All choices draw from one seeded stream in a fixed sequence, so adding or
 * removing a call to Rnd shifts every later choice.
 */
#include "harness/robot.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/keys.h"
#include "core/database/session.h"
#include "core/platform/random.h"
#include "core/rules/lookups.h"
#include "core/rules/map.h"
#include "core/rules/movement_rules.h"
#include "core/rules/race.h"

namespace skar {

namespace {

// The robot's mind for one turn of one kingdom.
class Robot {
  public:
    // The map and race tables are loaded once here because PlotRoute asks HexEntryCost about every
    // neighbour of every step.
    Robot(Session& session, uint64_t seed)
        : session_(session), db_(session.db()), random_(seed), kingdom_(session.CurrentKingdomKey()) {
        map_.Load(session);
        races_.Load(db_);
        turn_ = static_cast<int16_t>(db_.Scalar("SELECT Turn FROM Game").AsInt());
    }

    RobotTurn Play() {
        // With no kingdom logged on, the robot writes nothing and returns all-zero counts.
        if (kingdom_ <= 0) return result_;
        Db::Savepoint transaction(db_);
        LearnTheLand();
        for (const auto& unit :
             db_.Query("SELECT * FROM Unit WHERE KingdomKey = ? AND Number > 0 ORDER BY UnitKey", kingdom_))
            CommandUnit(unit);
        for (const auto& character :
             db_.Query("SELECT * FROM Character WHERE KingdomKey = ? ORDER BY CharacterKey", kingdom_))
            CommandCharacter(character);
        SetStances();
        SpendInfluence();
        Develop();
        WriteMessage();
        NameAZone();
        transaction.Commit();
        return result_;
    }

  private:
    double Rnd() { return random_.Next(); }
    // Returns 0..n-1, or 0 for an empty range. For example, Rnd 0.4 with n 5 gives 2.
    int Pick(int n) { return n <= 0 ? 0 : static_cast<int>(Rnd() * n) % n; }

    // Where the kingdom would like to go: hexes of other kingdoms and hexes where enemies were sighted.
    void LearnTheLand() {
        // Sightings come first in key order, then every third hex each way that another kingdom
        // owns, so the same hex can appear twice.
        for (const auto& row :
             db_.Query("SELECT X, Y FROM Sighting WHERE KingdomKey = ? ORDER BY SightingKey", kingdom_))
            goals_.push_back({row.Int32("X"), row.Int32("Y")});
        for (int y = 0; y <= map_.MaxY(); y += 3)
            for (int x = 0; x <= map_.MaxX(); x += 3)
                if (map_.Kingdom(x, y) > 0 && map_.Kingdom(x, y) != kingdom_) goals_.push_back({x, y});
    }

    // A route of up to about ten legal steps, heading for a goal when it has one, wandering otherwise.
    void PlotRoute(bool character, int32_t key, const MovingTroop& troop, int x, int y) {
        // Clearing this troop's TurnNumber 0 steps first makes the new route replace an earlier
        // one rather than extend it.
        db_.Exec(character ? "DELETE FROM CharacterOrder WHERE CharacterKey = ? AND TurnNumber = 0"
                           : "DELETE FROM UnitOrder WHERE UnitKey = ? AND TurnNumber = 0",
                 key);
        std::pair<int, int> goal{-1, -1};
        // Six times in ten the route heads for a random goal. Otherwise goal stays at -1 and the
        // walk is random.
        if (!goals_.empty() && Rnd() < 0.6)
            goal = goals_[static_cast<size_t>(Pick(static_cast<int>(goals_.size())))];
        int length = 8 + Pick(5);  // about ten steps
        int placed = 0;
        for (int step = 0; step < length; ++step) {
            std::vector<std::pair<int, int>> options;
            int bestDistance = 1 << 20;
            std::pair<int, int> best{-1, -1};
            for (int16_t side = 1; side <= 6; ++side) {
                int nx, ny;
                Neighbour(x, y, side, nx, ny);
                if (!map_.OnMap(nx, ny)) continue;
                // Neighbours off the map, or with an entry cost below 1 for this troop, are never
                // taken.
                if (HexEntryCost(map_, races_, troop, x, y, nx, ny, map_.Terrain(nx, ny)) < 1) continue;
                options.push_back({nx, ny});
                // This is the sum of the x and y differences, not a hex distance. It only ranks
                // neighbours and is ignored while goal.first is -1.
                int d = std::abs(nx - goal.first) + std::abs(ny - goal.second);
                if (goal.first >= 0 && d < bestDistance) {
                    bestDistance = d;
                    best = {nx, ny};
                }
            }
            if (options.empty()) break;
            // The closest neighbour wins three times in four. Otherwise a draw picks among all
            // legal neighbours, which may give the closest one again.
            auto next = (best.first >= 0 && Rnd() < 0.75)
                            ? best
                            : options[static_cast<size_t>(Pick(static_cast<int>(options.size())))];
            // A step that AddMoveStep refuses ends the route there. x and y advance only after a
            // step is stored.
            if (!AddMoveStep(db_, character, key, next.first, next.second)) break;
            x = next.first;
            y = next.second;
            ++placed;
        }
        if (placed > 0) {
            ++result_.routes;
            result_.steps += placed;
        }
    }

    void CommandUnit(const Row& unit) {
        int32_t key = unit.Int32("UnitKey");
        int16_t type = static_cast<int16_t>(unit.Int("TroopType"));
        // Militia never move. Attached units, and about 15% of the rest, stay put.
        if (type != trooptype::kMilitia && unit.Int("AttachedTo") <= 0 && Rnd() < 0.85) {
            MovingTroop troop{false, type, unit.Int32("RaceKey"), unit.Bool("Fly")};
            PlotRoute(false, key, troop, unit.Int32("X"), unit.Int32("Y"));
        }
        // Attack and invade appear twice each, so each has odds of 2 in 6, while hold and raid
        // have 1 in 6.
        static const int16_t kPostures[] = {posture::kHold,   posture::kInvade, posture::kRaid,
                                            posture::kAttack, posture::kAttack, posture::kInvade};
        int16_t stance = type == trooptype::kMilitia ? posture::kHold : kPostures[Pick(6)];
        int16_t order = 0;
        int32_t condition = 0;
        // One draw chooses the order by bands: below 0.15 search, up to 0.25 hide, up to 0.32 wait
        // with 1 to 3, and up to 0.36 entrench, but only on the kingdom's own hex. Any higher
        // draw, and every militia, leaves Order1 at 0.
        double r = Rnd();
        if (type != trooptype::kMilitia) {
            if (r < 0.15) {
                order = unitorder::kSearch;
            } else if (r < 0.25) {
                order = unitorder::kHide;
            } else if (r < 0.32) {
                order = unitorder::kWait;
                condition = 1 + Pick(3);
            } else if (r < 0.36 && map_.Kingdom(unit.Int32("X"), unit.Int32("Y")) == kingdom_) {
                order = unitorder::kEntrench;
            }
        }
        // This is drawn for every unit, militia included, one time in five.
        int16_t standing = Rnd() < 0.2 ? unitorder::kSearch : 0;
        db_.Exec(
            "UPDATE Unit SET [Order] = ?, Order1 = ?, Condition1 = ?, StandingOrder1 = ? WHERE UnitKey = ?",
            stance, order, condition, standing, key);
        // Only Order1 is tallied, not the posture.
        if (order != 0) ++result_.orders;
    }

    void CommandCharacter(const Row& character) {
        int32_t key = character.Int32("CharacterKey");
        int16_t type = static_cast<int16_t>(character.Int("Type"));
        // Unattached characters move four times in five, as a troop of type 0.
        if (character.Int("AttachedTo") <= 0 && Rnd() < 0.8) {
            MovingTroop troop{true, 0, character.Int32("RaceKey"), character.Bool("Fly")};
            PlotRoute(true, key, troop, character.Int32("X"), character.Int32("Y"));
        }
        int16_t order = 0;
        int32_t condition = 0;
        switch (type) {
            case charactertype::kWarrior:
                order = Rnd() < 0.5 ? characterorder::kSearch : 0;
                break;
            case charactertype::kRanger:
                order = Rnd() < 0.5 ? characterorder::kHide : characterorder::kSearch;
                break;
            case charactertype::kLeader:
                if (Rnd() < 0.3) {
                    order = characterorder::kRecruit;
                    // Recruits either kFoot or the type numbered one above it.
                    condition = trooptype::kFoot + Pick(2);
                }
                break;
            case charactertype::kMage: {
                // A spell the mage can pay for, with a target it knows of: its own wounded heroes and units,
                // or an enemy unit it has sighted.
                static const int16_t kSpells[] = {spell::kBattleMagic, spell::kSeek,       spell::kFlight,
                                                  spell::kHeal,        spell::kProtection, spell::kJinx};
                // The target queries run only for Heal, Protection and Jinx and draw no random
                // number, so the choice of spell does not shift the stream.
                int16_t chosen = kSpells[Pick(6)];
                std::optional<Row> target;
                if (chosen == spell::kHeal)
                    target = db_.QueryRow(
                        "SELECT CharacterKey AS TargetKey FROM Character WHERE KingdomKey = ? AND "
                        "Health > 0 ORDER BY CharacterKey LIMIT 1",
                        kingdom_);
                else if (chosen == spell::kProtection)
                    target = db_.QueryRow(
                        "SELECT UnitKey AS TargetKey FROM Unit WHERE KingdomKey = ? AND Number > 0 "
                        "ORDER BY Number DESC, UnitKey LIMIT 1",
                        kingdom_);
                else if (chosen == spell::kJinx)
                    target = db_.QueryRow(
                        "SELECT TargetKey FROM Sighting WHERE KingdomKey = ? AND TargetType = 0 "
                        "ORDER BY TurnNumber DESC, SightingKey LIMIT 1",
                        kingdom_);
                bool needsTarget =
                    chosen == spell::kHeal || chosen == spell::kProtection || chosen == spell::kJinx;
                // A mage that cannot pay, or that lacks a needed target, gets no order. Seek,
                // Flight and BattleMagic go out with condition 0.
                if (character.Int("Mana") >= SpellCost(chosen) && (!needsTarget || target)) {
                    order = chosen;
                    condition = target ? target->Int32("TargetKey") : 0;
                    ++result_.spells;
                }
                break;
            }
            default:
                break;
        }
        // This is written for every character, so types that drew nothing have any earlier order
        // cleared.
        db_.Exec("UPDATE Character SET Order1 = ?, Condition1 = ? WHERE CharacterKey = ?", order, condition,
                 key);
        if (order != 0) ++result_.orders;
    }

    void SetStances() {
        for (const auto& other : db_.Query(
                 "SELECT KingdomKey FROM Kingdom WHERE KingdomKey <> ? ORDER BY KingdomKey", kingdom_)) {
            // Each other kingdom is skipped half the time. The rest get a response from 1 to 5.
            if (Rnd() < 0.5) continue;
            int16_t response = static_cast<int16_t>(1 + Pick(5));
            int32_t encountered = other.Int32("KingdomKey");
            // Exec returns the number of rows changed. When no encounter row exists yet, one is
            // inserted instead.
            if (db_.Exec(
                    "UPDATE KingdomEncounter SET Response = ? WHERE KingdomKey = ? AND EncounteredKey = ?",
                    response, kingdom_, encountered) == 0)
                db_.Exec(
                    "INSERT INTO KingdomEncounter (KingdomKey, EncounteredKey, Response) VALUES (?, ?, ?)",
                    kingdom_, encountered, response);
        }
    }

    // A fifth of the treasury goes on zones near the kingdom's own land.
    void SpendInfluence() {
        // This kingdom's earlier rows are dropped first, so a rerun replaces its spending rather
        // than adding to it.
        db_.Exec("DELETE FROM Influence WHERE KingdomKey = ?", kingdom_);
        // This is integer division, so gold of 1200 gives a budget of 240.
        int64_t budget = db_.Scalar("SELECT Gold FROM Kingdom WHERE KingdomKey = ?", kingdom_).AsInt() / 5;
        auto zones = db_.Query("SELECT ZoneKey, KingdomKey FROM Zone ORDER BY ZoneKey");
        if (zones.empty() || budget <= 0) return;
        // Up to three rows go to zones drawn from all zones, possibly the same zone twice, and
        // each takes 100 to 999 capped by what is left. For example, a budget of 240 and a draw of
        // 500 spend 240 at once and end the loop.
        for (int i = 0; i < 3 && budget > 0; ++i) {
            const Row& zone = zones[static_cast<size_t>(Pick(static_cast<int>(zones.size())))];
            int64_t amount = std::min<int64_t>(budget, 100 + Pick(900));
            budget -= amount;
            db_.Exec(
                "INSERT INTO Influence (InfluenceKey, ZoneKey, KingdomKey, Influence) VALUES (?, ?, ?, ?)",
                NextKey(db_, keytype::kInfluence), zone.Int("ZoneKey"), kingdom_, amount);
            ++result_.influenceRows;
        }
    }

    void Develop() {
        auto kingdom = db_.QueryRow("SELECT Power FROM Kingdom WHERE KingdomKey = ?", kingdom_);
        if (!kingdom) return;
        int16_t development = 0;
        // Each area costs 10000 from a running copy of power, so 25000 buys at most two areas. Rnd
        // is drawn only while power suffices.
        int64_t power = kingdom->Int("Power");
        for (int16_t area : {development::kGovernment, development::kMilitary, development::kEconomy,
                             development::kReligion}) {
            if (power >= 10000 && Rnd() < 0.3) {
                development = static_cast<int16_t>(development | area);
                power -= 10000;
            }
        }
        // This is written even when 0, so an earlier development value is always replaced.
        db_.Exec("UPDATE Kingdom SET Development = ? WHERE KingdomKey = ?", development, kingdom_);
    }

    void WriteMessage() {
        auto others =
            db_.Query("SELECT KingdomKey FROM Kingdom WHERE KingdomKey <> ? ORDER BY KingdomKey", kingdom_);
        if (others.empty()) return;
        int32_t to = others[static_cast<size_t>(Pick(static_cast<int>(others.size())))].Int32("KingdomKey");
        std::string text = "Greetings from " + KingdomName(db_, kingdom_) + ". Our envoys await your word.";
        // Deleting the kingdom's messages for this turn first keeps one message per kingdom and
        // turn across reruns.
        db_.Exec("DELETE FROM Message WHERE KingdomFromKey = ? AND TurnNumber = ?", kingdom_, turn_);
        db_.Exec(
            "INSERT INTO Message (KingdomFromKey, KingdomToKey, TurnNumber, Message) VALUES (?, ?, ?, ?)",
            kingdom_, to, turn_, text);
    }

    void NameAZone() {
        auto zones =
            db_.Query("SELECT ZoneKey, Name FROM Zone WHERE KingdomKey = ? ORDER BY ZoneKey", kingdom_);
        // Rnd is drawn only when the kingdom has a zone. Half the time no zone is renamed.
        if (zones.empty() || Rnd() < 0.5) return;
        const Row& zone = zones[static_cast<size_t>(Pick(static_cast<int>(zones.size())))];
        std::string name = zone.Text("Name");
        // Names that already begin with "Royal " are left alone, so repeated turns do not stack
        // the prefix.
        if (name.rfind("Royal ", 0) == 0) return;
        name = ("Royal " + name).substr(0, 30);
        db_.Exec("UPDATE Zone SET Name = ? WHERE ZoneKey = ?", name, zone.Int("ZoneKey"));
    }

    Session& session_;
    Db& db_;
    SeededRandom random_;
    int32_t kingdom_;
    int16_t turn_ = 0;
    CMap map_;
    CRace races_;
    // Goal hexes as x, y pairs, filled by LearnTheLand and read by PlotRoute.
    std::vector<std::pair<int, int>> goals_;
    RobotTurn result_;
};

}  // namespace

// Each call builds a fresh Robot, so goals and counts never carry over between turns.
RobotTurn PlayRobotTurn(Session& session, uint64_t seed) {
    return Robot(session, seed).Play();
}

}  // namespace skar
