/*
 * Shows the map painter's images and turns mouse input into hex signals. MapSurface copies the
 * painter's Surface and Transient images into the exposed area and uses PixelToHex to report
 * hovers, drags, presses and double clicks. Place labels and the selection frame sit on it as
 * child widgets. ProgressStrip reports long painter passes by repainting at once. MapWindow
 * scrolls the surface, keeps the progress strip and info box fixed over the viewport, and centres
 * hexes, gliding there when asked.
 */
#include "client/windows/map_window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/map/geometry.h"

namespace skar::client {

MapSurface::MapSurface(map::MapPainter& painter, QWidget* parent) : QWidget(parent), painter_(painter) {
    setObjectName(QStringLiteral("picMap"));
    // Mouse tracking delivers move events with no button held, which HexHovered needs.
    setMouseTracking(true);
    // paintEvent fills every exposed pixel, so Qt can skip erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    selectionFrame_ = new QLabel(this);
    selectionFrame_->setObjectName(QStringLiteral("imgSelect"));
    selectionFrame_->setPixmap(QPixmap::fromImage(map::MapArtwork::Standard().SelectionFrame()));
    // The frame lets clicks through to the surface below it.
    selectionFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    selectionFrame_->resize(32, 32);
    selectionFrame_->hide();
}

void MapSurface::Resize() {
    // A null surface still gets a 1x1 size, so the scroll area has a widget to show.
    setFixedSize(painter_.Surface().isNull() ? QSize(1, 1) : painter_.Surface().size());
    update();
}

namespace {

// A place or zone name on the map: the text on its colour in a thin black border.
class PlaceLabel : public QLabel {
  public:
    PlaceLabel(const map::MapLabel& label, QWidget* parent)
        : QLabel(label.text, parent), background_(label.background) {
        QFont small = font();
        small.setPixelSize(11);
        setFont(small);
        QFontMetrics metrics(small);
        // The extra 2 pixels in each direction make room for the one-pixel border on each side.
        resize(metrics.horizontalAdvance(label.text) + 2, metrics.height() + 2);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), background_);
        p.setPen(Qt::black);
        // The rectangle is shrunk by one pixel so that the 1-pixel pen's right and bottom lines
        // fall inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

  private:
    QColor background_;
};

}  // namespace

void MapSurface::ShowPlaceNames(const std::vector<map::MapLabel>& labels) {
    HidePlaceNames();
    for (const map::MapLabel& label : labels) {
        auto* widget = new PlaceLabel(label, this);
        // A centred label's anchor is its top middle, so a label 40 pixels wide moves 20 pixels to
        // the left.
        QPoint at = label.centred ? label.anchor - QPoint(widget->width() / 2, 0) : label.anchor;
        widget->move(at);
        widget->show();
        widget->raise();
        // Clicking a label brings it to the front.
        widget->installEventFilter(this);
        labels_.push_back(widget);
    }
    // The frame is raised after the labels so it stays above them.
    selectionFrame_->raise();
}

void MapSurface::HidePlaceNames() {
    for (QLabel* label : labels_)
        label->deleteLater();
    labels_.clear();
}

bool MapSurface::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        if (auto* label = qobject_cast<QLabel*>(watched)) label->raise();
    // The event is passed on rather than consumed, so the label still receives the press.
    return QWidget::eventFilter(watched, event);
}

void MapSurface::ShowSelectionFrame(int x, int y) {
    // The frame sits 2 pixels up and to the left of the hex's corner and uses the same 11-pixel
    // row shift as MoveMapTo.
    selectionFrame_->move(map::kColumnPitch * x - 2 + 11 * map::Odd(y), map::kRowPitch * y - 2);
    selectionFrame_->show();
    selectionFrame_->raise();
}

void MapSurface::HideSelectionFrame() {
    selectionFrame_->hide();
}

void MapSurface::paintEvent(QPaintEvent* event) {
    // Repainting is signalled only while the painter's Drawing() is false.
    if (!painter_.Drawing()) emit Repainting();
    QPainter p(this);
    const QRect area = event->rect();
    if (painter_.Surface().isNull()) {
        p.fillRect(area, Qt::black);
        return;
    }
    // Only the exposed rectangle is copied, with the same coordinates in the image and on the
    // widget.
    p.drawImage(area.topLeft(), painter_.Surface(), area);
    if (!painter_.Transient().isNull()) p.drawImage(area.topLeft(), painter_.Transient(), area);
}

void MapSurface::mouseMoveEvent(QMouseEvent* event) {
    int x = 0, y = 0;
    QPoint at = event->position().toPoint();
    // A pointer that is over no hex produces no signal at all.
    if (!map::PixelToHex(at.x(), at.y(), painter_.MaxX(), painter_.MaxY(), x, y)) return;
    emit HexHovered(x, y);
    const Qt::MouseButtons held = event->buttons();
    if (held == Qt::NoButton) return;
    // Left is preferred. Otherwise x & -x keeps the lowest set flag, so Right (2) together with
    // Middle (4) gives 6 & -6 = 2, which is RightButton.
    const Qt::MouseButton button = held.testFlag(Qt::LeftButton)
                                       ? Qt::LeftButton
                                       : static_cast<Qt::MouseButton>(held.toInt() & -held.toInt());
    emit HexDragged({x, y, button, event->modifiers(), at});
}

void MapSurface::mousePressEvent(QMouseEvent* event) {
    int x = 0, y = 0;
    QPoint at = event->position().toPoint();
    if (map::PixelToHex(at.x(), at.y(), painter_.MaxX(), painter_.MaxY(), x, y))
        emit HexPressed({x, y, event->button(), event->modifiers(), at});
}

void MapSurface::mouseReleaseEvent(QMouseEvent*) {
    // Released anywhere: no hex lookup is done.
    emit MapReleased();
}

void MapSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    int x = 0, y = 0;
    QPoint at = event->position().toPoint();
    if (map::PixelToHex(at.x(), at.y(), painter_.MaxX(), painter_.MaxY(), x, y)) emit HexDoubleClicked(x, y);
}

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picProgress"));
    setFixedHeight(22);
    hide();
}

void ProgressStrip::ShowProgress(std::string_view caption) {
    // The explicit size is needed because a string_view need not end in a nul character.
    caption_ = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    fraction_ = 0;
    show();
    raise();
    // repaint() paints synchronously, so the strip shows even though no events are processed
    // during a pass.
    repaint();
}

void ProgressStrip::SetProgress(double fraction) {
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    // A fraction of 1.7 is stored as 1.0, and a hidden strip stores the value without painting.
    if (isVisible()) repaint();
}

void ProgressStrip::HideProgress() {
    hide();
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 160));
    // The bar's width is truncated, so width 500 at 0.25 gives a bar 125 pixels wide.
    p.fillRect(QRect(0, 0, static_cast<int>(width() * fraction_), height()), QColor(40, 80, 255));
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 255, 0));
    p.drawText(rect(), Qt::AlignCenter, caption_);
}

MapWindow::MapWindow(map::MapPainter& painter, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("picWindow"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // setWidget reparents the surface to the scroll area and gives it ownership.
    picMap_ = new MapSurface(painter);
    setWidget(picMap_);
    // With resizing off, the surface keeps the fixed size that Resize sets.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Small steps are one hex column and one hex row; large steps are a window's width or height.
    horizontalScrollBar()->setSingleStep(map::kColumnPitch);
    verticalScrollBar()->setSingleStep(map::kRowPitch);
    // The strip's parent is the scroll area, not the viewport, so it does not move while the map
    // scrolls.
    progress_ = new ProgressStrip(this);

    // Because it is a child of the viewport, the box stays in place while the map scrolls, and
    // ShowInfoBox takes viewport coordinates.
    infoBox_ = new QLabel(viewport());
    infoBox_->setObjectName(QStringLiteral("lblInfo"));
    infoBox_->setStyleSheet(
        QStringLiteral("QLabel { background: white; color: black; border: 1px solid black; }"));
    // The map window's dark background would otherwise give the text a bright role.
    infoBox_->setForegroundRole(QPalette::WindowText);
    infoBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    infoBox_->hide();
}

void MapWindow::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The base class runs first, so the viewport's new width is used.
    progress_->setGeometry(0, 0, viewport()->width(), progress_->height());
}

QSize MapWindow::WindowSize() const {
    return viewport()->size();
}

QPoint MapWindow::Offset() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint MapWindow::MaximumOffset() const {
    return {horizontalScrollBar()->maximum(), verticalScrollBar()->maximum()};
}

void MapWindow::ScrollTo(QPoint offset) {
    QPoint most = MaximumOffset();
    horizontalScrollBar()->setValue(std::clamp(offset.x(), 0, most.x()));
    verticalScrollBar()->setValue(std::clamp(offset.y(), 0, most.y()));
}

void MapWindow::MoveMapTo(int x, int y, bool glide) {
    const QPoint most = MaximumOffset();
    const QSize window = WindowSize();
    // The hex's left edge minus half the window width: with a window 800 pixels wide and a hex at
    // pixel 1000 this gives 600, then clamped to the scroll range.
    const QPoint target(
        std::clamp(map::kColumnPitch * x + 11 * map::Odd(y) - window.width() / 2, 0, most.x()),
        std::clamp(map::kRowPitch * y - window.height() / 2, 0, most.y()));
    const QPoint start = Offset();
    const QPoint distance = target - start;
    // 100 surface units at 15 to the pixel: a jump of 7 pixels or more glides.
    constexpr int kUnitsPerPixel = 15, kGlideUnits = 100;
    if (glide && (std::abs(distance.x()) * kUnitsPerPixel > kGlideUnits ||
                  std::abs(distance.y()) * kUnitsPerPixel > kGlideUnits)) {
        gliding_ = true;
        QPointF at = start;
        // Nine steps cover 90% of the way, and the setValue calls after the loop cover the rest.
        // An axis whose next step would leave 0 .. maximum stays where it is.
        const QPointF tenth = QPointF(distance) / 10.0;
        for (int step = 0; step < 9; ++step) {
            if (at.x() + tenth.x() >= 0 && at.x() + tenth.x() <= most.x()) at.rx() += tenth.x();
            if (at.y() + tenth.y() >= 0 && at.y() + tenth.y() <= most.y()) at.ry() += tenth.y();
            horizontalScrollBar()->setValue(static_cast<int>(std::lround(at.x())));
            verticalScrollBar()->setValue(static_cast<int>(std::lround(at.y())));
            // The loop blocks the event loop, so the viewport is repainted immediately and the
            // thread then sleeps.
            viewport()->repaint();
            emit GlideStep();
            if (glidePause_ > 0) QThread::msleep(static_cast<unsigned long>(glidePause_));
        }
        // While gliding_ is true, listeners such as the navigator repaint at once.
        gliding_ = false;
    }
    // Every call ends exactly at the target, with or without a glide.
    horizontalScrollBar()->setValue(target.x());
    verticalScrollBar()->setValue(target.y());
}

void MapWindow::ShowInfoBox(const QString& text, QPoint pointer) {
    infoBox_->setText(text);
    infoBox_->adjustSize();
    const QSize box = infoBox_->size(), window = viewport()->size();
    int left = pointer.x() + 20, top = pointer.y() + 20;
    // With a window 800 pixels wide, the pointer at 700 and a box 150 wide: 720 + 150 exceeds 780,
    // so left becomes 700 - 20 - 150 = 530.
    if (left + box.width() > window.width() - 20) left = pointer.x() - 20 - box.width();
    if (top + box.height() > window.height() - 20) top = pointer.y() - 20 - box.height();
    infoBox_->move(left, top);
    infoBox_->show();
    infoBox_->raise();
}

void MapWindow::HideInfoBox() {
    infoBox_->hide();
}

}  // namespace skar::client
