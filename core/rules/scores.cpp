/*
 * Builds the kingdom score table. KingdomScores walks Kingdom in key order and fills one
 * KingdomScore per kingdom from the Player, Location and Zone tables. It weighs the counts with
 * KingdomScoreValue and then orders the table by score. FirstCharacters cuts names by UTF-8
 * characters rather than by bytes.
 */
#include "core/rules/scores.h"

#include <algorithm>

#include "core/database/code_tables.h"
#include "core/database/db.h"

namespace skar {

int64_t KingdomScoreValue(int64_t developmentLevels, int64_t cities, int64_t zones, int64_t hexes,
                          int64_t power) {
    // Example: 2 development levels, 1 city, 3 zones, 40 hexes and power 15 give
    // 20000+2000+300+40+15 = 22355. A city hex of the kingdom is counted both as a city and as a
    // hex.
    return 10000 * developmentLevels + 2000 * cities + 100 * zones + hexes + power;
}

std::string FirstCharacters(const std::string& text, size_t count) {
    size_t end = 0;
    // Each pass moves past one lead byte and then its continuation bytes. Example: "héllo" with
    // count 2 ends at byte 3 and gives "hé". A count of 0 gives an empty string.
    for (size_t characters = 0; end < text.size() && characters < count; ++characters) {
        ++end;
        // Continuation bytes of a UTF-8 sequence belong to the character before them.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text.substr(0, end);
}

namespace {

std::string AlignmentMark(int64_t alignment) {
    switch (alignment) {
        case alignment::kEvil:
            return "(E) ";
        case alignment::kGood:
            return "(G) ";
        case alignment::kNeutral:
            return "(N) ";
        default:
            return "";
    }
}

}  // namespace

std::vector<KingdomScore> KingdomScores(Db& db) {
    std::vector<KingdomScore> scores;
    int position = 0;
    for (const Row& kingdom : db.Query("SELECT * FROM Kingdom ORDER BY KingdomKey")) {
        const int64_t key = kingdom.Int("KingdomKey");
        KingdomScore s;
        // position follows key order and is set before sorting, so after the sort it need not
        // match a kingdom's place in the list.
        s.position = ++position;
        // Of several players, the one with the lowest PlayerKey is shown; a kingdom with none is
        // shown as "(Neutral)".
        auto player = db.QueryRow("SELECT Name FROM Player WHERE KingdomKey = ? ORDER BY PlayerKey", key);
        s.player = player ? player->Text("Name") : "(Neutral)";
        // An alignment outside the three codes adds no mark. The name is cut to 25 characters,
        // after the mark.
        s.kingdom = AlignmentMark(kingdom.Int("Alignment")) + FirstCharacters(kingdom.Text("Name"), 25);
        s.cities = db.Scalar("SELECT COUNT(*) FROM Location WHERE KingdomKey = ? AND Terrain = ?", key,
                             terrain::kCity)
                       .AsInt();
        s.power = kingdom.Int("Power");
        s.zones = db.Scalar("SELECT COUNT(*) FROM Zone WHERE KingdomKey = ?", key).AsInt();
        s.hexes = db.Scalar("SELECT COUNT(*) FROM Location WHERE KingdomKey = ?", key).AsInt();
        const int64_t levels = kingdom.Int("Government") + kingdom.Int("Military") + kingdom.Int("Economy") +
                               kingdom.Int("Religion");
        s.score = KingdomScoreValue(levels, s.cities, s.zones, s.hexes, s.power);
        scores.push_back(std::move(s));
    }
    // Highest score first. The stable sort keeps kingdoms with equal scores in key order.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const KingdomScore& a, const KingdomScore& b) { return a.score > b.score; });
    return scores;
}

}  // namespace skar
