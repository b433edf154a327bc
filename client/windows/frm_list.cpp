/*
 * A modal dialog that lists the kingdom records by name, sorted, and returns the key of the one
 * picked. Each list item carries its kingdom's key in Qt::UserRole. OK or a double-click copies
 * the current item's key into selected_ and accepts the dialog. Cancel rejects it and leaves
 * selected_ at 0.
 */
#include "client/windows/frm_list.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/app/client_session.h"
#include "client/app/help.h"
#include "client/windows/record_editor.h"
#include "core/common/errors.h"
#include "core/maintenance/records.h"

namespace skar::client {

frmList::frmList(ClientSession& client, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmList"));
    setWindowTitle(tr("Kindom List"));
    setModal(true);
    SetHelpTopic(this, QStringLiteral("gamemaster.html#zones"));

    lstList_ = new QListWidget(this);
    lstList_->setObjectName(QStringLiteral("lstList"));
    lstList_->setSortingEnabled(true);
    try {
        // The list widget sorts as items are added, so the order of RecordList does not matter;
        // the key travels with each item in Qt::UserRole.
        for (const ListItem& kingdom : RecordList(client.session().db(), "Kingdom")) {
            auto* item = new QListWidgetItem(ToQ(kingdom.text), lstList_);
            item->setData(Qt::UserRole, kingdom.data);
        }
    } catch (const Fault&) {
        // The kingdoms read so far are offered.
    }
    cmdOK_ = new QPushButton(tr("OK"), this);
    cmdOK_->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    // The first row is preselected so OK works at once. With no kingdoms OK is disabled, and a
    // double-click cannot happen on an empty list.
    if (lstList_->count() > 0)
        lstList_->setCurrentRow(0);
    else
        cmdOK_->setEnabled(false);
    connect(cmdOK_, &QPushButton::clicked, this, &frmList::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstList_, &QListWidget::itemDoubleClicked, this, &frmList::Confirm);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstList_);
    layout->addLayout(buttons);
    resize(260, 300);
    CentreOnScreen(this);
}

void frmList::Confirm() {
    // With no current item the key stays 0, but the dialog is still accepted, so callers must
    // treat 0 as no choice.
    if (QListWidgetItem* item = lstList_->currentItem()) selected_ = item->data(Qt::UserRole).toInt();
    accept();
}

}  // namespace skar::client
