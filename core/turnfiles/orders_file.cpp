#include "core/turnfiles/orders_file.h"

#include <map>
#include <set>
#include <utility>

#include "core/common/errors.h"
#include "core/common/password.h"
#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/database/session.h"
#include "core/rules/lookups.h"
#include "core/rules/map.h"
#include "core/rules/plotting.h"
#include "core/turnfiles/turn_file.h"

namespace skar {

namespace {

using K = FieldKind;

// Offsets as in the file; integers are 16-bit unless marked Int32. Every key is 16-bit except the zone
// key of the zone name record.
constexpr FieldSpec kHeaderFields[] = {
    {1, K::FixedText, "GameName", 50}, {52, K::Int16, "Turn"}, {54, K::Int16, "PlayerKey"}};

constexpr FieldSpec kCharacterFields[] = {
    {2, K::Int16, "CharacterKey"},    {4, K::FixedText, "Name", 50},
    {54, K::Int16, "StandingOrder1"}, {56, K::Int16, "StandingCondition1"},
    {58, K::Int16, "StandingOrder2"}, {60, K::Int16, "StandingCondition2"},
    {62, K::Int16, "Order1"},         {64, K::Int16, "Condition1"},
    {66, K::Int16, "Order2"},         {68, K::Int16, "Condition2"}};

constexpr FieldSpec kCharacterRouteFields[] = {{2, K::Int16, "CharacterKey"},
                                               {4, K::Int16, "X"},
                                               {6, K::Int16, "Y"},
                                               {8, K::Int16, "Terrain"},
                                               {10, K::Int16, "Order1"},
                                               {12, K::Int16, "Order1Condition"},
                                               {14, K::Int16, "Order2"},
                                               {16, K::Int16, "Order2Condition"},
                                               {18, K::Int16, "MoveRemaining"}};

constexpr FieldSpec kUnitFields[] = {{2, K::Int16, "UnitKey"},
                                     {4, K::FixedText, "Name", 50},
                                     {54, K::Int16, "Order"},
                                     {56, K::Int16, "StandingOrder1"},
                                     {58, K::Int16, "StandingCondition1"},
                                     {60, K::Int16, "StandingOrder2"},
                                     {62, K::Int16, "StandingCondition2"},
                                     {64, K::Int16, "Order1"},
                                     {66, K::Int16, "Condition1"},
                                     {68, K::Int16, "Order2"},
                                     {70, K::Int16, "Condition2"}};

constexpr FieldSpec kUnitRouteFields[] = {{2, K::Int16, "UnitKey"},
                                          {4, K::Int16, "X"},
                                          {6, K::Int16, "Y"},
                                          {8, K::Int16, "Terrain"},
                                          {10, K::Int16, "Order1"},
                                          {12, K::Int16, "Order1Condition"},
                                          {14, K::Int16, "Order2"},
                                          {16, K::Int16, "Order2Condition"},
                                          {18, K::Int16, "MoveRemaining"}};

constexpr FieldSpec kKingdomFields[] = {{2, K::Int16, "KingdomKey"},
                                        {4, K::FixedText, "Name", 50},
                                        {54, K::FixedText, "Throne", 50},
                                        {104, K::Int16, "Development"}};

constexpr FieldSpec kReactionFields[] = {{2, K::Int16, "EncounteredKey"}, {4, K::Int16, "Response"}};

constexpr FieldSpec kPlaceNameFields[] = {
    {2, K::Int16, "X"}, {4, K::Int16, "Y"}, {6, K::FixedText, "Name", 50}};

constexpr FieldSpec kPlayerFields[] = {
    {2, K::Int16, "PlayerKey"},         {4, K::FixedText, "Name", 50},
    {54, K::FixedText, "Password", 50}, {104, K::FixedText, "eMail", 50},
    {156, K::VarText, "Address"},       {kFollows, K::FixedText, "Telephone", 50}};

constexpr FieldSpec kInfluenceFields[] = {{2, K::Int16, "ZoneKey"}, {4, K::Int32, "Influence"}};

constexpr FieldSpec kZoneNameFields[] = {{4, K::Int32, "ZoneKey"}, {8, K::FixedText, "Name", 30}};

constexpr FieldSpec kMessageFields[] = {{2, K::Int16, "KingdomToKey"}, {4, K::VarText, "Message"}};

namespace rt = orders_record;

constexpr RecordLayout kHeader{rt::kHeader, "header", kHeaderFields};
constexpr RecordLayout kCharacter{rt::kCharacter, "character", kCharacterFields};
constexpr RecordLayout kCharacterRouteStep{rt::kCharacterRouteStep, "character route step",
                                           kCharacterRouteFields};
constexpr RecordLayout kUnit{rt::kUnit, "unit", kUnitFields};
constexpr RecordLayout kUnitRouteStep{rt::kUnitRouteStep, "unit route step", kUnitRouteFields};
constexpr RecordLayout kKingdom{rt::kKingdom, "kingdom", kKingdomFields};
constexpr RecordLayout kReaction{rt::kReaction, "reaction", kReactionFields};
constexpr RecordLayout kPlaceName{rt::kPlaceName, "place name", kPlaceNameFields};
constexpr RecordLayout kPlayer{rt::kPlayer, "player", kPlayerFields};
constexpr RecordLayout kInfluence{rt::kInfluence, "influence", kInfluenceFields};
constexpr RecordLayout kZoneName{rt::kZoneName, "zone name", kZoneNameFields};
constexpr RecordLayout kMessage{rt::kMessage, "message", kMessageFields};

std::string Label(std::string_view table, int64_t key) {
    return std::string(table) + " " + std::to_string(key);
}

// ------------------------------------------------------------------------------------------ Import

// Applies the records of one player's file. Everything a record changes must belong to player P or to
// the player's kingdom K; a record naming anyone else's row, or a row the game does not have, is refused
// and counted.
class OrdersImporter {
  public:
    // Made before the kingdom's pending routes are deleted: it keeps them, to know a step the master
    // already holds.
    OrdersImporter(Session& session, int32_t player, int32_t kingdom, int16_t turn,
                   OrdersImportResult& result, ImportObserver* observer)
        : db_(session.db()), p_(player), k_(kingdom), t_(turn), result_(result), observer_(observer) {
        lastUnitKey_ = db_.Scalar("SELECT LastKey FROM LastKey WHERE TypeKey = ?", keytype::kUnit).AsInt();
        for (const bool character : {false, true}) {
            const std::string sql =
                character
                    ? "SELECT o.CharacterKey AS TroopKey, o.X, o.Y, o.Terrain, o.MoveRemaining FROM "
                      "CharacterOrder o, Character c WHERE c.CharacterKey = o.CharacterKey AND c.KingdomKey "
                      "= ? AND o.TurnNumber = 0 ORDER BY o.CharacterOrderKey"
                    : "SELECT o.UnitKey AS TroopKey, o.X, o.Y, o.Terrain, o.MoveRemaining FROM UnitOrder o, "
                      "Unit u WHERE u.UnitKey = o.UnitKey AND u.KingdomKey = ? AND o.TurnNumber = 0 ORDER "
                      "BY o.UnitOrderKey";
            for (const auto& row : db_.Query(sql, k_)) {
                routes_[{character, row.Int32("TroopKey")}].master.push_back(
                    {row.Int("X"), row.Int("Y"), row.Int("Terrain"), row.Int("MoveRemaining")});
            }
        }
    }

    void Apply(const DecodedRecord& r) {
        if (r.Type() != rt::kHeader) ++result_.orders;
        refusal_ = RefusedRecord{};
        refusal_.recordType = r.Type();
        refusal_.key = RecordKey(r);
        if (r.Type() == rt::kPlaceName) {
            refusal_.x = r.Int("X");
            refusal_.y = r.Int("Y");
        }
        switch (r.Type()) {
            case rt::kHeader:  // the header's name and turn are not compared: the file name ties the file
                break;
            case rt::kCharacter:
                Character(r);
                break;
            case rt::kCharacterRouteStep:
                CharacterRouteStep(r);
                break;
            case rt::kUnit:
                Unit(r);
                break;
            case rt::kUnitRouteStep:
                UnitRouteStep(r);
                break;
            case rt::kKingdom:
                Kingdom(r);
                break;
            case rt::kReaction:
                Reaction(r);
                break;
            case rt::kPlaceName:
                PlaceName(r);
                break;
            case rt::kPlayer:
                Player(r);
                break;
            case rt::kInfluence:
                Influence(r);
                break;
            case rt::kZoneName:
                ZoneName(r);
                break;
            case rt::kMessage:
                Message(r);
                break;
            default:
                break;
        }
    }

  private:
    bool HasKingdom() const { return k_ > 0; }
    void Refuse(Refusal why) {
        result_.refused.Add(why);
        refusal_.why = why;
        if (observer_) observer_->Refused(refusal_);
    }

    // The key of the row a record names (for a letter, its addressee; none for a place name).
    static int32_t RecordKey(const DecodedRecord& r) {
        switch (r.Type()) {
            case rt::kCharacter:
            case rt::kCharacterRouteStep:
                return r.Int("CharacterKey");
            case rt::kUnit:
            case rt::kUnitRouteStep:
                return r.Int("UnitKey");
            case rt::kKingdom:
                return r.Int("KingdomKey");
            case rt::kReaction:
                return r.Int("EncounteredKey");
            case rt::kPlayer:
                return r.Int("PlayerKey");
            case rt::kInfluence:
            case rt::kZoneName:
                return r.Int("ZoneKey");
            case rt::kMessage:
                return r.Int("KingdomToKey");
            default:
                return 0;
        }
    }

    bool OwnCharacter(int32_t key) {
        return HasKingdom() &&
               db_.QueryRow("SELECT CharacterKey FROM Character WHERE CharacterKey = ? AND KingdomKey = ?",
                            key, k_)
                   .has_value();
    }
    bool OwnUnit(int32_t key) {
        return HasKingdom() &&
               db_.QueryRow("SELECT UnitKey FROM Unit WHERE UnitKey = ? AND KingdomKey = ?", key, k_)
                   .has_value();
    }
    // Refuses a record naming a row that is not the player's: someone else's, or none at all.
    void RefuseRow(std::string_view table, std::string_view keyColumn, int32_t key) {
        bool exists =
            db_.QueryRow("SELECT 1 FROM " + std::string(table) + " WHERE " + std::string(keyColumn) + " = ?",
                         key)
                .has_value();
        Refuse(exists || !HasKingdom() ? Refusal::OtherKingdom : Refusal::Unknown);
    }

    void Character(const DecodedRecord& r) {
        int32_t key = r.Int("CharacterKey");
        if (!OwnCharacter(key)) return RefuseRow("Character", "CharacterKey", key);
        db_.Exec(
            "UPDATE Character SET Name = ?, StandingOrder1 = ?, StandingCondition1 = ?, StandingOrder2 = ?, "
            "StandingCondition2 = ?, Order1 = ?, Condition1 = ?, Order2 = ?, Condition2 = ? "
            "WHERE CharacterKey = ? AND KingdomKey = ?",
            r.Text("Name"), r.Int("StandingOrder1"), r.Int("StandingCondition1"), r.Int("StandingOrder2"),
            r.Int("StandingCondition2"), r.Int("Order1"), r.Int("Condition1"), r.Int("Order2"),
            r.Int("Condition2"), key, k_);
    }

    // A route step obeys the plotting rules: next to the troop's previous pending step (or, for the first,
    // to its hex in the master), none for militia. A step that breaks them ends the troop's route: it and
    // every later step of the troop are refused. The terrain is the master's, and move ticks already spent
    // are kept only where the master's own step held them.
    //
    // The steps a file repeats, in order, from the master's own pending route of the troop are taken as the
    // master holds them, with their terrain and the ticks spent on them (no more than the file says): they
    // add nothing the master did not have, and such a route need not start next to the troop (one carried
    // by its leader, or following another, can hold one that does not).
    void RouteStep(const DecodedRecord& r, bool character) {
        const int32_t key = r.Int(character ? "CharacterKey" : "UnitKey");
        if (!(character ? OwnCharacter(key) : OwnUnit(key)))
            return RefuseRow(character ? "Character" : "Unit", character ? "CharacterKey" : "UnitKey", key);
        if (!character && recreated_.count(key)) return Refuse(Refusal::Disbanding);
        Route& route = routes_[{character, key}];
        refusal_.stepNumber = ++route.steps;
        refusal_.x = r.Int("X");
        refusal_.y = r.Int("Y");
        if (route.ended) return Refuse(Refusal::RouteStep);

        MoveStep step;
        step.x = r.Int("X");
        step.y = r.Int("Y");
        step.order1 = r.Int("Order1");
        step.order1Condition = r.Int("Order1Condition");
        step.order2 = r.Int("Order2");
        step.order2Condition = r.Int("Order2Condition");
        if (!route.diverged && route.matched < route.master.size() &&
            route.master[route.matched].x == step.x && route.master[route.matched].y == step.y) {
            const MasterStep& own = route.master[route.matched++];
            const int32_t spent = r.Int("MoveRemaining");
            step.terrain = NarrowInt<int32_t>(own.terrain);
            step.moveRemaining = spent >= 0 && spent <= own.moveRemaining ? spent : 0;
        } else {
            route.diverged = true;
            refusal_.step = CheckMoveStep(db_, character, key, step.x, step.y);
            if (refusal_.step != StepRefusal::None) {
                route.ended = true;
                return Refuse(Refusal::RouteStep);
            }
            step.terrain = TerrainOrChasm(db_, step.x, step.y);
        }
        InsertMoveStep(db_, character, key, step);
    }

    void CharacterRouteStep(const DecodedRecord& r) { RouteStep(r, true); }

    void Unit(const DecodedRecord& r) {
        int32_t key = r.Int("UnitKey");
        // A unit the file brought back keeps its orders to disband, whatever the file says of it later.
        if (recreated_.count(key)) return Refuse(Refusal::Disbanding);
        if (OwnUnit(key)) {
            db_.Exec(
                "UPDATE Unit SET Name = ?, [Order] = ?, StandingOrder1 = ?, StandingCondition1 = ?, "
                "StandingOrder2 = ?, StandingCondition2 = ?, Order1 = ?, Condition1 = ?, Order2 = ?, "
                "Condition2 = ? WHERE UnitKey = ? AND KingdomKey = ?",
                r.Text("Name"), r.Int("Order"), r.Int("StandingOrder1"), r.Int("StandingCondition1"),
                r.Int("StandingOrder2"), r.Int("StandingCondition2"), r.Int("Order1"), r.Int("Condition1"),
                r.Int("Order2"), r.Int("Condition2"), key, k_);
            return;
        }
        bool exists = db_.QueryRow("SELECT 1 FROM Unit WHERE UnitKey = ?", key).has_value();
        // A unit the master no longer has (destroyed while the player gave its orders) comes back as one
        // man who disbands at the next action phase (standing and current orders Disband and Hide).
        // Only a key the game has already issued may come back: a file must never take a key that the
        // game will hand out later.
        if (exists || !HasKingdom()) return Refuse(Refusal::OtherKingdom);
        if (key <= 0 || key > lastUnitKey_) return Refuse(Refusal::Unknown);
        if (observer_) observer_->UnitBroughtBack(key);
        db_.Exec(
            "INSERT INTO Unit (UnitKey, KingdomKey, Name, [Order], Number, StandingOrder1, StandingCondition1, "
            "StandingOrder2, StandingCondition2, Order1, Condition1, Order2, Condition2) "
            "VALUES (?, ?, ?, ?, 1, ?, 0, ?, 0, ?, 0, ?, 0)",
            key, k_, r.Text("Name"), posture::kHold, unitorder::kDisband, unitorder::kHide,
            unitorder::kDisband, unitorder::kHide);
        recreated_.insert(key);
    }

    void UnitRouteStep(const DecodedRecord& r) { RouteStep(r, false); }

    void Kingdom(const DecodedRecord& r) {
        int32_t key = r.Int("KingdomKey");
        if (!HasKingdom() || key != k_) return RefuseRow("Kingdom", "KingdomKey", key);
        db_.Exec("UPDATE Kingdom SET Name = ?, Throne = ?, Development = ? WHERE KingdomKey = ?",
                 r.Text("Name"), r.Text("Throne"), r.Int("Development"), k_);
    }

    void Reaction(const DecodedRecord& r) {
        if (!HasKingdom()) return Refuse(Refusal::OtherKingdom);
        int32_t encountered = r.Int("EncounteredKey");
        int changed =
            db_.Exec("UPDATE KingdomEncounter SET Response = ? WHERE KingdomKey = ? AND EncounteredKey = ?",
                     r.Int("Response"), k_, encountered);
        if (changed == 0)
            db_.Exec("INSERT INTO KingdomEncounter (KingdomKey, EncounteredKey, Response) VALUES (?, ?, ?)",
                     k_, encountered, r.Int("Response"));
    }

    // Place names are written on the map for everyone: a player may name only hexes of the kingdom.
    void PlaceName(const DecodedRecord& r) {
        int32_t x = r.Int("X"), y = r.Int("Y");
        auto owner = db_.QueryRow("SELECT KingdomKey FROM Location WHERE X = ? AND Y = ?", x, y);
        if (HasKingdom() && !owner) return Refuse(Refusal::Unknown);
        if (!HasKingdom() || owner->Int32("KingdomKey") != k_) return Refuse(Refusal::OtherKingdom);
        int changed =
            db_.Exec("UPDATE LocationName SET Name = ? WHERE X = ? AND Y = ?", r.Text("Name"), x, y);
        if (changed == 0)
            db_.Exec("INSERT INTO LocationName (X, Y, Name) VALUES (?, ?, ?)", x, y, r.Text("Name"));
    }

    void Player(const DecodedRecord& r) {
        int32_t key = r.Int("PlayerKey");
        if (key != p_) return RefuseRow("Player", "PlayerKey", key);
        db_.Exec("UPDATE Player SET Name = ?, eMail = ?, Address = ?, Telephone = ? WHERE PlayerKey = ?",
                 r.Text("Name"), r.Text("eMail"), TrimSpaces(r.Text("Address")), r.Text("Telephone"), p_);
        // The password travels as its hash; anything else (an empty field from a database that still
        // holds a password in clear) leaves the master's password as it is.
        std::string password = r.Text("Password");
        if (IsPasswordHash(password))
            db_.Exec("UPDATE Player SET Password = ? WHERE PlayerKey = ?", password, p_);
    }

    void Influence(const DecodedRecord& r) {
        // Influence is gold spent: a negative amount would hide spending from the treasury check.
        if (!HasKingdom()) return Refuse(Refusal::OtherKingdom);
        if (r.Int("Influence") < 0) return Refuse(Refusal::Influence);
        db_.Exec("INSERT INTO Influence (InfluenceKey, KingdomKey, ZoneKey, Influence) VALUES (?, ?, ?, ?)",
                 NextKey(db_, keytype::kInfluence), k_, r.Int("ZoneKey"), r.Int("Influence"));
    }

    void ZoneName(const DecodedRecord& r) {
        int32_t key = r.Int("ZoneKey");
        if (!HasKingdom()) return RefuseRow("Zone", "ZoneKey", key);
        int changed = db_.Exec("UPDATE Zone SET Name = ? WHERE ZoneKey = ? AND KingdomKey = ?",
                               r.Text("Name"), key, k_);
        if (changed == 0) RefuseRow("Zone", "ZoneKey", key);
    }

    // A letter goes to a kingdom and is of bounded length. There is one per addressee and turn: a later one
    // replaces the earlier, as editing it in the court does, and a blank one takes it back.
    void Message(const DecodedRecord& r) {
        if (!HasKingdom()) return Refuse(Refusal::OtherKingdom);
        const int32_t to = r.Int("KingdomToKey");
        const std::string text = r.Text("Message");
        refusal_.letterLength = CharacterCount(text);
        if (refusal_.letterLength > kMaxLetterLength ||
            !db_.QueryRow("SELECT 1 FROM Kingdom WHERE KingdomKey = ?", to))
            return Refuse(Refusal::Letter);
        db_.Exec("DELETE FROM Message WHERE KingdomFromKey = ? AND KingdomToKey = ? AND TurnNumber = ?", k_,
                 to, t_);
        if (TrimSpaces(text).empty()) return;
        db_.Exec(
            "INSERT INTO Message (KingdomFromKey, KingdomToKey, TurnNumber, Message) VALUES (?, ?, ?, ?)", k_,
            to, t_, text);
    }

    // Characters of a UTF-8 text (each was one byte in the file).
    static size_t CharacterCount(std::string_view text) {
        size_t count = 0;
        for (char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
        return count;
    }

    struct MasterStep {
        int64_t x, y, terrain, moveRemaining;
    };
    struct Route {
        std::vector<MasterStep> master;  // the master's own pending steps of the troop, in route order
        size_t matched = 0;              // how many of them the file has repeated so far
        int steps = 0;                   // the troop's steps read from the file so far
        bool diverged = false;           // the file's route has left the master's
        bool ended = false;              // a step broke the plotting rules: the rest is refused
    };

    Db& db_;
    int32_t p_;
    int32_t k_;
    int16_t t_;
    int64_t lastUnitKey_ = 0;
    OrdersImportResult& result_;
    ImportObserver* observer_;
    RefusedRecord refusal_;  // the record being applied, told to the observer when it is refused
    std::map<std::pair<bool, int32_t>, Route> routes_;  // by (is a character, troop key)
    std::set<int32_t> recreated_;                       // units the file brought back to disband
};

std::string Plural(int count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// What was refused, for the game master: every reason told apart.
std::string RefusedForGameMaster(const RefusedRecords& refused) {
    static constexpr std::pair<Refusal, const char*> kReasons[] = {
        {Refusal::OtherKingdom, "naming rows of another kingdom"},
        {Refusal::Unknown, "naming rows the game does not have"},
        {Refusal::RouteStep, "route steps off the plotting rules"},
        {Refusal::Disbanding, "orders for a unit brought back to disband"},
        {Refusal::Letter, "letters to no kingdom or too long"},
        {Refusal::Influence, "influence spending below zero"},
    };
    std::string text;
    for (const auto& [why, what] : kReasons) {
        if (refused[why] == 0) continue;
        text += (text.empty() ? "" : ", ") + std::to_string(refused[why]) + " " + what;
    }
    return Plural(refused.Total(), "record", "records") + " refused (" + text + ")";
}

}  // namespace

const RecordLayout* OrdersRecordLayout(uint8_t type) {
    static constexpr const RecordLayout* kAll[] = {
        &kCharacter, &kCharacterRouteStep, &kUnit,     &kUnitRouteStep, &kKingdom, &kReaction, &kPlaceName,
        &kPlayer,    &kInfluence,          &kZoneName, &kMessage,       &kHeader};
    for (const RecordLayout* layout : kAll)
        if (layout->type == type) return layout;
    return nullptr;
}

// ------------------------------------------------------------------------------------------ Writing

std::vector<uint8_t> BuildOrdersFile(Session& session, int32_t playerKey) {
    Db& db = session.db();
    const int32_t p = playerKey;
    const int32_t k = PlayerKingdom(db, p);
    const int16_t t = GameTurn(session);
    std::vector<uint8_t> out;

    EncodeRecord(
        kHeader,
        [&](const FieldSpec& f) -> Value {
            std::string_view c = f.column;
            if (c == "GameName") return session.GameName();
            if (c == "Turn") return t;
            return p;
        },
        Label("Player", p), out);

    for (const auto& row : db.Query("SELECT * FROM Character WHERE KingdomKey = ? ORDER BY CharacterKey", k))
        EncodeRow(kCharacter, row, Label("Character", row.Int("CharacterKey")), out);
    for (const auto& row : db.Query("SELECT o.* FROM CharacterOrder o, Character c WHERE c.CharacterKey = "
                                    "o.CharacterKey AND c.KingdomKey = ? AND o.TurnNumber = 0 "
                                    "ORDER BY o.CharacterOrderKey",
                                    k))
        EncodeRow(kCharacterRouteStep, row, Label("CharacterOrder", row.Int("CharacterOrderKey")), out);
    for (const auto& row : db.Query("SELECT * FROM Unit WHERE KingdomKey = ? ORDER BY UnitKey", k))
        EncodeRow(kUnit, row, Label("Unit", row.Int("UnitKey")), out);
    for (const auto& row : db.Query("SELECT o.* FROM UnitOrder o, Unit u WHERE u.UnitKey = o.UnitKey AND "
                                    "u.KingdomKey = ? AND o.TurnNumber = 0 ORDER BY o.UnitOrderKey",
                                    k))
        EncodeRow(kUnitRouteStep, row, Label("UnitOrder", row.Int("UnitOrderKey")), out);
    if (auto row = db.QueryRow("SELECT * FROM Kingdom WHERE KingdomKey = ?", k))
        EncodeRow(kKingdom, *row, Label("Kingdom", k), out);
    for (const auto& row :
         db.Query("SELECT * FROM KingdomEncounter WHERE KingdomKey = ? ORDER BY EncounteredKey, rowid", k))
        EncodeRow(kReaction, row, "The reaction to kingdom " + std::to_string(row.Int("EncounteredKey")),
                  out);
    if (auto row = db.QueryRow("SELECT * FROM Player WHERE PlayerKey = ?", p)) {
        // Only a hashed password travels; a password still held in clear stays at home.
        std::string stored = row->Text("Password");
        std::string password = IsPasswordHash(stored) ? stored : std::string();
        EncodeRecord(
            kPlayer,
            [&](const FieldSpec& f) -> Value {
                if (std::string_view(f.column) == "Password") return password;
                return (*row)[f.column];
            },
            Label("Player", p), out);
    }
    for (const auto& row : db.Query("SELECT * FROM Influence WHERE KingdomKey = ? ORDER BY InfluenceKey", k))
        EncodeRow(kInfluence, row, Label("Influence", row.Int("InfluenceKey")), out);
    for (const auto& row :
         db.Query("SELECT * FROM Zone WHERE KingdomKey = ? AND Name > ' ' ORDER BY ZoneKey", k))
        EncodeRow(kZoneName, row, Label("Zone", row.Int("ZoneKey")), out);
    for (const auto& row :
         db.Query("SELECT * FROM Message WHERE KingdomFromKey = ? AND TurnNumber = ? ORDER BY rowid", k, t))
        EncodeRow(kMessage, row, "The message to kingdom " + std::to_string(row.Int("KingdomToKey")), out);

    out.push_back(orders_record::kEnd);
    return out;
}

bool WriteOrdersFile(Session& session) {
    const int32_t p = session.CurrentPlayerKey();
    return WriteTurnFile(session, p, kOrdersEnding, "orders", "Save Turn",
                         [&] { return BuildOrdersFile(session, p); });
}

// ------------------------------------------------------------------------------------------ Reading

int RefusedRecords::Total() const {
    int total = 0;
    for (int count : counts)
        total += count;
    return total;
}

std::string RefusedOrdersNews(const RefusedRecords& refused) {
    // Rows of another kingdom and rows that do not exist are told as one: telling them apart would tell a
    // player which keys other kingdoms hold.
    const int notOwn = refused[Refusal::OtherKingdom] + refused[Refusal::Unknown];
    std::string text;
    auto add = [&](int count, const std::string& what) {
        if (count > 0) text += (text.empty() ? "" : "; ") + std::to_string(count) + " " + what;
    };
    add(notOwn, "named troops, places or details that are not the kingdom's");
    add(refused[Refusal::RouteStep],
        std::string(refused[Refusal::RouteStep] == 1 ? "was a route step" : "were route steps") +
            " that did not follow on from the troop's hex or its previous step");
    add(refused[Refusal::Disbanding], "concerned a unit that had come back only to disband");
    add(refused[Refusal::Letter],
        std::string(refused[Refusal::Letter] == 1 ? "was a letter" : "were letters") +
            " to no kingdom or longer than " + std::to_string(kMaxLetterLength) + " characters");
    add(refused[Refusal::Influence], "spent influence below zero");
    return "The game master refused " + std::to_string(refused.Total()) +
           " of the orders the kingdom sent: " + text + ".";
}

OrdersImportResult ImportOrders(Session& session, int32_t playerKey, std::span<const uint8_t> image,
                                ImportObserver* observer) {
    OrdersImportResult result;
    Db& db = session.db();
    int32_t k = 0;
    try {
        k = PlayerKingdom(db, playerKey);
    } catch (const DatabaseFailure&) {
        throw;
    } catch (const Fault&) {
        k = 0;
    }
    const int16_t t = GameTurn(session);

    // One transaction for the whole file: a statement that fails is counted and the import goes on.
    Db::Savepoint transaction(db);
    auto attempt = [&](auto&& work) { result.Attempt(work); };
    std::optional<OrdersImporter> importer;
    attempt([&] { importer.emplace(session, playerKey, k, t, result, observer); });
    // The pending routes are replaced by the file's; routes already walked stay. A player without a
    // kingdom has no troops: the troops of no kingdom are not his, and keep their routes.
    if (k > 0) {
        attempt([&] {
            db.Exec(
                "DELETE FROM CharacterOrder WHERE TurnNumber = 0 AND CharacterKey IN (SELECT CharacterKey FROM "
                "Character WHERE KingdomKey = ?)",
                k);
        });
        attempt([&] {
            db.Exec(
                "DELETE FROM UnitOrder WHERE TurnNumber = 0 AND UnitKey IN (SELECT UnitKey FROM Unit WHERE "
                "KingdomKey = ?)",
                k);
        });
    }
    if (importer) {
        ReadRecords(
            image, OrdersRecordLayout, [&](const DecodedRecord& r) { importer->Apply(r); }, result);
    }
    // The player hears of what was refused in the kingdom's news of the coming turn.
    if (result.refused.Total() > 0 && k > 0)
        attempt([&] { AddSystemNews(db, k, NarrowInt<int16_t>(t + 1), RefusedOrdersNews(result.refused)); });
    transaction.Commit();
    return result;
}

OrdersFileImport ImportPlayerOrders(Session& session, int32_t playerKey) {
    Db& db = session.db();
    OrdersFileImport import;
    import.playerKey = playerKey;
    const int16_t t = GameTurn(session);
    import.fileName = TurnFileName(session.GameName(), t, playerKey, kOrdersEnding);
    std::vector<uint8_t> bytes;
    std::string error;
    switch (ReadWholeFile(import.fileName, bytes, error)) {
        case FileReadStatus::Missing:
            import.status = OrdersFileStatus::NotFound;
            return import;
        case FileReadStatus::TooLarge:
            import.status = OrdersFileStatus::Unreadable;
            import.problem = "is too large to be an orders file";
            return import;
        case FileReadStatus::Failed:
            import.status = OrdersFileStatus::Unreadable;
            import.problem = "could not be read: " + error;
            return import;
        case FileReadStatus::Ok:
            break;
    }

    const std::string digest = FileDigest(bytes);
    if (auto earlier = db.QueryRow(
            "SELECT TurnNumber FROM ImportedOrders WHERE PlayerKey = ? AND Digest = ? ORDER BY rowid",
            playerKey, digest)) {
        import.status = OrdersFileStatus::AlreadyImported;
        import.importedAtTurn = earlier->Int16("TurnNumber");
        return import;
    }

    // The orders and the record of their import stand or fall together.
    Db::Savepoint transaction(db);
    import.read = ImportOrders(session, playerKey, bytes);
    db.Exec(
        "INSERT INTO ImportedOrders (PlayerKey, TurnNumber, FileName, Digest, Moved) VALUES (?, ?, ?, ?, FALSE)",
        playerKey, t, import.fileName, digest);
    transaction.Commit();

    if (bytes.empty())
        import.status = OrdersFileStatus::Empty;
    else if (import.read.damagedAt)
        import.status = OrdersFileStatus::Damaged;
    else if (import.read.orders == 0)
        import.status = OrdersFileStatus::Empty;
    else
        import.status = OrdersFileStatus::Imported;
    return import;
}

std::vector<std::string> MoveImportedOrders(Session& session) {
    Db& db = session.db();
    std::vector<std::string> problems;
    for (const auto& row :
         db.Query("SELECT rowid, FileName, Digest FROM ImportedOrders WHERE Moved = FALSE ORDER BY rowid")) {
        const std::string name = row.Text("FileName");
        const std::string readName = ReadFileName(name, kOrdersEnding, kOrdersReadEnding);
        std::vector<uint8_t> bytes;
        std::string error;
        FileReadStatus status = ReadWholeFile(name, bytes, error);
        // Only the very file that was imported is moved: a new file that took its name stays where it is.
        bool moved = status == FileReadStatus::Missing ||
                     (status == FileReadStatus::Ok && FileDigest(bytes) != row.Text("Digest"));
        if (status == FileReadStatus::Ok && !moved) {
            moved = MoveReadFile(name, readName, error);
            if (!moved) problems.push_back(name + " could not be moved to " + readName + ": " + error);
        } else if (!moved) {
            problems.push_back(name + " could not be moved to " + readName + ": " + error);
        }
        if (moved) db.Exec("UPDATE ImportedOrders SET Moved = TRUE WHERE rowid = ?", row.Int("rowid"));
    }
    return problems;
}

void ShowImportMessages(Session& session, const OrdersFileImport& import) {
    Ui& ui = session.ui();
    const OrdersImportResult& result = import.read;
    switch (import.status) {
        case OrdersFileStatus::NotFound:
            if (!session.IsBatchMode())
                ui.Message("Could not find file " + import.fileName, Icon::Information);
            return;
        case OrdersFileStatus::Unreadable:
            ui.Message("The file " + import.fileName + " " + import.problem + ". It was not imported.",
                       Icon::Critical);
            return;
        case OrdersFileStatus::AlreadyImported:
            if (!session.IsBatchMode())
                ui.Message("The file " + import.fileName + " was imported before, at turn " +
                               std::to_string(import.importedAtTurn) + ". It was not applied again.",
                           Icon::Information);
            return;
        default:
            break;
    }
    if (result.unknownTypes > 0) ui.Message("Oops" + OccurrenceSuffix(result.unknownTypes), Icon::None);
    if (result.failures > 0)
        ui.Message("Import error occured. Continuing..." + OccurrenceSuffix(result.failures) + "\r\n" +
                       result.firstFailure + " : " + std::to_string(result.firstFailureNumber),
                   Icon::Information);
    if (result.refused.Total() > 0 && !session.IsBatchMode())
        ui.Message(import.fileName + ": " + RefusedForGameMaster(result.refused) + ".", Icon::Warning);
}

bool ImportOrdersFile(Session& session, int32_t playerKey) {
    OrdersFileImport import;
    try {
        import = ImportPlayerOrders(session, playerKey);
    } catch (const Fault& f) {
        // The database itself failed: the import was rolled back and the file stays where it is.
        session.ui().Message("The orders file of player " + std::to_string(playerKey) +
                                 " could not be imported and nothing was "
                                 "changed.\r\n\r\n" +
                                 DescribeDatabaseFailure(session.db(), f),
                             Icon::Critical);
        return false;
    }
    if (import.Applied()) {
        for (const auto& problem : MoveImportedOrders(session))
            import.read.Failed(fault::kFileAccess, "Path/File access error: " + problem);
    }
    ShowImportMessages(session, import);
    return import.Applied();
}

std::string DescribeImport(const OrdersFileImport& import) {
    const OrdersImportResult& read = import.read;
    std::string line = "Player " + std::to_string(import.playerKey) + ": ";
    switch (import.status) {
        case OrdersFileStatus::NotFound:
            return line + "no orders file (" + import.fileName + ").";
        case OrdersFileStatus::Unreadable:
            return line + import.fileName + " " + import.problem + "; nothing of it was applied.";
        case OrdersFileStatus::AlreadyImported:
            return line + import.fileName + " was already imported at turn " +
                   std::to_string(import.importedAtTurn) + "; it was not applied again.";
        case OrdersFileStatus::Empty:
            line += import.fileName + " is empty: it holds no orders.";
            break;
        case OrdersFileStatus::Damaged:
            line += import.fileName + " is damaged at byte " + std::to_string(*read.damagedAt) + " (" +
                    read.damage + "); " + Plural(read.orders, "order was", "orders were") +
                    " read and applied.";
            break;
        case OrdersFileStatus::Imported:
            line += import.fileName + " imported: " + Plural(read.orders, "order", "orders") + ".";
            break;
    }
    if (read.refused.Total() > 0) line += " " + RefusedForGameMaster(read.refused) + ".";
    if (read.failures > 0)
        line += " " + Plural(read.failures, "record", "records") + " could not be applied (" +
                read.firstFailure + " : " + std::to_string(read.firstFailureNumber) + ").";
    return line;
}

}  // namespace skar
