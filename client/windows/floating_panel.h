// A panel that floats over the main window (the toolbar, the navigator and the zoom panel): a caption
// strip to move it by, and a body below. Dragging the caption moves the panel, always inside the window;
// releasing the right button on the caption rolls the panel up to its caption or down again; a double
// click on the caption hides it.
#pragma once

#include <QWidget>

class QLabel;

namespace skar::client {

class FloatingPanel : public QWidget {
    Q_OBJECT

  public:
    // The height of every caption strip.
    static constexpr int kCaptionHeight = 16;

    // name: the panel's object name (picToolbar, ...); captionName: the caption strip's (lblToolbar, ...).
    FloatingPanel(const QString& name, const QString& captionName, QWidget* parent);

    QLabel* Caption() const { return caption_; }
    void SetCaption(const QString& text);
    // The body's size; the panel is the caption strip and the body (unless rolled up).
    void SetBodySize(QSize size);
    QWidget* Body() const { return body_; }
    void SetBody(QWidget* body);

    bool RolledUp() const { return rolledUp_; }
    void ToggleRollUp();
    // Moves the panel back inside its parent when it lies beyond the right or bottom edge.
    void KeepInside();
    // Moves the panel to a point, clamped so that the whole panel stays inside its parent.
    void MoveInside(QPoint topLeft);

  signals:
    // The panel was dropped at its present place (after a drag of its caption).
    void Dropped();
    // A double click on the caption hid the panel.
    void HiddenByUser();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Resize();

    QLabel* caption_;
    QWidget* body_ = nullptr;
    QSize bodySize_;
    bool rolledUp_ = false;
    bool dragging_ = false;
    QPoint grab_;
};

}  // namespace skar::client
