#include "client/windows/map_window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "client/map/geometry.h"

namespace skar::client {

MapSurface::MapSurface(map::MapPainter& painter, QWidget* parent) : QWidget(parent), painter_(painter) {
    setObjectName(QStringLiteral("picMap"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    selectionFrame_ = new QLabel(this);
    selectionFrame_->setObjectName(QStringLiteral("imgSelect"));
    selectionFrame_->setPixmap(QPixmap::fromImage(map::MapArtwork::Standard().SelectionFrame()));
    selectionFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    selectionFrame_->resize(32, 32);
    selectionFrame_->hide();
}

void MapSurface::Resize() {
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
        resize(metrics.horizontalAdvance(label.text) + 2, metrics.height() + 2);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), background_);
        p.setPen(Qt::black);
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
        QPoint at = label.centred ? label.anchor - QPoint(widget->width() / 2, 0) : label.anchor;
        widget->move(at);
        widget->show();
        widget->raise();
        // Clicking a label brings it to the front.
        widget->installEventFilter(this);
        labels_.push_back(widget);
    }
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
    return QWidget::eventFilter(watched, event);
}

void MapSurface::ShowSelectionFrame(int x, int y) {
    selectionFrame_->move(map::kColumnPitch * x - 2 + 11 * map::Odd(y), map::kRowPitch * y - 2);
    selectionFrame_->show();
    selectionFrame_->raise();
}

void MapSurface::HideSelectionFrame() {
    selectionFrame_->hide();
}

void MapSurface::paintEvent(QPaintEvent* event) {
    if (!painter_.Drawing()) emit Repainting();
    QPainter p(this);
    const QRect area = event->rect();
    if (painter_.Surface().isNull()) {
        p.fillRect(area, Qt::black);
        return;
    }
    p.drawImage(area.topLeft(), painter_.Surface(), area);
    if (!painter_.Transient().isNull()) p.drawImage(area.topLeft(), painter_.Transient(), area);
}

void MapSurface::mouseMoveEvent(QMouseEvent* event) {
    int x = 0, y = 0;
    QPoint at = event->position().toPoint();
    if (map::PixelToHex(at.x(), at.y(), painter_.MaxX(), painter_.MaxY(), x, y)) emit HexHovered(x, y);
}

void MapSurface::mousePressEvent(QMouseEvent* event) {
    int x = 0, y = 0;
    QPoint at = event->position().toPoint();
    if (map::PixelToHex(at.x(), at.y(), painter_.MaxX(), painter_.MaxY(), x, y))
        emit HexPressed(x, y, event->button());
}

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picProgress"));
    setFixedHeight(22);
    hide();
}

void ProgressStrip::ShowProgress(std::string_view caption) {
    caption_ = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    fraction_ = 0;
    show();
    raise();
    repaint();
}

void ProgressStrip::SetProgress(double fraction) {
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    if (isVisible()) repaint();
}

void ProgressStrip::HideProgress() {
    hide();
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 160));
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
    picMap_ = new MapSurface(painter);
    setWidget(picMap_);
    setWidgetResizable(false);
    horizontalScrollBar()->setSingleStep(map::kColumnPitch);
    verticalScrollBar()->setSingleStep(map::kRowPitch);
    progress_ = new ProgressStrip(this);
}

void MapWindow::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    progress_->setGeometry(0, 0, viewport()->width(), progress_->height());
}

}  // namespace skar::client
