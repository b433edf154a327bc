// The splash window shown while the main window loads.
#pragma once

#include <QWidget>

class QLabel;

namespace skar::client {

class frmSplash : public QWidget {
    Q_OBJECT

  public:
    explicit frmSplash(QWidget* parent = nullptr);
    QLabel* lblVersion() const { return lblVersion_; }

    // The splash picture: a hold on a crag against the evening sky, the name in the right half.
    static QPixmap SplashPicture();

  private:
    QLabel* lblVersion_;
};

}  // namespace skar::client
