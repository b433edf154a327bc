/*
 * A dialog where the current kingdom spends gold on a zone's influence and, where allowed, renames
 * the zone. SetZoneKey must come before the dialog is shown, because the first show calls Load,
 * which reads the budget, the zone's particulars, the rename permission and the amount already
 * spent, each inside its own Tolerant call. accept first offers the amount to SpendInfluence; only
 * after that is stored, or when there is nothing to spend, does it rename the zone and close.
 */
#include "client/windows/frm_influence.h"
#include "client/app/help.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <limits>

#include "client/app/map_info.h"
#include "client/windows/panel_style.h"
#include "core/database/session.h"
#include "core/maintenance/court.h"

namespace skar::client {

namespace {

// The object name lets the label be found by name.
QLabel* Value(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QString Population(int64_t people, const std::string& race) {
    return QString::fromStdString(FormatThousands(people) + " " + race);
}

}  // namespace

frmInfluence::frmInfluence(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("frmInfluence"));
    setWindowTitle(QStringLiteral("Zone Influence"));
    SetHelpTopic(this, QStringLiteral("court.html#influence"));
    setModal(true);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("txtZoneName"));
    good_ = Value("lblGood", this);
    evil_ = Value("lblEvil", this);
    owner_ = Value("lblOwner", this);
    ownerInfluence_ = Value("lblOwnerInfluence", this);
    foreignInfluence_ = Value("lblForeignInfluence", this);
    amount_ = new QLineEdit(this);
    amount_->setObjectName(QStringLiteral("txtInfluence"));
    amount_->setAlignment(Qt::AlignRight);
    // Gold is spent in whole pieces, never below nothing.
    amount_->setValidator(new QIntValidator(0, std::numeric_limits<int32_t>::max(), amount_));
    remaining_ = Value("lblRemaining", this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), name_);
    auto* inhabitants = new QLabel(QStringLiteral("Inhabitants"), this);
    QFont bold = inhabitants->font();
    bold.setBold(true);
    inhabitants->setFont(bold);
    form->addRow(inhabitants);
    form->addRow(QStringLiteral("Good:"), good_);
    form->addRow(QStringLiteral("Evil:"), evil_);
    form->addRow(QStringLiteral("Owner:"), owner_);
    form->addRow(QStringLiteral("Owner Influence:"), ownerInfluence_);
    form->addRow(QStringLiteral("Foreign Influence:"), foreignInfluence_);
    auto* spend = new QHBoxLayout;
    spend->addWidget(amount_, 1);
    spend->addWidget(remaining_);
    form->addRow(QStringLiteral("Add Influence:"), spend);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &frmInfluence::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmInfluence::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

// Loading only on the first show keeps the user's edits if the dialog is shown again. The dialog
// is centered after the base showEvent has run, so rect() already has its size.
void frmInfluence::showEvent(QShowEvent* event) {
    if (!loaded_) Load();
    QDialog::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmInfluence::Load() {
    loaded_ = true;
    Db& db = session_.db();
    // The code treats a key above 0 as a kingdom; with 0 or less there is no spending.
    const int32_t k = session_.CurrentKingdomKey();
    InfluenceBudget budget;
    Tolerant([&] { budget = ReadInfluenceBudget(db, k, zone_); });
    // The remaining budget is shown in parentheses beside the amount box.
    remaining_->setText(QStringLiteral("(") + QString::number(budget.Remaining()) + QStringLiteral(")"));
    std::optional<ZoneSummary> zone;
    Tolerant([&] { zone = ReadZoneSummary(db, zone_); });
    // Without a zone summary the name and inhabitant fields stay empty.
    if (zone) {
        name_->setText(QString::fromStdString(zone->name));
        good_->setText(Population(zone->populationGood, zone->goodRace));
        evil_->setText(Population(zone->populationEvil, zone->evilRace));
        owner_->setText(QString::fromStdString(zone->owner));
        ownerInfluence_->setText(QString::number(zone->influenceOwner) + QStringLiteral(" %"));
        foreignInfluence_->setText(QString::number(zone->influenceChallenger) + QStringLiteral(" %"));
    }
    // Renaming stays off unless the zone exists and MayRenameZone allows it for this session.
    Tolerant([&] { nameEditable_ = zone && MayRenameZone(session_, zone_); });
    name_->setReadOnly(!nameEditable_);
    name_->setEnabled(nameEditable_);
    std::optional<int64_t> spent;
    Tolerant([&] { spent = InfluenceOnZone(db, k, zone_); });
    // With nothing spent yet the box is left empty, which accept reads as 0.
    amount_->setText(spent ? QString::number(*spent) : QString());
    // Only a kingdom spends gold on influence.
    amount_->setEnabled(k > 0 && zone.has_value());
}

void frmInfluence::accept() {
    Db& db = session_.db();
    const int32_t k = session_.CurrentKingdomKey();
    // A disabled box (no kingdom, or no zone) skips the spending and goes straight to the rename.
    if (k > 0 && amount_->isEnabled()) {
        const int64_t amount = amount_->text().trimmed().toLongLong();
        InfluenceSpending spending;
        Tolerant([&] { spending = SpendInfluence(db, k, zone_, amount); });
        // On a refusal the box is set to the remaining budget, floored at 0, and the dialog stays
        // open with no rename: remaining 40 with 100 entered shows 40, and remaining -5 shows 0.
        if (!spending.stored) {
            session_.ui().Message("You only have " + std::to_string(spending.remaining) +
                                      " influence remaining this turn. Influence value amended.",
                                  Icon::Warning, "Zone Influence");
            amount_->setText(QString::number(std::max<int64_t>(0, spending.remaining)));
            amount_->setFocus();
            return;
        }
    }
    // The name is written whenever renaming is allowed, changed or not.
    if (nameEditable_) Tolerant([&] { RenameZone(db, zone_, name_->text().toStdString()); });
    QDialog::accept();
}

}  // namespace skar::client
