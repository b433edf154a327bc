// The pictures the map is drawn from: terrain tiles, rivers, the hex mask, the town, the troop icons, the
// hash pattern, the selection frame and the backdrop. All of it is drawn by code, once, on first use.
#pragma once

#include <QImage>

#include <array>

#include "client/map/sprites.h"

namespace skar::map {

inline constexpr int kTerrainTiles = 30;
inline constexpr int kTroopIconCells = 60;

// Troop icon sets: 0 own troops, 1 friendly, 2 hostile. Cell = troop type + 10 * set, characters at
// character type + 5, the beast at cell 9 of set 0; + 30 for the counters used when Troop Graphics is off.
inline constexpr int kOwnSet = 0;
inline constexpr int kFriendlySet = 1;
inline constexpr int kHostileSet = 2;
inline constexpr int kBeastCell = 9;
inline constexpr int kCounterCells = 30;
int TroopIconCell(int set, int typeCell, bool troopGraphics);

class MapArtwork {
  public:
    // The program's own artwork (drawn on first use; needs no display).
    static const MapArtwork& Standard();

    // Tile of a terrain code 0 to 29: the hex in colour, black outside it.
    const QImage& Terrain(int code) const { return terrain_[static_cast<size_t>(code)]; }
    // River along side 1 to 6 (blue, black elsewhere) and its mask (white except under the river).
    const QImage& River(int side) const { return river_[static_cast<size_t>(side - 1)]; }
    const QImage& RiverMask(int side) const { return riverMask_[static_cast<size_t>(side - 1)]; }
    // White outside the hex, black inside.
    const QImage& HexMask() const { return hexMask_; }
    const Sprite& Town() const { return town_; }
    // The two strips of 60 troop icon cells (images and masks), one tile each.
    const QImage& TroopStrip() const { return troopStrip_; }
    const QImage& TroopMaskStrip() const { return troopMaskStrip_; }
    Sprite TroopIcon(int cell) const;
    // Dark hatching over the hex, white elsewhere (combined with AND).
    const QImage& Hash() const { return hash_; }
    // 32 x 32, transparent but for the frame around a hex whose tile lies at (2, 2).
    const QImage& SelectionFrame() const { return selectionFrame_; }
    // A small picture that tiles seamlessly: the window's and the side panels' background.
    const QImage& Backdrop() const { return backdrop_; }

  private:
    MapArtwork();
    std::array<QImage, kTerrainTiles> terrain_;
    std::array<QImage, 6> river_;
    std::array<QImage, 6> riverMask_;
    QImage hexMask_;
    Sprite town_;
    QImage troopStrip_;
    QImage troopMaskStrip_;
    QImage hash_;
    QImage selectionFrame_;
    QImage backdrop_;
};

}  // namespace skar::map
