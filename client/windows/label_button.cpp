/*
 * Paints a QLabel as a raised grey panel that turns white and sunken while a mouse button is held
 * on it. The colour is set through the palette's Window colour, and clicked is emitted on release
 * only when the pointer is still inside the label.
 */
#include "client/windows/label_button.h"

#include <QMouseEvent>

namespace skar::client {

LabelButton::LabelButton(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Without autoFillBackground the label would not paint the palette's Window colour, so
    // SetBackground would have no visible effect.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    SetBackground(Released());
}

QColor LabelButton::Background() const {
    return palette().color(QPalette::Window);
}

void LabelButton::SetBackground(QColor colour) {
    QPalette shade = palette();
    shade.setColor(QPalette::Window, colour);
    setPalette(shade);
}

void LabelButton::mousePressEvent(QMouseEvent* event) {
    SetBackground(Held());
    setFrameShadow(QFrame::Sunken);
    event->accept();
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event) {
    SetBackground(Released());
    setFrameShadow(QFrame::Raised);
    // A click: released over the label it was pressed on.
    if (rect().contains(event->position().toPoint())) emit clicked();
    event->accept();
}

}  // namespace skar::client
