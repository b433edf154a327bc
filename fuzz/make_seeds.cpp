// skar_fuzz_seeds OUT: writes the seed corpus of the turn-file fuzz targets, real files written by the
// game's own writers:
//   OUT/orders/*, OUT/results/*   the seeds
//   OUT/work/orders, OUT/work/results   empty folders where the bounded fuzz runs keep what they find
// The seeds come from the small fuzz game, as it is and with a busier kingdom.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/database/session.h"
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

        // A busier kingdom: many troops with long routes, names with Latin-1 letters and with letters
        // outside it, long messages and reports, every zone named.
        Db& db = game.db();
        for (int i = 0; i < 40; ++i) {
            int unit = 100 + i, character = 200 + i;
            db.Exec(
                "INSERT INTO Unit (UnitKey, KingdomKey, RaceKey, Name, Number, TroopType, X, Y, Order1, "
                "Condition1) "
                "VALUES (?, 1, 1, ?, ?, ?, ?, ?, ?, ?)",
                unit, "Sk\xC3\xB6ldungar \xE2\x80\x94 " + std::to_string(i), 10 * i + 1, i % 5, i % 6, i % 5,
                i % 12, i);
            db.Exec(
                "INSERT INTO Character (CharacterKey, KingdomKey, RaceKey, Name, Type, X, Y) VALUES (?, 1, "
                "1, ?, ?, 0, 0)",
                character, "H\xC3\xA6lga " + std::to_string(i), i % 4);
            for (int step = 0; step < 6; ++step) {
                db.Exec("INSERT INTO UnitOrder (UnitKey, X, Y, Terrain, TurnNumber) VALUES (?, ?, ?, ?, ?)",
                        unit, step % 6, (step + i) % 5, step % 3, step == 0 ? 3 : 0);
                db.Exec("INSERT INTO CharacterOrder (CharacterKey, X, Y, Terrain) VALUES (?, ?, ?, ?)",
                        character, step % 6, step % 5, step);
            }
            db.Exec(
                "INSERT INTO Sighting (KingdomKey, TargetType, TargetKey, X, Y, TurnNumber, Step) "
                "VALUES (1, ?, ?, ?, ?, 3, ?)",
                i % 3, 20 + i, i % 6, i % 5, i % 9);
            db.Exec("INSERT INTO Report (TroopKey, TroopType, TurnNumber, Report) VALUES (?, 0, 3, ?)", unit,
                    std::string(static_cast<size_t>(50 * i), 'r') + "\r\nThe end.");
        }
        db.Exec("INSERT INTO Message (KingdomFromKey, KingdomToKey, TurnNumber, Message) VALUES (1, 2, 3, ?)",
                std::string(3000, 'm'));
        db.Exec("INSERT INTO Message (KingdomFromKey, KingdomToKey, TurnNumber, Message) VALUES (2, 1, 2, ?)",
                std::string(3000, 'n'));
        db.Exec("UPDATE Location SET Changed = TRUE");
        db.Exec("UPDATE LastKey SET LastKey = 300 WHERE TypeKey = 4");
        SaveBoth(game.session(), out, "busy");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skar_fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
