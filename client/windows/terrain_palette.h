// The terrain palette of map editing (picTool): the 30 tiles of the map editor in one row, 24 pixels
// apart, with two small markers above them that show the left brush ("L", at the left edge of its tile) and
// the right brush ("R", 11 pixels further right). The last three tiles are the river, road and town tools.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

namespace skar::client {

class TerrainPalette : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kTiles = 30;
    static constexpr int kPitch = 24;
    static constexpr int kMarkerHeight = 12;
    // The palette codes from the left.
    static constexpr std::array<int16_t, kTiles> kOrder{0,  27, 26, 19, 18, 1,  2,  3,  4,  25,
                                                        5,  24, 6,  7,  8,  9,  28, 23, 10, 11,
                                                        12, 13, 14, 15, 16, 17, 22, 20, 21, 29};

    explicit TerrainPalette(QWidget* parent = nullptr);

    int16_t LeftBrush() const { return left_; }
    int16_t RightBrush() const { return right_; }

    // A click on the tile at this place from the left: the left button chooses the left brush, any other
    // the right one.
    void ChooseTile(int index, Qt::MouseButton button);
    // A click on the L marker copies the left brush to the right; on the R marker, the right to the left.
    void CopyLeftToRight();
    void CopyRightToLeft();

    QRect TileRect(int index) const;
    QRect LeftMarker() const;
    QRect RightMarker() const;
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    static int IndexOf(int16_t code);

    int16_t left_ = 0;
    int16_t right_ = 0;
};

}  // namespace skar::client
