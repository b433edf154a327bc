// A label that works as a button on the side panels ("<", ">", "Default Orders...", the development label
// and the stance button): grey (192,192,192), white while a mouse button is held down on it, and its action
// runs on the click.
#pragma once

#include <QLabel>

namespace skar::client {

class LabelButton : public QLabel {
    Q_OBJECT

  public:
    explicit LabelButton(const QString& text, QWidget* parent = nullptr);

    static QColor Released() { return {192, 192, 192}; }
    static QColor Held() { return {255, 255, 255}; }
    QColor Background() const;

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void SetBackground(QColor colour);
};

}  // namespace skar::client
