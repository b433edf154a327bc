// What the map tells about one hex and the troops on it, as texts: the Info-mode box of a hex, the zoom
// panel's contents and the information box of one of its troop entries. No widgets here; lines are joined
// with CR LF as the game's texts are (ForDisplay turns them into the line breaks of a label).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skar {
class Session;
}

namespace skar::client {

// A count in the game's "#,##0" form: 1234567 -> "1,234,567".
std::string FormatThousands(int64_t value);
// The text with its CR LF line ends as single line breaks.
std::string ForDisplay(std::string text);

// The Info-mode box of hex (x, y): terrain and capital, the user's troops there and what the user's
// kingdom has sighted there lately.
std::string HexInfoText(Session& session, int x, int y);

// The information box of a zoom panel entry: tag > 0 a unit, < 0 a character (its key negated), 0 a beast
// (one of the beast remarks, drawn with the session's Random). Empty for a troop that no longer exists.
std::string TroopInfoText(Session& session, int32_t tag);

// The icon cells of the zoom panel's troop entries (an index into its counter strip).
namespace zoomcell {
inline constexpr int kFriendlyCharacter = 5;  // + character type
inline constexpr int kHostileUnit = 10;       // + troop type
inline constexpr int kFriendlyUnit = 20;      // + troop type
inline constexpr int kOwnUnit = 30;           // + troop type
inline constexpr int kOwnCharacter = 45;      // + character type
inline constexpr int kHostileCharacter = 65;  // + character type
inline constexpr int kBeast = 79;
}  // namespace zoomcell

// One troop entry of the zoom panel: its label is the name (fitted to the label by the panel) followed by
// the suffix.
struct ZoomEntry {
    int cell = 0;
    std::string name;
    std::string suffix;
    int32_t tag = 0;  // UnitKey, -CharacterKey, or 0 for a beast
    bool operator==(const ZoomEntry&) const = default;
};

// What the zoom panel shows for a hex.
struct ZoomContents {
    bool found = false;    // the hex has a Location row
    std::string caption;   // " x,y terrain" (" x,y" without a row)
    std::string owner;     // the hex's ruler, or "Neutral"
    bool zone = false;     // the hex lies in an existing zone
    std::string zoneText;  // zone owner, hexes, the two populations (each line ending in CR LF)
    std::string garrison;  // the name of the zone's garrison when it is the user's unit
    int influenceOwner = 0;
    int influenceChallenger = 0;
    std::vector<ZoomEntry> entries;
};
ZoomContents ReadZoom(Session& session, int x, int y);

}  // namespace skar::client
