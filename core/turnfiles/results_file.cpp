/*
 * Moves a player's turn results between the game database and a binary results file. The field
 * tables give each record type's columns with their byte offsets, and ResultsRecordLayout maps a
 * record type code to its table. BuildResultsFile queries what one kingdom may know and appends
 * the records section by section, then an end marker. LoadResults clears stale local state inside
 * a savepoint, forgets slain heroes, and hands each decoded record to ResultsLoader, which writes
 * it into the database; a file that was cut short is rolled back whole. LoadResultsFile reads the
 * file from disk, reports each outcome to the user and renames the file once it has been loaded.
 */
#include "core/turnfiles/results_file.h"

#include <algorithm>
#include <set>

#include "core/common/errors.h"
#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/database/session.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/turn_file.h"

namespace skar {

namespace {

using K = FieldKind;

// Byte offsets of a character record's columns; offsets start at 2, and each fixed text takes its
// stated width, so Name at 6 with width 50 puts RaceKey at 56, and the Int32 Mana at 60 puts
// Movement at 64.
constexpr FieldSpec kCharacterFields[] = {
    {2, K::Int16, "CharacterKey"}, {4, K::Int16, "KingdomKey"},  {6, K::FixedText, "Name", 50},
    {56, K::Int16, "RaceKey"},     {58, K::Int16, "Type"},       {60, K::Int32, "Mana"},
    {64, K::Int16, "Movement"},    {66, K::Int16, "X"},          {68, K::Int16, "Y"},
    {70, K::Int16, "Order1"},      {72, K::Int16, "Condition1"}, {74, K::Int16, "Order2"},
    {76, K::Int16, "Condition2"},  {78, K::Int16, "Health"},     {80, K::Int16, "AttachedTo"}};

// Ten Int16 columns at consecutive even offsets, 2 through 20, one route step of a character.
constexpr FieldSpec kCharacterRouteFields[] = {{2, K::Int16, "CharacterKey"},
                                               {4, K::Int16, "X"},
                                               {6, K::Int16, "Y"},
                                               {8, K::Int16, "Terrain"},
                                               {10, K::Int16, "Order1"},
                                               {12, K::Int16, "Order1Condition"},
                                               {14, K::Int16, "Order2"},
                                               {16, K::Int16, "Order2Condition"},
                                               {18, K::Int16, "MoveRemaining"},
                                               {20, K::Int16, "TurnNumber"}};

// Name spans 4 to 53 and Throne 54 to 103, so ThroneX sits at 104; Gold and Power are Int32, which
// puts Government at 116 after Power at 112.
constexpr FieldSpec kKingdomFields[] = {
    {2, K::Int16, "KingdomKey"}, {4, K::FixedText, "Name", 50}, {54, K::FixedText, "Throne", 50},
    {104, K::Int16, "ThroneX"},  {106, K::Int16, "ThroneY"},    {108, K::Int32, "Gold"},
    {112, K::Int32, "Power"},    {116, K::Int16, "Government"}, {118, K::Int16, "Military"},
    {120, K::Int16, "Economy"},  {122, K::Int16, "Religion"}};

// A hex record is its owner and terrain at a coordinate, four Int16 columns.
constexpr FieldSpec kHexFields[] = {
    {2, K::Int16, "KingdomKey"}, {4, K::Int16, "X"}, {6, K::Int16, "Y"}, {8, K::Int16, "Terrain"}};

// The message text is variable in length, so it is the last column.
constexpr FieldSpec kMessageFields[] = {
    {2, K::Int16, "KingdomToKey"}, {4, K::Int16, "KingdomFromKey"}, {8, K::VarText, "Message"}};

// Fields after the variable-length Address carry kFollows in place of a fixed offset, since the
// text before them sets where they fall.
constexpr FieldSpec kPlayerFields[] = {{2, K::Int16, "PlayerKey"},
                                       {4, K::FixedText, "Name", 50},
                                       {54, K::FixedText, "eMail", 50},
                                       {104, K::VarText, "Address"},
                                       {kFollows, K::FixedText, "Telephone", 50},
                                       {kFollows, K::Bool16, "Refresh"}};

// The report text is variable in length and comes after the troop's key and type.
constexpr FieldSpec kReportFields[] = {
    {2, K::Int16, "TroopKey"}, {4, K::Int16, "TroopType"}, {8, K::VarText, "Report"}};

// Both the current position and the last position of a sighted target travel in the same record.
constexpr FieldSpec kSightingFields[] = {{2, K::Int16, "TargetKey"},   {4, K::Int16, "TargetType"},
                                         {6, K::Int16, "X"},           {8, K::Int16, "Y"},
                                         {10, K::Int16, "TurnNumber"}, {12, K::Int16, "Step"},
                                         {14, K::Int16, "LastX"},      {16, K::Int16, "LastY"}};

// Offset 58 is not listed; the Int32 Number starts at 60, so TroopType falls at 64.
constexpr FieldSpec kUnitFields[] = {
    {2, K::Int16, "UnitKey"},     {4, K::Int16, "KingdomKey"},  {6, K::FixedText, "Name", 50},
    {56, K::Int16, "RaceKey"},    {60, K::Int32, "Number"},     {64, K::Int16, "TroopType"},
    {66, K::Int16, "Movement"},   {68, K::Int16, "X"},          {70, K::Int16, "Y"},
    {72, K::Int16, "Order1"},     {74, K::Int16, "Condition1"}, {76, K::Int16, "Order2"},
    {78, K::Int16, "Condition2"}, {80, K::Int16, "AttachedTo"}};

// Same shape as the character route table, keyed by UnitKey.
constexpr FieldSpec kUnitRouteFields[] = {{2, K::Int16, "UnitKey"},
                                          {4, K::Int16, "X"},
                                          {6, K::Int16, "Y"},
                                          {8, K::Int16, "Terrain"},
                                          {10, K::Int16, "Order1"},
                                          {12, K::Int16, "Order1Condition"},
                                          {14, K::Int16, "Order2"},
                                          {16, K::Int16, "Order2Condition"},
                                          {18, K::Int16, "MoveRemaining"},
                                          {20, K::Int16, "TurnNumber"}};

// After the variable-length Name, the six remaining columns are all placed with kFollows.
constexpr FieldSpec kZoneFields[] = {{2, K::Int16, "ZoneKey"},
                                     {4, K::Int16, "KingdomKey"},
                                     {8, K::VarText, "Name"},
                                     {kFollows, K::Int32, "PopulationGood"},
                                     {kFollows, K::Int32, "PopulationEvil"},
                                     {kFollows, K::Int16, "InfluenceOwner"},
                                     {kFollows, K::Int16, "InfluenceChallenger"},
                                     {kFollows, K::Int16, "MilitiaKey"},
                                     {kFollows, K::Int16, "UnitKey"}};

namespace rt = results_record;

// Binds a results record type code to a name and its field table; the writer and the reader share
// these layouts.
constexpr RecordLayout kCharacter{rt::kCharacter, "character", kCharacterFields};
constexpr RecordLayout kCharacterRouteStep{rt::kCharacterRouteStep, "character route step",
                                           kCharacterRouteFields};
constexpr RecordLayout kKingdom{rt::kKingdom, "kingdom", kKingdomFields};
constexpr RecordLayout kHex{rt::kHex, "hex", kHexFields};
constexpr RecordLayout kMessage{rt::kMessage, "message", kMessageFields};
constexpr RecordLayout kPlayer{rt::kPlayer, "player", kPlayerFields};
constexpr RecordLayout kReport{rt::kReport, "report", kReportFields};
constexpr RecordLayout kSighting{rt::kSighting, "sighting", kSightingFields};
constexpr RecordLayout kUnit{rt::kUnit, "unit", kUnitFields};
constexpr RecordLayout kUnitRouteStep{rt::kUnitRouteStep, "unit route step", kUnitRouteFields};
constexpr RecordLayout kZone{rt::kZone, "zone", kZoneFields};

// Builds the row name given to the encoder, e.g. Label("Unit", 12) gives "Unit 12".
std::string Label(std::string_view table, int64_t key) {
    return std::string(table) + " " + std::to_string(key);
}

// A row written with some of its fields as 0 (troops seen, not known).
void EncodeWithout(const RecordLayout& layout, const Row& row, const std::set<std::string_view>& zeroed,
                   std::string_view rowName, std::vector<uint8_t>& out) {
    // Each column named in zeroed is encoded as 0 and every other column is taken from the row, so
    // a foreign unit's X and Y reach the file as 0 while its name and race are kept.
    EncodeRecord(
        layout,
        [&](const FieldSpec& f) -> Value { return zeroed.count(f.column) ? Value(0) : row[f.column]; },
        rowName, out);
}

// ------------------------------------------------------------------------------------------ Load

class ResultsLoader {
  public:
    // Message and report turn numbers are worked out from the turn given here, not from the
    // session's current turn.
    ResultsLoader(Session& session, int16_t turn) : session_(session), db_(session.db()), a_(turn) {}

    // Counts only the letters stored from other kingdoms; system news and skipped own messages are
    // not counted.
    int NewMessages() const { return newMessages_; }

    // Dispatches on the record type; both route step types share RouteStep with their own table
    // and key names, and any other type is ignored here.
    void Apply(const DecodedRecord& r) {
        switch (r.Type()) {
            case rt::kCharacter:
                Character(r);
                break;
            case rt::kCharacterRouteStep:
                RouteStep(r, "CharacterOrder", "CharacterKey", keytype::kCharacterOrder);
                break;
            case rt::kKingdom:
                Kingdom(r);
                break;
            case rt::kHex:
                Hex(r);
                break;
            case rt::kMessage:
                Message(r);
                break;
            case rt::kPlayer:
                Player(r);
                break;
            case rt::kReport:
                Report(r);
                break;
            case rt::kSighting:
                Sighting(r);
                break;
            case rt::kUnit:
                Unit(r);
                break;
            case rt::kUnitRouteStep:
                RouteStep(r, "UnitOrder", "UnitKey", keytype::kUnitOrder);
                break;
            case rt::kZone:
                Zone(r);
                break;
            default:
                break;
        }
    }

  private:
    // Creates a missing character with defaults, then overwrites the columns the file carries;
    // columns the file lacks (Fly, MoveMode, standing orders) keep whatever the local copy already
    // had.
    void Character(const DecodedRecord& r) {
        int32_t key = r.Int("CharacterKey");
        if (!db_.QueryRow("SELECT CharacterKey FROM Character WHERE CharacterKey = ?", key))
            db_.Exec(
                "INSERT INTO Character (CharacterKey, RaceKey, KingdomKey, Type, Health, Fly, MoveMode, "
                "AttachedTo, StandingOrder1, StandingCondition1, StandingOrder2, StandingCondition2) "
                "VALUES (?, ?, ?, ?, 0, FALSE, 0, 0, 0, 0, 0, 0)",
                key, r.Int("RaceKey"), r.Int("KingdomKey"), r.Int("Type"));
        // Health and AttachedTo get a placeholder on insert and are set here from the file, so new
        // and existing rows end up the same.
        db_.Exec(
            "UPDATE Character SET Name = ?, Mana = ?, X = ?, Y = ?, Movement = ?, Order1 = ?, Condition1 = "
            "?, "
            "Order2 = ?, Condition2 = ?, AttachedTo = ?, Health = ? WHERE CharacterKey = ?",
            r.Text("Name"), r.Int("Mana"), r.Int("X"), r.Int("Y"), r.Int("Movement"), r.Int("Order1"),
            r.Int("Condition1"), r.Int("Order2"), r.Int("Condition2"), r.Int("AttachedTo"), r.Int("Health"),
            key);
    }

    // The key column name is formed from the table name, e.g. "CharacterOrder" gives
    // CharacterOrderKey; each step always becomes a new row with a fresh key from NextKey, with no
    // check for an existing step.
    void RouteStep(const DecodedRecord& r, const std::string& table, const std::string& troopKey,
                   int32_t keyType) {
        db_.Exec("INSERT INTO " + table + " (" + table + "Key, " + troopKey +
                     ", X, Y, Terrain, Order1, Order1Condition, Order2, Order2Condition, MoveRemaining, "
                     "TurnNumber) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 NextKey(db_, keyType), r.Int(troopKey), r.Int("X"), r.Int("Y"), r.Int("Terrain"),
                 r.Int("Order1"), r.Int("Order1Condition"), r.Int("Order2"), r.Int("Order2Condition"),
                 r.Int("MoveRemaining"), r.Int("TurnNumber"));
    }

    // Updates only; a kingdom with no row in the local copy is not created.
    void Kingdom(const DecodedRecord& r) {
        db_.Exec(
            "UPDATE Kingdom SET Name = ?, Throne = ?, ThroneX = ?, ThroneY = ?, Gold = ?, Power = ?, "
            "Government = ?, Military = ?, Economy = ?, Religion = ? WHERE KingdomKey = ?",
            r.Text("Name"), r.Text("Throne"), r.Int("ThroneX"), r.Int("ThroneY"), r.Int("Gold"),
            r.Int("Power"), r.Int("Government"), r.Int("Military"), r.Int("Economy"), r.Int("Religion"),
            r.Int("KingdomKey"));
    }

    // The hex is matched by its coordinates; a coordinate with no Location row is not added.
    void Hex(const DecodedRecord& r) {
        db_.Exec("UPDATE Location SET KingdomKey = ?, Terrain = ? WHERE X = ? AND Y = ?", r.Int("KingdomKey"),
                 r.Int("Terrain"), r.Int("X"), r.Int("Y"));
    }

    void Message(const DecodedRecord& r) {
        int32_t from = r.Int("KingdomFromKey");
        // KingdomFromKey 0 is system news, which is always stored by this method.
        if (from == session_.CurrentKingdomKey()) return;  // the player's own messages do not come back
        // System news belongs to the turn just processed; letters to the turn they were written for.
        int turn = from == 0 ? a_ + 1 : a_;
        db_.Exec(
            "INSERT INTO Message (KingdomFromKey, KingdomToKey, Message, TurnNumber) VALUES (?, ?, ?, ?)",
            from, r.Int("KingdomToKey"), r.Text("Message"), turn);
        // Only senders with a key above 0 count toward the new-message total.
        if (from > 0) ++newMessages_;
    }

    // Address is trimmed of surrounding spaces before storing and Refresh is stored as a boolean.
    void Player(const DecodedRecord& r) {
        db_.Exec(
            "UPDATE Player SET Name = ?, eMail = ?, Address = ?, Telephone = ?, Refresh = ? WHERE PlayerKey "
            "= ?",
            r.Text("Name"), r.Text("eMail"), TrimSpaces(r.Text("Address")), r.Text("Telephone"),
            r["Refresh"].AsBool(), r.Int("PlayerKey"));
    }

    // One report per troop and turn: loading a file again replaces it.
    void Report(const DecodedRecord& r) {
        // The delete-then-insert pair keeps at most one report per troop, type and turn, so
        // loading the same file twice leaves one copy.
        int turn = a_ + 1;
        db_.Exec("DELETE FROM Report WHERE TroopKey = ? AND TroopType = ? AND TurnNumber = ?",
                 r.Int("TroopKey"), r.Int("TroopType"), turn);
        db_.Exec("INSERT INTO Report (TroopKey, TroopType, TurnNumber, Report) VALUES (?, ?, ?, ?)",
                 r.Int("TroopKey"), r.Int("TroopType"), turn, r.Text("Report"));
    }

    // Sightings belong to the loading player's kingdom, not to any kingdom named in the record.
    void Sighting(const DecodedRecord& r) {
        const int32_t kingdom = session_.CurrentKingdomKey();
        // With several rows for the same target, the lowest SightingKey is the one updated.
        auto row = db_.QueryRow(
            "SELECT SightingKey FROM Sighting WHERE TargetKey = ? AND TargetType = ? AND "
            "KingdomKey = ? ORDER BY SightingKey",
            r.Int("TargetKey"), r.Int("TargetType"), kingdom);
        int64_t key = 0;
        if (row) {
            key = row->Int("SightingKey");
        } else {
            // A first sighting gets a new key and a bare row, which the UPDATE below then fills.
            key = NextKey(db_, keytype::kSighting);
            db_.Exec(
                "INSERT INTO Sighting (SightingKey, KingdomKey, TargetKey, TargetType) VALUES (?, ?, ?, ?)",
                key, kingdom, r.Int("TargetKey"), r.Int("TargetType"));
        }
        // Both branches end here, so a known target has its position and turn replaced, not a
        // second row added.
        db_.Exec(
            "UPDATE Sighting SET X = ?, Y = ?, LastX = ?, LastY = ?, TurnNumber = ?, Step = ? "
            "WHERE SightingKey = ?",
            r.Int("X"), r.Int("Y"), r.Int("LastX"), r.Int("LastY"), r.Int("TurnNumber"), r.Int("Step"), key);
    }

    // Same insert-if-missing then update pattern as Character; a new unit starts with [Order] 1,
    // Blocked FALSE and zeroed attack, defence and standing orders.
    void Unit(const DecodedRecord& r) {
        int32_t key = r.Int("UnitKey");
        if (!db_.QueryRow("SELECT UnitKey FROM Unit WHERE UnitKey = ?", key))
            db_.Exec(
                "INSERT INTO Unit (UnitKey, KingdomKey, RaceKey, TroopType, Blocked, [Order], Attack, "
                "Defence, "
                "MoveMode, AttachedTo, StandingOrder1, StandingCondition1, StandingOrder2, "
                "StandingCondition2) "
                "VALUES (?, ?, ?, ?, FALSE, 1, 0, 0, 0, 0, 0, 0, 0, 0)",
                key, r.Int("KingdomKey"), r.Int("RaceKey"), r.Int("TroopType"));
        // Units carry no Health; the file's Number, position and orders replace the local values.
        db_.Exec(
            "UPDATE Unit SET Name = ?, Number = ?, X = ?, Y = ?, Movement = ?, Order1 = ?, Condition1 = ?, "
            "Order2 = ?, Condition2 = ?, AttachedTo = ? WHERE UnitKey = ?",
            r.Text("Name"), r.Int("Number"), r.Int("X"), r.Int("Y"), r.Int("Movement"), r.Int("Order1"),
            r.Int("Condition1"), r.Int("Order2"), r.Int("Condition2"), r.Int("AttachedTo"), key);
    }

    // Updates only, with the zone name trimmed of surrounding spaces; zones missing locally are
    // not created.
    void Zone(const DecodedRecord& r) {
        db_.Exec(
            "UPDATE Zone SET KingdomKey = ?, Name = ?, PopulationGood = ?, PopulationEvil = ?, "
            "InfluenceOwner = ?, InfluenceChallenger = ?, MilitiaKey = ?, UnitKey = ? WHERE ZoneKey = ?",
            r.Int("KingdomKey"), TrimSpaces(r.Text("Name")), r.Int("PopulationGood"), r.Int("PopulationEvil"),
            r.Int("InfluenceOwner"), r.Int("InfluenceChallenger"), r.Int("MilitiaKey"), r.Int("UnitKey"),
            r.Int("ZoneKey"));
    }

    // The session supplies the current kingdom for messages and sightings and the database used by
    // every handler.
    Session& session_;
    Db& db_;
    // Holds the turn passed to the constructor.
    int16_t a_;
    // Raised by Message only, read back through NewMessages after the load commits.
    int newMessages_ = 0;
};

// Reports unknown record types and import failures as two separate messages; only the first
// failure's text and number are shown, with the count.
void ShowLoadMessages(Session& session, const TurnFileReadResult& result) {
    Ui& ui = session.ui();
    if (result.unknownTypes > 0) ui.Message("Oops" + OccurrenceSuffix(result.unknownTypes), Icon::None);
    if (result.failures > 0)
        ui.Message("An error occured importing. Continuing..." + OccurrenceSuffix(result.failures) + "\r\n" +
                       result.firstFailure + " : " + std::to_string(result.firstFailureNumber),
                   Icon::Information);
}

}  // namespace

// The position of each entry is the record type it serves, so the order must follow the
// results_record type codes.
const RecordLayout* ResultsRecordLayout(uint8_t type) {
    static constexpr const RecordLayout* kAll[] = {
        &kCharacter, &kCharacterRouteStep, &kKingdom, &kHex,           &kMessage, &kPlayer,
        &kReport,    &kSighting,           &kUnit,    &kUnitRouteStep, &kZone};
    // With 11 entries, any type of 11 or more gives nullptr.
    return type < std::size(kAll) ? kAll[type] : nullptr;
}

// ------------------------------------------------------------------------------------------ Writing

namespace {

// The records of one results file, type by type, for the kingdom k at turn t.
struct ResultsWriter {
    // All sections query this database and append to out in call order.
    Db& db;
    // Set from the player's kingdom by BuildResultsFile.
    int32_t k;
    // Set from the game's current turn by BuildResultsFile.
    int16_t t;
    // Shared output buffer; every method appends and none clears it.
    std::vector<uint8_t>& out;

    // The kingdom's own characters in full; the foreign characters it sighted this turn by name and kind
    // only (where they were seen is in the sightings).
    void Characters() {
        // Own characters go out with every column.
        for (const auto& row :
             db.Query("SELECT * FROM Character WHERE KingdomKey = ? ORDER BY CharacterKey", k))
            EncodeRow(kCharacter, row, Label("Character", row.Int("CharacterKey")), out);
        // Mana, movement, position and orders of a foreign hero are sent as 0; name, race, type,
        // health and attachment stay.
        static const std::set<std::string_view> kUnseenCharacterFields = {
            "Mana", "Movement", "X", "Y", "Order1", "Condition1", "Order2", "Condition2"};
        // Only heroes the kingdom sighted at turn t are included, and the KingdomKey <> k test
        // keeps its own heroes from going out twice.
        for (const auto& row :
             db.Query("SELECT * FROM Character WHERE CharacterKey IN (SELECT TargetKey FROM Sighting "
                      "WHERE TargetType = ? AND KingdomKey = ? AND TurnNumber = ?) AND KingdomKey <> ? "
                      "ORDER BY CharacterKey",
                      target::kCharacter, k, t, k))
            EncodeWithout(kCharacter, row, kUnseenCharacterFields,
                          Label("Character", row.Int("CharacterKey")), out);
    }

    // The kingdom's characters' routes: the steps still to walk and those walked this turn.
    void CharacterRoutes() {
        // TurnNumber 0 marks steps still to walk, and TurnNumber t those walked in this turn;
        // steps from earlier turns are left out.
        for (const auto& row :
             db.Query("SELECT o.* FROM CharacterOrder o, Character c WHERE c.CharacterKey = "
                      "o.CharacterKey AND c.KingdomKey = ? AND (o.TurnNumber = 0 OR o.TurnNumber = ?) "
                      "ORDER BY o.CharacterOrderKey",
                      k, t))
            EncodeRow(kCharacterRouteStep, row, Label("CharacterOrder", row.Int("CharacterOrderKey")), out);
    }

    // Every kingdom; only the player's own treasury is told.
    void Kingdoms() {
        // Every kingdom is sent, ordered by key.
        for (const auto& row : db.Query("SELECT * FROM Kingdom ORDER BY KingdomKey")) {
            int64_t key = row.Int("KingdomKey");
            EncodeRecord(
                kKingdom,
                [&](const FieldSpec& f) -> Value {
                    // Gold of any other kingdom is sent as 0; Power and the other columns are sent
                    // for all kingdoms.
                    if (std::string_view(f.column) == "Gold" && key != k) return 0;
                    return row[f.column];
                },
                Label("Kingdom", key), out);
        }
    }

    // The hexes that changed this turn.
    void ChangedHexes() {
        // Rows marked Changed are sent in Y then X order; this method does not clear the flag.
        for (const auto& row : db.Query("SELECT * FROM Location WHERE Changed = TRUE ORDER BY Y, X"))
            EncodeRow(kHex, row,
                      "The hex " + std::to_string(row.Int("X")) + "," + std::to_string(row.Int("Y")), out);
    }

    // The system's news of this turn to everyone and to the kingdom; the letters to the kingdom and the
    // proclamations of other kingdoms that players wrote for this turn (kept under the previous number).
    void Messages() {
        // Four cases: broadcasts at turn t, system news to k at t, letters to k from other
        // kingdoms at t - 1, and proclamations (To equal to From) by other kingdoms at t - 1; the
        // parameters follow the placeholders in that order, and rowid keeps insertion order.
        for (const auto& row :
             db.Query("SELECT * FROM Message WHERE (KingdomToKey = 0 AND TurnNumber = ?) "
                      "OR (KingdomToKey = ? AND KingdomFromKey = 0 AND TurnNumber = ?) "
                      "OR (KingdomToKey = ? AND KingdomFromKey <> ? AND KingdomFromKey <> 0 AND "
                      "TurnNumber = ?) "
                      "OR (KingdomToKey = KingdomFromKey AND KingdomFromKey <> 0 AND KingdomFromKey <> ? "
                      "AND TurnNumber = ?) ORDER BY rowid",
                      t, k, t, k, k, t - 1, k, t - 1))
            EncodeRow(kMessage, row, "The message from kingdom " + std::to_string(row.Int("KingdomFromKey")),
                      out);
    }

    // Every player's record is sent to every kingdom.
    void Players() {
        for (const auto& row : db.Query("SELECT * FROM Player ORDER BY PlayerKey"))
            EncodeRow(kPlayer, row, Label("Player", row.Int("PlayerKey")), out);
    }

    // This turn's reports of the kingdom's characters, then of its units.
    void Reports() {
        // Character reports join on Character so only this kingdom's heroes are matched.
        for (const auto& row :
             db.Query("SELECT r.* FROM Report r, Character c WHERE r.TroopKey = c.CharacterKey AND "
                      "r.TroopType = ? AND c.KingdomKey = ? AND r.TurnNumber = ? ORDER BY r.TroopKey",
                      troop::kCharacter, k, t))
            EncodeRow(kReport, row, "The report of character " + std::to_string(row.Int("TroopKey")), out);
        // Unit reports follow the same join against Unit.
        for (const auto& row :
             db.Query("SELECT r.* FROM Report r, Unit u WHERE r.TroopKey = u.UnitKey AND "
                      "r.TroopType = ? AND u.KingdomKey = ? AND r.TurnNumber = ? ORDER BY r.TroopKey",
                      troop::kUnit, k, t))
            EncodeRow(kReport, row, "The report of unit " + std::to_string(row.Int("TroopKey")), out);
    }

    // Only sightings made by this kingdom at turn t are sent.
    void Sightings() {
        for (const auto& row : db.Query(
                 "SELECT * FROM Sighting WHERE KingdomKey = ? AND TurnNumber = ? ORDER BY SightingKey", k, t))
            EncodeRow(kSighting, row, Label("Sighting", row.Int("SightingKey")), out);
    }

    // The kingdom's own units in full; the foreign units it sighted this turn without their orders and
    // position.
    void Units() {
        // Own units go out with every column.
        for (const auto& row : db.Query("SELECT * FROM Unit WHERE KingdomKey = ? ORDER BY UnitKey", k))
            EncodeRow(kUnit, row, Label("Unit", row.Int("UnitKey")), out);
        // Movement, position and orders of a foreign unit are sent as 0.
        static const std::set<std::string_view> kUnseenUnitFields = {
            "Movement", "X", "Y", "Order1", "Condition1", "Order2", "Condition2"};
        // Foreign units sighted at turn t, with the own-kingdom test keeping own units out of this
        // second pass.
        for (const auto& row :
             db.Query("SELECT * FROM Unit WHERE UnitKey IN (SELECT TargetKey FROM Sighting WHERE "
                      "TargetType = ? AND KingdomKey = ? AND TurnNumber = ?) AND KingdomKey <> ? "
                      "ORDER BY UnitKey",
                      target::kUnit, k, t, k))
            EncodeWithout(kUnit, row, kUnseenUnitFields, Label("Unit", row.Int("UnitKey")), out);
    }

    // The kingdom's units' routes: the steps still to walk and those walked this turn.
    void UnitRoutes() {
        // Same selection as CharacterRoutes: pending steps (turn 0) and those walked at turn t.
        for (const auto& row : db.Query("SELECT o.* FROM UnitOrder o, Unit u WHERE u.UnitKey = o.UnitKey AND "
                                        "u.KingdomKey = ? AND (o.TurnNumber = 0 OR o.TurnNumber = ?) "
                                        "ORDER BY o.UnitOrderKey",
                                        k, t))
            EncodeRow(kUnitRouteStep, row, Label("UnitOrder", row.Int("UnitOrderKey")), out);
    }

    // Every zone, its name without surrounding spaces.
    void Zones() {
        // Every zone is sent, ordered by key.
        for (const auto& row : db.Query("SELECT * FROM Zone ORDER BY ZoneKey")) {
            std::string name = TrimSpaces(row.Text("Name"));
            EncodeRecord(
                kZone,
                [&](const FieldSpec& f) -> Value {
                    // The trimmed copy replaces the stored Name; it is captured by reference and
                    // lives through the EncodeRecord call.
                    if (std::string_view(f.column) == "Name") return name;
                    return row[f.column];
                },
                Label("Zone", row.Int("ZoneKey")), out);
        }
    }
};

}  // namespace

// The call order below fixes the order of the sections in the file.
std::vector<uint8_t> BuildResultsFile(Session& session, int32_t playerKey) {
    std::vector<uint8_t> out;
    // The kingdom is looked up from the player key; the turn is the game's current one.
    ResultsWriter writer{session.db(), PlayerKingdom(session.db(), playerKey), GameTurn(session), out};
    writer.Characters();
    writer.CharacterRoutes();
    writer.Kingdoms();
    writer.ChangedHexes();
    writer.Messages();
    writer.Players();
    writer.Reports();
    writer.Sightings();
    writer.Units();
    writer.UnitRoutes();
    writer.Zones();
    // A single end-type byte closes the file after the last section.
    out.push_back(rt::kEnd);
    return out;
}

// Hands a builder to WriteTurnFile and returns its result; the file is built inside that call.
bool ExportResultsFile(Session& session, int32_t playerKey) {
    return WriteTurnFile(session, playerKey, kResultsEnding, "results", "Export Results",
                         [&] { return BuildResultsFile(session, playerKey); });
}

// ------------------------------------------------------------------------------------------ Reading

namespace {

// A hero with more than three wounds is taken for slain: it was in the last file to bring its last report,
// and the master has since removed it. The game master may allow more wounds than three, and then such a
// hero lives on and the file brings it again; it is kept, with what only the copy holds (its standing
// orders, its trail, the kingdom's sighting of it), which recreating it from the file would lose: the next
// orders file would then wipe its standing orders in the master. The slain go with their routes and the
// kingdom's sightings of them.
void ForgetSlainHeroes(Db& db, int32_t k, std::span<const uint8_t> image, TurnFileReadResult& result) {
    // A separate scan result keeps this first pass from adding to the counts that the main read
    // reports.
    std::set<int64_t> brought;
    TurnFileReadResult scan;
    ReadRecords(
        image, ResultsRecordLayout,
        [&](const DecodedRecord& r) {
            if (r.Type() == rt::kCharacter) brought.insert(r["CharacterKey"].AsInt());
        },
        scan);
    std::vector<int64_t> slain;
    // The slain are collected first and deleted afterwards, so no delete runs while the query is
    // being read.
    result.Attempt([&] {
        for (const Row& row :
             db.Query("SELECT CharacterKey FROM Character WHERE Health > 3 ORDER BY CharacterKey"))
            if (!brought.count(row.Int("CharacterKey"))) slain.push_back(row.Int("CharacterKey"));
    });
    // For each slain hero, its routes and this kingdom's sighting of it are removed before the
    // hero itself.
    for (int64_t key : slain) {
        result.Attempt([&] { db.Exec("DELETE FROM CharacterOrder WHERE CharacterKey = ?", key); });
        result.Attempt([&] {
            db.Exec("DELETE FROM Sighting WHERE KingdomKey = ? AND TargetType = ? AND TargetKey = ?", k,
                    target::kCharacter, key);
        });
        result.Attempt([&] { db.Exec("DELETE FROM Character WHERE CharacterKey = ?", key); });
    }
}

}  // namespace

// Returns the tallies of the load; the database is changed only if the whole file was read.
TurnFileReadResult LoadResults(Session& session, int16_t turn, std::span<const uint8_t> image) {
    TurnFileReadResult result;
    Db& db = session.db();
    // Every step is routed through result.Attempt, like the steps of ForgetSlainHeroes.
    auto attempt = [&](auto&& work) { result.Attempt(work); };
    // Both stay 0 if their lookup fails, and the cleanup statements then run with those values.
    int32_t k = 0;
    int16_t g = 0;
    attempt([&] { k = PlayerKingdom(db, session.CurrentPlayerKey()); });
    attempt([&] { g = GameTurn(session); });
    // Reset before the load; it is set again only after a commit, so a rolled-back load leaves it
    // at 0.
    session.SetNewMessageCount(0);

    // The cleanup, the removal of slain heroes and every record's change all happen inside this
    // savepoint.
    Db::Savepoint transaction(db);
    // What the file brings anew: the kingdom's pending routes and influence, and the dead.
    auto run = [&](const std::string& sql) {
        // Binding follows the highest placeholder named; with g = 10, a ?2 statement gets 8, so
        // sightings from turn 7 or earlier are removed.
        attempt([&] {
            // Each statement binds only the parameters it names.
            if (sql.find("?2") != std::string::npos)
                db.Exec(sql, k, g - 2);
            else if (sql.find("?1") != std::string::npos)
                db.Exec(sql, k);
            else
                db.Exec(sql);
        });
    };
    // Pending routes and influence of the own kingdom are cleared because the file brings them
    // again; routes and sightings of units with Number 0 go before the units, since their
    // subqueries need those Unit rows.
    for (const char* sql : {
             "DELETE FROM CharacterOrder WHERE TurnNumber = 0 AND CharacterKey IN (SELECT CharacterKey FROM "
             "Character WHERE KingdomKey = ?1)",
             "DELETE FROM UnitOrder WHERE TurnNumber = 0 AND UnitKey IN (SELECT UnitKey FROM Unit WHERE "
             "KingdomKey = ?1)",
             "DELETE FROM Influence WHERE KingdomKey = ?1",
             "DELETE FROM UnitOrder WHERE UnitKey IN (SELECT UnitKey FROM Unit WHERE Number = 0)",
             "DELETE FROM Sighting WHERE KingdomKey = ?1 AND TargetType = 0 AND TargetKey IN (SELECT UnitKey "
             "FROM Unit WHERE Number = 0)",
             "DELETE FROM Unit WHERE Number = 0",
         })
        run(sql);
    // Runs before the records are applied, so it compares the file against the heroes already in
    // the copy.
    ForgetSlainHeroes(db, k, image, result);
    // Beasts seen more than two turns before the player's current turn are forgotten.
    run("DELETE FROM Sighting WHERE KingdomKey = ?1 AND TargetType = 2 AND TurnNumber < ?2");
    // No results record carries Development, so the own kingdom's value is simply reset to 0.
    run("UPDATE Kingdom SET Development = 0 WHERE KingdomKey = ?1");

    // Built with the turn argument, which dates messages and reports, not with the game turn g.
    ResultsLoader loader(session, turn);
    // Each decoded record goes to Apply; read problems are recorded in result, including cutShort.
    ReadRecords(
        image, ResultsRecordLayout, [&](const DecodedRecord& r) { loader.Apply(r); }, result);
    // A file that did not arrive whole would leave the copy half a turn old and half new: nothing of it
    // is kept, and the file stays to be loaded again once the game master has sent it anew.
    if (result.cutShort) {
        // Undoes the cleanup as well as the records applied so far.
        transaction.Rollback();
        return result;
    }
    // Committed even when some records failed, as long as the file arrived whole.
    transaction.Commit();
    // Clamped to the int16 range, e.g. 40000 new letters are reported as 32767.
    session.SetNewMessageCount(static_cast<int16_t>(std::min(loader.NewMessages(), 32767)));
    return result;
}

// Loads the results file named for turn + 1 and returns one of the kResults codes telling the
// caller how to go on.
int16_t LoadResultsFile(Session& session, int16_t turn) {
    const std::string name =
        TurnFileName(session.GameName(), turn + 1, session.CurrentPlayerKey(), kResultsEnding);
    std::vector<uint8_t> bytes;
    std::string error;
    // Missing, too large or unreadable files return at once; nothing is loaded and nothing is
    // renamed.
    switch (ReadWholeFile(name, bytes, error)) {
        case FileReadStatus::Missing:
            // A yes asks the caller to try the next turn's file; a no stops.
            return session.ui().AskYesNo(
                       "Could not find file " + name + "\r\n\r\nDo you want to load the next turn's file?",
                       "Load Result File")
                       ? kResultsMissingNextTurn
                       : kResultsMissingStop;
        case FileReadStatus::TooLarge:
            session.ui().Message(
                "The file " + name + " is too large to be a results file. It was not loaded.", Icon::Critical,
                "Load Result File");
            return kResultsMissingStop;
        case FileReadStatus::Failed:
            session.ui().Message("The file " + name + " could not be read: " + error, Icon::Critical,
                                 "Load Result File");
            return kResultsMissingStop;
        case FileReadStatus::Ok:
            break;
    }
    TurnFileReadResult result;
    try {
        // A Fault from the database is caught here; the per-record failures tallied in result are
        // not.
        result = LoadResults(session, turn, bytes);
    } catch (const Fault& f) {
        // The database itself failed: the load was rolled back and the file stays to be loaded again.
        session.ui().Message("The file " + name + " could not be loaded and nothing was changed.\r\n\r\n" +
                                 DescribeDatabaseFailure(session.db(), f),
                             Icon::Critical, "Load Result File");
        return kResultsMissingStop;
    }
    // damagedAt falls back to 0 when no position was recorded.
    if (result.cutShort) {
        session.ui().Message(
            "The file " + name + " is damaged at byte " + std::to_string(result.damagedAt.value_or(0)) +
                " (" + result.damage +
                ") and was not loaded; nothing was changed.\r\n\r\nAsk the game master to send "
                "the file again.",
            Icon::Critical, "Load Result File");
        return kResultsMissingStop;
    }
    // After a load the file is renamed to its read ending; a rename failure still counts the load
    // as done.
    if (!MoveReadFile(name, ReadFileName(name, kResultsEnding, kResultsReadEnding), error)) {
        // The post-increment makes this the first failure only when none was recorded before, so
        // an earlier failure's text is kept.
        if (result.failures++ == 0) {
            result.firstFailureNumber = fault::kFileAccess;
            result.firstFailure = "Path/File access error: " + error;
        }
    }
    // Failure and unknown-type counts are shown only after the file has been renamed or the rename
    // has failed.
    ShowLoadMessages(session, result);
    // Returned even when some records failed to import.
    return kResultsLoaded;
}

}  // namespace skar
