// The row of three tabs above the side panels: "Unit", "Character" and "Throne ", each 101 x 44 pixels
// with its icon. Clicking a tab raises it; the main window then shows the matching panel.
#pragma once

#include <QWidget>

namespace skar::client {

class TabStrip : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kTabWidth = 101;
    static constexpr int kTabHeight = 44;

    explicit TabStrip(QWidget* parent = nullptr);

    int Raised() const { return raised_; }
    void SetRaised(int tab);
    static const char* Caption(int tab);
    // The tab under a point, or -1.
    static int TabAt(QPoint point);

  signals:
    void TabClicked(int tab);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int raised_ = 0;
};

}  // namespace skar::client
