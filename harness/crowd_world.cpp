/*
 * Fills every kingdom of an open game with extra units and characters on its own hexes, then
 * scatters beasts over unowned hexes, all inside one savepoint that is committed only at the end.
 * Every choice comes from one SeededRandom, so the same seed on the same database gives the same
 * crowd, as long as the queries keep their ORDER BY clauses and the calls to pick keep their
 * order.
 */
#include "harness/crowd_world.h"

#include <string>
#include <vector>

#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/keys.h"
#include "core/database/session.h"
#include "core/platform/random.h"
#include "core/rules/movement_rules.h"

namespace skar {

void CrowdWorld(Session& session, const CrowdOptions& options) {
    Db& db = session.db();
    SeededRandom random(options.seed);
    // Scales a draw into 0..n-1, and the modulo keeps the index below n whatever the product. For
    // example, a draw of 0.42 with n 450 gives 189.
    auto pick = [&](size_t n) { return static_cast<size_t>(random.Next() * static_cast<double>(n)) % n; };
    Db::Savepoint transaction(db);

    struct Race {
        int32_t key;
        int16_t attack, defence;
    };
    std::vector<Race> races;
    for (const auto& r : db.Query("SELECT RaceKey, Attack, Defence FROM Race ORDER BY RaceKey"))
        races.push_back({r.Int32("RaceKey"), static_cast<int16_t>(r.Int("Attack")),
                         static_cast<int16_t>(r.Int("Defence"))});
    // With no races there is nothing to build units from, so the function returns before any row
    // is written.
    if (races.empty()) return;

    for (const auto& kingdom : db.Query("SELECT KingdomKey, Alignment FROM Kingdom ORDER BY KingdomKey")) {
        int32_t k = kingdom.Int32("KingdomKey");
        auto land = db.Query(
            "SELECT X, Y, Terrain FROM Location WHERE KingdomKey = ? AND Terrain NOT IN (10, 11, 12) "
            "ORDER BY X, Y",
            k);
        // A kingdom with no qualifying hex gets neither units nor characters.
        if (land.empty()) continue;
        for (int i = 0; i < options.unitsPerKingdom; ++i) {
            const Row& hex = land[pick(land.size())];
            const Race& race = races[pick(races.size())];
            int16_t type =
                static_cast<int16_t>(1 + pick(3));  // foot, mounted or sea going: most armies march
            // If the race's move column for the drawn type holds -99, the unit is given foot
            // instead.
            if (db.Scalar(std::string("SELECT ") + RaceMoveColumn(type) + " FROM Race WHERE RaceKey = ?",
                          race.key)
                    .AsInt() == -99)
                type = trooptype::kFoot;
            int32_t key = NextKey(db, keytype::kUnit);
            // Strength runs from 50 to 499.
            int number = 50 + static_cast<int>(pick(450));
            db.Exec(
                "INSERT INTO Unit (UnitKey, KingdomKey, RaceKey, Name, Number, TroopType, X, Y, Movement, MoveMode, "
                "[Order], Attack, Defence) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1, ?, ?)",
                key, k, race.key, "Levy " + std::to_string(key), number, type, hex.Int("X"), hex.Int("Y"),
                MovementAllowance(session, type, race.key), race.attack, race.defence);
        }
        for (int i = 0; i < options.charactersPerKingdom; ++i) {
            const Row& hex = land[pick(land.size())];
            const Race& race = races[pick(races.size())];
            auto type = static_cast<int16_t>(pick(4));
            int32_t key = NextKey(db, keytype::kCharacter);
            // Mages start with 1000 mana and every other type with none, and health is always 0.
            db.Exec(
                "INSERT INTO Character (CharacterKey, KingdomKey, RaceKey, Name, Type, Health, Mana, Movement, "
                "X, Y) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?)",
                key, k, race.key, std::string(CharacterTypeName(type)) + " " + std::to_string(key), type,
                type == charactertype::kMage ? 1000 : 0,
                CharacterMovementRate(db, type, race.key, CharacterBases::Production), hex.Int("X"),
                hex.Int("Y"));
        }
    }

    auto wild = db.Query(
        "SELECT X, Y FROM Location WHERE KingdomKey <= 0 AND Terrain NOT IN (10, 11, 12, 22) "
        "ORDER BY X, Y");
    // No beasts are placed when no wilderness hex qualifies. Attack and defence each run from 200
    // to 999, and movement from 2 to 7.
    for (int i = 0; i < options.beasts && !wild.empty(); ++i) {
        const Row& hex = wild[pick(wild.size())];
        db.Exec(
            "INSERT INTO Beast (BeastKey, X, Y, Attack, Defence, Movement, CurrentKingdom) VALUES (?, ?, ?, ?, ?, ?, 0)",
            NextKey(db, keytype::kBeast), hex.Int("X"), hex.Int("Y"), 200 + static_cast<int>(pick(800)),
            200 + static_cast<int>(pick(800)), 2 + static_cast<int>(pick(6)));
    }
    transaction.Commit();
}

}  // namespace skar
