/*
 * Builds the options dialog from the logged-on session's preferences and writes them back on OK.
 * The constructor makes four number boxes from a table and one check box per entry of kChecks,
 * filling each through GetPreference. checks_ keeps each preference number beside its box, so
 * Confirm and CheckBoxOf can find the box again. Confirm caps the typed numbers, saves every
 * option inside one savepoint, and closes only when all the saving succeeded.
 */
#include "client/windows/frm_options.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "client/app/client_session.h"
#include "client/app/help.h"
#include "client/windows/record_editor.h"
#include "core/common/errors.h"
#include "core/common/rounding.h"
#include "core/database/db.h"
#include "core/database/preferences.h"

namespace skar::client {

namespace {

// Upper limits applied in Confirm: the trail and plot lengths are capped at kLongestTrail and the
// font size at kLargestFont, so a typed 40000 is stored as 32000.
constexpr double kLongestTrail = 32000;
constexpr double kLargestFont = 24;

// One preference shown as a check box: its preference number, the object name of the box, and its
// caption.
struct CheckOption {
    int16_t preference;
    const char* name;
    const char* label;
};

// The order of this table is the order of the boxes in the grid and of their saves in Confirm.
constexpr CheckOption kChecks[] = {
    {pref::kShowOtherTerritory, "chkPlayers", "Show Other Player's Territory"},
    {pref::kShowOldOrders, "chkOrders", "Show Old Orders"},
    {pref::kLargeRouteMarkers, "chkDolman", "Large Route Markers"},
    {pref::kScrollToSelected, "chkCentre", "Scroll To Selected Troop"},
    {pref::kHashedOwnTerritory, "chkHashed", "Show Own Territory As Hashed"},
    {pref::kAutoSaveOnExit, "chkAutoSave", "Auto-Save On Exit"},
    {pref::kMapTips, "chkTips", "Map Tips"},
    {pref::kSaveMapGraphics, "chkSaveMap", "Save Map Graphics"},
    {pref::kBoundaryLines, "chkBoundry", "Boundry Lines"},
    {pref::kSmallTerritoryMarkers, "chkSmallMarkers", "Small Territory Markers"},
    {pref::kTroopGraphics, "chkGraphics", "Troop Graphics"},
    {pref::kPoliticalMap, "chkPolitical", "Political Map"},
};

// Reads a box's text as a number through NumericValue; text that is not a number gets whatever
// NumericValue gives for it.
double BoxValue(const QLineEdit* box) {
    return NumericValue(ToStd(box->text()));
}

}  // namespace

frmOptions::frmOptions(ClientSession& client, QWidget* parent) : QDialog(parent), client_(client) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Options"));
    setModal(true);
    SetHelpTopic(this, QStringLiteral("map.html#options"));
    Session& session = client_.session();

    auto* numbers = new QGridLayout;
    // Each tuple holds where to store the new box, its object name, its caption, and the
    // preference it shows.
    const std::tuple<QLineEdit**, const char*, const char*, int16_t> boxes[] = {
        {&txtBefore_, "txtBefore", "Length Of Movement Trail:", pref::kTrailLength},
        {&txtAfter_, "txtAfter", "Length Of Movement Plot:", pref::kPlotLength},
        {&txtSighting_, "txtSighting", "Oldest Sightings:", pref::kOldestSightings},
        {&txtFontSize_, "txtFontSize", "Report Font Size:", pref::kReportFontSize},
    };
    int row = 0;
    for (const auto& [box, name, label, preference] : boxes) {
        *box = new QLineEdit(this);
        (*box)->setObjectName(QString::fromLatin1(name));
        (*box)->setAlignment(Qt::AlignRight);
        (*box)->setText(ToQ(GetPreference(session, preference).AsText()));
        numbers->addWidget(new QLabel(tr(label), this), row, 0);
        // The caption goes in column 0 and the box in column 1; row advances only after the box is
        // placed.
        numbers->addWidget(*box, row++, 1);
    }

    auto* flags = new QGridLayout;
    int index = 0;
    for (const CheckOption& option : kChecks) {
        auto* check = new QCheckBox(tr(option.label), this);
        check->setObjectName(QString::fromLatin1(option.name));
        check->setChecked(GetPreference(session, option.preference).AsBool());
        checks_.emplace_back(option.preference, check);
        // Six boxes to a column, filled column by column: index 7 (chkSaveMap) lands at row 1,
        // column 1.
        flags->addWidget(check, index % 6, index / 6);
        ++index;
    }

    QHBoxLayout* buttons = OkCancelRow(this, [this] { Confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numbers);
    layout->addSpacing(8);
    layout->addLayout(flags);
    layout->addLayout(buttons);
    SelectAllOnFocus(this);
    adjustSize();
    CentreOnScreen(this);
}

// Linear search of checks_; a preference without a check box, such as one of the number
// preferences, gives nullptr.
QCheckBox* frmOptions::CheckBoxOf(int16_t preference) const {
    for (const auto& [number, check] : checks_)
        if (number == preference) return check;
    return nullptr;
}

void frmOptions::Confirm() {
    Session& session = client_.session();
    // The caps are applied before the savepoint opens; the font size stays a double and is saved
    // unrounded, while the three lengths go through RoundToInt32.
    const double trail = std::min(BoxValue(txtBefore_), kLongestTrail);
    const double plot = std::min(BoxValue(txtAfter_), kLongestTrail);
    const double fontSize = std::min(BoxValue(txtFontSize_), kLargestFont);
    try {
        // All the saves share one savepoint, and Commit is reached only when none of them threw.
        Db::Savepoint transaction(session.db());
        SavePreference(session, pref::kTrailLength, RoundToInt32(trail));
        SavePreference(session, pref::kPlotLength, RoundToInt32(plot));
        SavePreference(session, pref::kOldestSightings, RoundToInt32(BoxValue(txtSighting_)));
        for (const auto& [preference, check] : checks_)
            SavePreference(session, preference, check->isChecked());
        SavePreference(session, pref::kReportFontSize, fontSize);
        transaction.Commit();
    } catch (const Fault& f) {
        client_.ui().Message(std::to_string(f.Number()) + ": " + f.Description(), Icon::Critical, "Options");
        return;
    }
    accept();
}

}  // namespace skar::client
