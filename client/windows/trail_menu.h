// The trail-length popup menu of the toolbar: how many steps of the history trail, or of the movement
// plot, the map draws.
#pragma once

#include <QMenu>

namespace skar::client {

class TrailMenu : public QMenu {
    Q_OBJECT

  public:
    // "Full Trail" stores this many steps.
    static constexpr int kFullTrail = 32000;

    explicit TrailMenu(QWidget* parent = nullptr);

  signals:
    // "10 Hexes" ... "200 Hexes" and "Full Trail" give a length; "Other..." asks for the options.
    void LengthChosen(int steps);
    void OtherChosen();
};

}  // namespace skar::client
