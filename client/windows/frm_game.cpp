/*
 * Builds the game master's options dialog: a new password with its confirmation, six numeric game
 * options and the align-influence flag, each filled from the stored game options. Confirm checks
 * that the passwords match and carry no outer blanks, and that casualties and wounds are in range.
 * Each failure shows a warning and puts the focus back in the box concerned. Otherwise it writes
 * the password, when one was given, and every option inside one savepoint that is committed only
 * after all writes succeed. A Fault is reported and the dialog stays open.
 */
#include "client/windows/frm_game.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/app/client_session.h"
#include "client/app/help.h"
#include "client/windows/record_editor.h"
#include "core/common/errors.h"
#include "core/common/password.h"
#include "core/database/db.h"
#include "core/database/preferences.h"
#include "core/maintenance/new_game.h"

namespace skar::client {

namespace {

constexpr const char* kTitle = "Game Options";

double BoxValue(const QLineEdit* box) {
    return NumericValue(ToStd(box->text()));
}

}  // namespace

frmGame::frmGame(ClientSession& client, QWidget* parent) : QDialog(parent), client_(client) {
    setObjectName(QStringLiteral("frmGame"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setModal(true);
    SetHelpTopic(this, QStringLiteral("gamemaster.html#options"));
    Session& session = client_.session();

    // The password in use is never shown: the boxes start empty, and left empty they keep it.
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtConfirm_ = new QLineEdit(this);
    txtConfirm_->setObjectName(QStringLiteral("txtConfirm"));
    for (QLineEdit* box : {txtPassword_, txtConfirm_}) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
        box->setPlaceholderText(tr("unchanged"));
    }
    txtPassword_->setWhatsThis(
        tr("Type a new password for the game master here, and again below. The "
           "password in use is never shown; left empty, it stays as it is."));

    // The box member is bound by reference, so the loop below creates each box and stores it
    // straight into txtCasualties_ and the others; digits is what DigitsBox gets for that box.
    struct Option {
        QLineEdit*& box;
        const char* name;
        const char* label;
        int16_t preference;
        int digits;
    };
    const Option options[] = {
        {txtCasualties_, "txtCasualties", "Combat Casualties:", pref::kCasualtyRate, 4},
        {txtWounds_, "txtWounds", "Maximum Wounds:", pref::kMaximumWounds, 2},
        {txtRecruit_, "txtRecruit", "Attempts To Recruit:", pref::kRecruitAttempts, 1},
        {txtStorm_, "txtStorm", "Storm Chance:", pref::kStormChance, 3},
        {txtBeast_, "txtBeast", "Beast Chance:", pref::kBeastChance, 3},
        {txtPlague_, "txtPlague", "Plague Chance:", pref::kPlagueChance, 3},
    };
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Administrator Password:"), this), 0, 0);
    grid->addWidget(txtPassword_, 0, 1);
    grid->addWidget(new QLabel(tr("Confirm Password:"), this), 1, 0);
    grid->addWidget(txtConfirm_, 1, 1);
    int row = 2;
    for (const Option& option : options) {
        option.box = DigitsBox(this, QString::fromLatin1(option.name), option.digits);
        option.box->setText(ToQ(GetGameOption(session, option.preference).AsText()));
        grid->addWidget(new QLabel(tr(option.label), this), row, 0);
        grid->addWidget(option.box, row++, 1);
    }
    chkAlign_ = new QCheckBox(tr("Align Influence"), this);
    chkAlign_->setObjectName(QStringLiteral("chkAlign"));
    chkAlign_->setChecked(GetGameOption(session, pref::kAlignInfluence).AsBool());
    grid->addWidget(chkAlign_, row, 1);

    // OK runs Confirm, which closes the dialog through accept only after the checks and the writes
    // succeed.
    QHBoxLayout* buttons = OkCancelRow(this, [this] { Confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    SelectAllOnFocus(this);
    adjustSize();
    CentreOnScreen(this);
}

void frmGame::Refuse(const char* message, QLineEdit* focus) {
    client_.ui().Message(message, Icon::Warning, kTitle);
    focus->setFocus();
}

void frmGame::Confirm() {
    // Both boxes must hold exactly the same text; two empty boxes pass and keep the stored
    // password.
    if (txtPassword_->text() != txtConfirm_->text())
        return Refuse("The password was not correctly verified. Please re-enter both.", txtPassword_);
    if (HasOuterBlanks(ToStd(txtPassword_->text()))) return Refuse(kPasswordBlanksMessage, txtPassword_);
    const double casualties = BoxValue(txtCasualties_);
    // Casualties must lie in 10 to 500 inclusive, so 10 and 500 pass and 9 or 501 is refused;
    // recruit attempts and the three chances get no range check here.
    if (casualties < 10 || casualties > 500)
        return Refuse("The combat casualty rate is outside the range of 10% to 500%.", txtCasualties_);
    const double wounds = BoxValue(txtWounds_);
    // Wounds must lie in 1 to 10 inclusive.
    if (wounds < 1 || wounds > 10)
        return Refuse("The character wounds is outside the range of 1 to 10%.", txtWounds_);

    Session& session = client_.session();
    try {
        // Every write goes through this savepoint, and Commit is reached only when each write
        // before it finished without a Fault.
        Db::Savepoint transaction(session.db());
        // An empty password box keeps the stored password.
        if (!txtPassword_->text().isEmpty()) SetGamePassword(session.db(), ToStd(txtPassword_->text()));
        const std::pair<int16_t, QLineEdit*> numbers[] = {
            {pref::kCasualtyRate, txtCasualties_}, {pref::kMaximumWounds, txtWounds_},
            {pref::kRecruitAttempts, txtRecruit_}, {pref::kStormChance, txtStorm_},
            {pref::kBeastChance, txtBeast_},       {pref::kPlagueChance, txtPlague_}};
        for (const auto& [preference, box] : numbers)
            SaveGameOption(session, preference, BoxValue(box));
        SaveGameOption(session, pref::kAlignInfluence, chkAlign_->isChecked());
        transaction.Commit();
    } catch (const Fault& f) {
        // The fault's number and description are shown, and the dialog stays open so the values
        // can be corrected.
        client_.ui().Message(std::to_string(f.Number()) + ": " + f.Description(), Icon::Critical, kTitle);
        return;
    }
    accept();
}

}  // namespace skar::client
