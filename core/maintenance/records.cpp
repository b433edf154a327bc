/*
 * Backs the game master's record forms for players, kingdoms, races, units and characters. Each
 * kind has a read into a details struct, a store through StoreFields, and an add that takes a key
 * and inserts a placeholder row. Each also has a delete, and most deletes also remove or reset
 * rows that refer to the record. StoreFields issues one UPDATE per column inside a savepoint, so a
 * value a column refuses loses only that field. Deleting a kingdom keeps its troops but forgets
 * their orders, reports and sightings. Deleting a race removes its units and characters and marks
 * any garrison they formed as destroyed.
 */
#include "core/maintenance/records.h"

#include <cstdio>

#include "core/common/errors.h"
#include "core/common/password.h"
#include "core/common/rounding.h"
#include "core/database/keys.h"
#include "core/database/session.h"
#include "core/engine/engine.h"
#include "core/engine/recruitment.h"
#include "core/rules/lookups.h"
#include "core/rules/movement_rules.h"

namespace skar {

int StoreFields(Db& db, std::string_view table, std::string_view keyColumn, int32_t key,
                const std::vector<FieldValue>& fields) {
    // Each statement has the shape UPDATE Kingdom SET [Gold] = ? WHERE KingdomKey = ?. The
    // brackets let a column name such as Order be used.
    const std::string tail = " = ? WHERE " + std::string(keyColumn) + " = ?";
    const std::string head = "UPDATE " + std::string(table) + " SET [";
    int written = 0;
    // The updates run inside one savepoint. A field whose statement throws SqlError is skipped and
    // the rest are still committed. The count returned counts statements that ran without error,
    // even when no row had the key.
    Db::Savepoint transaction(db);
    for (const FieldValue& field : fields) {
        try {
            db.Exec(head + field.column + "]" + tail, field.value, key);
            ++written;
        } catch (const SqlError&) {
        }
    }
    transaction.Commit();
    return written;
}

std::vector<ListItem> RecordList(Db& db, std::string_view table) {
    // The key column follows the pattern table plus "Key", for example Race becomes RaceKey. The
    // items are in key order, and row[0] is that key.
    const std::string key = std::string(table) + "Key";
    std::vector<ListItem> items;
    for (const Row& row :
         db.Query("SELECT " + key + ", Name FROM " + std::string(table) + " ORDER BY " + key))
        items.push_back({row.Text("Name"), row[0].AsInt32()});
    return items;
}

std::string TrimmedText(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    size_t first = text.find_first_not_of(kBlanks);
    // Text made only of blanks gives "", and "  Ann \n" gives "Ann".
    if (first == std::string_view::npos) return "";
    size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

// --- Players ---

std::optional<PlayerDetails> ReadPlayer(Db& db, int32_t playerKey) {
    auto row = db.QueryRow("SELECT * FROM Player WHERE PlayerKey = ?", playerKey);
    if (!row) return std::nullopt;
    // The password is left empty because only its hash is stored, and StorePlayer keeps the stored
    // one when no password is given.
    return PlayerDetails{row->Text("Name"),      row->Text("Address"), row->Text("eMail"),
                         row->Text("Telephone"), std::nullopt,         row->Int32("KingdomKey"),
                         row->Bool("OnLine")};
}

int32_t FirstMissingPlayerKey(Db& db) {
    int32_t expected = 1;
    for (const Row& row : db.Query("SELECT PlayerKey FROM Player WHERE PlayerKey > 0 ORDER BY PlayerKey")) {
        // A key beyond the one expected: the gap after the run 1, 2, ..., n, when the run has begun.
        if (row.Int("PlayerKey") != expected) return expected > 1 ? expected : 0;
        ++expected;
    }
    return 0;
}

int32_t AddPlayer(Db& db) {
    Db::Savepoint transaction(db);
    int32_t key = FirstMissingPlayerKey(db);
    // 0 means there is no gap to refill, so a new key is taken from the key counter.
    if (key == 0) key = NextKey(db, keytype::kPlayer);
    db.Exec(
        "INSERT INTO Player (PlayerKey, Name, Password, eMail, Address, Telephone, KingdomKey, Refresh, OnLine) "
        "VALUES (?, '(New Player)', '', '', '', '', 0, FALSE, FALSE)",
        key);
    transaction.Commit();
    return key;
}

void DeletePlayer(Db& db, int32_t playerKey) {
    db.Exec("DELETE FROM Player WHERE PlayerKey = ?", playerKey);
}

void StorePlayer(Db& db, int32_t playerKey, const PlayerDetails& details) {
    std::vector<FieldValue> fields = {{"Name", TrimmedText(details.name)},
                                      {"Address", TrimmedText(details.address)},
                                      {"eMail", TrimmedText(details.email)},
                                      {"Telephone", TrimmedText(details.telephone)}};
    // A password that is absent or blank keeps the stored hash.
    if (details.password && !TrimmedText(*details.password).empty())
        fields.emplace_back("Password", HashPassword(*details.password));
    // An absent kingdom or on-line value leaves that column untouched.
    if (details.kingdomKey) fields.emplace_back("KingdomKey", *details.kingdomKey);
    if (details.onLine) fields.emplace_back("OnLine", *details.onLine);
    StoreFields(db, "Player", "PlayerKey", playerKey, fields);
}

// --- Kingdoms ---

std::vector<Hex> CityHexes(Db& db) {
    std::vector<Hex> cities;
    // In the order the map's rows were written (a new map column by column), as the list always was.
    for (const Row& row :
         db.Query("SELECT X, Y FROM Location WHERE Terrain = ? ORDER BY rowid", terrain::kCity))
        cities.push_back({row.Int16("X"), row.Int16("Y")});
    return cities;
}

void GiveThrone(Db& db, int32_t kingdomKey, Hex city) {
    Db::Savepoint transaction(db);
    // Any kingdom already seated at this city loses its throne first, so this call leaves at most
    // one kingdom enthroned there. The city hex and the zone holding it then become the kingdom's.
    db.Exec("UPDATE Kingdom SET ThroneX = -1, ThroneY = -1 WHERE ThroneX = ? AND ThroneY = ?", city.x,
            city.y);
    db.Exec("UPDATE Kingdom SET ThroneX = ?, ThroneY = ? WHERE KingdomKey = ?", city.x, city.y, kingdomKey);
    db.Exec("UPDATE Location SET KingdomKey = ? WHERE X = ? AND Y = ?", kingdomKey, city.x, city.y);
    db.Exec(
        "UPDATE Zone SET KingdomKey = ? WHERE ZoneKey IN (SELECT ZoneKey FROM Location WHERE X = ? AND Y = ?)",
        kingdomKey, city.x, city.y);
    transaction.Commit();
}

std::optional<KingdomDetails> ReadKingdom(Db& db, int32_t kingdomKey) {
    auto row = db.QueryRow("SELECT * FROM Kingdom WHERE KingdomKey = ?", kingdomKey);
    if (!row) return std::nullopt;
    KingdomDetails kingdom{row->Text("Name"),       row->Text("Throne"), std::nullopt,
                           row->Int16("Alignment"), row->Int32("Gold"),  row->Int32("Power")};
    // Only when both coordinates equal kNoThrone is there no throne city.
    if (row->Int("ThroneX") != kNoThrone || row->Int("ThroneY") != kNoThrone)
        kingdom.throneCity = Hex{row->Int16("ThroneX"), row->Int16("ThroneY")};
    return kingdom;
}

void StoreKingdom(Session& session, int32_t kingdomKey, const KingdomDetails& details) {
    Db& db = session.db();
    Db::Savepoint transaction(db);
    StoreFields(db, "Kingdom", "KingdomKey", kingdomKey,
                {{"Name", TrimmedText(details.name)}, {"Throne", TrimmedText(details.throne)}});
    // The throne city can move only before the first turn, at turn 0. Later a given city is
    // ignored while the other fields are still stored, all within one savepoint.
    if (details.throneCity && GameTurn(session) == 0) GiveThrone(db, kingdomKey, *details.throneCity);
    StoreFields(db, "Kingdom", "KingdomKey", kingdomKey,
                {{"Alignment", details.alignment}, {"Gold", details.gold}, {"Power", details.power}});
    transaction.Commit();
}

std::optional<std::string> KingdomWithoutThrone(Db& db) {
    // When several kingdoms lack a throne, the one with the lowest key is named.
    auto row =
        db.QueryRow("SELECT Name FROM Kingdom WHERE ThroneX = -1 AND ThroneY = -1 ORDER BY KingdomKey");
    if (!row) return std::nullopt;
    return row->Text("Name");
}

KingdomHoldings CountHoldings(Db& db, int32_t kingdomKey) {
    KingdomHoldings counts;
    counts.zones = db.Scalar("SELECT COUNT(*) FROM Zone WHERE KingdomKey = ?", kingdomKey).AsInt();
    counts.territory = db.Scalar("SELECT COUNT(*) FROM Location WHERE KingdomKey = ?", kingdomKey).AsInt();
    counts.units = db.Scalar("SELECT COUNT(*) FROM Unit WHERE KingdomKey = ?", kingdomKey).AsInt();
    counts.characters = db.Scalar("SELECT COUNT(*) FROM Character WHERE KingdomKey = ?", kingdomKey).AsInt();
    return counts;
}

int32_t AddKingdom(Db& db) {
    Db::Savepoint transaction(db);
    int32_t key = NextKey(db, keytype::kKingdom);
    // A new kingdom has no throne, neutral alignment and every other value at zero.
    db.Exec(
        "INSERT INTO Kingdom (KingdomKey, Name, Throne, ThroneX, ThroneY, Alignment, Gold, Power, Development, "
        "Government, Military, Economy, Religion) VALUES (?, '(New Kingdom)', '', ?, ?, ?, 0, 0, 0, 0, 0, 0, 0)",
        key, kNoThrone, kNoThrone, alignment::kNeutral);
    transaction.Commit();
    return key;
}

namespace {

// What refers to a troop that leaves the game: its route, its reports and the sightings of it.
void ForgetUnit(Db& db, int64_t unitKey) {
    // Its route, the reports about it and the sightings of it are deleted. Troops attached to it
    // are then released.
    db.Exec("DELETE FROM UnitOrder WHERE UnitKey = ?", unitKey);
    db.Exec("DELETE FROM Report WHERE TroopKey = ? AND TroopType = ?", unitKey, troop::kUnit);
    db.Exec("DELETE FROM Sighting WHERE TargetKey = ? AND TargetType = ?", unitKey, target::kUnit);
    for (const char* table : {"Unit", "Character"}) {
        // MoveMode is reset before AttachedTo is cleared, because its WHERE clause finds the
        // attached troops only while the link still exists.
        db.Exec(std::string("UPDATE ") + table + " SET MoveMode = ? WHERE AttachedTo = ?", movemode::kFull,
                unitKey);
        db.Exec(std::string("UPDATE ") + table + " SET AttachedTo = 0 WHERE AttachedTo = ?", unitKey);
    }
}

void ForgetCharacter(Db& db, int64_t characterKey) {
    db.Exec("DELETE FROM CharacterOrder WHERE CharacterKey = ?", characterKey);
    db.Exec("DELETE FROM Report WHERE TroopKey = ? AND TroopType = ?", characterKey, troop::kCharacter);
    db.Exec("DELETE FROM Sighting WHERE TargetKey = ? AND TargetType = ?", characterKey, target::kCharacter);
}

void RemoveUnit(Db& db, int64_t unitKey, int64_t troopType) {
    ForgetUnit(db, unitKey);
    // The Zone column cleared depends on the troop type. A militia frees MilitiaKey and any other
    // type frees UnitKey, and both are set to kGarrisonDestroyed.
    if (troopType == trooptype::kMilitia)
        db.Exec("UPDATE Zone SET MilitiaKey = ? WHERE MilitiaKey = ?", kGarrisonDestroyed, unitKey);
    else
        db.Exec("UPDATE Zone SET UnitKey = ? WHERE UnitKey = ?", kGarrisonDestroyed, unitKey);
    db.Exec("DELETE FROM Unit WHERE UnitKey = ?", unitKey);
}

void RemoveCharacter(Db& db, int64_t characterKey) {
    ForgetCharacter(db, characterKey);
    db.Exec("DELETE FROM Character WHERE CharacterKey = ?", characterKey);
}

}  // namespace

void DeleteKingdom(Db& db, int32_t kingdomKey) {
    Db::Savepoint transaction(db);
    db.Exec("DELETE FROM Kingdom WHERE KingdomKey = ?", kingdomKey);
    db.Exec("DELETE FROM Sighting WHERE KingdomKey = ?", kingdomKey);
    // The kingdom's land and zones pass to landowner::kNoRuler, and its players are left without a
    // kingdom (0).
    db.Exec("UPDATE Location SET KingdomKey = ? WHERE KingdomKey = ?", landowner::kNoRuler, kingdomKey);
    db.Exec("UPDATE Zone SET KingdomKey = ? WHERE KingdomKey = ?", landowner::kNoRuler, kingdomKey);
    db.Exec("UPDATE Player SET KingdomKey = 0 WHERE KingdomKey = ?", kingdomKey);
    db.Exec("DELETE FROM KingdomEncounter WHERE KingdomKey = ? OR EncounteredKey = ?", kingdomKey,
            kingdomKey);
    db.Exec("DELETE FROM Influence WHERE KingdomKey = ?", kingdomKey);
    db.Exec("DELETE FROM Message WHERE KingdomFromKey = ? OR KingdomToKey = ?", kingdomKey, kingdomKey);
    // The kingdom's units and characters keep their rows. Only what refers to them is forgotten.
    for (const Row& unit :
         db.Query("SELECT UnitKey FROM Unit WHERE KingdomKey = ? ORDER BY UnitKey", kingdomKey))
        ForgetUnit(db, unit.Int("UnitKey"));
    for (const Row& character : db.Query(
             "SELECT CharacterKey FROM Character WHERE KingdomKey = ? ORDER BY CharacterKey", kingdomKey))
        ForgetCharacter(db, character.Int("CharacterKey"));
    transaction.Commit();
}

std::string ProduceKingdomUnits(Session& session, int32_t kingdomKey) {
    // The error log is cleared before and after the run, so the text returned holds only this
    // production's messages.
    session.errors().ClearErrorLog();
    Engine e(session);
    // The engine works as for the next turn. Only the production step runs inside the savepoint.
    e.CurrentTurn = NarrowInt<int16_t>(GameTurn(session) + 1);
    InitialiseAdjudication(e);
    Db::Savepoint transaction(session.db());
    DoProductionUnitActivate(e, kingdomKey);
    transaction.Commit();
    std::string log = session.errors().ErrorLogText();
    session.errors().ClearErrorLog();
    return log;
}

// --- Races ---

namespace {

// Index 0 to 4 is the troop type order used by RaceDetails::move, from militia to air.
constexpr const char* kRaceMoveColumns[5] = {"MoveMilitia", "MoveInfantry", "MoveCavalry", "MoveNavy",
                                             "MoveAir"};

}  // namespace

std::optional<RaceDetails> ReadRace(Db& db, int32_t raceKey) {
    auto row = db.QueryRow("SELECT * FROM Race WHERE RaceKey = ?", raceKey);
    if (!row) return std::nullopt;
    RaceDetails race;
    race.name = row->Text("Name");
    race.alignment = row->Int16("Alignment");
    race.attack = row->Int16("Attack");
    race.defence = row->Int16("Defence");
    for (int type = 0; type < 5; ++type)
        race.move[type] = row->Int16(kRaceMoveColumns[type]);
    race.terrain = row->Int16("Terrain");
    race.habitat1 = row->Int16("Habitat1");
    race.habitat2 = row->Int16("Habitat2");
    return race;
}

void StoreRace(Db& db, int32_t raceKey, const RaceDetails& details) {
    std::vector<FieldValue> fields = {{"Name", TrimmedText(details.name)}, {"Alignment", details.alignment},
                                      {"Attack", details.attack},          {"Defence", details.defence},
                                      {"Terrain", details.terrain},        {"Habitat1", details.habitat1},
                                      {"Habitat2", details.habitat2}};
    for (int type = 0; type < 5; ++type)
        fields.emplace_back(kRaceMoveColumns[type], details.move[type]);
    StoreFields(db, "Race", "RaceKey", raceKey, fields);
}

int32_t AddRace(Db& db) {
    Db::Savepoint transaction(db);
    int32_t key = NextKey(db, keytype::kRace);
    db.Exec("INSERT INTO Race (RaceKey, Name) VALUES (?, '(New Race)')", key);
    transaction.Commit();
    return key;
}

void DeleteRace(Db& db, int32_t raceKey) {
    Db::Savepoint transaction(db);
    db.Exec("DELETE FROM Race WHERE RaceKey = ?", raceKey);
    for (const Row& unit :
         db.Query("SELECT UnitKey, TroopType FROM Unit WHERE RaceKey = ? ORDER BY UnitKey", raceKey))
        RemoveUnit(db, unit.Int("UnitKey"), unit.Int("TroopType"));
    for (const Row& character :
         db.Query("SELECT CharacterKey FROM Character WHERE RaceKey = ? ORDER BY CharacterKey", raceKey))
        RemoveCharacter(db, character.Int("CharacterKey"));
    transaction.Commit();
}

RaceMembers CountRaceMembers(Db& db, int32_t raceKey) {
    return {db.Scalar("SELECT COUNT(*) FROM Unit WHERE RaceKey = ?", raceKey).AsInt(),
            db.Scalar("SELECT COUNT(*) FROM Character WHERE RaceKey = ?", raceKey).AsInt()};
}

// For example, 3 gives "+03", 0 gives "+00" and -2 gives " -02". The leading space gives a
// negative value the same width as its digits.
std::string MoveModifierText(int change) {
    char text[16];
    std::snprintf(text, sizeof text, change >= 0 ? "+%02d" : " -%02d", change >= 0 ? change : -change);
    return text;
}

std::vector<ListItem> MoveModifierChoices(int16_t troopType) {
    std::vector<ListItem> choices = {{"(NA)", static_cast<int32_t>(kNotFielded)}};
    // The choices run from 1 - BaseMovement to +10, so base plus change is never below 1. For
    // example, base 4 gives -3 to +10, after "(NA)" for kNotFielded.
    for (int change = 1 - BaseMovement(troopType); change <= 10; ++change)
        choices.push_back({MoveModifierText(change), change});
    return choices;
}

std::vector<ListItem> RacesForAlignment(Db& db, int16_t kingdomAlignment) {
    Rows rows;
    // A good kingdom is offered every race that is not evil, and an evil one every race that is
    // not good. Any other alignment gets all races.
    if (kingdomAlignment == alignment::kGood)
        rows = db.Query("SELECT RaceKey, Name FROM Race WHERE Alignment <> ? ORDER BY RaceKey",
                        alignment::kEvil);
    else if (kingdomAlignment == alignment::kEvil)
        rows = db.Query("SELECT RaceKey, Name FROM Race WHERE Alignment <> ? ORDER BY RaceKey",
                        alignment::kGood);
    else
        rows = db.Query("SELECT RaceKey, Name FROM Race ORDER BY RaceKey");
    std::vector<ListItem> races;
    for (const Row& row : rows)
        races.push_back({row.Text("Name"), row.Int32("RaceKey")});
    return races;
}

// --- Units and characters ---

FightingValues UnitFightingValues(Db& db, int16_t troopType, int32_t raceKey) {
    // Per man, in tenths of the race's values: fewer but stronger men for the costlier types.
    double attack = 9;
    double defence = 9;
    // Types not listed keep 9 and 9. For example, mounted troops of a race with Attack 12 get 20 ×
    // 12 / 10 = 24.
    switch (troopType) {
        case trooptype::kMilitia:
        case trooptype::kFoot:
            attack = 10;
            defence = 10;
            break;
        case trooptype::kMounted:
            attack = 20;
            defence = 15;
            break;
        case trooptype::kSeaGoing:
            attack = 10;
            defence = 100;
            break;
        case trooptype::kAirborn:
            attack = 50;
            defence = 100;
            break;
        default:
            break;
    }
    double raceAttack = 1;
    double raceDefence = 1;
    // When the race row is absent, the race values count as 1, so foot gets 10 × 1 / 10 = 1.
    if (auto race = db.QueryRow("SELECT Attack, Defence FROM Race WHERE RaceKey = ?", raceKey)) {
        raceAttack = race->Dbl("Attack");
        raceDefence = race->Dbl("Defence");
    }
    return {RoundToInt32(attack * raceAttack / 10), RoundToInt32(defence * raceDefence / 10)};
}

std::optional<UnitDetails> ReadUnit(Db& db, int32_t unitKey) {
    auto row = db.QueryRow("SELECT * FROM Unit WHERE UnitKey = ?", unitKey);
    if (!row) return std::nullopt;
    return UnitDetails{row->Text("Name"),      row->Int32("KingdomKey"), row->Int16("X"),
                       row->Int16("Y"),        row->Int32("Number"),     row->Int32("RaceKey"),
                       row->Int16("TroopType")};
}

std::optional<CharacterDetails> ReadCharacter(Db& db, int32_t characterKey) {
    auto row = db.QueryRow("SELECT * FROM Character WHERE CharacterKey = ?", characterKey);
    if (!row) return std::nullopt;
    return CharacterDetails{row->Text("Name"),  row->Int32("KingdomKey"), row->Int16("X"),
                            row->Int16("Y"),    row->Int16("Movement"),   row->Int32("RaceKey"),
                            row->Int16("Type"), row->Int16("Health")};
}

void StoreUnit(Session& session, int32_t unitKey, const UnitDetails& details) {
    Db& db = session.db();
    Db::Savepoint transaction(db);
    // The race and troop type are read before storing, so a change to either can be detected. An
    // unknown unit key gives no row, and then nothing is recomputed.
    auto before = db.QueryRow("SELECT RaceKey, TroopType FROM Unit WHERE UnitKey = ?", unitKey);
    StoreFields(db, "Unit", "UnitKey", unitKey,
                {{"Name", TrimmedText(details.name)},
                 {"X", details.x},
                 {"Y", details.y},
                 {"Number", details.number},
                 {"KingdomKey", details.kingdomKey},
                 {"RaceKey", details.raceKey},
                 {"TroopType", details.troopType}});
    if (before &&
        (before->Int("RaceKey") != details.raceKey || before->Int("TroopType") != details.troopType)) {
        // Movement, Attack and Defence are recomputed only when the race or troop type changed.
        // Otherwise the stored values stay as they are.
        FightingValues values = UnitFightingValues(db, details.troopType, details.raceKey);
        StoreFields(db, "Unit", "UnitKey", unitKey,
                    {{"Movement", MovementAllowance(session, details.troopType, details.raceKey)},
                     {"Attack", values.attack},
                     {"Defence", values.defence}});
    }
    transaction.Commit();
}

void StoreCharacter(Db& db, int32_t characterKey, const CharacterDetails& details) {
    StoreFields(db, "Character", "CharacterKey", characterKey,
                {{"Name", TrimmedText(details.name)},
                 {"X", details.x},
                 {"Y", details.y},
                 {"Health", details.health},
                 {"KingdomKey", details.kingdomKey},
                 {"RaceKey", details.raceKey},
                 {"Type", details.type},
                 {"Movement", details.movement}});
}

int32_t AddUnit(Db& db) {
    Db::Savepoint transaction(db);
    // A new unit starts as militia with the invade posture, at (0, 0), with no men, no kingdom and
    // no race.
    int32_t key = NextKey(db, keytype::kUnit);
    db.Exec(
        "INSERT INTO Unit (UnitKey, Name, X, Y, Number, Movement, KingdomKey, RaceKey, TroopType, [Order], Fly, "
        "Jinx) VALUES (?, '(New Unit)', 0, 0, 0, 0, 0, 0, ?, ?, FALSE, FALSE)",
        key, trooptype::kMilitia, posture::kInvade);
    transaction.Commit();
    return key;
}

int32_t AddCharacter(Db& db) {
    Db::Savepoint transaction(db);
    int32_t key = NextKey(db, keytype::kCharacter);
    db.Exec(
        "INSERT INTO Character (CharacterKey, Name, X, Y, Health, Fly, KingdomKey, RaceKey, Type) VALUES (?, "
        "'(New Character)', 0, 0, 0, FALSE, 0, 0, ?)",
        key, charactertype::kWarrior);
    transaction.Commit();
    return key;
}

void DeleteUnit(Db& db, int32_t unitKey) {
    Db::Savepoint transaction(db);
    auto unit = db.QueryRow("SELECT TroopType FROM Unit WHERE UnitKey = ?", unitKey);
    // When the unit row is absent, kFoot is used, so any zone whose UnitKey is this key is marked
    // destroyed.
    RemoveUnit(db, unitKey, unit ? unit->Int("TroopType") : trooptype::kFoot);
    transaction.Commit();
}

void DeleteCharacter(Db& db, int32_t characterKey) {
    Db::Savepoint transaction(db);
    RemoveCharacter(db, characterKey);
    transaction.Commit();
}

namespace {

void Unlock(Db& db, std::string_view table, int32_t key) {
    // Resets the move mode, attachment, both orders and both conditions. This goes through
    // StoreFields, so a column the table lacks is skipped and the others are still stored.
    StoreFields(db, table, std::string(table) + "Key", key,
                {{"MoveMode", movemode::kFull},
                 {"AttachedTo", 0},
                 {"Order1", 0},
                 {"Order2", 0},
                 {"Condition1", 0},
                 {"Condition2", 0}});
}

}  // namespace

void UnlockUnit(Db& db, int32_t unitKey) {
    Unlock(db, "Unit", unitKey);
}

void UnlockCharacter(Db& db, int32_t characterKey) {
    Unlock(db, "Character", characterKey);
}

}  // namespace skar
