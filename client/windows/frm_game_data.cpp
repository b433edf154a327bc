/*
 * A modal reference dialog with two read-only tables, both filled once in the constructor from the
 * rules lookups: the mana cost of each spell, and the move cost of each terrain for each troop
 * type. The two free functions turn a terrain code into a row name and a cost into its shown text.
 * Escape, Return and Enter all close the dialog through accept, since there is nothing to cancel.
 */
#include "client/windows/frm_game_data.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "client/app/help.h"
#include "core/database/code_tables.h"
#include "core/rules/movement_rules.h"

namespace skar::client {

// The river crossing and the road have codes of their own with fixed labels; every other code
// takes its terrain name.
std::string MovementCostRowName(int16_t code) {
    switch (code) {
        case terrain::kRiverCrossing:
            return " Cross River";
        case terrain::kRoad:
            return " Cairn";
        default:
            return TerrainName(code);
    }
}

std::string MovementCostText(int16_t cost) {
    // -1 marks a terrain the troop type cannot enter; every other value, 0 included, is shown as
    // its number.
    return cost == -1 ? "N/A" : std::to_string(cost);
}

frmGameData::frmGameData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGameData"));
    setWindowTitle(tr("Game Data"));
    setModal(true);
    SetHelpTopic(this, QStringLiteral("reference.html#game-data"));

    auto* spells = new QGroupBox(tr("Spell Mana Costs:"), this);
    spells->setObjectName(QStringLiteral("picSpells"));
    auto* spellGrid = new QGridLayout(spells);
    spellGrid->setVerticalSpacing(2);
    // Spell codes are taken to run without gaps from kDispelMagic to kProtection; each spell's
    // offset from kDispelMagic is its grid row.
    for (int16_t spell = spell::kDispelMagic; spell <= spell::kProtection; ++spell) {
        int row = spell - spell::kDispelMagic;
        spellGrid->addWidget(new QLabel(QString::fromStdString(SpellName(spell) + " "), spells), row, 0);
        auto* cost = new QLabel(QString::number(SpellCost(spell)), spells);
        cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        spellGrid->addWidget(cost, row, 1);
    }
    // A stretch on the row after the last spell keeps the rows packed at the top when the group
    // box is taller than its contents.
    spellGrid->setRowStretch(spell::kProtection - spell::kDispelMagic + 1, 1);

    auto* costs = new QGroupBox(tr("Terrain Movement Costs:"), this);
    costs->setObjectName(QStringLiteral("picMovement"));
    auto* costGrid = new QGridLayout(costs);
    costGrid->setVerticalSpacing(2);
    costGrid->setHorizontalSpacing(18);
    const QString headings[4] = {tr("Infantry"), tr("Cavalry"), tr("Navy"), tr("Airborn")};
    for (int column = 0; column < 4; ++column) {
        auto* heading = new QLabel(headings[column], costs);
        heading->setAlignment(Qt::AlignCenter);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        costGrid->addWidget(heading, 0, column + 1);
    }
    // Each terrain goes in row code + 1, which leaves row 0 to the headings.
    for (int16_t code = terrain::kPlain; code <= terrain::kVolcano; ++code) {
        costGrid->addWidget(new QLabel(QString::fromStdString(MovementCostRowName(code)), costs), code + 1,
                            0);
        // The troop type code is used as the grid column, while the headings sit in columns 1 to
        // 4, so they line up when the four type codes run from 1 to 4 in heading order.
        for (int16_t type = trooptype::kFoot; type <= trooptype::kAirborn; ++type) {
            auto* cost =
                new QLabel(QString::fromStdString(MovementCostText(TerrainMoveCost(code, type))), costs);
            cost->setAlignment(Qt::AlignCenter);
            costGrid->addWidget(cost, code + 1, type);
        }
    }
    costs->setWhatsThis(
        tr("The move ticks a troop spends to enter a hex of each terrain. N/A: the troop type "
           "cannot enter it. Cross River is added for crossing a river; Cairn is the cost "
           "from road to road."));

    auto* tables = new QHBoxLayout;
    tables->addWidget(spells);
    tables->addWidget(costs, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tables, 1);
    layout->addWidget(buttons);
}

// Escape accepts rather than rejects, so all three keys close the dialog the same way; other keys
// go to QDialog.
void frmGameData::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace skar::client
