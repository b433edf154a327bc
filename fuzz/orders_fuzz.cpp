// Fuzz target: the reader of the orders file, applied to a small game as player 1 of kingdom 1.
//
// Besides not crashing, a file must never change a row of kingdom 2 or player 2, never create a unit under
// a key the game has not issued yet, and have no effect beyond what an honest file could have: a unit it
// brings back keeps its orders to disband; every pending route step follows the plotting rules (next to
// the previous step or the troop, none for militia), with the master's terrain and no move ticks beyond
// the master's own; one letter per addressee, to a kingdom, of bounded length; and what was refused is told
// in the kingdom's news.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "core/rules/map.h"
#include "core/turnfiles/orders_file.h"
#include "fuzz/fuzz_game.h"

namespace {

using namespace skar;

struct Step {
    int64_t x, y, terrain, ticks;
};
using Routes = std::map<std::pair<bool, int64_t>, std::vector<Step>>;  // by (is a character, troop key)

Routes PendingRoutes(Db& db) {
    Routes routes;
    for (const bool character : {false, true}) {
        const char* sql =
            character ? "SELECT o.CharacterKey AS TroopKey, o.X, o.Y, o.Terrain, o.MoveRemaining FROM "
                        "CharacterOrder o, Character c WHERE c.CharacterKey = o.CharacterKey AND "
                        "c.KingdomKey = 1 AND o.TurnNumber = 0 ORDER BY o.CharacterOrderKey"
                      : "SELECT o.UnitKey AS TroopKey, o.X, o.Y, o.Terrain, o.MoveRemaining FROM "
                        "UnitOrder o, Unit u WHERE u.UnitKey = o.UnitKey AND u.KingdomKey = 1 AND "
                        "o.TurnNumber = 0 ORDER BY o.UnitOrderKey";
        for (const auto& row : db.Query(sql))
            routes[{character, row.Int("TroopKey")}].push_back(
                {row.Int("X"), row.Int("Y"), row.Int("Terrain"), row.Int("MoveRemaining")});
    }
    return routes;
}

[[noreturn]] void Broken(const char* what, int64_t key) {
    std::fprintf(stderr, "an orders file of player 1 %s (troop or kingdom %lld)\n", what,
                 static_cast<long long>(key));
    std::abort();
}

// Every pending route: the master's own steps repeated in order, then steps as plotting allows them.
void CheckRoutes(Db& db, const Routes& before) {
    for (const auto& [troop, steps] : PendingRoutes(db)) {
        const auto [character, key] = troop;
        auto row = db.QueryRow(character ? "SELECT X, Y, 1 AS TroopType FROM Character WHERE CharacterKey = ?"
                                         : "SELECT X, Y, TroopType FROM Unit WHERE UnitKey = ?",
                               key);
        const bool militia = row->Int("TroopType") == 0;
        auto own = before.find(troop);
        size_t matched = 0;
        bool repeating = true;
        int64_t x = row->Int("X"), y = row->Int("Y");
        for (const Step& step : steps) {
            if (repeating && own != before.end() && matched < own->second.size() &&
                own->second[matched].x == step.x && own->second[matched].y == step.y) {
                const Step& master = own->second[matched++];
                if (step.terrain != master.terrain) Broken("changed the terrain of a step", key);
                if (step.ticks < 0 || step.ticks > master.ticks) Broken("added move ticks to a step", key);
            } else {
                repeating = false;
                if (militia) Broken("gave militia a route", key);
                if (!IsAdjacent(static_cast<int>(x), static_cast<int>(y), static_cast<int>(step.x),
                                static_cast<int>(step.y)))
                    Broken("plotted a step away from the route", key);
                if (step.terrain != TerrainOrChasm(db, static_cast<int>(step.x), static_cast<int>(step.y)))
                    Broken("gave a step a terrain of its own", key);
                if (step.ticks != 0) Broken("gave a new step move ticks", key);
            }
            x = step.x;
            y = step.y;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzGame* game = new fuzz::FuzzGame();
    static const std::string before = game->SecondKingdomRows();
    static const int64_t lastUnitKey =
        game->db().Scalar("SELECT LastKey FROM LastKey WHERE TypeKey = 4").AsInt();
    static const Routes routesBefore = PendingRoutes(game->db());
    static const std::set<int64_t> unitsBefore = [] {
        std::set<int64_t> keys;
        for (const auto& row : game->db().Query("SELECT UnitKey FROM Unit"))
            keys.insert(row.Int("UnitKey"));
        return keys;
    }();

    Db& db = game->db();
    Db::Savepoint trial(db);
    OrdersImportResult result = ImportOrders(game->session(), 1, std::span<const uint8_t>(data, size));
    if (game->SecondKingdomRows() != before) {
        std::fprintf(stderr, "an orders file of player 1 changed rows of kingdom 2:\n%s\n",
                     game->SecondKingdomRows().c_str());
        std::abort();
    }
    if (db.Scalar("SELECT COUNT(*) FROM Unit WHERE UnitKey > ? OR UnitKey <= 0", lastUnitKey).AsInt() != 0) {
        std::fprintf(stderr, "an orders file created a unit under a key the game has not issued\n");
        std::abort();
    }
    for (const auto& unit : db.Query("SELECT * FROM Unit WHERE KingdomKey = 1")) {
        if (unitsBefore.count(unit.Int("UnitKey"))) continue;
        if (unit.Int("Number") != 1 || unit.Int("Order1") != 11 || unit.Int("Order2") != 10 ||
            unit.Int("StandingOrder1") != 11 || unit.Int("StandingOrder2") != 10)
            Broken("brought a unit back without its orders to disband", unit.Int("UnitKey"));
    }
    CheckRoutes(db, routesBefore);
    for (const auto& letters :
         db.Query("SELECT KingdomToKey, COUNT(*) AS Letters, MAX(LENGTH(Message)) AS Longest, "
                  "(SELECT COUNT(*) FROM Kingdom WHERE KingdomKey = KingdomToKey) AS Known "
                  "FROM Message WHERE KingdomFromKey = 1 AND TurnNumber = 3 GROUP BY KingdomToKey")) {
        if (letters.Int("Letters") > 1)
            Broken("sent two letters to one kingdom", letters.Int("KingdomToKey"));
        if (letters.Int("Known") != 1) Broken("sent a letter to no kingdom", letters.Int("KingdomToKey"));
        if (letters.Int("Longest") > static_cast<int64_t>(kMaxLetterLength))
            Broken("sent a letter beyond the longest", letters.Int("KingdomToKey"));
    }
    const std::string news =
        db.Scalar(
              "SELECT Message FROM Message WHERE KingdomFromKey = 0 AND KingdomToKey = 1 AND TurnNumber = 4")
            .AsText();
    const bool told =
        news.find("refused " + std::to_string(result.refused.Total()) + " of") != std::string::npos;
    if (result.refused.Total() > 0 ? !told : !news.empty()) Broken("left the kingdom's news wrong", 1);
    trial.Rollback();
    return 0;
}
