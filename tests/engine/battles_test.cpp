/*
 * Builds small battles on a 3 x 3 map, runs the combat phase over them and checks the resulting
 * unit numbers, attack and defence, hero health, reports, sightings and error log. Battlefield
 * owns a TempGame that every helper writes into, and Fight builds an Engine over that game only
 * after all rows, options and random draws are in place. The scripted random queue is read in
 * order: one pair of dice per side in each battle, then two draws per hero, so each test pushes
 * its draws in that order and most check that none are left over.
 */
#include "core/engine/battles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/database/code_tables.h"
#include "core/database/preferences.h"
#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

using test::Fields;

// Two draws that round to dice of 2 and 3: the neutral sum of 5.
constexpr double kDiceA = 0.35;
constexpr double kDiceB = 0.5;

// A 3 x 3 map of Plain with three kingdoms; races 1 (Men) and 2 (Orcs) live in the mountains, race 3
// (Elves) on the plain. Units stand on (1, 1) and are blocked unless told otherwise.
class Battlefield {
  public:
    // Races 1 and 2 have a mountain home, so default units fight off home ground on the Plain
    // hexes; switching a unit to race 3 is how the cases turn home ground on.
    Battlefield() {
        g.AddGame(3, 3);
        g.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Alpha"}});
        g.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Beta"}});
        g.Insert("Kingdom", {{"KingdomKey", 3}, {"Name", "Gamma"}});
        g.Insert("Race", {{"RaceKey", 1}, {"Name", "Men"}, {"Terrain", terrainclass::kMountain}});
        g.Insert("Race", {{"RaceKey", 2}, {"Name", "Orcs"}, {"Terrain", terrainclass::kMountain}});
        g.Insert("Race", {{"RaceKey", 3}, {"Name", "Elves"}, {"Terrain", terrainclass::kPlain}});
    }

    // A stance only runs one way, from kingdom from towards kingdom to; the reverse is left as it
    // was unless set too, as Enemies does.
    void Stance(int from, int to, int response) { test::SetReaction(g, from, to, response); }
    void Enemies(int a, int b) {
        Stance(a, b, reaction::kEnemies);
        Stance(b, a, reaction::kEnemies);
    }

    // Kingdom 2's troops are Orcs, the others Men.
    void AddUnit(int key, int kingdom, int number, const Fields& extra = {}) {
        // Blocked is on by default because only blocked units join a battle; values passed in
        // extra replace these defaults, as the cases relying on Attack 0 show.
        test::AddUnit(g, key,
                      test::WithDefaults({{"KingdomKey", kingdom},
                                          {"RaceKey", kingdom == 2 ? 2 : 1},
                                          {"Number", number},
                                          {"Blocked", true},
                                          {"Attack", 1},
                                          {"Defence", 1}},
                                         extra));
    }
    // attachedTo is the key of the unit the hero rides on; the hero's side is its own KingdomKey,
    // which may differ from that unit's.
    void AddCharacter(int key, int kingdom, int type, int attachedTo, const Fields& extra = {}) {
        test::AddCharacter(
            g, key,
            test::WithDefaults({{"KingdomKey", kingdom}, {"Type", type}, {"AttachedTo", attachedTo}}, extra));
    }
    // Queues one side's pair of dice draws; NeutralDice queues one such pair per side, each pair
    // summing to the neutral 5.
    void Dice(double r1, double r2) { g.random().Push({r1, r2}); }
    void NeutralDice(int sides) {
        for (int i = 0; i < sides; ++i)
            Dice(kDiceA, kDiceB);
    }

    // Runs the combat phase of Tuesday's second step.
    Engine& Fight(int maxWounds = 3) {
        // The engine is made anew on each call, so it reads everything inserted or saved before
        // Fight; MaxWounds defaults to 3 and only the report test raises it.
        e = std::make_unique<Engine>(g.session());
        InitialiseAdjudication(*e);
        e->CurrentTurn = 1;
        e->CurrentStep() = 5;
        e->MaxWounds = static_cast<int16_t>(maxWounds);
        CombatPhase(*e);
        return *e;
    }

    // The column name is pasted into the SQL, so only the literal column names used in these tests
    // are passed.
    int64_t Unit(int key, const char* column = "Number") {
        return g.db().Scalar(std::string("SELECT ") + column + " FROM Unit WHERE UnitKey = ?", key).AsInt();
    }
    int64_t Health(int key) {
        return g.db().Scalar("SELECT Health FROM Character WHERE CharacterKey = ?", key).AsInt();
    }
    std::string Report(int troopType, int key) {
        return g.db()
            .Scalar("SELECT Report FROM Report WHERE TroopType = ? AND TroopKey = ? AND TurnNumber = 1",
                    troopType, key)
            .AsText();
    }

    test::TempGame g;
    std::unique_ptr<Engine> e;
};

// Splits on CRLF and always keeps the last piece, even when it is empty: "a\r\nb" gives {"a",
// "b"}, while "a\r\n" gives {"a", ""}, so the report comparisons also show that no report ends
// with a line break.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Two foot units of 100 with attack and defence 1 at even dice destroy each other; one side being
// Friendly towards the other does not hold back its blow. Half the casualty rate halves the losses.
TEST(CombatPhaseTest, EvenFootUnitsWipeEachOtherOut) {
    // rate is the casualty rate in percent; at 100 each side's 100 strength kills all 100 of the
    // other, and at 50 half of them.
    struct Case {
        int rate;
        int64_t survivors;
    } cases[] = {{100, 0}, {50, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Battlefield f;
        f.Stance(1, 2, reaction::kFriendly);
        f.Stance(2, 1, reaction::kEnemies);
        f.AddUnit(1, 1, 100);
        f.AddUnit(2, 2, 100);
        // The option is only saved when it differs from 100, so the 100 case runs on the game's
        // own default rate.
        if (c.rate != 100) SaveGameOption(f.g.session(), pref::kCasualtyRate, c.rate);
        f.NeutralDice(2);
        f.Fight();
        for (int key : {1, 2}) {
            EXPECT_EQ(f.Unit(key), c.survivors);
            // Exactly nothing left is not below nothing: the unit still hardens.
            EXPECT_EQ(f.Unit(key, "Attack"), 3);
            EXPECT_EQ(f.Unit(key, "Defence"), 3);
        }
    }
}

// A race deleted in the race editor: its people fight like any other, off their home terrain, and the
// key is logged once.
TEST(CombatPhaseTest, AUnitOfARaceBeyondTheRaceTableFightsLikeAnyOther) {
    // Race 9 has no row in the Race table, yet both units still fall to 0 at even dice, the same
    // result as two known races.
    Battlefield f;
    f.Enemies(1, 2);
    f.AddUnit(1, 1, 100);
    f.AddUnit(2, 2, 100, {{"RaceKey", 9}});
    f.NeutralDice(2);
    Engine& e = f.Fight();
    EXPECT_EQ(f.Unit(1), 0);
    EXPECT_EQ(f.Unit(2), 0);
    EXPECT_EQ(e.log.ErrorLogText(), "m_oRace.HomeTerrain : [9] Subscript out of range\r\n");
}

TEST(CombatPhaseTest, ReportsTheBattleToEveryUnitAndRider) {
    Battlefield f;
    f.Enemies(1, 2);
    // Raw inserts are used here so that each unit gets the name shown in the report lines.
    f.g.Insert("Unit", {{"UnitKey", 1},
                        {"KingdomKey", 1},
                        {"RaceKey", 1},
                        {"Name", "First Foot"},
                        {"Number", 100},
                        {"TroopType", trooptype::kFoot},
                        {"X", 1},
                        {"Y", 1},
                        {"Blocked", true},
                        {"Attack", 1},
                        {"Defence", 1}});
    f.g.Insert("Unit", {{"UnitKey", 2},
                        {"KingdomKey", 2},
                        {"RaceKey", 2},
                        {"Name", "Raiders"},
                        {"Number", 50},
                        {"TroopType", trooptype::kFoot},
                        {"X", 1},
                        {"Y", 1},
                        {"Blocked", true},
                        {"Attack", 1},
                        {"Defence", 1}});
    // Alpha's own leader lifts its strength and shields it; Beta's ranger in its ranks misleads it.
    f.AddCharacter(1, 1, charactertype::kLeader, 1, {{"Name", "Sir Bold"}, {"Health", 3}});
    // Whisper belongs to Beta but rides on Alpha's unit, which is what lets its presence weaken
    // Alpha.
    f.AddCharacter(2, 2, charactertype::kRanger, 1, {{"Name", "Whisper"}});
    f.NeutralDice(2);
    // Two draws per hero after the dice; going by the wound cases further down, a hero whose unit
    // survives is wounded when its second draw is under 0.2, so 0.1 wounds Sir Bold and 0.5 spares
    // Whisper.
    f.g.random().Push({0.9, 0.1, 0.9, 0.5});  // Sir Bold is wounded, Whisper is not
    f.Fight(5);

    // Alpha fights with 100 x 1.5 x 0.2 = 30 and takes 50 x 0.6; Beta takes 30.
    const std::vector<std::string> battle = {
        "Tuesday: combat initiated.",
        "    Alpha",
        "        First Foot (100 Men Foot troop)",
        "            Sir Bold",
        "    Beta",
        "        Raiders (50 Orcs Foot troop)",
        "After the battle",
        "    Alpha",
        "        First Foot (70 Men Foot troop)",
        "    Beta",
        "        Raiders (20 Orcs Foot troop)",
    };
    // Both units get the same battle text, listing every side with its units and riders before and
    // after.
    EXPECT_EQ(Lines(f.Report(0, 1)), battle);
    EXPECT_EQ(Lines(f.Report(0, 2)), battle);

    // A hero's report is the battle text plus its own lines; Sir Bold's health goes from 3 to 4.
    auto bold = battle;
    // Four wounds are mortal in the words of the report even where the game allows five.
    bold.push_back("I have been mortally wounded in the battle, I don't think I will make it.");
    EXPECT_EQ(Lines(f.Report(1, 1)), bold);
    EXPECT_EQ(f.Health(1), 4);

    // Whisper's misguiding line comes before the battle text, not after it.
    auto whisper = battle;
    whisper.insert(whisper.begin(), "Whilst involved in the battle I was able to misguide the enemy troops.");
    EXPECT_EQ(Lines(f.Report(1, 2)), whisper);
    EXPECT_EQ(f.Health(2), 0);
    // Every queued draw was used: four dice and four hero draws.
    EXPECT_EQ(f.g.random().Remaining(), 0u);
}

// A's strength shows in what B, with no attack of its own, loses: B starts with 10000 and A's unit is
// 100 foot with attack 1.
TEST(CombatPhaseTest, StrengthFactors) {
    struct Case {
        const char* name;
        std::function<void(Battlefield&)> setup;
        double r1, r2;  // A's dice
        int64_t beta;
    } cases[] = {
        {"plain foot at even dice", [](Battlefield&) {}, kDiceA, kDiceB, 9900},
        {"friendly warrior", [](Battlefield& f) { f.AddCharacter(1, 1, charactertype::kWarrior, 1); }, kDiceA,
         kDiceB, 9800},
        {"mage with battle magic",
         [](Battlefield& f) {
             // Spell 1 is what these cases treat as battle magic; the same mage without it lifts
             // the strength only to x1.3.
             f.AddCharacter(1, 1, charactertype::kMage, 1, {{"Spell", 1}});
         },
         kDiceA, kDiceB, 9700},
        {"mage without battle magic", [](Battlefield& f) { f.AddCharacter(1, 1, charactertype::kMage, 1); },
         kDiceA, kDiceB, 9870},
        {"friendly ranger and leader",
         [](Battlefield& f) {
             f.AddCharacter(1, 1, charactertype::kRanger, 1);
             f.AddCharacter(2, 1, charactertype::kLeader, 1);
         },
         kDiceA, kDiceB, 9790},
        {"dead hero does not ride",
         [](Battlefield& f) {
             // Health 4 is above the default MaxWounds of 3, so the warrior adds nothing and Beta
             // loses the plain 100.
             f.AddCharacter(1, 1, charactertype::kWarrior, 1, {{"Health", 4}});
         },
         kDiceA, kDiceB, 9900},
        {"enemy ranger with foot", [](Battlefield& f) { f.AddCharacter(1, 2, charactertype::kRanger, 1); },
         kDiceA, kDiceB, 9980},
        {"enemy ranger with militia",
         [](Battlefield& f) {
             // TroopType 0 makes A's unit militia, which an enemy ranger weakens less than foot:
             // x0.4 against x0.2.
             f.g.db().Exec("UPDATE Unit SET TroopType = 0 WHERE UnitKey = 1");
             f.AddCharacter(1, 2, charactertype::kRanger, 1);
         },
         kDiceA, kDiceB, 9960},
        {"enemy warrior and leader",
         [](Battlefield& f) {
             f.AddCharacter(1, 2, charactertype::kWarrior, 1);
             f.AddCharacter(2, 2, charactertype::kLeader, 1);
         },
         kDiceA, kDiceB, 9958},
        {"enemy mages",
         [](Battlefield& f) {
             f.AddCharacter(1, 2, charactertype::kMage, 1);
             f.AddCharacter(2, 2, charactertype::kMage, 1, {{"Spell", 1}});
         },
         kDiceA, kDiceB, 9968},  // 0.8 x 0.4
        {"jinx", [](Battlefield& f) { f.g.db().Exec("UPDATE Unit SET Jinx = TRUE WHERE UnitKey = 1"); },
         kDiceA, kDiceB, 9950},
        {"at most five times",
         [](Battlefield& f) {
             for (int k = 1; k <= 3; ++k)
                 f.AddCharacter(k, 1, charactertype::kWarrior, 1);
             f.AddCharacter(4, 1, charactertype::kMage, 1, {{"Spell", 1}});
         },
         kDiceA, kDiceB, 9500},
        {"at least a fifth",
         [](Battlefield& f) {
             // A jinx (x0.5) and an enemy ranger (x0.2) would leave x0.1, but the floor of a fifth
             // still lets A deal 20.
             f.g.db().Exec("UPDATE Unit SET Jinx = TRUE WHERE UnitKey = 1");
             f.AddCharacter(1, 2, charactertype::kRanger, 1);
         },
         kDiceA, kDiceB, 9980},
        {"home ground",
         [](Battlefield& f) { f.g.db().Exec("UPDATE Unit SET RaceKey = 3 WHERE UnitKey = 1"); }, kDiceA,
         kDiceB, 9850},
        {"military development",
         [](Battlefield& f) { f.g.db().Exec("UPDATE Kingdom SET Military = 2 WHERE KingdomKey = 1"); },
         kDiceA, kDiceB, 9500},
        {"mounted in the woods",
         [](Battlefield& f) {
             // SetHex changes only hex (1, 1), where both units stand.
             f.g.SetHex(1, 1, {{"Terrain", terrain::kWoods}});
             f.g.db().Exec("UPDATE Unit SET TroopType = 2 WHERE UnitKey = 1");
         },
         kDiceA, kDiceB, 9950},
        {"a road ignores the woods",
         [](Battlefield& f) {
             f.g.SetHex(1, 1, {{"Terrain", terrain::kWoods}, {"Road", true}});
             f.g.db().Exec("UPDATE Unit SET TroopType = 2 WHERE UnitKey = 1");
         },
         kDiceA, kDiceB, 9900},
        {"a road keeps home ground",
         [](Battlefield& f) {
             f.g.SetHex(1, 1, {{"Road", true}});
             f.g.db().Exec("UPDATE Unit SET RaceKey = 3 WHERE UnitKey = 1");
         },
         kDiceA, kDiceB, 9850},
        {"dice 0 and 0", [](Battlefield&) {}, 0.0, 0.08, 9870},
        {"dice 4 and 4, halves to even", [](Battlefield&) {}, 0.75, 0.75, 9920},
        {"dice 6 and 6", [](Battlefield&) {}, 0.99, 0.95, 9930},
    };
    // B's loss is A's strength over B's defence of 1, so each expected value is 10000 minus 100
    // times A's factor: 9800 means x2, 9500 the cap of x5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Battlefield f;
        f.Enemies(1, 2);
        f.AddUnit(1, 1, 100);
        // With attack 0 B deals no damage, which is why A always keeps all 100.
        f.AddUnit(2, 2, 10000, {{"Attack", 0}});
        c.setup(f);
        // A's pair is queued before B's neutral pair, so the first dice drawn in this battle go to
        // A's side.
        f.Dice(c.r1, c.r2);
        f.NeutralDice(1);
        f.Fight();
        EXPECT_EQ(f.Unit(2), c.beta);
        EXPECT_EQ(f.Unit(1), 100);
    }
}

// Mixed troop kinds and several units: A's units of 100 with attack 1, one of each type listed.
TEST(CombatPhaseTest, KindsOfTroopsAndNumbersOfUnits) {
    struct Case {
        std::vector<int> types;
        int64_t beta;
    } cases[] = {
        {{1, 1}, 10000 - 220},              // one kind, two units x 1.1
        {{0, 1, 2}, 10000 - 432},           // militia and foot are one kind: x 1.2, three units x 1.2
        {{0, 2}, 10000 - 264},              // militia without foot is a kind of its own
        {{0, 1, 2, 3, 4}, 10000 - 1400},    // four kinds x 2, five units x 1.4
        {{1, 1, 1, 1, 1, 1}, 10000 - 840},  // six units count as five
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types.size());
        Battlefield f;
        f.Enemies(1, 2);
        // Keys start at 10 so that A's units never take key 2, which belongs to B's unit.
        int key = 10;
        for (int type : c.types)
            f.AddUnit(key++, 1, 100, {{"TroopType", type}});
        f.AddUnit(2, 2, 10000, {{"Attack", 0}});
        // Two pairs of dice: one for each side, however many units a side has.
        f.NeutralDice(2);
        f.Fight();
        EXPECT_EQ(f.Unit(2), c.beta);
    }
}

// Six equal units share B's damage, and each unit's loss is reduced for each of its five fellow
// units.
TEST(CombatPhaseTest, SixUnitsShareTheDamageAndEachLosesLess) {
    Battlefield f;
    f.Enemies(1, 2);
    for (int key = 1; key <= 6; ++key)
        f.AddUnit(key, 1, 100);
    // Defence 10 divides A's strength of 600 x 1.4 = 840 into a loss of 84 for B.
    f.AddUnit(7, 2, 300, {{"Defence", 10}});
    f.NeutralDice(2);
    f.Fight();
    // 300 damage over six units, each x 0.95^5: 100 - 38.7.
    for (int key = 1; key <= 6; ++key)
        EXPECT_EQ(f.Unit(key), 61) << key;
    EXPECT_EQ(f.Unit(7), 300 - 84);  // 600 x 1.4 over defence 10
}

// A's unit of 1000 foot with attack 0 and defence 1 takes 1000 damage from B's 1000 foot.
TEST(CombatPhaseTest, LossFactors) {
    struct Case {
        const char* name;
        std::function<void(Battlefield&)> setup;
        int64_t alpha;
    } cases[] = {
        {"unprotected", [](Battlefield&) {}, 0},
        {"own leader", [](Battlefield& f) { f.AddCharacter(1, 1, charactertype::kLeader, 1); }, 400},
        {"own leader and ranger",
         [](Battlefield& f) {
             f.AddCharacter(1, 1, charactertype::kLeader, 1);
             f.AddCharacter(2, 1, charactertype::kRanger, 1);
         },
         700},
        {"leader, ranger and battle mage, mounted in the woods",
         [](Battlefield& f) {
             f.g.SetHex(1, 1, {{"Terrain", terrain::kWoods}});
             f.g.db().Exec("UPDATE Unit SET TroopType = 2 WHERE UnitKey = 1");
             f.AddCharacter(1, 1, charactertype::kLeader, 1);
             f.AddCharacter(2, 1, charactertype::kRanger, 1);
             f.AddCharacter(3, 1, charactertype::kMage, 1, {{"Spell", 1}});
         },
         775},  // 0.15 x 1.5
        {"a mage without battle magic", [](Battlefield& f) { f.AddCharacter(1, 1, charactertype::kMage, 1); },
         0},
        {"an enemy leader shields nobody",
         [](Battlefield& f) { f.AddCharacter(1, 2, charactertype::kLeader, 1); }, 0},
        {"a dead leader shields nobody",
         [](Battlefield& f) {
             f.AddCharacter(1, 1, charactertype::kLeader, 1, {{"Health", 4}});
         },
         0},
        {"entrenched foot",
         [](Battlefield& f) { f.g.db().Exec("UPDATE Unit SET Order2 = 12 WHERE UnitKey = 1"); }, 500},
        {"entrenched militia",
         [](Battlefield& f) {
             f.g.db().Exec("UPDATE Unit SET Order1 = 12, TroopType = 0 WHERE UnitKey = 1");
         },
         100},
        {"home ground",
         [](Battlefield& f) { f.g.db().Exec("UPDATE Unit SET RaceKey = 3 WHERE UnitKey = 1"); }, 200},
        {"mounted on hills",
         [](Battlefield& f) {
             f.g.SetHex(1, 1, {{"Terrain", terrain::kHills}});
             f.g.db().Exec("UPDATE Unit SET TroopType = 2 WHERE UnitKey = 1");
         },
         200},
        {"a road ignores the hills",
         [](Battlefield& f) {
             f.g.SetHex(1, 1, {{"Terrain", terrain::kHills}, {"Road", true}});
             f.g.db().Exec("UPDATE Unit SET TroopType = 2 WHERE UnitKey = 1");
         },
         0},
        {"never below a fifth",
         [](Battlefield& f) {
             f.g.db().Exec("UPDATE Unit SET Order1 = 12 WHERE UnitKey = 1");
             f.AddCharacter(1, 1, charactertype::kLeader, 1);
             f.AddCharacter(2, 1, charactertype::kRanger, 1);
             f.AddCharacter(3, 1, charactertype::kMage, 1, {{"Spell", 1}});
         },
         800},
        {"military development",
         [](Battlefield& f) { f.g.db().Exec("UPDATE Kingdom SET Military = 1 WHERE KingdomKey = 1"); }, 667},
        {"casualty rate 50", [](Battlefield& f) { SaveGameOption(f.g.session(), pref::kCasualtyRate, 50); },
         500},
    };
    // A keeps 1000 minus 1000 times its loss factor: a leader leaves 400 (x0.6), leader and ranger
    // 700 (x0.3), and the floor of a fifth lets the fully protected unit keep 800.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Battlefield f;
        f.Enemies(1, 2);
        // A has attack 0, so B keeps its full 1000 and only A's loss changes between the cases.
        f.AddUnit(1, 1, 1000, {{"Attack", 0}});
        f.AddUnit(2, 2, 1000);
        c.setup(f);
        f.NeutralDice(2);
        f.Fight();
        EXPECT_EQ(f.Unit(1), c.alpha);
    }
}

// Ten foot face 1000 damage; a unit wiped out by more than its number keeps its old attack and
// defence, while the winner B hardens to 3.
TEST(CombatPhaseTest, OverwhelmedUnitIsEmptiedWithoutHardening) {
    Battlefield f;
    f.Enemies(1, 2);
    f.AddUnit(1, 1, 10);
    f.AddUnit(2, 2, 1000);
    f.NeutralDice(2);
    f.Fight();
    EXPECT_EQ(f.Unit(1), 0);
    EXPECT_EQ(f.Unit(1, "Attack"), 1);
    EXPECT_EQ(f.Unit(1, "Defence"), 1);
    EXPECT_EQ(f.Unit(2), 990);
    EXPECT_EQ(f.Unit(2, "Attack"), 3);
}

// A hates B (3) and C more (5): 3/8 of its 800 strikes B and 5/8 C. B is hostile to C alone and gives
// it everything; C, hostile to nobody, deals no damage.
TEST(CombatPhaseTest, ThreeSidesSplitTheirStrengthByHatred) {
    // Only the stances set here exist; C has none towards anyone, so it deals no damage and A
    // keeps all 800.
    Battlefield f;
    f.Stance(1, 2, reaction::kEnemies);
    f.Stance(1, 3, reaction::kMostHatedEnemy);
    f.Stance(2, 3, reaction::kGreatEnemies);
    f.AddUnit(1, 1, 800);
    f.AddUnit(2, 2, 1000);
    f.AddUnit(3, 3, 2000);
    // Three sides fight, so three pairs of dice are queued.
    f.NeutralDice(3);
    f.Fight();
    EXPECT_EQ(f.Unit(1), 800);
    EXPECT_EQ(f.Unit(2), 1000 - 300);
    // C loses 500 from A's five eighths of 800 and 1000 from B's undivided blow.
    EXPECT_EQ(f.Unit(3), 2000 - 500 - 1000);
}

// With defence 0 the loss cannot be divided; the error is logged, A keeps 100, and B still falls
// and the report is still written.
TEST(CombatPhaseTest, DefencelessUnitIsLoggedAndKeepsItsNumber) {
    Battlefield f;
    f.Enemies(1, 2);
    f.AddUnit(1, 1, 100, {{"Defence", 0}});
    f.AddUnit(2, 2, 100);
    f.NeutralDice(2);
    Engine& e = f.Fight();
    EXPECT_THAT(e.log.ErrorLogText(), ::testing::HasSubstr("ResolveBattle : [11] Division by zero\r\n"));
    EXPECT_EQ(f.Unit(1), 100);
    EXPECT_EQ(f.Unit(1, "Defence"), 0);
    EXPECT_EQ(f.Unit(2), 0);
    EXPECT_THAT(f.Report(0, 1), ::testing::HasSubstr("After the battle"));
}

// A hero is wounded at 60 % when its unit was destroyed and at 20 % otherwise; each hero takes two draws.
TEST(CombatPhaseTest, HeroesAreWoundedMoreOftenWhenTheirUnitFalls) {
    struct Case {
        bool destroyed;
        double r1, r2;
        bool wounded;
    } cases[] = {
        {true, 0.59, 0.9, true},
        {true, 0.6, 0.0, false},
        {false, 0.0, 0.2, false},
        {false, 0.9, 0.19, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.destroyed << " " << c.r1 << " " << c.r2);
        Battlefield f;
        f.Enemies(1, 2);
        f.AddUnit(1, 1, 100);
        // In the destroyed case B's 1000 with attack 1 kills A's 100; otherwise ten attackless
        // foot leave A untouched.
        f.AddUnit(2, 2, c.destroyed ? 1000 : 10, {{"Attack", c.destroyed ? 1 : 0}});
        f.AddCharacter(1, 1, charactertype::kWarrior, 1, {{"Health", 1}});
        f.NeutralDice(2);
        // The hero's two draws come after both pairs of dice: the first is tested against 0.6 when
        // the unit fell, the second against 0.2 when it did not.
        f.g.random().Push({c.r1, c.r2});
        f.Fight();
        // ASSERT rather than EXPECT: if the unit's fate is not the one intended, the wound checks
        // would test the wrong chance.
        ASSERT_EQ(f.Unit(1) == 0, c.destroyed);
        // One wound raises Health by one, from 1 to 2.
        EXPECT_EQ(f.Health(1), c.wounded ? 2 : 1);
        EXPECT_EQ(Lines(f.Report(1, 1)).back() == "I have been wounded in the battle.", c.wounded);
        EXPECT_EQ(f.g.random().Remaining(), 0u);
    }
}

// Battles are fought hex by hex in column, then row order; units that are not blocked or empty stay out.
TEST(CombatPhaseTest, OneBattlePerHexInColumnThenRowOrder) {
    Battlefield f;
    f.Enemies(1, 2);
    f.AddUnit(1, 1, 100, {{"X", 1}, {"Y", 0}});
    f.AddUnit(2, 2, 10000, {{"X", 1}, {"Y", 0}, {"Attack", 0}});
    f.AddUnit(3, 1, 100, {{"X", 0}, {"Y", 2}});
    f.AddUnit(4, 2, 10000, {{"X", 0}, {"Y", 2}, {"Attack", 0}});
    // Unit 5 shares the hex but is not blocked, so it neither fights nor gets a report.
    f.AddUnit(5, 2, 100, {{"X", 0}, {"Y", 2}, {"Blocked", false}});
    // An empty unit of 0 on (2, 2) starts no battle there.
    f.AddUnit(6, 2, 0, {{"X", 2}, {"Y", 2}});
    // (0, 2) comes before (1, 0) because X is ordered first; dice 0 and 0 give x1.3, so B's 10000
    // loses 130.
    f.Dice(0.0, 0.0);  // (0, 2) first: x 1.3
    f.NeutralDice(1);
    f.Dice(0.99, 0.99);  // then (1, 0): x 0.7
    f.NeutralDice(1);
    f.Fight();
    EXPECT_EQ(f.Unit(4), 10000 - 130);
    EXPECT_EQ(f.Unit(2), 10000 - 70);
    EXPECT_EQ(f.Unit(5), 100);
    EXPECT_EQ(f.Report(0, 5), "");
    EXPECT_EQ(f.Report(0, 6), "");
    EXPECT_EQ(f.g.random().Remaining(), 0u);
}

// Every side sees the other sides' units and every foreign hero riding on the field, its own units'
// riders included.
TEST(CombatPhaseTest, EverySideSightsItsEnemies) {
    // Kingdom 1 sees unit 2 and both heroes of kingdom 2, including ranger 3 riding on kingdom 1's
    // own unit; kingdom 2 sees only unit 1 and warrior 1, not its own ranger.
    Battlefield f;
    f.Enemies(1, 2);
    f.AddUnit(1, 1, 100);
    f.AddUnit(2, 2, 100);
    f.AddCharacter(1, 1, charactertype::kWarrior, 1);
    f.AddCharacter(2, 2, charactertype::kWarrior, 2);
    f.AddCharacter(3, 2, charactertype::kRanger, 1);
    f.NeutralDice(2);
    Engine& e = f.Fight();
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
    std::vector<std::string> seen;
    for (const auto& row : f.g.db().Query("SELECT KingdomKey, TargetType, TargetKey, X, Y FROM Sighting "
                                          "ORDER BY KingdomKey, TargetType, TargetKey"))
        seen.push_back(row.Text("KingdomKey") + ":" + row.Text("TargetType") + ":" + row.Text("TargetKey") +
                       "@" + row.Text("X") + "," + row.Text("Y"));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"1:0:2@1,1", "1:1:2@1,1", "1:1:3@1,1", "2:0:1@1,1", "2:1:1@1,1"}));
}

}  // namespace
}  // namespace skar
