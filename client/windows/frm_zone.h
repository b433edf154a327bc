// The list of zones to go to ("Go To Zone"), opened by View > "&Go To Zone...". It stays open beside the
// side panels while the player works on the map: choosing a zone moves the map to its first hex and
// outlines it; "&Influence" opens the influence dialog for it. A zone found to hold no land any more is
// deleted from the game.
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace skar::client {

class frmMain;

class frmZone : public QDialog {
    Q_OBJECT

  public:
    explicit frmZone(frmMain& window);

    QListWidget* lstZone() const { return zones_; }
    QCheckBox* chkInfluenced() const { return influenced_; }
    QCheckBox* chkVulnerability() const { return vulnerability_; }
    QPushButton* cmdInfluence() const { return influence_; }
    QPushButton* cmdClose() const { return close_; }

    // Fills the list anew (keeping the zone selected when it is still listed).
    void FillZones();
    // Goes to the selected zone.
    void GoToZone();
    // Opens the influence dialog for the selected zone.
    void InfluenceSelected();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    int32_t SelectedZone() const;
    void SelectZone(int32_t zone);

    frmMain& window_;
    QListWidget* zones_;
    QCheckBox* influenced_;
    QCheckBox* vulnerability_;
    QPushButton* influence_;
    QPushButton* close_;
};

}  // namespace skar::client
