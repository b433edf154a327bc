// The look the side panels share: captions in the light ink of the panels over the leather backdrop, boxes
// that only show a value, and the label buttons' text colour.
#pragma once

#include <QColor>
#include <QString>

#include "core/common/errors.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace skar::client {

// The ink of captions on the side panels.
inline QColor PanelInk() {
    return {250, 238, 210};
}

// A caption of a side panel in the panels' ink.
QLabel* PanelCaption(const QString& text, QWidget* parent);
// A text box that shows a value and cannot be edited; numbers are right-aligned.
QLineEdit* ValueBox(const char* objectName, QWidget* parent, bool number = false);
// A label button of a side panel ("<", ">", "Default Orders...") with black text.
class LabelButton;
LabelButton* PanelButton(const QString& text, const char* objectName, QWidget* parent);

// Runs one step of a procedure that goes on when the step fails (a failing statement is skipped).
template <class F>
void Tolerant(F&& step) {
    try {
        step();
    } catch (const Fault&) {
    }
}

// The colour of a label's text (a label button's "Default Orders..." turns red).
void SetTextColour(QLabel* label, QColor colour);

}  // namespace skar::client
