// Per-user preferences, stored in the Preference table as text; they also carry the game options.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace skar {

class Session;

namespace preftype {
inline constexpr int16_t kBoolean = 11;
inline constexpr int16_t kInteger = 3;
inline constexpr int16_t kText = 8;
}  // namespace preftype

// Preference numbers. Panel positions are in twips (1/1440 inch). Numbers 19 to 25 are the game options:
// the administrator's, stored under User -1 (GetGameOption, SaveGameOption), whoever runs the turn.
namespace pref {
inline constexpr int16_t kToolbarVisible = 0;
inline constexpr int16_t kToolbarTop = 1;
inline constexpr int16_t kToolbarLeft = 2;
inline constexpr int16_t kNavigatorVisible = 3;
inline constexpr int16_t kNavigatorTop = 4;
inline constexpr int16_t kNavigatorLeft = 5;
inline constexpr int16_t kZoomVisible = 6;
inline constexpr int16_t kZoomTop = 7;
inline constexpr int16_t kZoomLeft = 8;
inline constexpr int16_t kPlotLength = 9;
inline constexpr int16_t kTrailLength = 10;
inline constexpr int16_t kOldestSightings = 11;  // in turns
inline constexpr int16_t kShowOtherTerritory = 12;
inline constexpr int16_t kShowOldOrders = 13;
inline constexpr int16_t kLargeRouteMarkers = 14;
inline constexpr int16_t kScrollToSelected = 15;
inline constexpr int16_t kHashedOwnTerritory = 16;
inline constexpr int16_t kReportFontSize = 17;
inline constexpr int16_t kAutoSaveOnExit = 18;
inline constexpr int16_t kCasualtyRate = 19;
inline constexpr int16_t kMaximumWounds = 20;
inline constexpr int16_t kRecruitAttempts = 21;
inline constexpr int16_t kStormChance = 22;
inline constexpr int16_t kBeastChance = 23;
inline constexpr int16_t kPlagueChance = 24;
inline constexpr int16_t kAlignInfluence = 25;
inline constexpr int16_t kMapTips = 26;
inline constexpr int16_t kSaveMapGraphics = 27;
inline constexpr int16_t kBoundaryLines = 28;
inline constexpr int16_t kSmallTerritoryMarkers = 29;
inline constexpr int16_t kTroopGraphics = 30;
inline constexpr int16_t kPoliticalMap = 31;
}  // namespace pref

// A preference value: a flag, a number or a text, as GetPreference returns it.
class PreferenceValue {
  public:
    PreferenceValue(bool b) : v_(b) {}
    PreferenceValue(double d) : v_(d) {}
    PreferenceValue(int i) : v_(static_cast<double>(i)) {}
    PreferenceValue(std::string s) : v_(std::move(s)) {}
    PreferenceValue(const char* s) : v_(std::string(s)) {}

    bool IsBool() const { return std::holds_alternative<bool>(v_); }
    bool IsNumber() const { return std::holds_alternative<double>(v_); }
    bool IsText() const { return std::holds_alternative<std::string>(v_); }
    bool AsBool() const;
    double AsDouble() const;
    int32_t AsInt() const;  // rounded half to even
    // The stored text form: numbers in decimal, flags as "-1" and "0".
    std::string AsText() const;
    bool operator==(const PreferenceValue&) const = default;

  private:
    std::variant<bool, double, std::string> v_;
};

int16_t PreferenceType(int16_t number);
PreferenceValue PreferenceDefault(int16_t number);

// Stores a preference of CurrentPlayerKey.
void SavePreference(Session& session, int16_t number, const PreferenceValue& value);
// Reads a preference of CurrentPlayerKey, or its default when none is stored.
PreferenceValue GetPreference(Session& session, int16_t number);

// The user under whom the game master's game options are stored.
inline constexpr int32_t kGameOptionsUser = -1;

// Reads or stores a game option (19 to 25) of the game master, whoever is logged on: the host, which
// never logs on, adjudicates with the options the game master set, as the client's Run Turn does.
PreferenceValue GetGameOption(Session& session, int16_t number);
void SaveGameOption(Session& session, int16_t number, const PreferenceValue& value);

}  // namespace skar
