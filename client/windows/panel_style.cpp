/*
 * Builds the side panels' widgets: captions in the panels' ink, value boxes that cannot be edited
 * and have a greyed base, and label buttons with black text. Text colours are set through
 * SetTextColour's palette change.
 */
#include "client/windows/panel_style.h"

#include <QLabel>
#include <QLineEdit>

#include "client/windows/label_button.h"

namespace skar::client {

QLabel* PanelCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    SetTextColour(label, PanelInk());
    return label;
}

QLineEdit* ValueBox(const char* objectName, QWidget* parent, bool number) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setReadOnly(true);
    // With ClickFocus the box stays out of the Tab order, yet a click can still focus it.
    box->setFocusPolicy(Qt::ClickFocus);
    if (number) box->setAlignment(Qt::AlignRight);
    // A box that cannot be edited is greyed a little, so that the editable ones stand out.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(236, 232, 222));
    box->setPalette(palette);
    return box;
}

LabelButton* PanelButton(const QString& text, const char* objectName, QWidget* parent) {
    auto* button = new LabelButton(text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    SetTextColour(button, QColor(0, 0, 0));
    return button;
}

// Only the palette's WindowText role is changed, so the other colours the label's palette holds
// stay as they were.
void SetTextColour(QLabel* label, QColor colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace skar::client
