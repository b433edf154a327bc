/*
 * Builds a panel from a caption label with a blue gradient and a body widget placed just below it,
 * and sizes the panel from the stored body size and the rolled-up flag. The panel filters its own
 * caption's mouse events. A left press raises the panel and records the grab point, and moves then
 * shift it through MoveInside so it stays within the parent. A left release ends the drag and
 * emits Dropped, a right release rolls the panel up or down, and a left double click hides it and
 * emits HiddenByUser.
 */
#include "client/windows/floating_panel.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace skar::client {

FloatingPanel::FloatingPanel(const QString& name, const QString& captionName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground, false);
    caption_ = new QLabel(this);
    caption_->setObjectName(captionName);
    caption_->setFixedHeight(kCaptionHeight);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0c1e5c, "
        "stop:1 #3d5fb4); }"));
    QFont small = caption_->font();
    small.setPointSize(8);
    small.setBold(true);
    caption_->setFont(small);
    // The panel watches the caption's mouse events in its own eventFilter; without this the
    // caption could not be dragged, rolled up or double-clicked.
    caption_->installEventFilter(this);
}

void FloatingPanel::SetCaption(const QString& text) {
    caption_->setText(text);
}

void FloatingPanel::SetBody(QWidget* body) {
    body_ = body;
    body_->setParent(this);
    body_->move(0, kCaptionHeight);
    // A body parented after the caption stacks above it, so raising the caption keeps it visible
    // and clickable.
    caption_->raise();
}

void FloatingPanel::SetBodySize(QSize size) {
    bodySize_ = size;
    Resize();
}

void FloatingPanel::Resize() {
    const int width = bodySize_.width();
    caption_->setGeometry(0, 0, width, kCaptionHeight);
    if (body_) body_->setGeometry(0, kCaptionHeight, width, bodySize_.height());
    // Rolled up, only the caption strip is left: a body 200 high gives a panel 216 high, and 16
    // when rolled up, while the body keeps its geometry and is cut off by the panel's size.
    resize(width, kCaptionHeight + (rolledUp_ ? 0 : bodySize_.height()));
}

void FloatingPanel::ToggleRollUp() {
    rolledUp_ = !rolledUp_;
    Resize();
}

void FloatingPanel::MoveInside(QPoint topLeft) {
    if (!parentWidget()) {
        move(topLeft);
        return;
    }
    const QSize room = parentWidget()->size();
    // The upper bounds are floored at 0 so that clamp never gets a bound below its lower one; in
    // an 800-wide parent a 300-wide panel's x is held to 0..500, and a panel wider than its parent
    // stays at x 0.
    move(std::clamp(topLeft.x(), 0, std::max(0, room.width() - width())),
         std::clamp(topLeft.y(), 0, std::max(0, room.height() - height())));
}

void FloatingPanel::KeepInside() {
    if (!parentWidget()) return;
    const QSize room = parentWidget()->size();
    QPoint at = pos();
    // Only the right and bottom edges are checked: a 300-wide panel at x 600 in an 800-wide parent
    // moves to x 500.
    if (at.x() + width() > room.width()) at.setX(std::max(0, room.width() - width()));
    if (at.y() + height() > room.height()) at.setY(std::max(0, room.height() - height()));
    if (at != pos()) move(at);
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != caption_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                raise();
                dragging_ = true;
                grab_ = mouse->position().toPoint();
            }
            // Presses of any button on the caption are consumed here, so none reaches the label
            // itself.
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The caption moves with the panel: the pointer's way from where it grabbed is the panel's.
            if (dragging_) MoveInside(pos() + mouse->position().toPoint() - grab_);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && dragging_) {
                dragging_ = false;
                emit Dropped();
            } else if (mouse->button() == Qt::RightButton) {
                ToggleRollUp();
            }
            return true;
        }
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // Clearing the drag means the release that follows the double click cannot emit
                // Dropped for the hidden panel.
                dragging_ = false;
                hide();
                emit HiddenByUser();
            }
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace skar::client
