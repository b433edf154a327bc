/*
 * Builds the kingdom development dialog as a grid with one row per area: its caption, a check box
 * for developing it this turn, and a box with its present level. The kingdom is read once at
 * construction; if no kingdom comes back, the levels stay empty and every check box is disabled.
 * Accepting packs the checked areas into one bit set and hands it to ChooseDevelopment, which
 * decides whether it is stored. A refusal shows a warning and keeps the dialog open.
 */
#include "client/windows/frm_development.h"
#include "client/app/help.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "client/windows/panel_style.h"
#include "core/database/session.h"
#include "core/maintenance/court.h"

namespace skar::client {

namespace {

// One development area: its grid caption, the name the widgets' object names are built from, and
// its bit in the kingdom's development set.
struct Area {
    const char* caption;
    const char* name;
    int16_t bit;
};

// The order here fixes the row order and the index that chkArea and txtLevel take.
constexpr std::array<Area, 4> kAreas = {{{"Government:", "Government", development::kGovernment},
                                         {"Military:", "Military", development::kMilitary},
                                         {"Economy:", "Economy", development::kEconomy},
                                         {"Religion", "Religion", development::kReligion}}};

// Maps an area bit to the kingdom's level for that area; any bit that is not government, military
// or economy reads religion.
int16_t Level(const CourtKingdom& kingdom, int16_t bit) {
    switch (bit) {
        case development::kGovernment:
            return kingdom.government;
        case development::kMilitary:
            return kingdom.military;
        case development::kEconomy:
            return kingdom.economy;
        default:
            return kingdom.religion;
    }
}

}  // namespace

frmDevelopment::frmDevelopment(Session& session, int32_t kingdomKey, QWidget* parent)
    : QDialog(parent), session_(session), kingdom_(kingdomKey) {
    setObjectName(QStringLiteral("frmDevelopment"));
    setWindowTitle(QStringLiteral("Kingdom Development"));
    SetHelpTopic(this, QStringLiteral("court.html#development"));
    setModal(true);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    const char* headings[] = {"Area", "Develop", "Current"};
    for (int column = 0; column < 3; ++column) {
        auto* heading = new QLabel(QString::fromLatin1(headings[column]), this);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        grid->addWidget(heading, 0, column, column == 0 ? Qt::AlignLeft : Qt::AlignCenter);
    }
    std::optional<CourtKingdom> kingdom;
    // kingdom stays empty when the read inside Tolerant yields nothing; the rows are still built,
    // so chkArea and txtLevel always return widgets.
    Tolerant([&] { kingdom = ReadCourtKingdom(session.db(), kingdomKey); });
    for (size_t i = 0; i < kAreas.size(); ++i) {
        const Area& area = kAreas[i];
        const int row = static_cast<int>(i) + 1;
        grid->addWidget(new QLabel(QString::fromLatin1(area.caption), this), row, 0);
        boxes_[i] = new QCheckBox(this);
        boxes_[i]->setObjectName(QStringLiteral("chk") + QString::fromLatin1(area.name));
        grid->addWidget(boxes_[i], row, 1, Qt::AlignCenter);
        // The object names are the area name after "chk" or "txt", for example chkMilitary and
        // txtMilitary.
        levels_[i] = ValueBox((std::string("txt") + area.name).c_str(), this, true);
        levels_[i]->setFixedWidth(48);
        grid->addWidget(levels_[i], row, 2, Qt::AlignCenter);
        if (!kingdom) {
            boxes_[i]->setEnabled(false);
            continue;
        }
        levels_[i]->setText(QString::number(Level(*kingdom, area.bit)));
        boxes_[i]->setChecked((kingdom->development & area.bit) != 0);
        // A box starts checked when the area's bit is already set in the kingdom's development,
        // and can be changed only when DevelopmentAreaOpen allows that area.
        boxes_[i]->setEnabled(DevelopmentAreaOpen(*kingdom, area.bit));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &frmDevelopment::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmDevelopment::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(buttons);
}

void frmDevelopment::accept() {
    // Checking Military and Religion gives areas = kMilitary | kReligion; with no box checked, 0
    // is passed on.
    int16_t areas = 0;
    QCheckBox* first = nullptr;
    for (size_t i = 0; i < kAreas.size(); ++i) {
        if (!boxes_[i]->isChecked()) continue;
        areas = static_cast<int16_t>(areas | kAreas[i].bit);
        if (!first) first = boxes_[i];
    }
    bool stored = false;
    // stored stays false when ChooseDevelopment refuses or when the call inside Tolerant does not
    // finish, and both cases show the same warning.
    Tolerant([&] { stored = ChooseDevelopment(session_.db(), kingdom_, areas); });
    if (!stored) {
        session_.ui().Message("You do not have sufficient power to upgrade these options.", Icon::Warning,
                              "Develop Kingdom");
        // The focus goes to the first checked box in grid order; with none checked it stays where
        // it was.
        if (first) first->setFocus();
        return;
    }
    // Only a stored choice closes the dialog.
    QDialog::accept();
}

}  // namespace skar::client
