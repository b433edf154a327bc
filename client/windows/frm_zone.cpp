/*
 * A non-modal list of the current kingdom's zones that drives the main window's map. FillZones
 * reads the zones, using the two checkboxes as filters, and keeps each zone's key in its item's
 * UserRole. GoToZone and InfluenceSelected read the key back through SelectedZone, where 0 means
 * nothing is selected. Going to a zone moves, highlights and zooms the map in frmMain. The dialog
 * frees itself when closed and lines up with the side panels each time it is shown.
 */
#include "client/windows/frm_zone.h"
#include "client/app/help.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "client/app/client_session.h"
#include "client/windows/frm_influence.h"
#include "client/windows/frm_main.h"
#include "client/windows/panel_style.h"
#include "core/database/session.h"
#include "core/maintenance/court.h"
#include "core/rules/zones.h"

namespace skar::client {

frmZone::frmZone(frmMain& window) : QDialog(&window), window_(window) {
    setObjectName(QStringLiteral("frmZone"));
    setWindowTitle(QStringLiteral("Go To Zone"));
    SetHelpTopic(this, QStringLiteral("court.html#influence"));
    setModal(false);
    // Closing deletes the dialog, and it holds window_ by reference, so the main window must
    // outlive it.
    setAttribute(Qt::WA_DeleteOnClose);
    zones_ = new QListWidget(this);
    zones_->setObjectName(QStringLiteral("lstZone"));
    influenced_ = new QCheckBox(QStringLiteral("Influenced This Turn"), this);
    influenced_->setObjectName(QStringLiteral("chkInfluenced"));
    vulnerability_ = new QCheckBox(QStringLiteral("Order By Vulnerability"), this);
    vulnerability_->setObjectName(QStringLiteral("chkVulnerability"));
    influence_ = new QPushButton(QStringLiteral("&Influence"), this);
    influence_->setObjectName(QStringLiteral("cmdInfluence"));
    close_ = new QPushButton(QStringLiteral("&Close"), this);
    close_->setObjectName(QStringLiteral("cmdClose"));
    // With neither button auto-default, Enter in the list does not press Influence or Close.
    influence_->setAutoDefault(false);
    close_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(influence_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(zones_, 1);
    layout->addWidget(influenced_);
    layout->addWidget(vulnerability_);
    layout->addLayout(buttons);
    resize(240, 420);

    // Toggling either filter refills the list at once.
    connect(influenced_, &QCheckBox::toggled, this, &frmZone::FillZones);
    connect(vulnerability_, &QCheckBox::toggled, this, &frmZone::FillZones);
    // A single click or activation goes to the zone. A double-click goes there through its click
    // and then closes the dialog.
    connect(zones_, &QListWidget::itemClicked, this, &frmZone::GoToZone);
    connect(zones_, &QListWidget::itemActivated, this, &frmZone::GoToZone);
    connect(zones_, &QListWidget::itemDoubleClicked, this, &QDialog::close);
    connect(influence_, &QPushButton::clicked, this, &frmZone::InfluenceSelected);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    FillZones();
}

void frmZone::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Over the side panels, its right edge on theirs.
    QWidget* panels = window_.SidePanels();
    // The panels' top-right corner is taken in global coordinates after the base showEvent. The
    // outer frame's width is used, so the dialog's frame edge meets the panels' right edge.
    const QPoint topRight = panels->mapToGlobal(QPoint(panels->width(), 0));
    move(topRight.x() - frameGeometry().width(), topRight.y());
}

int32_t frmZone::SelectedZone() const {
    QListWidgetItem* item = zones_->currentItem();
    // An item can be current without being selected, so both are required; otherwise 0 is
    // returned.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

void frmZone::SelectZone(int32_t zone) {
    for (int i = 0; i < zones_->count(); ++i)
        if (zones_->item(i)->data(Qt::UserRole).toInt() == zone) {
            zones_->setCurrentRow(i);
            return;
        }
}

void frmZone::FillZones() {
    // The selection is read before clear() drops it, and it is restored only if that zone is
    // listed again.
    const int32_t selected = SelectedZone();
    zones_->clear();
    Session& session = window_.Client().session();
    std::vector<ListItem> zones;
    Tolerant([&] {
        zones = ZoneChoices(session.db(), session.CurrentKingdomKey(), influenced_->isChecked(),
                            vulnerability_->isChecked());
    });
    // The list is built from whatever zones holds after the call, which is empty if it was never
    // assigned.
    for (const ListItem& zone : zones) {
        auto* item = new QListWidgetItem(QString::fromStdString(zone.text), zones_);
        item->setData(Qt::UserRole, zone.data);
    }
    if (selected != 0) SelectZone(selected);
}

void frmZone::GoToZone() {
    Session& session = window_.Client().session();
    const int32_t zone = SelectedZone();
    if (zone == 0) {
        session.ui().Message("No zone selected", Icon::Warning, "Go To Zone");
        return;
    }
    std::optional<HexPosition> hex;
    Tolerant([&] { hex = FirstZoneHex(session.db(), zone); });
    // A zone with no hex gets a warning, and its item is removed only when DeleteEmptyZone reports
    // true. Deleting a QListWidgetItem also takes it out of the list.
    if (!hex) {
        session.ui().Message("This zone does not contain any territory", Icon::Warning, "Go To Zone");
        bool deleted = false;
        Tolerant([&] { deleted = DeleteEmptyZone(session.db(), zone); });
        if (deleted) delete zones_->currentItem();
        return;
    }
    // The map is moved to the zone's first hex, which becomes the current hex. The zone is
    // highlighted and hashed, then the map is zoomed and repainted.
    const int x = static_cast<int>(hex->x), y = static_cast<int>(hex->y);
    window_.MoveMapTo(x, y);
    window_.SetHighlightedZone(zone);
    window_.HashZone(zone, true);
    window_.SetCurrentHex(x, y);
    window_.DoZoom();
    window_.picMap()->update();
}

void frmZone::InfluenceSelected() {
    Session& session = window_.Client().session();
    const int32_t zone = SelectedZone();
    if (zone == 0) {
        session.ui().Message("No zone selected", Icon::Warning, "Go To Zone");
        return;
    }
    {
        // The influence dialog runs modally in its own scope, so it is destroyed before the list
        // is refreshed.
        frmInfluence dialog(session, this);
        dialog.SetZoneKey(zone);
        dialog.exec();
    }
    // The list is refilled only under the Influenced filter, since an influence just given can
    // change which zones pass it. The zone is then selected again.
    if (influenced_->isChecked()) {
        FillZones();
        SelectZone(zone);
    }
}

}  // namespace skar::client
