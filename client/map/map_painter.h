// Drawing the map of a game into pictures, without any window: the base picture (terrain, rivers, route
// markers, towns, zone boundaries), the navigator, the persistent overlay (territories, zones, sightings,
// own troops) and the transient layer (zone outlines, the movement plot).
//
// The main window shows these pictures; the player tools and the world generator save them as PNG files.
// A whole map as kingdom k sees it, offscreen:
//
//   MapPainter painter(session);
//   painter.SetViewpoint({k, false, GameTurn(session)});
//   painter.LoadMapGraphics();                 // base picture and navigator (cache files when allowed)
//   painter.RedrawOverlays({});                // territories, sightings, troops
//   painter.Surface().save("map.png");
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

#include "client/map/artwork.h"
#include "core/rules/map.h"

namespace skar {
class Session;
}

namespace skar::map {

// The display options of the logged-on user that change the map.
struct MapOptions {
    int oldestSightings = 2;             // 11
    bool showOtherTerritory = true;      // 12
    bool largeRouteMarkers = false;      // 14
    bool showOwnHashed = false;          // 16
    bool saveMapGraphics = false;        // 27
    bool boundaryLines = true;           // 28
    bool smallTerritoryMarkers = false;  // 29
    bool troopGraphics = false;          // 30
    bool politicalMap = false;           // 31
    static MapOptions FromPreferences(Session& session);
};

// Whose knowledge the overlays show.
struct Viewpoint {
    int32_t kingdom = -1;
    bool administrator = true;
    int16_t turn = 0;
    static Viewpoint FromSession(Session& session);
};

enum class ZoneView { Off, All, Neutral, Own };

// The View menu's choices of overlays.
struct OverlayChoices {
    bool friends = true;
    bool enemies = true;
    bool territories = false;
    ZoneView zones = ZoneView::Off;
};

// The progress strip of the map window.
class ProgressReporter {
  public:
    virtual ~ProgressReporter() = default;
    virtual void ShowProgress(std::string_view caption) = 0;
    virtual void SetProgress(double fraction) = 0;
    virtual void HideProgress() = 0;
};

// A place name or zone name on the map. Place names hang from their top left corner; zone names are
// centred on anchor.x().
struct MapLabel {
    QPoint anchor;
    bool centred = false;
    QString text;
    QColor background;
};

// The picture cache files in the game folder.
inline constexpr const char* kBaseMapCache = "skar1.dat";
inline constexpr const char* kNavigatorCache = "skar2.dat";
// Deletes both cache files of the game folder (the working directory), if there are any.
void DeleteMapCacheFiles();
// Height of the navigator's caption strip, which the navigator picture leaves room for at its top.
inline constexpr int kNavigatorCaptionHeight = 16;

class MapPainter {
  public:
    explicit MapPainter(Session& session, const MapArtwork& artwork = MapArtwork::Standard());

    void SetOptions(const MapOptions& options) { options_ = options; }
    const MapOptions& Options() const { return options_; }
    void SetViewpoint(const Viewpoint& viewpoint) { viewpoint_ = viewpoint; }
    const Viewpoint& View() const { return viewpoint_; }
    void SetProgressReporter(ProgressReporter* progress) { progress_ = progress; }

    // Sizes the surface and the navigator from the game's map size and gets both base pictures: from the
    // cache files when Save Map Graphics is on and they hold pictures of the right size, else drawn.
    void LoadMapGraphics();
    void DrawBaseMap();
    // Reads the map into the painter's own CMap again (after a results file or the editors changed it),
    // without drawing.
    void ReloadMap() { LoadWindowMap(); }
    void DrawZoneBoundaries();
    void DrawNavigator();
    void DrawPoliticalNavigator();

    // Clears the persistent overlay and draws the chosen overlays and the own troops.
    void RedrawOverlays(const OverlayChoices& choices);
    void ClearOverlays();
    void MarkOwnKingdom();
    void MarkOtherKingdoms();
    void DrawZoneView(ZoneView view);
    void DrawZoneMarker(int x, int y, int32_t zone);
    void DrawFriendlySightings();
    void DrawEnemySightings();
    void DrawOwnTroops();
    // Redraws one hex from the database into the base picture and the surface (map editing), so that the
    // painted hex stays when the overlays are redrawn.
    void RedrawHex(int x, int y);
    // Map editing: the navigator's cell of a hex in the colour of a terrain (not on the political
    // navigator, which shows kingdoms); the zone of a hex in the
    // painter's map; the mark of a hex given to a kingdom (a square in its colour, outlined in black) or
    // taken from it (a white square, no outline), on the surface.
    void PaintNavigatorHex(int x, int y, int16_t terrain);
    void NoteHexZone(int x, int y, int32_t zone);
    void MarkZoneHex(int x, int y, QColor colour, bool outline);
    // The tile of one hex as the map shows it (terrain, rivers, route marker, town), black outside the hex,
    // read from the database; all black for a hex without a Location row.
    QImage HexTile(int x, int y);

    // The transient layer: cleared, and the outline of a zone drawn 3 pixels wide.
    void ClearTransient();
    void OutlineZone(int32_t zone);
    // One hex edge (DrawHexEdge) on a picture.
    static void DrawHexEdge(QImage& picture, int x, int y, int edge, QColor colour, int width = 1);

    // The place-name and zone-name labels (View > Place Names).
    std::vector<MapLabel> PlaceNameLabels();
    // Paints labels into a picture (for offscreen pictures; the window shows them as widgets).
    static void DrawLabels(QImage& picture, const std::vector<MapLabel>& labels);

    const QImage& Base() const { return base_; }
    // The base picture with the persistent overlay.
    const QImage& Surface() const { return surface_; }
    QImage& Surface() { return surface_; }
    // Transparent but for the zone outline and the movement plot.
    const QImage& Transient() const { return transient_; }
    QImage& Transient() { return transient_; }
    const QImage& Navigator() const { return navigator_; }
    int NavigatorScaleFactor() const { return scale_; }
    bool Drawing() const { return drawing_; }
    const CMap& Map() const { return map_; }
    int MaxX() const { return maxX_; }
    int MaxY() const { return maxY_; }
    // Surface and transient layer in one picture.
    QImage Composed() const;

  private:
    void ReadMapSize();
    void LoadWindowMap();
    bool LoadCache(const char* file, QImage& into, QSize expected);
    void SaveCache(const char* file, QImage& picture);
    // Both draw hex (x, y) at its place on the surface, moved by -shift.
    void DrawRouteMarker(QImage& picture, int x, int y, QPoint shift = {});
    void DrawHexTile(QImage& picture, int x, int y, int16_t terrain, int16_t river, bool road, bool town,
                     QPoint shift = {});
    void DrawNavigatorPass(bool political);
    // The navigator's cell of a hex: one pixel, or a block of scale x scale pixels (odd rows shifted).
    void NavigatorCell(int x, int y, QRgb colour);
    void MarkTerritory(int x, int y, int32_t kingdom, bool own);
    void DrawSightings(bool hostile);
    void DrawTroopIcon(int x, int y, int set, int typeCell);
    void Show(std::string_view caption);
    void Advance(double fraction);
    void Hide();

    Session& session_;
    const MapArtwork& artwork_;
    MapOptions options_;
    Viewpoint viewpoint_;
    ProgressReporter* progress_ = nullptr;
    CMap map_;
    std::vector<bool> present_;  // hexes that have a Location row
    int maxX_ = 0;
    int maxY_ = 0;
    int scale_ = 3;
    bool drawing_ = false;
    QImage base_;
    QImage surface_;
    QImage transient_;
    QImage navigator_;
};

}  // namespace skar::map
