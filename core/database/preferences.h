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

// Preference numbers the engine reads.
namespace pref {
inline constexpr int16_t kCasualtyRate = 19;
inline constexpr int16_t kMaximumWounds = 20;
inline constexpr int16_t kRecruitAttempts = 21;
inline constexpr int16_t kStormChance = 22;
inline constexpr int16_t kBeastChance = 23;
inline constexpr int16_t kPlagueChance = 24;
inline constexpr int16_t kAlignInfluence = 25;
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

}  // namespace skar
