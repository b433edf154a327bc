#include "core/maintenance/world_generator.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "core/common/password.h"
#include "core/database/db.h"
#include "tests/fixtures/digest.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempFolder;

WorldOptions SmallWorld(uint64_t seed) {
    WorldOptions options;
    options.name = "Atlas";
    options.width = 32;
    options.height = 26;
    options.kingdoms = 3;
    options.seed = seed;
    options.password = "Secret";
    return options;
}

TEST(WorldGeneratorTest, TheSameSeedGivesTheSameGame) {
    TempFolder home;
    test::RecordingUi ui;
    GenerateWorld(home / "A", SmallWorld(5), ui);
    GenerateWorld(home / "B", SmallWorld(5), ui);
    GenerateWorld(home / "C", SmallWorld(6), ui);
    auto digest = [&](const char* name) {
        Db db;
        db.Open((home / name / "skar.dat").string());
        return test::DatabaseDigest(db, {"Password"});
    };
    EXPECT_EQ(digest("A"), digest("B"));
    EXPECT_NE(digest("A"), digest("C"));
}

class GeneratedWorldTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        home = new TempFolder;
        test::RecordingUi ui;
        GenerateWorld(*home / "Atlas", SmallWorld(11), ui);
    }
    static void TearDownTestSuite() { delete home; }
    void SetUp() override { db.Open((*home / "Atlas" / "skar.dat").string()); }
    int64_t Count(const std::string& sql) { return db.Scalar(sql).AsInt(); }

    static TempFolder* home;
    Db db;
};
TempFolder* GeneratedWorldTest::home = nullptr;

TEST_F(GeneratedWorldTest, EveryLandHexHasAZoneAndWaterNone) {
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Location"), 32 * 26);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Location WHERE Terrain IN (10, 11, 12) AND ZoneKey <> 0"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Location WHERE Terrain NOT IN (10, 11, 12) AND ZoneKey = 0"), 0);
    EXPECT_EQ(
        Count(
            "SELECT COUNT(*) FROM Location WHERE ZoneKey NOT IN (SELECT ZoneKey FROM Zone) AND ZoneKey <> 0"),
        0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM Location WHERE Terrain IN (10, 11, 12)"), 0);
    EXPECT_GT(Count("SELECT COUNT(DISTINCT Terrain) FROM Location"), 6);
    EXPECT_GT(Count("SELECT COUNT(*) FROM Location WHERE Road = TRUE"), 0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM Location WHERE River <> 0"), 0);
}

TEST_F(GeneratedWorldTest, EveryKingdomHasAThroneOnACityItOwnsAPlayerCharactersAndTroops) {
    auto kingdoms = db.Query("SELECT * FROM Kingdom ORDER BY KingdomKey");
    ASSERT_EQ(kingdoms.size(), 3u);
    for (const auto& k : kingdoms) {
        auto hex = db.QueryRow("SELECT Terrain, KingdomKey FROM Location WHERE X = ? AND Y = ?",
                               k.Int("ThroneX"), k.Int("ThroneY"));
        ASSERT_TRUE(hex);
        EXPECT_EQ(hex->Int("Terrain"), 22) << k.Text("Name");
        EXPECT_EQ(hex->Int("KingdomKey"), k.Int("KingdomKey")) << k.Text("Name");
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Player WHERE KingdomKey = " + k.Text("KingdomKey")), 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Character WHERE KingdomKey = " + k.Text("KingdomKey")), 4);
        EXPECT_GT(Count("SELECT COUNT(*) FROM Unit WHERE KingdomKey = " + k.Text("KingdomKey")), 0);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Race WHERE Alignment = 0"), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Race WHERE Alignment = 2"), 4);
}

TEST_F(GeneratedWorldTest, PasswordsAreHashedAndTheStartPositionIsReady) {
    std::string stored = db.Scalar("SELECT Password FROM Game").AsText();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, "secret"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Player WHERE Password <> ''"), 0);

    Db start;
    start.Open((*home / "Atlas" / "Start.dat").string());
    EXPECT_EQ(start.Scalar("SELECT Turn FROM Game").AsInt(), -1);
    EXPECT_EQ(start.Scalar("SELECT COUNT(*) FROM Unit").AsInt(), 0);
    EXPECT_EQ(start.Scalar("SELECT COUNT(*) FROM Location").AsInt(), 32 * 26);
}

TEST(WorldGeneratorToolTest, RefusesAnExistingFolderAndNamesThatAreNotPlain) {
    TempFolder home;
    std::string tool =
        std::string("SKAR_HOME=") + home.Path().string() + " " + SKAR_BIN_DIR + "/skar-newgame";
    auto run = [&](const std::string& args) {
        int rc = std::system((tool + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    EXPECT_EQ(run("--width 20 --height 20 --kingdoms 2 --seed 3 Mini"), 0);
    EXPECT_TRUE(std::filesystem::exists(home / "Mini" / "Start.dat"));
    EXPECT_EQ(run("--width 20 --height 20 Mini"), 1);
    EXPECT_EQ(run("../Outside"), 1);
    EXPECT_EQ(run("--width 19 Small"), 2);
    EXPECT_FALSE(std::filesystem::exists(home.Path().parent_path() / "Outside"));
    EXPECT_FALSE(std::filesystem::exists(home / "Small"));
}

}  // namespace
}  // namespace skar
