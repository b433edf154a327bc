/*
 * Draws and drives the toolbar's twelve buttons. A Face child paints the backdrop, the button
 * pictures, the lamps and the highlight frame, reading the lamp and highlight state that
 * ToolbarPanel holds. The panel filters the face's mouse events: moving the pointer sets the
 * highlight and the caption tip, pressing the zone, trail or plot button emits ButtonPressed at
 * once, and any other button emits ButtonClicked only when the release lands on the button that
 * was pressed. Hit-testing works in toolbar coordinates with the caption included, so points on
 * the face are moved down by the caption height before ButtonAt sees them.
 */
#include "client/windows/toolbar_panel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "client/map/panel_artwork.h"
#include "core/common/rounding.h"

namespace skar::client {

namespace {

// Buttons are laid out row by row: button b sits in column b % columns and row b / columns. With 4
// columns, button 5 is column 1, row 1, so it starts at x = 2 + one cell width and y = 8 + one
// cell height.
QPoint ButtonOrigin(int button) {
    return {2 + map::kToolbarCellWidth * (button % map::kToolbarColumns),
            8 + map::kToolbarCellHeight * (button / map::kToolbarColumns)};
}

}  // namespace

// The drawing of the toolbar below its caption.
class ToolbarPanel::Face : public QWidget {
  public:
    explicit Face(ToolbarPanel* toolbar) : QWidget(toolbar), toolbar_(toolbar) {
        setObjectName(QStringLiteral("picToolbarFace"));
        // Move events then arrive with no mouse button held, so hovering alone moves the
        // highlight.
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const map::PanelArtwork& art = map::PanelArtwork::Standard();
        QPainter p(this);
        p.drawImage(0, 0, art.ToolbarBackdrop());
        for (int b = 0; b < map::kToolbarButtons; ++b) {
            QPoint at = ButtonOrigin(b);
            p.drawImage(at, art.ToolbarButton(b));
            // The lamp goes in the button's top-right corner, 2 pixels in from its right and top
            // edges.
            if (toolbar_->Lamps()[static_cast<size_t>(b)])
                p.drawImage(at + QPoint(map::kButtonWidth - art.Lamp().width() - 2, 2), art.Lamp());
        }
        if (toolbar_->Highlighted() != toolbutton::kNone) {
            QRect frame(ButtonOrigin(toolbar_->Highlighted()) - QPoint(2, 2),
                        QSize(map::kButtonWidth + 3, map::kButtonHeight + 3));
            p.setPen(QPen(QColor(255, 230, 40), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(frame.adjusted(1, 1, 0, 0));
        }
    }

  private:
    ToolbarPanel* toolbar_;
};

ToolbarPanel::ToolbarPanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("picToolbar"), QStringLiteral("lblToolbar"), parent) {
    face_ = new Face(this);
    // The panel handles the face's mouse events in eventFilter, so Face itself has no mouse
    // handlers.
    face_->installEventFilter(this);
    SetBody(face_);
    SetBodySize({map::kToolbarWidth, map::kToolbarHeight});
    SetCaption(QStringLiteral(" Toolbar"));
}

const char* ToolbarPanel::Tip(int button) {
    static const char* const kTips[map::kToolbarButtons] = {"Toggle Allies",
                                                            "Toggle Enemies",
                                                            "Toggle Territory",
                                                            "Toggle Zones",
                                                            "Toggle Place Names",
                                                            "Adjust History Trail",
                                                            "Adjust Movement Plot",
                                                            "Movement Orders Mode",
                                                            "Map Info Mode",
                                                            "Load Turn",
                                                            "Save Turn",
                                                            "Help"};
    // An out-of-range button, toolbutton::kNone included, gets an empty tip.
    return button >= 0 && button < map::kToolbarButtons ? kTips[button] : "";
}

int ToolbarPanel::ButtonAt(QPoint point) {
    // Buttons are 50 pixels apart across and 40 down, and the point is rounded to the nearest
    // index. x = 60 gives (60 - 25) / 50 = 0.7, which is column 1. x = 0 gives -0.5, which rounds
    // half-even to 0, so it is column 0. x = -1 gives about -0.52, which rounds to -1, so there is
    // no button. The row count of 3 is fixed here and does not come from map::kToolbarColumns.
    const int column = static_cast<int>(RoundHalfEven((point.x() - 25) / 50.0));
    const int row = static_cast<int>(RoundHalfEven((point.y() - kCaptionHeight - 20) / 40.0));
    // Beyond the last column or row there is no button (the next row's first would be a wrong one).
    if (column < 0 || column >= map::kToolbarColumns || row < 0 || row >= 3) return toolbutton::kNone;
    return column + map::kToolbarColumns * row;
}

void ToolbarPanel::SetLamps(const std::array<bool, 12>& lamps) {
    lamps_ = lamps;
    face_->update();
}

void ToolbarPanel::Highlight(int button) {
    // Mouse moves within one button repeat the same value, so the caption is not set again and the
    // face is not repainted.
    if (button == highlighted_) return;
    highlighted_ = button;
    SetCaption(button == toolbutton::kNone
                   ? QStringLiteral(" Toolbar")
                   : QStringLiteral(" Toolbar - ") + QString::fromLatin1(Tip(button)));
    face_->update();
}

void ToolbarPanel::leaveEvent(QEvent* event) {
    // When the pointer leaves the panel, the frame and the tip are dropped.
    Highlight(toolbutton::kNone);
    FloatingPanel::leaveEvent(event);
}

bool ToolbarPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != face_) return FloatingPanel::eventFilter(watched, event);
    auto button = [&](QEvent* e) {
        // ButtonAt expects toolbar coordinates with the caption included, so the face's point is
        // moved down by kCaptionHeight.
        return ButtonAt(static_cast<QMouseEvent*>(e)->position().toPoint() + QPoint(0, kCaptionHeight));
    };
    switch (event->type()) {
        case QEvent::MouseMove:
            Highlight(button(event));
            // Returning true consumes each handled event, so the face never sees it.
            return true;
        case QEvent::MouseButtonPress:
        // A double-click counts as a press, so the second click of a quick pair still arms its
        // button.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return true;
            raise();
            const int b = button(event);
            // Any earlier press is cleared first, so a release can only complete a press of an
            // ordinary button made just now.
            pressed_ = toolbutton::kNone;
            if (b == toolbutton::kZones) {
                // The zone menu opens at a fixed point of the panel, mapped to the screen. The
                // trail and plot menus open at the pointer.
                emit ButtonPressed(b, mapToGlobal(QPoint(150, kCaptionHeight + 40)));
            } else if (b == toolbutton::kHistoryTrail || b == toolbutton::kMovementPlot) {
                emit ButtonPressed(b, mouse->globalPosition().toPoint());
            } else {
                pressed_ = b;
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
            const int b = button(event);
            const int pressed = pressed_;
            // The press is spent whether or not a click follows. A release over another button, or
            // over no button, emits nothing. The check on kNone stops a press and a release that
            // are both outside every button from counting as a click.
            pressed_ = toolbutton::kNone;
            if (b != toolbutton::kNone && b == pressed) emit ButtonClicked(b);
            return true;
        }
        default:
            return FloatingPanel::eventFilter(watched, event);
    }
}

}  // namespace skar::client
