/*
 * Reads and writes what a player sets for a kingdom between turns: Kingdom names and development,
 * KingdomEncounter stances, Message letters, proclamations and news, Influence spending and Zone
 * names. The functions do not depend on one another's state; each one that writes first checks
 * that the kingdom or zone exists or fits the rules, and returns false or stores nothing when it
 * does not. Where a row is replaced (a letter, influence on a zone, a deleted zone), the delete
 * and the insert run in one Db::Savepoint and are committed together. StoreLetter normalises text
 * through LetterText. SpendInfluence and ChooseDevelopment apply the same InfluenceBeyondGold and
 * DevelopmentBeyondPower rules that the upkeep's CheckForCheating applies.
 */
#include "core/maintenance/court.h"

#include "core/database/db.h"
#include "core/database/keys.h"
#include "core/database/session.h"
#include "core/maintenance/records.h"
#include "core/rules/lookups.h"
#include "core/rules/spending.h"
#include "core/turnfiles/orders_file.h"

namespace skar {

namespace {

constexpr const char* kCrLf = "\r\n";

bool KingdomExists(Db& db, int32_t kingdomKey) {
    return db.QueryRow("SELECT KingdomKey FROM Kingdom WHERE KingdomKey = ?", kingdomKey).has_value();
}

// The number of characters of a UTF-8 text, and the text cut after that many characters.
size_t CharacterCount(std::string_view text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a multi-byte
    // character counts once: "é" (two bytes) followed by "a" gives 2.
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Stops at the lead byte of the character with 0-based index `characters` and returns what comes
// before it. For example, 2 on "abc" stops at 'c' and gives "ab". A text with no more characters
// than that is returned whole.
std::string FirstCharacters(std::string_view text, size_t characters) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

}  // namespace

// --- The kingdom ---

std::optional<CourtKingdom> ReadCourtKingdom(Db& db, int32_t kingdomKey) {
    auto row = db.QueryRow("SELECT * FROM Kingdom WHERE KingdomKey = ?", kingdomKey);
    if (!row) return std::nullopt;
    CourtKingdom k;
    k.name = TrimmedText(row->Text("Name"));
    k.alignment = row->Int16("Alignment");
    k.gold = row->Int("Gold");
    k.power = row->Int("Power");
    k.throne = TrimmedText(row->Text("Throne"));
    k.throneX = row->Int16("ThroneX");
    k.throneY = row->Int16("ThroneY");
    k.government = row->Int16("Government");
    k.military = row->Int16("Military");
    k.economy = row->Int16("Economy");
    k.religion = row->Int16("Religion");
    k.development = row->Int16("Development");
    return k;
}

std::string DevelopmentLevelsText(const CourtKingdom& k) {
    return "G" + std::to_string(k.government) + ":M" + std::to_string(k.military) + ":E" +
           std::to_string(k.economy) + ":R" + std::to_string(k.religion);
}

void StoreKingdomNames(Db& db, int32_t kingdomKey, std::string_view name, std::string_view throne) {
    // Only the kingdom name guards the update; a blank throne is stored as blank.
    const std::string trimmed = TrimmedText(name);
    if (trimmed.empty()) return;
    db.Exec("UPDATE Kingdom SET Name = ?, Throne = ? WHERE KingdomKey = ?", trimmed, TrimmedText(throne),
            kingdomKey);
}

// --- Other kingdoms ---

std::vector<ListItem> CourtKingdomList(Db& db, int32_t kingdomKey) {
    // "(Global)" carries the negated own key (for example -7 for kingdom 7), so it differs from
    // the key of every listed kingdom, none of which is the kingdom itself.
    std::vector<ListItem> items = {{"(News)", kNewsEntry}, {"(Global)", -kingdomKey}};
    for (const Row& row : db.Query("SELECT KingdomKey, Name, Alignment FROM Kingdom WHERE KingdomKey <> ? "
                                   "ORDER BY KingdomKey",
                                   kingdomKey)) {
        // Any alignment other than good or evil, null included, is shown as "(N) ".
        const int64_t alignment = row.Int("Alignment");
        const char* mark = alignment == alignment::kGood   ? "(G) "
                           : alignment == alignment::kEvil ? "(E) "
                                                           : "(N) ";
        items.push_back({mark + TrimmedText(row.Text("Name")), row.Int32("KingdomKey")});
    }
    return items;
}

int16_t NextStance(int16_t stance) {
    // Values 0 to 5 cycle, and 5 wraps to 0.
    return static_cast<int16_t>((stance + 1) % 6);
}

bool StoreStance(Db& db, int32_t kingdomKey, int32_t otherKey, int16_t stance) {
    if (stance < reaction::kAllies || stance > reaction::kMostHatedEnemy || kingdomKey == otherKey ||
        !KingdomExists(db, kingdomKey) || !KingdomExists(db, otherKey))
        return false;
    // The insert happens only when the update changed no row, so at most one row per kingdom pair
    // is added here.
    if (db.Exec("UPDATE KingdomEncounter SET Response = ? WHERE KingdomKey = ? AND EncounteredKey = ?",
                stance, kingdomKey, otherKey) == 0)
        db.Exec("INSERT INTO KingdomEncounter (KingdomKey, EncounteredKey, Response) VALUES (?, ?, ?)",
                kingdomKey, otherKey, stance);
    return true;
}

// --- Letters and news ---

std::string CourtNews(Db& db, int32_t kingdomKey, int16_t turn) {
    // Joins engine messages (sender 0) to one addressee in insertion order, with CR LF between
    // them and none after the last.
    auto news = [&](int32_t to) {
        std::string text;
        for (const Row& row :
             db.Query("SELECT Message FROM Message WHERE KingdomToKey = ? AND KingdomFromKey = 0 "
                      "AND TurnNumber = ? ORDER BY rowid",
                      to, turn))
            text += (text.empty() ? "" : kCrLf) + TrimmedText(row.Text("Message"));
        return text;
    };
    std::string own = news(kingdomKey);
    // The separating CR LF is added only when there is own news, so a kingdom without any does not
    // start with a blank line before the news to addressee 0.
    if (!own.empty()) own += kCrLf;
    return own + news(0);
}

std::string Proclamations(Db& db, int16_t turn) {
    std::string text;
    // A proclamation is a message whose sender is its addressee. The join to Kingdom drops such
    // messages from a key that has no Kingdom row.
    for (const Row& row : db.Query("SELECT Message.Message, Kingdom.Name FROM Message, Kingdom "
                                   "WHERE Message.KingdomToKey = Kingdom.KingdomKey "
                                   "AND Message.KingdomFromKey = Message.KingdomToKey "
                                   "AND Message.TurnNumber = ? ORDER BY Kingdom.KingdomKey",
                                   turn))
        text += "[" + TrimmedText(row.Text("Name")) + "]" + kCrLf + TrimmedText(row.Text("Message")) + kCrLf;
    return text;
}

std::string ReadLetter(Db& db, int32_t fromKey, int32_t toKey, int16_t turn) {
    // Newest first, so if more than one row exists, the last one written is read.
    auto row = db.QueryRow(
        "SELECT Message FROM Message WHERE KingdomFromKey = ? AND KingdomToKey = ? AND TurnNumber = ? "
        "ORDER BY rowid DESC",
        fromKey, toKey, turn);
    return row ? TrimmedText(row->Text("Message")) : std::string();
}

std::string LetterText(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    // A CR LF pair is read as its LF alone, and each lone CR or LF becomes CR LF: "a\rb\nc" gives
    // "a\r\nb\r\nc".
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\r' || c == '\n')
            lines += kCrLf;
        else
            lines += c;
    }
    std::string trimmed = TrimmedText(lines);
    if (CharacterCount(trimmed) <= kMaxLetterLength) return trimmed;
    // A line break is never cut in half.
    std::string cut = FirstCharacters(trimmed, kMaxLetterLength);
    // CR and LF each count as a character. With a limit of 5, "abcd\r\nx" is cut to "abcd\r", and
    // dropping the CR leaves "abcd".
    if (!cut.empty() && cut.back() == '\r') cut.pop_back();
    return cut;
}

bool StoreLetter(Db& db, int32_t fromKey, int32_t toKey, int16_t turn, std::string_view text) {
    // Both the sender and the addressee must be rows of Kingdom.
    if (!KingdomExists(db, fromKey) || !KingdomExists(db, toKey)) return false;
    const std::string letter = LetterText(text);
    Db::Savepoint tx(db);
    db.Exec("DELETE FROM Message WHERE KingdomFromKey = ? AND KingdomToKey = ? AND TurnNumber = ?", fromKey,
            toKey, turn);
    // A blank letter leaves only the delete, which takes back what was written for this addressee
    // and turn.
    if (!letter.empty())
        db.Exec("INSERT INTO Message (KingdomFromKey, KingdomToKey, TurnNumber, Message) VALUES (?, ?, ?, ?)",
                fromKey, toKey, turn, letter);
    tx.Commit();
    return true;
}

// --- Development ---

bool DevelopmentAreaOpen(const CourtKingdom& kingdom, int16_t area) {
    // The area must be exactly one development flag; a combined mask or any other value gives
    // false.
    switch (area) {
        case development::kGovernment:
            return kingdom.government < kMaxDevelopmentLevel;
        case development::kMilitary:
            return kingdom.military < kMaxDevelopmentLevel;
        case development::kEconomy:
            return kingdom.economy < kMaxDevelopmentLevel;
        case development::kReligion:
            return kingdom.religion < kMaxDevelopmentLevel;
        default:
            return false;
    }
}

bool ChooseDevelopment(Db& db, int32_t kingdomKey, int16_t areas) {
    auto kingdom = db.QueryRow("SELECT Power FROM Kingdom WHERE KingdomKey = ?", kingdomKey);
    // The mask is stored as given; apart from the kingdom existing, only the power rule guards it.
    if (!kingdom || DevelopmentBeyondPower(areas, kingdom->Int("Power"))) return false;
    db.Exec("UPDATE Kingdom SET Development = ? WHERE KingdomKey = ?", areas, kingdomKey);
    return true;
}

// --- Influence ---

InfluenceBudget ReadInfluenceBudget(Db& db, int32_t kingdomKey, int32_t zoneKey) {
    InfluenceBudget budget;
    budget.gold = db.Scalar("SELECT Gold FROM Kingdom WHERE KingdomKey = ?", kingdomKey).AsInt();
    // Spending on this zone is left out so that replacing it does not count the old amount twice.
    // For example, with gold 100, 30 on zone A and 20 on zone B, the budget for B has elsewhere 30
    // and remaining 70.
    budget.elsewhere = db.Scalar("SELECT SUM(Influence) FROM Influence WHERE KingdomKey = ? AND ZoneKey <> ?",
                                 kingdomKey, zoneKey)
                           .AsInt();
    return budget;
}

std::optional<int64_t> InfluenceOnZone(Db& db, int32_t kingdomKey, int32_t zoneKey) {
    Value spent = db.Scalar("SELECT SUM(Influence) FROM Influence WHERE ZoneKey = ? AND KingdomKey = ?",
                            zoneKey, kingdomKey);
    // A null SUM means the kingdom has no Influence row on the zone, which is kept apart from a
    // stored amount.
    if (spent.IsNull()) return std::nullopt;
    return spent.AsInt();
}

InfluenceSpending SpendInfluence(Db& db, int32_t kingdomKey, int32_t zoneKey, int64_t amount) {
    const InfluenceBudget budget = ReadInfluenceBudget(db, kingdomKey, zoneKey);
    InfluenceSpending result;
    // On refusal, the caller gets the remaining gold before any change.
    result.remaining = budget.Remaining();
    // Influence is gold spent: nothing below zero, and nothing beyond the treasury (the rule the turn
    // applies). Taking spending back is always allowed.
    if (amount < 0 || (amount > 0 && InfluenceBeyondGold(budget.gold, budget.elsewhere + amount)))
        return result;
    Db::Savepoint tx(db);
    // Every row of the pair is removed and at most one row is inserted with a fresh key, so one
    // row per zone and kingdom is left at most.
    db.Exec("DELETE FROM Influence WHERE ZoneKey = ? AND KingdomKey = ?", zoneKey, kingdomKey);
    if (amount > 0)
        db.Exec("INSERT INTO Influence (InfluenceKey, ZoneKey, KingdomKey, Influence) VALUES (?, ?, ?, ?)",
                NextKey(db, keytype::kInfluence), zoneKey, kingdomKey, amount);
    tx.Commit();
    result.stored = true;
    // For example, remaining 70 and amount 40 give 30; an amount of 0 leaves it at 70.
    result.remaining -= amount;
    return result;
}

// --- Zones ---

std::optional<ZoneSummary> ReadZoneSummary(Db& db, int32_t zoneKey) {
    auto row = db.QueryRow("SELECT * FROM Zone WHERE ZoneKey = ?", zoneKey);
    if (!row) return std::nullopt;
    ZoneSummary zone;
    zone.name = TrimmedText(row->Text("Name"));
    zone.kingdomKey = row->Int32("KingdomKey");
    // A key below 1 (0 or negative) counts as no ruler.
    zone.owner = zone.kingdomKey < 1 ? "Neutral" : KingdomName(db, zone.kingdomKey);
    zone.populationGood = row->Int("PopulationGood");
    zone.goodRace = RaceNameOrEmpty(db, row->Int32("RaceKeyGood"));
    zone.populationEvil = row->Int("PopulationEvil");
    zone.evilRace = RaceNameOrEmpty(db, row->Int32("RaceKeyEvil"));
    zone.influenceOwner = row->Int("InfluenceOwner");
    zone.influenceChallenger = row->Int("InfluenceChallenger");
    return zone;
}

bool MayRenameZone(Session& session, int32_t zoneKey) {
    if (session.IsAdministrator()) return true;
    auto owner = session.db().Scalar("SELECT KingdomKey FROM Zone WHERE ZoneKey = ?", zoneKey);
    // Refused when the zone has no row or no ruler, or when the session has no current kingdom
    // (key 0 or less).
    return !owner.IsNull() && session.CurrentKingdomKey() > 0 && owner.AsInt() == session.CurrentKingdomKey();
}

void RenameZone(Db& db, int32_t zoneKey, std::string_view name) {
    const std::string trimmed = TrimmedText(name);
    if (trimmed.empty()) return;
    db.Exec("UPDATE Zone SET Name = ? WHERE ZoneKey = ?", trimmed, zoneKey);
}

std::vector<ListItem> ZoneChoices(Db& db, int32_t kingdomKey, bool influencedOnly, bool byVulnerability) {
    // Column 1 is the owner's influence less the challenger's, so the smallest lead comes first;
    // ties go by name, then key.
    const std::string order =
        byVulnerability ? " ORDER BY 1, z.Name, z.ZoneKey" : " ORDER BY z.Name, z.ZoneKey";
    std::vector<ListItem> items;
    if (!influencedOnly) {
        for (const Row& row : db.Query(
                 "SELECT z.InfluenceOwner - z.InfluenceChallenger, z.ZoneKey, z.Name FROM Zone z" + order))
            items.push_back({TrimmedText(row.Text("Name")), row.Int32("ZoneKey")});
        return items;
    }
    // The inner join with Influence keeps only zones where this kingdom has rows, summed per zone.
    for (const Row& row : db.Query("SELECT z.InfluenceOwner - z.InfluenceChallenger, z.ZoneKey, z.Name, "
                                   "SUM(i.Influence) AS Influence FROM Zone z, Influence i "
                                   "WHERE i.ZoneKey = z.ZoneKey AND i.KingdomKey = ? "
                                   "GROUP BY z.ZoneKey" +
                                       order,
                                   kingdomKey))
        items.push_back({std::to_string(row.Int("Influence")) + " - " + TrimmedText(row.Text("Name")),
                         row.Int32("ZoneKey")});
    return items;
}

bool DeleteEmptyZone(Db& db, int32_t zoneKey) {
    // Any Location row that still names the zone blocks the delete.
    if (db.QueryRow("SELECT X FROM Location WHERE ZoneKey = ?", zoneKey)) return false;
    Db::Savepoint tx(db);
    db.Exec("DELETE FROM Zone WHERE ZoneKey = ?", zoneKey);
    // Gold spent on a zone that is gone would buy nothing.
    db.Exec("DELETE FROM Influence WHERE ZoneKey = ?", zoneKey);
    tx.Commit();
    return true;
}

}  // namespace skar
