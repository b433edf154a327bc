/*
 * Converts preference values between flag, number and text, gives each preference number its
 * stored type and its default, and reads and writes the Preference table by user and number. Store
 * always writes AsText's text. Read turns that text back according to the row's Type, and falls
 * back to PreferenceDefault when there is no row. Player preferences use CurrentPlayerKey as the
 * user, and game options use kGameOptionsUser.
 */
#include "core/database/preferences.h"

#include <cmath>

#include "core/common/rounding.h"
#include "core/database/db.h"
#include "core/database/session.h"

namespace skar {

bool PreferenceValue::AsBool() const {
    if (const auto* b = std::get_if<bool>(&v_)) return *b;
    if (const auto* d = std::get_if<double>(&v_)) return *d != 0.0;
    // A text is judged by its numeric value, the same test Read applies to rows of boolean type.
    return NumericValue(std::get<std::string>(v_)) != 0.0;
}

double PreferenceValue::AsDouble() const {
    // True becomes -1, matching the "-1" that AsText writes for it, so AsInt of true is -1, not 1.
    if (const auto* b = std::get_if<bool>(&v_)) return *b ? -1.0 : 0.0;
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    return NumericValue(std::get<std::string>(v_));
}

int32_t PreferenceValue::AsInt() const {
    return RoundToInt32(AsDouble());
}

std::string PreferenceValue::AsText() const {
    if (const auto* b = std::get_if<bool>(&v_)) return *b ? "-1" : "0";
    if (const auto* d = std::get_if<double>(&v_)) {
        // Whole numbers below 1e15 in size print without a fraction, so 7200.0 is stored as
        // "7200", and the bound keeps the cast within long long. Fractions and larger numbers use
        // Value's text form.
        if (std::trunc(*d) == *d && std::fabs(*d) < 1e15) return std::to_string(static_cast<long long>(*d));
        return Value(*d).AsText();
    }
    return std::get<std::string>(v_);
}

// Chooses the Type written with a new row, and that Type later decides what Read returns. Only the
// three visibility flags are boolean and only positions and lengths are integer. Every other
// number, the game options included, reads back as text, which AsBool, AsDouble and AsInt still
// turn into a flag or a number.
int16_t PreferenceType(int16_t number) {
    switch (number) {
        case pref::kToolbarVisible:
        case pref::kNavigatorVisible:
        case pref::kZoomVisible:
            return preftype::kBoolean;
        case pref::kToolbarTop:
        case pref::kToolbarLeft:
        case pref::kNavigatorTop:
        case pref::kNavigatorLeft:
        case pref::kZoomTop:
        case pref::kZoomLeft:
        case pref::kPlotLength:
        case pref::kTrailLength:
        case pref::kOldestSightings:
            return preftype::kInteger;
        default:
            return preftype::kText;
    }
}

PreferenceValue PreferenceDefault(int16_t number) {
    switch (number) {
        case pref::kToolbarVisible:
            return true;
        case pref::kToolbarTop:
            return 0;
        case pref::kToolbarLeft:
            // Positions are in twips, so 7200 / 1440 = 5 inches from the left.
            return 7200;
        case pref::kNavigatorVisible:
            return true;
        case pref::kNavigatorTop:
            return 720;
        case pref::kNavigatorLeft:
            return 2760;
        case pref::kZoomVisible:
            return true;
        case pref::kZoomTop:
            return 0;
        case pref::kZoomLeft:
            return 4560;
        case pref::kPlotLength:
            return 100;
        case pref::kTrailLength:
            return 20;
        case pref::kOldestSightings:
            return 2;
        case pref::kShowOtherTerritory:
            return true;
        case pref::kShowOldOrders:
            return false;
        case pref::kLargeRouteMarkers:
            return false;
        case pref::kScrollToSelected:
            return true;
        case pref::kHashedOwnTerritory:
            return false;
        case pref::kReportFontSize:
            return 9;
        case pref::kAutoSaveOnExit:
            return false;
        case pref::kCasualtyRate:
            return 100;
        case pref::kMaximumWounds:
            return 3;
        case pref::kRecruitAttempts:
            return 2;
        case pref::kStormChance:
            return 50;
        case pref::kBeastChance:
            return 25;
        case pref::kPlagueChance:
            return 20;
        case pref::kAlignInfluence:
            return false;
        case pref::kMapTips:
            return true;
        case pref::kSaveMapGraphics:
            return false;
        case pref::kBoundaryLines:
            return true;
        case pref::kSmallTerritoryMarkers:
            return false;
        case pref::kTroopGraphics:
            return false;
        case pref::kPoliticalMap:
            return false;
        default:
            // Numbers without a case, such as 32, default to the empty text.
            return "";
    }
}

namespace {

// Updates first and inserts only when no row matched, so a repeated save never adds a second row.
// Type is written only on insert, so an existing row keeps its Type whatever value is stored
// later.
void Store(Session& session, int32_t user, int16_t number, const PreferenceValue& value) {
    Db& db = session.db();
    int changed = db.Exec("UPDATE Preference SET Value = ? WHERE User = ? AND Preference = ?", value.AsText(),
                          user, number);
    if (changed == 0) {
        db.Exec("INSERT INTO Preference (User, Preference, Type, Value) VALUES (?, ?, ?, ?)", user, number,
                PreferenceType(number), value.AsText());
    }
}

PreferenceValue Read(Session& session, int32_t user, int16_t number) {
    auto row = session.db().QueryRow("SELECT Type, Value FROM Preference WHERE User = ? AND Preference = ?",
                                     user, number);
    // The default is returned but not written, so the next Store of this number takes the insert
    // path.
    if (!row) return PreferenceDefault(number);
    std::string text = row->Text("Value");
    // The row's Type picks the form. Type 11 (preftype::kBoolean) gives a flag by a nonzero test,
    // types 2 to 6 (kInteger is 3) give a number, and any other type (kText is 8) gives the text
    // itself. For example, Type 11 with Value "-1" reads as true.
    switch (row->Int("Type")) {
        case 11:
            return NumericValue(text) != 0.0;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            return NumericValue(text);
        default:
            return text;
    }
}

}  // namespace

void SavePreference(Session& session, int16_t number, const PreferenceValue& value) {
    Store(session, session.CurrentPlayerKey(), number, value);
}

PreferenceValue GetPreference(Session& session, int16_t number) {
    return Read(session, session.CurrentPlayerKey(), number);
}

PreferenceValue GetGameOption(Session& session, int16_t number) {
    return Read(session, kGameOptionsUser, number);
}

void SaveGameOption(Session& session, int16_t number, const PreferenceValue& value) {
    Store(session, kGameOptionsUser, number, value);
}

}  // namespace skar
