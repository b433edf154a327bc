// Fuzz target: the reader of the results file, loading turn 4 into a player's copy at turn 3.
#include "core/turnfiles/results_file.h"
#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace skar;
    static fuzz::FuzzGame* game = new fuzz::FuzzGame();
    Db::Savepoint trial(game->db());
    LoadResults(game->session(), 3, std::span<const uint8_t>(data, size));
    trial.Rollback();
    return 0;
}
