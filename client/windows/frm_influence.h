// The influence dialog ("Zone Influence"): the gold the kingdom spends this turn to win a zone's people,
// with the zone's particulars. A player may rename the kingdom's own zones, the game master any zone.
//
//   frmInfluence dialog(session, parent);
//   dialog.SetZoneKey(zone);
//   dialog.exec();
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;

namespace skar {
class Session;
}

namespace skar::client {

class frmInfluence : public QDialog {
    Q_OBJECT

  public:
    explicit frmInfluence(Session& session, QWidget* parent = nullptr);

    void SetZoneKey(int32_t zone) { zone_ = zone; }
    int32_t ZoneKey() const { return zone_; }

    QLineEdit* txtZoneName() const { return name_; }
    QLineEdit* txtInfluence() const { return amount_; }
    QLabel* lblRemaining() const { return remaining_; }
    QLabel* lblGood() const { return good_; }
    QLabel* lblEvil() const { return evil_; }
    QLabel* lblOwner() const { return owner_; }
    QLabel* lblOwnerInfluence() const { return ownerInfluence_; }
    QLabel* lblForeignInfluence() const { return foreignInfluence_; }

    // Loads the dialog for the zone; showing the dialog loads it once.
    void Load();
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Session& session_;
    int32_t zone_ = 0;
    bool loaded_ = false;
    bool nameEditable_ = false;
    QLineEdit* name_;
    QLineEdit* amount_;
    QLabel* remaining_;
    QLabel* good_;
    QLabel* evil_;
    QLabel* owner_;
    QLabel* ownerInfluence_;
    QLabel* foreignInfluence_;
};

}  // namespace skar::client
