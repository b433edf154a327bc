/*
 * Shows one hex in a floating panel. DoZoom reads the hex's contents from the session, keeps them,
 * resets scrolling and fills every part of the panel. The HexPicture draws the enlarged tile, its
 * outline and the influence bars. The TroopList reads the kept contents and the first visible
 * entry back through the panel each time it paints. The panel filters the list's mouse events, so
 * a press over an entry shows that troop's info box beside the panel and the release hides it.
 */
#include "client/windows/zoom_panel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolButton>

#include <algorithm>

#include "client/map/artwork.h"
#include "client/map/geometry.h"
#include "client/map/map_painter.h"
#include "client/map/panel_artwork.h"

namespace skar::client {

namespace {

constexpr int kScale = 2;
// Three 32-pixel entries fit in view (96 pixels from y 84). The list is kWidth - 26 = 150 wide,
// which leaves room to its right for the 16-pixel scroll arrows at x 157.
const QRect kHexArea(4, 4, map::kTileWidth* kScale, map::kTileHeight* kScale);
const QRect kListArea(4, 84, ZoomPanel::kWidth - 26, 3 * ZoomPanel::kEntryHeight);
// The counter's column; the 4 extra pixels keep the label text off the sprite.
constexpr int kIconWidth = map::kTileWidth + 4;
const QColor kText(250, 238, 210);

QBrush Backdrop() {
    return QBrush(map::MapArtwork::Standard().Backdrop());
}

QFont SmallFont(const QFont& base, bool bold = false) {
    QFont font = base;
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

QLabel* PanelLabel(QWidget* parent, const char* name, bool bold) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(SmallFont(label->font(), bold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kText);
    label->setPalette(palette);
    return label;
}

}  // namespace

// The hex of the panel: its tile enlarged over the backdrop, outlined, with the influence bars.
class ZoomPanel::HexPicture : public QWidget {
  public:
    explicit HexPicture(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("picZoomHex")); }

    void Show(const QImage& tile, bool hex, int owner, int challenger) {
        tile_ = tile;
        hex_ = hex;
        owner_ = owner;
        challenger_ = challenger;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Backdrop());
        // With no hex found only the backdrop is painted, so neither outline nor bars appear.
        if (!hex_) return;
        // The enlarged tile over its enlarged mask: only the hex itself covers the backdrop.
        for (int y = 0; y < map::kTileHeight; ++y)
            for (int x = 0; x < map::kTileWidth; ++x)
                if (map::InsideHexTile(x, y))
                    p.fillRect(x * kScale, y * kScale, kScale, kScale, QColor::fromRgb(tile_.pixel(x, y)));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        // The hex of a tile: points at the top and bottom, vertical sides from row 5 to row 19.
        QPolygonF outline;
        for (QPointF corner : {QPointF(11, 0), QPointF(22, 5), QPointF(22, 19), QPointF(11, 24),
                               QPointF(0, 19), QPointF(0, 5)})
            outline << QPointF(std::clamp(corner.x() * kScale, 1.0, width() - 1.0),
                               std::clamp(corner.y() * kScale, 1.0, height() - 1.0));
        p.drawPolygon(outline);
        p.setRenderHint(QPainter::Antialiasing, false);
        // The owner's influence on the left, the challenger's on the right, standing on the bottom edge.
        auto bar = [&](int left, int influence, QColor colour) {
            // The height is a percentage of the picture's height, kept to at least one pixel. On a
            // 48-pixel picture, influence 40 gives 19 pixels and influence 0 still gives a 1-pixel
            // bar.
            int tall = std::clamp(height() * influence / 100, 1, height());
            p.fillRect(left, height() - tall, 5, tall, colour);
        };
        bar(0, owner_, QColor(0, 255, 0));
        bar(width() - 5, challenger_, QColor(255, 0, 0));
    }

  private:
    QImage tile_;
    bool hex_ = false;
    int owner_ = 0;
    int challenger_ = 0;
};

// The troop entries, one counter and label each, from the first entry in view.
class ZoomPanel::TroopList : public QWidget {
  public:
    explicit TroopList(ZoomPanel* zoom) : QWidget(zoom), zoom_(zoom) {
        setObjectName(QStringLiteral("picZoomList"));
        setFont(SmallFont(font()));
    }

    QString Label(const ZoomEntry& entry) const {
        QFontMetrics metrics(font());
        int labelWidth = width() - kIconWidth;
        // The name is fitted to twice the label width because the text is drawn word-wrapped over
        // the entry's height. The suffix is appended after fitting, so it is never cut.
        return FitText(QString::fromStdString(entry.name), 2 * labelWidth, metrics) +
               QString::fromStdString(ForDisplay(entry.suffix));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Backdrop());
        const auto& entries = zoom_->Contents().entries;
        QImage canvas(map::kTileWidth, map::kTileHeight, QImage::Format_RGB32);
        for (int i = zoom_->FirstEntry(); i < static_cast<int>(entries.size()); ++i) {
            // Rows are counted from the first entry in view. Painting stops at the first row that
            // would begin below the widget.
            const int top = (i - zoom_->FirstEntry()) * kEntryHeight;
            if (top >= height()) break;
            const ZoomEntry& entry = entries[static_cast<size_t>(i)];
            // The counter, as a sprite on the panel's own backdrop.
            {
                QPainter c(&canvas);
                // The painter lives in its own scope so that it has ended before DrawSprite draws
                // into the canvas. Clearing the canvas first keeps the previous entry's counter
                // from showing through.
                c.fillRect(canvas.rect(), Backdrop());
            }
            map::DrawSprite(canvas, {0, 0}, map::PanelArtwork::ZoomCounter(entry.cell));
            // Centres the tile-sized counter vertically within its 32-pixel row.
            p.drawImage(0, top + (kEntryHeight - map::kTileHeight) / 2, canvas);
            p.setPen(kText);
            p.drawText(QRect(kIconWidth, top, width() - kIconWidth, kEntryHeight),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, Label(entry));
        }
    }

  private:
    ZoomPanel* zoom_;
};

ZoomPanel::ZoomPanel(Session& session, map::MapPainter& painter, QWidget* parent)
    : FloatingPanel(QStringLiteral("picZoom"), QStringLiteral("lblZoom"), parent),
      session_(session),
      painter_(painter) {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("picZoomBody"));
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setBrush(QPalette::Window, Backdrop());
    body->setPalette(palette);

    hex_ = new HexPicture(body);
    hex_->setGeometry(kHexArea);
    owner_ = PanelLabel(body, "lblZoomOwner", true);
    // The owner and zone labels sit right of the hex with a 4-pixel right margin. The zone label
    // ends 2 pixels above the list: 18 + (84 - 20) = 82.
    owner_->setGeometry(kHexArea.right() + 5, 4, kWidth - kHexArea.right() - 9, 14);
    zone_ = PanelLabel(body, "lblZoomZone", false);
    zone_->setGeometry(kHexArea.right() + 5, 18, kWidth - kHexArea.right() - 9, kListArea.top() - 20);

    // The list is built with the panel as its zoom_, so it can read the contents, and is then
    // reparented into the body so that kListArea is measured within the body. The filter routes
    // its presses to this panel.
    list_ = new TroopList(this);
    list_->setParent(body);
    list_->setGeometry(kListArea);
    list_->installEventFilter(this);
    up_ = new QToolButton(body);
    up_->setObjectName(QStringLiteral("cmdZoomUp"));
    up_->setArrowType(Qt::UpArrow);
    up_->setGeometry(kListArea.right() + 4, kListArea.top(), 16, 16);
    down_ = new QToolButton(body);
    down_->setObjectName(QStringLiteral("cmdZoomDown"));
    down_->setArrowType(Qt::DownArrow);
    down_->setGeometry(kListArea.right() + 4, kListArea.bottom() - 15, 16, 16);
    connect(up_, &QToolButton::clicked, this, [this] { ScrollEntries(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { ScrollEntries(1); });
    // The list and its arrows stay hidden until DoZoom finds entries to show.
    list_->hide();
    up_->hide();
    down_->hide();

    // The info box belongs to the panel's parent, not to the panel, so it can stand outside the
    // panel. It ignores the mouse and never takes the press or release from the list.
    info_ = new QLabel(parent);
    info_->setObjectName(QStringLiteral("lblZoomInfo"));
    info_->setStyleSheet(
        QStringLiteral("QLabel { background: white; color: black; border: 1px solid black; }"));
    info_->setAttribute(Qt::WA_TransparentForMouseEvents);
    info_->hide();

    SetBody(body);
    SetBodySize({kWidth, kBodyHeight});
    SetCaption(QStringLiteral(" "));
}

QWidget* ZoomPanel::picZoomList() const {
    return list_;
}

QString ZoomPanel::FitText(const QString& text, int width, const QFontMetrics& metrics) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    // Reserves room for the "..." and for one wide character. Characters are then added while the
    // prefix still fits. When none fit, only "..." is returned.
    const int room = width - metrics.horizontalAdvance(QStringLiteral("W..."));
    int fits = 0;
    while (fits < text.size() && metrics.horizontalAdvance(text.left(fits + 1)) <= room)
        ++fits;
    return text.left(fits) + QStringLiteral("...");
}

void ZoomPanel::DoZoom(int x, int y) {
    contents_ = ReadZoom(session_, x, y);
    // A new hex always starts with its first entry in view.
    first_ = 0;
    SetCaption(QString::fromStdString(contents_.caption));
    hex_->Show(painter_.HexTile(x, y), contents_.found, contents_.zone ? contents_.influenceOwner : 0,
               contents_.zone ? contents_.influenceChallenger : 0);
    // Each line is cut to the width of its label; the garrison's name follows the zone's last line.
    owner_->setText(
        FitText(QString::fromStdString(contents_.owner), owner_->width(), QFontMetrics(owner_->font())));
    const QFontMetrics metrics(zone_->font());
    // split yields at least one element, so last() exists even when the zone text is empty.
    // Whatever that last line held is replaced by the garrison.
    QStringList lines = QString::fromStdString(ForDisplay(contents_.zoneText)).split(QLatin1Char('\n'));
    lines.last() = QString::fromStdString(contents_.garrison);
    for (QString& line : lines)
        line = FitText(line, zone_->width(), metrics);
    zone_->setText(lines.join(QLatin1Char('\n')));
    const bool entries = !contents_.entries.empty();
    list_->setVisible(entries);
    up_->setVisible(entries);
    down_->setVisible(entries);
    list_->update();
}

void ZoomPanel::ScrollEntries(int by) {
    // With 5 entries first_ can run from 0 to 4, so only the last entry is left in view. With
    // none, it stays 0.
    const int last = std::max(0, static_cast<int>(contents_.entries.size()) - 1);
    first_ = std::clamp(first_ + by, 0, last);
    list_->update();
}

int ZoomPanel::EntryAt(QPoint point) const {
    // Checked here because integer division rounds toward zero: y = -10 would otherwise give
    // first_. With first_ 2, y = 70 gives entry 4.
    if (point.y() < 0) return -1;
    int entry = first_ + point.y() / kEntryHeight;
    return entry < static_cast<int>(contents_.entries.size()) ? entry : -1;
}

void ZoomPanel::ShowTroopInfo(int entry) {
    // entry must be a valid index, as EntryAt returns it.
    const ZoomEntry& troop = contents_.entries[static_cast<size_t>(entry)];
    info_->setText(QString::fromStdString(ForDisplay(TroopInfoText(session_, troop.tag))));
    // Sized before placing, so the width and height used below are those of the new text.
    info_->adjustSize();
    // Beside the list, or on its other side when the window has no room there.
    QWidget* window = parentWidget();
    const QPoint entryTop = list_->mapTo(window, QPoint(0, (entry - first_) * kEntryHeight));
    QPoint at(x() + width() + 2, entryTop.y());
    // It goes to the panel's right. It is flipped to the left when it would pass the window's
    // right edge, and clamped vertically to stay within the window.
    if (window && at.x() + info_->width() > window->width()) at.setX(x() - info_->width() - 2);
    if (window) at.setY(std::clamp(at.y(), 0, std::max(0, window->height() - info_->height())));
    info_->move(at);
    info_->show();
    info_->raise();
}

bool ZoomPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_) {
        if (event->type() == QEvent::MouseButtonPress) {
            int entry = EntryAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (entry >= 0) ShowTroopInfo(entry);
            // Press and release are both consumed, so the list itself never receives them. Other
            // events and other widgets go to FloatingPanel.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            info_->hide();
            return true;
        }
    }
    return FloatingPanel::eventFilter(watched, event);
}

}  // namespace skar::client
