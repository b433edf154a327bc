/*
 * Drives CastSpell for one mage, key 1 at (15, 10), through each spell and checks the rows it
 * leaves behind. SpellsTest builds a 30 x 30 map with four kingdoms and an Engine over the same
 * session. The tests add units and characters, queue random draws with g.random().Push wherever a
 * spell rolls, cast through Cast, then read back Unit, Character, Sighting, order and Location
 * rows and the report text for each troop. Several tests loop over cases on one fixture, so they
 * delete Report or Unit rows between cases to keep each case's checks separate.
 */
#include "core/engine/spells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/database/code_tables.h"
#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

// Draws that make one random step go one hex west (d = 2) or east (d = 3), in any row.
constexpr double kWest = 0.34;
constexpr double kEast = 0.5;

constexpr int32_t kMage = 1;
constexpr int16_t kMageX = 15, kMageY = 10;

// A 30 x 30 plain with four kingdoms. The mage's kingdom 1 counts kingdom 2 a friend, kingdom 3 an enemy
// and kingdom 4 neither (neutral by default).
class SpellsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g.AddGame(30, 30);
        for (int k = 1; k <= 4; ++k)
            g.Insert("Kingdom", {{"KingdomKey", k}, {"Name", "K" + std::to_string(k)}});
        test::SetReaction(g, 1, 2, reaction::kFriendly);
        test::SetReaction(g, 1, 3, reaction::kEnemies);
        AddCharacter(kMage, 1, kMageX, kMageY, {{"Type", 2}, {"Name", "Merlin"}});
        // Turn 4 is the clock the spells see. Seek stamps refreshed sightings with it, and the
        // orders tagged turn 3 in later tests are expected to survive.
        InitialiseAdjudication(e);
        e.CurrentTurn = 4;
        e.CurrentStep() = 7;
    }

    // Fields in more override the defaults, as the tests naming units Host, Guard or Far show.
    // Otherwise the name is Unit<key>, which spell reports quote.
    void AddUnit(int key, int kingdom, int x, int y, const test::Fields& more = {}) {
        test::AddUnit(
            g, key,
            test::WithDefaults(
                {{"KingdomKey", kingdom}, {"X", x}, {"Y", y}, {"Name", "Unit" + std::to_string(key)}}, more));
    }
    void AddCharacter(int key, int kingdom, int x, int y, const test::Fields& more = {}) {
        test::AddCharacter(
            g, key,
            test::WithDefaults(
                {{"KingdomKey", kingdom}, {"X", x}, {"Y", y}, {"Name", "Char" + std::to_string(key)}}, more));
    }
    // The condition is the spell's argument: a target unit or character key, or a terrain code for
    // Alter Earth. The mage casts from its own hex in every test.
    void Cast(int16_t spell, int32_t condition = 0) { CastSpell(e, kMage, spell, condition, kMageX, kMageY); }

    // Lines appended to one report are separated by \r\n, as the tests that cast several spells
    // show.
    std::string ReportOf(int troopType, int key) {
        return g.db()
            .Scalar("SELECT Report FROM Report WHERE TroopType = ? AND TroopKey = ?", troopType, key)
            .AsText();
    }
    std::string MageReport() { return ReportOf(troop::kCharacter, kMage); }
    int64_t UnitField(int key, const char* field) {
        return g.db().Scalar(std::string("SELECT ") + field + " FROM Unit WHERE UnitKey = ?", key).AsInt();
    }
    int64_t CharacterField(int key, const char* field) {
        return g.db()
            .Scalar(std::string("SELECT ") + field + " FROM Character WHERE CharacterKey = ?", key)
            .AsInt();
    }

    test::TempGame g;
    Engine e{g.session()};
};

TEST_F(SpellsTest, WardedHexOfTheCasterRefusesEverySpell) {
    // Building 3 wards the hex and Building 2 does not, so only that value counts as a town here.
    struct Case {
        const char* what;
        test::Fields hex;
        bool refused;
    } cases[] = {
        {"city", {{"Terrain", terrain::kCity}}, true},
        {"road", {{"Road", 1}}, true},
        {"town", {{"Building", 3}}, true},
        {"building without a town", {{"Building", 2}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three ward fields are reset first, so the previous case's ward does not carry over
        // into this one.
        g.SetHex(kMageX, kMageY, {{"Terrain", 0}, {"Road", 0}, {"Building", 0}});
        g.SetHex(kMageX, kMageY, c.hex);
        g.db().Exec("DELETE FROM Report");
        // Slow Time is the probe. e.SlowTime turns true only when the cast is allowed, so a
        // refusal leaves it false.
        e.SlowTime = false;
        Cast(spell::kSlowTime);
        EXPECT_EQ(e.SlowTime, !c.refused);
        EXPECT_EQ(
            MageReport(),
            c.refused
                ? "I could not cast the Slow Time spell as I lack the mana required to overcome the protective enchantments in this area."
                : "I have cast the Slow Time spell. All troops in the realm are affected and will move at half speed");
    }
    EXPECT_EQ(g.session().errors().ErrorCount(), 0);
}

TEST_F(SpellsTest, UnitEnchantmentsTurnJinxAndMassTeleportAsideAndWearAway) {
    const std::string kBlocked =
        "I could not cast the spell, the target is under the influence of protective magics.";
    // draws lists exactly what each case consumes, and Remaining() == 0 holds the cast to that
    // count. For jinx, a first draw of 0.89 or 0.0 tests the enchantment, while 0.90 passes it
    // untested with no second draw. The second draw wears the enchantment away at 0.29 but not at
    // 0.30. For mass teleport, 0.49 wears it and 0.5 does not.
    struct Case {
        const char* what;
        int16_t spell;
        std::initializer_list<double> draws;
        int protectionAfter;
        bool blocked;
    } cases[] = {
        {"jinx worn away", spell::kJinx, {0.89, 0.29}, 0, true},
        {"jinx blocked without wear", spell::kJinx, {0.0, 0.30}, 1, true},
        {"jinx past untested enchantments", spell::kJinx, {0.90}, 1, false},
        {"mass teleport worn away", spell::kMassTeleport, {0.5, 0.49}, 0, true},
        {"mass teleport blocked without wear", spell::kMassTeleport, {0.5, 0.5}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The target unit is rebuilt with one enchantment for each case.
        g.db().Exec("DELETE FROM Unit");
        g.db().Exec("DELETE FROM Report");
        AddUnit(20, 3, 25, 25, {{"Protection", 1}});
        g.random().Push(c.draws);
        Cast(c.spell, 20);
        EXPECT_EQ(g.random().Remaining(), 0u);
        EXPECT_EQ(UnitField(20, "Protection"), c.protectionAfter);
        // A blocked spell still reports a flash to the target but leaves it unjinxed and in place
        // at X 25.
        if (c.blocked) {
            EXPECT_EQ(MageReport(), kBlocked);
            EXPECT_EQ(ReportOf(troop::kUnit, 20),
                      "Suddenly there was a big flash of light but everything seems allright.");
            EXPECT_EQ(UnitField(20, "Jinx"), 0);
            EXPECT_EQ(UnitField(20, "X"), 25);
        } else {
            EXPECT_EQ(MageReport(), "I have cast a jinx spell on Unit20.");
            EXPECT_EQ(UnitField(20, "Jinx"), 1);
        }
    }
}

TEST_F(SpellsTest, WardsAroundTheTargetRefuseWithoutADraw) {
    AddUnit(20, 3, 25, 25);
    AddCharacter(21, 3, 25, 25);
    // A road on the target's hex wards it and refuses all three spells before any random draw.
    g.SetHex(25, 25, {{"Road", 1}});
    const std::string kRefusal =
        "I could not cast the spell as I lack the mana required to overcome the protective enchantments near the target.";
    // Only the jinx refusal ends in a full stop, so the expected texts differ by that one
    // character.
    struct Case {
        int16_t spell;
        int32_t target;
        std::string report;
    } cases[] = {
        {spell::kTeleport, 21, kRefusal},
        {spell::kMassTeleport, 20, kRefusal},
        {spell::kJinx, 20, kRefusal + "."},
    };
    for (const auto& c : cases) {
        g.db().Exec("DELETE FROM Report");
        Cast(c.spell, c.target);
        EXPECT_EQ(MageReport(), c.report) << c.spell;
    }
    EXPECT_EQ(g.random().Drawn(), 0);
    EXPECT_EQ(UnitField(20, "Jinx"), 0);
}

TEST_F(SpellsTest, DispelMagicGroundsOnlyNeutralAndHostileFliersAndLiftsOnlyFriendlyJinxes) {
    // Fliers: own, friend, enemy (two enchantments), neutral, and an enemy just outside the square.
    AddUnit(10, 1, kMageX + 9, kMageY, {{"Fly", 1}});
    AddUnit(11, 2, kMageX, kMageY - 9, {{"Fly", 1}});
    // Enemy unit 12 sits 9 hexes off on both axes and is still grounded, while unit 14 at 10 hexes
    // east stays aloft. Its two enchantments do not stop the dispel, and one of them is stripped.
    AddUnit(12, 3, kMageX - 9, kMageY + 9, {{"Fly", 1}, {"Protection", 2}});
    AddUnit(13, 4, kMageX, kMageY, {{"Fly", 1}});
    AddUnit(14, 3, kMageX + 10, kMageY, {{"Fly", 1}});
    AddCharacter(15, 3, kMageX, kMageY, {{"Fly", 1}});
    AddCharacter(16, 2, kMageX, kMageY, {{"Fly", 1}});
    // Jinxed: own, friend, neutral, enemy.
    AddUnit(30, 1, kMageX, kMageY, {{"Jinx", 1}});
    AddUnit(31, 2, kMageX, kMageY, {{"Jinx", 1}});
    AddUnit(32, 4, kMageX, kMageY, {{"Jinx", 1}});
    AddUnit(33, 3, kMageX, kMageY, {{"Jinx", 1}});
    e.SlowTime = true;

    Cast(spell::kDispelMagic);

    // Own and friendly fliers keep flying, and friend 11 gets no report. Neutral and enemy fliers
    // are grounded.
    EXPECT_EQ(UnitField(10, "Fly"), 1);
    EXPECT_EQ(UnitField(11, "Fly"), 1);
    EXPECT_EQ(UnitField(12, "Fly"), 0);
    EXPECT_EQ(UnitField(12, "Protection"), 1);
    EXPECT_EQ(UnitField(13, "Fly"), 0);
    EXPECT_EQ(UnitField(14, "Fly"), 1);
    EXPECT_EQ(ReportOf(troop::kUnit, 12),
              "Suddenly the ground has leaped up to meet us, we are no longer flying.");
    EXPECT_EQ(ReportOf(troop::kUnit, 11), "");
    EXPECT_EQ(CharacterField(15, "Fly"), 0);
    EXPECT_EQ(CharacterField(16, "Fly"), 1);
    EXPECT_EQ(ReportOf(troop::kCharacter, 15),
              "Suddenly the ground has leaped up to meet me, I are no longer flying.");
    // Jinxes are lifted from own, friendly and neutral units. Only enemy unit 33 keeps its jinx.
    EXPECT_EQ(UnitField(30, "Jinx"), 0);
    EXPECT_EQ(UnitField(31, "Jinx"), 0);
    EXPECT_EQ(UnitField(32, "Jinx"), 0);
    EXPECT_EQ(UnitField(33, "Jinx"), 1);
    // Slow Time, set before the cast, is cancelled too.
    EXPECT_FALSE(e.SlowTime);
    EXPECT_EQ(MageReport(), "Dispell magic has been cast, all enchantments in this area are cancelled.");
    EXPECT_EQ(g.session().errors().ErrorCount(), 0);
}

TEST_F(SpellsTest, FailureIsLoggedUnderCastSpellAndTheSpellGoesOn) {
    AddUnit(10, 9, kMageX, kMageY, {{"Fly", 1}});  // a kingdom the reaction table does not know
    AddUnit(11, 4, kMageX, kMageY, {{"Fly", 1}});
    Cast(spell::kDispelMagic);
    // The reaction lookup for kingdom 9 fails once, and the error text starts with CastSpell and
    // that key. The neutral unit 11 is still grounded afterwards.
    EXPECT_EQ(g.session().errors().ErrorCount(), 1);
    EXPECT_EQ(g.session().errors().ErrorLogText().rfind("CastSpell : [9] ", 0), 0u);
    EXPECT_EQ(UnitField(11, "Fly"), 0);
    EXPECT_EQ(MageReport(), "Dispell magic has been cast, all enchantments in this area are cancelled.");
}

TEST_F(SpellsTest, TeleportLandsTheCharacterNearTheCasterAndFreesIt) {
    AddUnit(40, 3, 25, 25);
    // Hobb rides unit 40 with MoveMode 5. The test expects both to be cleared, so the character is
    // no longer carried.
    AddCharacter(21, 3, 25, 25, {{"AttachedTo", 40}, {"MoveMode", 5}, {"Name", "Hobb"}});
    // Order 1 has no turn number and order 2 is from turn 3. Only the first is expected to be
    // removed, which leaves one row.
    g.Insert("CharacterOrder", {{"CharacterOrderKey", 1}, {"CharacterKey", 21}, {"X", 26}, {"Y", 25}});
    g.Insert("CharacterOrder",
             {{"CharacterOrderKey", 2}, {"CharacterKey", 21}, {"X", 25}, {"Y", 25}, {"TurnNumber", 3}});
    // Eleven westward draws land the character eleven hexes west of the mage, at (4, 10), still in
    // row 10.
    for (int i = 0; i < 11; ++i)
        g.random().Push(kWest);

    Cast(spell::kTeleport, 21);

    EXPECT_EQ(CharacterField(21, "X"), kMageX - 11);
    EXPECT_EQ(CharacterField(21, "Y"), kMageY);
    EXPECT_EQ(CharacterField(21, "AttachedTo"), 0);
    EXPECT_EQ(CharacterField(21, "MoveMode"), 0);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM CharacterOrder WHERE CharacterKey = 21").AsInt(), 1);
    EXPECT_EQ(ReportOf(troop::kCharacter, 21),
              "Suddenly there was a big flash of light and the area is now not as it should be, I am lost.");
    EXPECT_EQ(MageReport(), "Cast the teleport spell on Hobb.");
}

TEST_F(SpellsTest, MassTeleportFliesTheUnitToTheCasterAndLeavesItsEscortBehind) {
    AddUnit(20, 3, 25, 25, {{"Name", "Host"}, {"AttachedTo", 21}, {"MoveMode", 5}});  // carried itself
    AddUnit(21, 3, 25, 25);
    // Unit 22 and character 23 ride on unit 20. The spell detaches them and leaves them at (25,
    // 25).
    AddUnit(22, 3, 25, 25, {{"AttachedTo", 20}, {"MoveMode", 5}});
    AddCharacter(23, 3, 25, 25, {{"AttachedTo", 20}, {"MoveMode", 5}});
    g.Insert("UnitOrder", {{"UnitOrderKey", 1}, {"UnitKey", 20}, {"X", 26}, {"Y", 25}});
    g.Insert("UnitOrder", {{"UnitOrderKey", 2}, {"UnitKey", 20}, {"X", 25}, {"Y", 25}, {"TurnNumber", 3}});
    g.random().Push(0.0);  // enchantments tested: it has none
    // Eleven eastward steps land the unit at (26, 10).
    for (int i = 0; i < 11; ++i)
        g.random().Push(kEast);

    Cast(spell::kMassTeleport, 20);

    EXPECT_EQ(UnitField(20, "X"), kMageX + 11);
    EXPECT_EQ(UnitField(20, "Y"), kMageY);
    // Mass teleport also sets the unit flying.
    EXPECT_EQ(UnitField(20, "Fly"), 1);
    EXPECT_EQ(UnitField(20, "AttachedTo"), 0);
    EXPECT_EQ(UnitField(20, "MoveMode"), 0) << "torn from its carrier, it moves on its own";
    // Only order 1, the one with TurnNumber 0, is removed. The turn-3 order stays.
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM UnitOrder WHERE UnitKey = 20 AND TurnNumber = 0").AsInt(),
              0);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM UnitOrder WHERE UnitKey = 20").AsInt(), 1);
    for (auto field : {"X", "AttachedTo", "MoveMode"}) {
        EXPECT_EQ(UnitField(22, field), std::string(field) == "X" ? 25 : 0) << field;
        EXPECT_EQ(CharacterField(23, field), std::string(field) == "X" ? 25 : 0) << field;
    }
    EXPECT_EQ(
        ReportOf(troop::kUnit, 20),
        "Suddenly there was a big flash of light and the area is now not as it should be, we are lost.");
    EXPECT_EQ(MageReport(), "Cast the mass teleport spell on Host.");
}

TEST_F(SpellsTest, AlterEarthChangesTheHexItsRoutesAndTheMap) {
    AddUnit(20, 1, kMageX, kMageY);
    // Orders 1 and 2 lie on the mage's hex and order 3 on the next hex. Only order 1, with no turn
    // number, is expected to take the new terrain.
    g.Insert("UnitOrder", {{"UnitOrderKey", 1}, {"UnitKey", 20}, {"X", kMageX}, {"Y", kMageY}});
    g.Insert("UnitOrder",
             {{"UnitOrderKey", 2}, {"UnitKey", 20}, {"X", kMageX}, {"Y", kMageY}, {"TurnNumber", 3}});
    g.Insert("UnitOrder", {{"UnitOrderKey", 3}, {"UnitKey", 20}, {"X", kMageX + 1}, {"Y", kMageY}});
    g.Insert("CharacterOrder",
             {{"CharacterOrderKey", 1}, {"CharacterKey", kMage}, {"X", kMageX}, {"Y", kMageY}});

    Cast(spell::kAlterEarth, terrain::kSwamp);

    EXPECT_EQ(g.db().Scalar("SELECT Terrain FROM Location WHERE X = ? AND Y = ?", kMageX, kMageY).AsInt(),
              terrain::kSwamp);
    // Exactly one Location row, the mage's hex, is flagged Changed.
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Location WHERE Changed = TRUE").AsInt(), 1);
    EXPECT_TRUE(e.TerrainAltered);
    // The engine's in-memory map is updated alongside the table.
    EXPECT_EQ(e.m_oMap.Terrain(kMageX, kMageY), terrain::kSwamp);
    EXPECT_EQ(
        g.db()
            .Scalar("SELECT group_concat(Terrain) FROM (SELECT Terrain FROM UnitOrder ORDER BY UnitOrderKey)")
            .AsText(),
        "19,0,0");
    EXPECT_EQ(g.db().Scalar("SELECT Terrain FROM CharacterOrder").AsInt(), terrain::kSwamp);
    EXPECT_EQ(MageReport(),
              "I have cast the Alter Earth spell and turned this area into " + TerrainName(terrain::kSwamp));
}

TEST_F(SpellsTest, AlterEarthRefusesCodesThatAreNoTerrainOfAHex) {
    // None of these six codes is accepted. The map, the Location rows and TerrainAltered all stay
    // untouched.
    for (int32_t code : {-1, 20, 21, 22, 29, 70000}) {
        Cast(spell::kAlterEarth, code);
        EXPECT_EQ(e.m_oMap.Terrain(kMageX, kMageY), 0) << code;
    }
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Location WHERE Changed = TRUE OR Terrain <> 0").AsInt(), 0);
    EXPECT_FALSE(e.TerrainAltered);
    // The mage is told, as of every other refusal (one line: a report never repeats its last line).
    EXPECT_EQ(MageReport(),
              "I could not cast the Alter Earth spell, there is no such land to turn this area into.");
}

TEST_F(SpellsTest, SlowTimeAndBattleMagicLastForTheTurn) {
    // Battle Magic is expected to move the mage's Spell field from 2 to 3.
    g.db().Exec("UPDATE Character SET Spell = 2 WHERE CharacterKey = ?", kMage);
    Cast(spell::kSlowTime);
    Cast(spell::kBattleMagic);
    EXPECT_TRUE(e.SlowTime);
    EXPECT_EQ(CharacterField(kMage, "Spell"), 3);
    EXPECT_EQ(
        MageReport(),
        "I have cast the Slow Time spell. All troops in the realm are affected and will move at half speed\r\n"
        "I have cast the battle spell. I am now prepared for battle.");
}

TEST_F(SpellsTest, SeekRefreshesTheKingdomsSightingsAndDropsThoseOfTheVanished) {
    AddUnit(20, 3, 7, 8);       // moved since it was seen
    AddCharacter(21, 3, 5, 5);  // still where it was seen
    g.Insert("Beast", {{"BeastKey", 1}, {"X", 2}, {"Y", 3}, {"Attack", 900}});
    auto sight = [&](int key, int kingdom, int type, int target, int x, int y) {
        g.Insert("Sighting", {{"SightingKey", key},
                              {"KingdomKey", kingdom},
                              {"TargetType", type},
                              {"TargetKey", target},
                              {"X", x},
                              {"Y", y},
                              {"LastX", 1},
                              {"LastY", 1},
                              {"TurnNumber", 2},
                              {"Step", 0}});
    };
    // Sighting 1 saw unit 20 at (6, 8). The unit has moved to (7, 8), so that old spot goes into
    // LastX and LastY.
    sight(1, 1, target::kUnit, 20, 6, 8);
    sight(2, 1, target::kCharacter, 21, 5, 5);
    sight(3, 1, target::kBeast, 1, 2, 2);
    sight(4, 1, target::kUnit, 99, 4, 4);  // gone
    sight(5, 1, target::kBeast, 9, 4, 4);  // gone
    sight(6, 2, target::kUnit, 20, 6, 8);  // another kingdom's

    Cast(spell::kSeek);

    Rows rows = g.db().Query(
        "SELECT SightingKey, X, Y, LastX, LastY, TurnNumber, Step FROM Sighting ORDER BY SightingKey");
    // The sightings of the vanished targets, keys 4 and 5, are deleted, leaving four rows.
    ASSERT_EQ(rows.size(), 4u);
    // Character 21 has not moved, so its LastX and LastY stay 1, 1. The beast moved from (2, 2) to
    // (2, 3), so its last position becomes 2, 2. Kingdom 2's row 6 is left as it was, and
    // refreshed rows get turn 4 and step 2.
    struct Expected {
        int key, x, y, lastX, lastY, turn, step;
    } expected[] = {
        {1, 7, 8, 6, 8, 4, 2}, {2, 5, 5, 1, 1, 4, 2}, {3, 2, 3, 2, 2, 4, 2}, {6, 6, 8, 1, 1, 2, 0}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const auto& x = expected[i];
        EXPECT_EQ(r.Int("SightingKey"), x.key);
        EXPECT_EQ(r.Int("X"), x.x) << x.key;
        EXPECT_EQ(r.Int("Y"), x.y) << x.key;
        EXPECT_EQ(r.Int("LastX"), x.lastX) << x.key;
        EXPECT_EQ(r.Int("LastY"), x.lastY) << x.key;
        EXPECT_EQ(r.Int("TurnNumber"), x.turn) << x.key;
        EXPECT_EQ(r.Int("Step"), x.step) << x.key;
    }
    EXPECT_EQ(MageReport(), "I have cast the seek spell.");
}

TEST_F(SpellsTest, HealHideAndProtectionOnTheirTargets) {
    AddCharacter(21, 3, 1, 1, {{"Health", 2}, {"Name", "Bran"}});
    AddCharacter(22, 3, 1, 1, {{"Health", 0}});
    Cast(spell::kHeal, 21);
    Cast(spell::kHeal, 22);
    // Key 99 names no character, which gives the could-not-find line.
    Cast(spell::kHeal, 99);
    // A heal lowers Health by one, from 2 to 1. At 0 it stays 0, but the cast is still reported.
    EXPECT_EQ(CharacterField(21, "Health"), 1);
    EXPECT_EQ(CharacterField(22, "Health"), 0);
    EXPECT_EQ(ReportOf(troop::kCharacter, 21), "I'm feeling a little better now.");
    EXPECT_EQ(
        MageReport(),
        "Cast Heal on Bran.\r\nCast Heal on Char22.\r\nCould not cast Heal as I could not find the character.");

    // Hide: every kingdom loses sight of the mage and of the unit it travels with.
    g.db().Exec("DELETE FROM Report");
    AddUnit(20, 1, kMageX, kMageY, {{"Name", "Guard"}});
    g.db().Exec("UPDATE Character SET AttachedTo = 20 WHERE CharacterKey = ?", kMage);
    int key = 0;
    // Keys 1 to 4 are sightings of the mage as a character and of its unit 20, for kingdoms 2 and
    // 3. Keys 5 to 8 match the mage's key only as a unit, or name another character, and must
    // survive.
    for (auto [type, target] : {std::pair{1, kMage}, {0, 20}, {0, kMage}, {1, 21}})
        for (int kingdom : {2, 3})
            g.Insert("Sighting", {{"SightingKey", ++key},
                                  {"KingdomKey", kingdom},
                                  {"TargetType", type},
                                  {"TargetKey", target}});
    Cast(spell::kHide);
    EXPECT_EQ(
        g.db()
            .Scalar("SELECT group_concat(SightingKey) FROM (SELECT SightingKey FROM Sighting ORDER BY 1)")
            .AsText(),
        "5,6,7,8");
    EXPECT_EQ(MageReport(), "Cast the hide spell.");

    // Protection: any unit gains one enchantment; a missing one is no target.
    g.db().Exec("DELETE FROM Report");
    Cast(spell::kProtection, 20);
    Cast(spell::kProtection, 20);
    // Two casts on unit 20 give Protection 2, but the report holds a single line because the
    // second identical line is not written. Key 99 adds nothing.
    Cast(spell::kProtection, 99);
    EXPECT_EQ(UnitField(20, "Protection"), 2);
    EXPECT_EQ(MageReport(), "I have cast the protection spell on Guard");
    EXPECT_EQ(g.session().errors().ErrorCount(), 0);
}

TEST_F(SpellsTest, FlightLiftsOneUnitOrEveryOwnTroopInTheHex) {
    AddUnit(20, 1, kMageX, kMageY);
    AddUnit(21, 3, kMageX, kMageY);      // a stranger in the hex
    AddUnit(22, 1, kMageX + 1, kMageY);  // own, elsewhere
    AddCharacter(23, 1, kMageX, kMageY);
    AddUnit(24, 3, 1, 1, {{"Name", "Far"}});

    // With no target, flight lifts the mage and its own troops in its hex. The stranger 21 and own
    // unit 22 one hex away stay grounded.
    Cast(spell::kFlight);
    EXPECT_EQ(UnitField(20, "Fly"), 1);
    EXPECT_EQ(UnitField(21, "Fly"), 0);
    EXPECT_EQ(UnitField(22, "Fly"), 0);
    EXPECT_EQ(CharacterField(23, "Fly"), 1);
    EXPECT_EQ(CharacterField(kMage, "Fly"), 1);
    EXPECT_EQ(ReportOf(troop::kUnit, 20), "The ground has fallen away from us, we are flying!");
    EXPECT_EQ(ReportOf(troop::kCharacter, 23), "The ground has fallen away from me, I am flying!");
    // The mage's own flying line comes before the cast line.
    EXPECT_EQ(MageReport(),
              "The ground has fallen away from me, I am flying!\r\n"
              "Cast the flight spell on all troops with me.");

    g.db().Exec("DELETE FROM Report");
    Cast(spell::kFlight, 24);
    // A target key lifts that unit whatever its kingdom. Key 99 is named Unknown Unit and gets no
    // report row.
    Cast(spell::kFlight, 99);
    EXPECT_EQ(UnitField(24, "Fly"), 1);
    EXPECT_EQ(ReportOf(troop::kUnit, 24), "The ground has fallen away from us, we are flying!");
    EXPECT_EQ(MageReport(), "Cast the flight spell on Far\r\nCast the flight spell on Unknown Unit");
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Report WHERE TroopType = 0 AND TroopKey = 99").AsInt(), 0);
}

TEST_F(SpellsTest, DiversionTurnsTheRouteIntoAWalkFromTheTarget) {
    AddUnit(20, 3, 5, 5, {{"Name", "Lost"}});
    g.SetHex(4, 5, {{"Terrain", terrain::kWoods}});
    // Woods is written to both the Location row and the engine map, so the route steps see it from
    // either source.
    e.m_oMap.SetTerrain(4, 5, terrain::kWoods);
    // Orders 1 to 3 carry no turn number, and order 4 is from turn 3.
    for (int key : {1, 2, 3})
        g.Insert("UnitOrder", {{"UnitOrderKey", key}, {"UnitKey", 20}, {"X", 9}, {"Y", 9}});
    g.Insert("UnitOrder", {{"UnitOrderKey", 4}, {"UnitKey", 20}, {"X", 9}, {"Y", 9}, {"TurnNumber", 3}});
    // The walk starts from the target's hex (5, 5), one step per draw: west to (4, 5), then east
    // to (5, 5) and (6, 5). Each order takes its hex's terrain, and order 4 keeps (9, 9).
    g.random().Push({kWest, kEast, kEast});

    Cast(spell::kDiversion, 20);

    EXPECT_EQ(
        g.db()
            .Scalar("SELECT group_concat(s, ' ') FROM (SELECT X || ',' || Y || ':' || Terrain AS s FROM "
                    "UnitOrder ORDER BY UnitOrderKey)")
            .AsText(),
        "4,5:1 5,5:0 6,5:0 9,9:0");
    EXPECT_EQ(ReportOf(troop::kUnit, 20), "The area is not as it should be, we appear to be lost.");
    EXPECT_EQ(MageReport(), "Cast the divert spell on Lost.");
}

TEST_F(SpellsTest, SummonStormAndPlagueStrikeTheCastersHex) {
    g.random().Push({0.5, 0.5, 0.5, 0.5, 0.5});  // the beast's strength and pace
    Cast(spell::kSummon);
    // The beast appears on the caster's hex.
    EXPECT_EQ(g.db().Scalar("SELECT X || ',' || Y FROM Beast").AsText(), "15,10");
    g.Insert("Zone", {{"ZoneKey", 1}, {"PopulationGood", 100}});
    g.SetHex(kMageX, kMageY, {{"ZoneKey", 1}});
    Cast(spell::kPlague);
    // Plague cuts PopulationGood in the caster's zone from 100 to 60.
    EXPECT_EQ(g.db().Scalar("SELECT PopulationGood FROM Zone").AsInt(), 60);
    AddUnit(20, 3, kMageX + 1, kMageY);
    // Two draws feed the storm. The unit one hex east must receive a report, whose text the test
    // does not pin.
    g.random().Push({0.5, 0.5});
    Cast(spell::kStorm);
    EXPECT_NE(ReportOf(troop::kUnit, 20), "");
    EXPECT_EQ(
        MageReport(),
        "I have cast the summon beast spell. A hideous beast has been summond forth and now roams the wilderness.\r\nA festering plague has been released into the general population of this area.\r\n"
        "I have summoned a storm to this area.");
    EXPECT_EQ(g.session().errors().ErrorCount(), 0);
}

}  // namespace
}  // namespace skar
