// The development dialog of the court ("Kingdom Development"): the four areas with their present levels,
// and a box for each area the kingdom develops this turn. Each area costs 10000 power; an area at the
// highest level cannot be raised further.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QLineEdit;

namespace skar {
class Session;
}

namespace skar::client {

class frmDevelopment : public QDialog {
    Q_OBJECT

  public:
    frmDevelopment(Session& session, int32_t kingdomKey, QWidget* parent = nullptr);

    // Government, Military, Economy, Religion.
    QCheckBox* chkArea(int index) const { return boxes_[static_cast<size_t>(index)]; }
    QLineEdit* txtLevel(int index) const { return levels_[static_cast<size_t>(index)]; }

    void accept() override;

  private:
    Session& session_;
    int32_t kingdom_;
    std::array<QCheckBox*, 4> boxes_{};
    std::array<QLineEdit*, 4> levels_{};
};

}  // namespace skar::client
