/*
 * A modal editor for the one zone named by zoneKey_. The constructor builds the form, fills the
 * good and evil race lists, and then ShowZone copies the stored zone into the boxes. Randomise has
 * the zone's inhabitants redrawn in the database and shows them. Confirm builds a ZoneDetails from
 * the form and stores it only if the zone can still be read. Both run through Guarded under the
 * title "Edit Zone", and Confirm closes the dialog with accept whether or not the store succeeded.
 */
#include "client/windows/frm_zone_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "client/app/client_session.h"
#include "client/app/guarded.h"
#include "client/app/help.h"
#include "client/windows/record_editor.h"
#include "core/common/errors.h"
#include "core/database/db.h"
#include "core/maintenance/map_editing.h"
#include "core/maintenance/records.h"

namespace skar::client {

namespace {

// The characters the game master may type into the population and influence boxes.
constexpr int kPopulationLength = 7;
// Influence is typed as at most 3 characters.
constexpr int kInfluenceLength = 3;

// Creates a named line edit that takes at most length characters.
QLineEdit* TextBox(QWidget* parent, const char* name, int length) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(length);
    return box;
}

// Races by name, each with its key.
void FillRaces(QComboBox* box, std::vector<ListItem> races) {
    // The sort ignores case and is stable, so races with the same name keep the order they were
    // given in.
    std::stable_sort(races.begin(), races.end(), [](const ListItem& a, const ListItem& b) {
        return QString::compare(ToQ(a.text), ToQ(b.text), Qt::CaseInsensitive) < 0;
    });
    FillCombo(box, races);
}

// Shows a stored number whole: a box cuts text set beyond its length, and a zone's people can outgrow
// the digits a game master types.
void ShowNumber(QLineEdit* box, int typedLength, double number) {
    // The cast to int64 drops any fraction, so 1234.7 shows as "1234". The maximum length only
    // widens: a stored 12345678 has 8 characters against a typed length of 7, so the box allows 8.
    const QString text = QString::number(static_cast<int64_t>(number));
    box->setMaxLength(std::max(typedLength, static_cast<int>(text.size())));
    box->setText(text);
}

double NumberIn(const QLineEdit* box) {
    return NumericValue(ToStd(box->text()));
}

}  // namespace

frmZoneEdit::frmZoneEdit(ClientSession& client, int32_t zoneKey, QWidget* parent)
    : QDialog(parent), client_(client), zoneKey_(zoneKey) {
    setObjectName(QStringLiteral("frmZoneEdit"));
    setWindowTitle(tr("Edit Zone"));
    setModal(true);
    SetHelpTopic(this, QStringLiteral("gamemaster.html#zones"));

    // A zone name takes at most 20 characters.
    txtName_ = TextBox(this, "txtName", 20);
    txtGood_ = TextBox(this, "txtGood", kPopulationLength);
    txtEvil_ = TextBox(this, "txtEvil", kPopulationLength);
    txtOwnerInfluence_ = TextBox(this, "txtOwnerInfluence", kInfluenceLength);
    txtForeignInfluence_ = TextBox(this, "txtForeignInfluence", kInfluenceLength);
    for (QLineEdit* box : {txtGood_, txtEvil_, txtOwnerInfluence_, txtForeignInfluence_})
        box->setAlignment(Qt::AlignRight);
    cboGood_ = new QComboBox(this);
    cboGood_->setObjectName(QStringLiteral("cboGood"));
    cboEvil_ = new QComboBox(this);
    cboEvil_->setObjectName(QStringLiteral("cboEvil"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Name:"), this), 0, 0);
    grid->addWidget(txtName_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Inhabitants"), this), 1, 1);
    grid->addWidget(new QLabel(tr("Good:"), this), 2, 0);
    grid->addWidget(txtGood_, 2, 1);
    grid->addWidget(cboGood_, 2, 2);
    grid->addWidget(new QLabel(tr("Evil:"), this), 3, 0);
    grid->addWidget(txtEvil_, 3, 1);
    grid->addWidget(cboEvil_, 3, 2);
    grid->addWidget(new QLabel(tr("Owner Influence:"), this), 4, 0);
    grid->addWidget(txtOwnerInfluence_, 4, 1);
    grid->addWidget(new QLabel(tr("Foreign Influence:"), this), 5, 0);
    grid->addWidget(txtForeignInfluence_, 5, 1);
    // Column 2 takes the spare width, so the race lists widen with the dialog.
    grid->setColumnStretch(2, 1);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* random = new QPushButton(tr("&Random"), this);
    random->setToolTip(tr("Draw new inhabitants for the zone from its land"));
    connect(ok, &QPushButton::clicked, this, &frmZoneEdit::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(random, &QPushButton::clicked, this, &frmZoneEdit::Randomise);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(random);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    Db& db = client_.session().db();
    try {
        FillRaces(cboGood_, RacesForAlignment(db, alignment::kGood));
        FillRaces(cboEvil_, RacesForAlignment(db, alignment::kEvil));
    } catch (const Fault&) {
        // The lists stay as far as they were filled.
    }
    // The zone is shown after the race lists are filled, so SelectData can find its races in them.
    ShowZone();
    SelectAllOnFocus(this);
    adjustSize();
    CentreOnScreen(this);
}

void frmZoneEdit::ShowZone() {
    std::optional<ZoneDetails> zone;
    // A Fault while reading counts as no zone, and the form is left untouched.
    try {
        zone = ReadZone(client_.session().db(), zoneKey_);
    } catch (const Fault&) {
    }
    if (!zone) return;
    txtName_->setText(ToQ(zone->name));
    ShowNumber(txtGood_, kPopulationLength, zone->populationGood);
    ShowNumber(txtEvil_, kPopulationLength, zone->populationEvil);
    SelectData(cboGood_, zone->raceKeyGood);
    SelectData(cboEvil_, zone->raceKeyEvil);
    ShowNumber(txtOwnerInfluence_, kInfluenceLength, zone->influenceOwner);
    ShowNumber(txtForeignInfluence_, kInfluenceLength, zone->influenceChallenger);
}

void frmZoneEdit::Randomise() {
    Session& session = client_.session();
    // The new inhabitants go to the database at once, so Cancel does not undo them.
    Guarded(
        session, [&] { RepopulateZone(session.db(), session.random(), zoneKey_); }, "Edit Zone");
    // Re-reading replaces every box, including edits typed but not yet confirmed.
    ShowZone();
}

void frmZoneEdit::Confirm() {
    Db& db = client_.session().db();
    Guarded(
        client_.session(),
        [&] {
            // The stored zone supplies the fallback races. If it can no longer be read, nothing is
            // stored.
            std::optional<ZoneDetails> stored = ReadZone(db, zoneKey_);
            if (stored) {
                ZoneDetails zone;
                zone.name = ToStd(txtName_->text());
                zone.populationGood = NumberIn(txtGood_);
                zone.populationEvil = NumberIn(txtEvil_);
                zone.influenceOwner = NumberIn(txtOwnerInfluence_);
                zone.influenceChallenger = NumberIn(txtForeignInfluence_);
                // A race list with nothing chosen keeps the race the zone has.
                zone.raceKeyGood = SelectedData(cboGood_, stored->raceKeyGood);
                zone.raceKeyEvil = SelectedData(cboEvil_, stored->raceKeyEvil);
                StoreZone(db, zoneKey_, zone);
            }
        },
        "Edit Zone");
    // The dialog closes even when Guarded caught a failure in the store.
    accept();
}

}  // namespace skar::client
