/*
 * Fills the shared RecordEditor form with a player's fields and supplies the hooks it calls to
 * list, show, store, add and delete Player records. mode_ decides what may change. Mode 0 may
 * store every record, including kingdom and on-line flag. Mode 1 stores only the record of ownKey_
 * and leaves kingdom and on-line out of what it writes. The password box is cleared on each show
 * and after each write, so it only ever holds a newly typed password.
 */
#include "client/windows/frm_player.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "client/app/client_session.h"
#include "core/common/password.h"
#include "core/maintenance/records.h"

namespace skar::client {

frmPlayer::frmPlayer(ClientSession& client, int mode, QWidget* parent)
    : RecordEditor(client, tr("Player"), QStringLiteral("editors.html#player"), parent), mode_(mode) {
    setObjectName(QStringLiteral("frmPlayer"));
    // Read once here; a later change of the logged-on player is not seen by this form.
    ownKey_ = session().CurrentPlayerKey();
    lblPlayerKey_ = new QLabel(this);
    lblPlayerKey_->setObjectName(QStringLiteral("lblPlayerKey"));
    txtName_ = new QLineEdit(this);
    txtName_->setObjectName(QStringLiteral("txtName"));
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtPassword_->setPlaceholderText(tr("unchanged"));
    txtPassword_->setWhatsThis(
        tr("Type a new password here. The password in use is never shown; when the box "
           "is left empty the password stays as it is. Letter case does not matter."));
    txtAddress_ = new QPlainTextEdit(this);
    txtAddress_->setObjectName(QStringLiteral("txtAddress"));
    txtAddress_->setTabChangesFocus(true);
    txtAddress_->setFixedHeight(72);
    txtEmail_ = new QLineEdit(this);
    txtEmail_->setObjectName(QStringLiteral("txtEmail"));
    txtTelephone_ = new QLineEdit(this);
    txtTelephone_->setObjectName(QStringLiteral("txtTelephone"));
    cboKingdom_ = new QComboBox(this);
    cboKingdom_->setObjectName(QStringLiteral("cboKingdom"));
    chkOnLine_ = new QCheckBox(tr("On Line"), this);
    chkOnLine_->setObjectName(QStringLiteral("chkOnLine"));
    chkOnLine_->setWhatsThis(
        tr("An on-line player works in the game master's own game and sends no turn "
           "files; any other player sends an orders file each turn and loads a results "
           "file."));

    AddField(tr("Player:"), lblPlayerKey_);
    AddField(tr("Name:"), txtName_);
    AddField(tr("Password:"), txtPassword_);
    AddField(tr("Address:"), txtAddress_);
    AddField(tr("email:"), txtEmail_);
    AddField(tr("Tel:"), txtTelephone_);
    AddField(tr("Kingdom:"), cboKingdom_);
    // The check box sits in column 1 of a new row, under the boxes, with no caption.
    Fields()->addWidget(chkOnLine_, Fields()->rowCount(), 1);

    if (mode_ == 1) {
        cmdAdd()->hide();
        cmdDelete()->hide();
        // A player keeps his own details; the kingdom he rules and how he plays are the game master's.
        cboKingdom_->setEnabled(false);
        chkOnLine_->setEnabled(false);
    }
    // The kingdom list is filled before FillList, so the first record shown can select its
    // kingdom.
    Try([&] { FillCombo(cboKingdom_, RecordList(db(), "Kingdom")); });
    FillList();
    resize(560, 360);
}

std::vector<ListItem> frmPlayer::ListRecords() {
    return RecordList(db(), "Player");
}

bool frmPlayer::MayStore(int32_t key) const {
    // Mode 0 accepts any key; mode 1 only ownKey_. Logged on as player 7, record 7 can be stored
    // and record 3 cannot.
    return mode_ == 0 || key == ownKey_;
}

bool frmPlayer::FieldsValid() {
    // Only a password with blanks at either end, as HasOuterBlanks judges, is refused; an empty
    // box passes.
    if (!HasOuterBlanks(ToStd(txtPassword_->text()))) return true;
    Client().ui().Message(kPasswordBlanksMessage, Icon::Warning, "Save Details");
    txtPassword_->setFocus();
    return false;
}

void frmPlayer::ShowRecord(int32_t key) {
    auto player = ReadPlayer(db(), key);
    if (!player) return;
    lblPlayerKey_->setText(QString::number(key));
    txtName_->setText(ToQ(player->name));
    txtPassword_->clear();
    // Stored line breaks are CRLF; the text box works with "\n", and WriteRecord converts them
    // back.
    txtAddress_->setPlainText(ToQ(player->address).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    txtEmail_->setText(ToQ(player->email));
    txtTelephone_->setText(ToQ(player->telephone));
    // A player with no kingdom selects the entry with data 0.
    SelectData(cboKingdom_, player->kingdomKey.value_or(0));
    chkOnLine_->setChecked(player->onLine.value_or(false));
    // Another player's details can be looked at, not changed.
    const bool editable = MayStore(key);
    for (QLineEdit* box : {txtName_, txtPassword_, txtEmail_, txtTelephone_})
        box->setReadOnly(!editable);
    txtAddress_->setReadOnly(!editable);
    // Disabled as well as read-only, so no password can be typed for a record that may not be
    // stored.
    txtPassword_->setEnabled(editable);
}

void frmPlayer::WriteRecord(int32_t key) {
    PlayerDetails details;
    details.name = ToStd(txtName_->text());
    details.address = ToStd(txtAddress_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    details.email = ToStd(txtEmail_->text());
    details.telephone = ToStd(txtTelephone_->text());
    details.password = ToStd(txtPassword_->text());
    // In mode 1, kingdomKey and onLine are not set in details and stay at their defaults.
    if (mode_ == 0) {
        // When no kingdom is selected, kingdomKey is not set.
        if (cboKingdom_->currentIndex() >= 0) details.kingdomKey = cboKingdom_->currentData().toInt();
        details.onLine = chkOnLine_->isChecked();
    }
    StorePlayer(db(), key, details);
    // Cleared after storing, so the box is empty again, as it is after ShowRecord.
    txtPassword_->clear();
}

int32_t frmPlayer::NewRecord() {
    return AddPlayer(db());
}

std::string frmPlayer::DeleteQuestion(const std::string& name) {
    return "Delete player " + name + ". Are you sure?";
}

void frmPlayer::RemoveRecord(int32_t key) {
    DeletePlayer(db(), key);
}

}  // namespace skar::client
