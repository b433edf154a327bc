// Fuzz target: the reader of the orders file, applied to a small game as player 1 of kingdom 1.
//
// Besides not crashing, a file must never change a row of kingdom 2 or player 2, and never create a unit
// under a key the game has not issued yet.
#include <cstdio>
#include <cstdlib>

#include "core/turnfiles/orders_file.h"
#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace skar;
    static fuzz::FuzzGame* game = new fuzz::FuzzGame();
    static const std::string before = game->SecondKingdomRows();
    static const int64_t lastUnitKey =
        game->db().Scalar("SELECT LastKey FROM LastKey WHERE TypeKey = 4").AsInt();

    Db& db = game->db();
    Db::Savepoint trial(db);
    ImportOrders(game->session(), 1, std::span<const uint8_t>(data, size));
    if (game->SecondKingdomRows() != before) {
        std::fprintf(stderr, "an orders file of player 1 changed rows of kingdom 2:\n%s\n",
                     game->SecondKingdomRows().c_str());
        std::abort();
    }
    if (db.Scalar("SELECT COUNT(*) FROM Unit WHERE UnitKey > ? OR UnitKey <= 0", lastUnitKey).AsInt() != 0) {
        std::fprintf(stderr, "an orders file created a unit under a key the game has not issued\n");
        std::abort();
    }
    trial.Rollback();
    return 0;
}
