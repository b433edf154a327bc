// skar_fuzz_seeds OUT: writes the seed corpus of the turn-file fuzz targets, real files written by the
// game's own writers:
//   OUT/orders/*, OUT/results/*   the seeds
//   OUT/work/orders, OUT/work/results   empty folders where the bounded fuzz runs keep what they find
// The seeds come from the small fuzz game and, when the world generator works, from a generated world.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/database/session.h"
#include "core/maintenance/world_generator.h"
#include "core/turnfiles/orders_file.h"
#include "core/turnfiles/results_file.h"
#include "fuzz/fuzz_game.h"

namespace fs = std::filesystem;
using namespace skar;

namespace {

void Save(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void SaveBoth(Session& session, const fs::path& out, const std::string& prefix) {
    for (const auto& row : session.db().Query("SELECT PlayerKey FROM Player ORDER BY PlayerKey")) {
        auto key = row.Int32("PlayerKey");
        std::string name = prefix + "_player" + std::to_string(key);
        Save(out / "orders" / name, BuildOrdersFile(session, key));
        Save(out / "results" / name, BuildResultsFile(session, key));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skar_fuzz_seeds OUT\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        fs::remove_all(out);
        for (const char* dir : {"orders", "results", "work/orders", "work/results"})
            fs::create_directories(out / dir);

        fuzz::FuzzGame game;
        SaveBoth(game.session(), out, "small");
        // A place name, which the player's program never writes but the reader takes.
        std::vector<uint8_t> named = BuildOrdersFile(game.session(), 1);
        named.pop_back();
        EncodeRecord(
            *OrdersRecordLayout(orders_record::kPlaceName),
            [](const FieldSpec& f) -> Value {
                std::string_view c = f.column;
                return c == "Name" ? Value("Ald Crossing") : c == "X" ? Value(1) : Value(2);
            },
            "place name", named);
        named.push_back(orders_record::kEnd);
        Save(out / "orders" / "small_place_name", named);

        // A generated world gives files of a real size. Its generator needs the whole turn engine; where
        // that is not at hand the small game's seeds serve alone.
        try {
            WorldOptions options;
            options.name = "Seeds";
            options.width = 20;
            options.height = 20;
            options.kingdoms = 3;
            options.seed = 11;
            fuzz::QuietUi ui;
            GenerateWorld(out / "world", options, ui);
            SeededRandom random(1);
            Session world(ui, random);
            world.SetGameName(options.name);
            world.db().Open((out / "world" / kDatabaseFile).string());
            SaveBoth(world, out, "world");
            world.db().Close();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "skar_fuzz_seeds: no seeds from a generated world (%s)\n", e.what());
        }
        fs::remove_all(out / "world");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skar_fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
