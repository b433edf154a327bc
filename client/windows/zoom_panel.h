// The zoom panel (picZoom): the current hex enlarged, who rules it, its zone with the zone's influence
// bars, and a scrolling list of the troops there (the user's own and those sighted lately). Holding a
// mouse button on a troop shows what is known about it.
#pragma once

#include <vector>

#include "client/app/map_info.h"
#include "client/windows/floating_panel.h"

class QLabel;
class QToolButton;

namespace skar {
class Session;
}
namespace skar::map {
class MapPainter;
}

namespace skar::client {

class ZoomPanel : public FloatingPanel {
    Q_OBJECT

  public:
    static constexpr int kWidth = 176;
    static constexpr int kBodyHeight = 182;
    static constexpr int kEntryHeight = 32;

    ZoomPanel(Session& session, map::MapPainter& painter, QWidget* parent);

    // Fills the panel for hex (x, y).
    void DoZoom(int x, int y);

    const ZoomContents& Contents() const { return contents_; }
    QLabel* lblZoomOwner() const { return owner_; }
    QLabel* lblZoomZone() const { return zone_; }
    QWidget* picZoomList() const;
    QLabel* TroopInfoBox() const { return info_; }
    int FirstEntry() const { return first_; }
    // Moves the first entry in view by one (never before the first or past the last).
    void ScrollEntries(int by);
    // The entry under a point of the list, or -1.
    int EntryAt(QPoint point) const;
    // A name fitted to a width: when too wide, as many leading characters as fit in the width less that of
    // "W...", followed by "...".
    static QString FitText(const QString& text, int width, const QFontMetrics& metrics);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class HexPicture;
    class TroopList;
    void ShowTroopInfo(int entry);

    Session& session_;
    map::MapPainter& painter_;
    ZoomContents contents_;
    HexPicture* hex_;
    QLabel* owner_;
    QLabel* zone_;
    TroopList* list_;
    QToolButton* up_;
    QToolButton* down_;
    QLabel* info_;
    int first_ = 0;
};

}  // namespace skar::client
