#include "core/database/preferences.h"

#include <cmath>

#include "core/common/rounding.h"
#include "core/database/db.h"
#include "core/database/session.h"

namespace skar {

bool PreferenceValue::AsBool() const {
    if (const auto* b = std::get_if<bool>(&v_)) return *b;
    if (const auto* d = std::get_if<double>(&v_)) return *d != 0.0;
    return NumericValue(std::get<std::string>(v_)) != 0.0;
}

double PreferenceValue::AsDouble() const {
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
        if (std::trunc(*d) == *d && std::fabs(*d) < 1e15) return std::to_string(static_cast<long long>(*d));
        return Value(*d).AsText();
    }
    return std::get<std::string>(v_);
}

int16_t PreferenceType(int16_t number) {
    switch (number) {
        case 0:
        case 3:
        case 6:
            return preftype::kBoolean;
        case 1:
        case 2:
        case 4:
        case 5:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
            return preftype::kInteger;
        default:
            return preftype::kText;
    }
}

PreferenceValue PreferenceDefault(int16_t number) {
    switch (number) {
        case 0:
            return true;
        case 1:
            return 0;
        case 2:
            return 7200;
        case 3:
            return true;
        case 4:
            return 720;
        case 5:
            return 2760;
        case 6:
            return true;
        case 7:
            return 0;
        case 8:
            return 4560;
        case 9:
            return 100;
        case 10:
            return 20;
        case 11:
            return 2;
        case 12:
            return true;
        case 13:
            return false;
        case 14:
            return false;
        case 15:
            return true;
        case 16:
            return false;
        case 17:
            return 9;
        case 18:
            return false;
        case 19:
            return 100;
        case 20:
            return 3;
        case 21:
            return 2;
        case 22:
            return 50;
        case 23:
            return 25;
        case 24:
            return 20;
        case 25:
            return false;
        case 26:
            return true;
        case 27:
            return false;
        case 28:
            return true;
        case 29:
            return false;
        case 30:
            return false;
        case 31:
            return false;
        default:
            return "";
    }
}

void SavePreference(Session& session, int16_t number, const PreferenceValue& value) {
    Db& db = session.db();
    int32_t user = session.CurrentPlayerKey();
    int changed = db.Exec("UPDATE Preference SET Value = ? WHERE User = ? AND Preference = ?", value.AsText(),
                          user, number);
    if (changed == 0) {
        db.Exec("INSERT INTO Preference (User, Preference, Type, Value) VALUES (?, ?, ?, ?)", user, number,
                PreferenceType(number), value.AsText());
    }
}

PreferenceValue GetPreference(Session& session, int16_t number) {
    auto row = session.db().QueryRow("SELECT Type, Value FROM Preference WHERE User = ? AND Preference = ?",
                                     session.CurrentPlayerKey(), number);
    if (!row) return PreferenceDefault(number);
    std::string text = row->Text("Value");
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

}  // namespace skar
