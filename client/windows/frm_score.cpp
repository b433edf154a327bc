/*
 * Reads the game turn and every kingdom's score, then draws them as a table on a ScorePanel inside
 * a scroll area. frmScore's constructor fetches the data while the interface is marked busy and
 * reports a Fault as a message. It still opens afterwards, with whatever was read before the
 * failure. ScorePanel keeps its own copy of the scores and paints them on each paintEvent: a
 * heading row, a blank row, then one row per kingdom in the vector's order. Its size hint grows
 * with the number of rows.
 */
#include "client/windows/frm_score.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "client/app/client_session.h"
#include "client/app/help.h"
#include "core/common/errors.h"
#include "core/rules/lookups.h"

namespace skar::client {

namespace {

// The panel's background, heading text and kingdom-line colours.
const QColor kPanel(0, 0, 128);
const QColor kHeading(255, 255, 0);
const QColor kLine(0, 255, 255);

}  // namespace

// The sign is taken off, a comma goes in every three digits counting from the right, and the sign
// is put back. For -1234567: "1234567", a comma at 4 gives "1234,567", a comma at 1 gives
// "1,234,567", and the result is "-1,234,567". For 123 the loop starts at 0 and adds nothing.
QString ScoreText(int64_t score) {
    QString digits = QString::number(score < 0 ? -score : score);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return score < 0 ? QLatin1Char('-') + digits : digits;
}

ScorePanel::ScorePanel(std::vector<KingdomScore> scores, QWidget* parent)
    : QWidget(parent), scores_(std::move(scores)) {
    setObjectName(QStringLiteral("picScore"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kPanel);
    setPalette(palette);
    // The minimum is set to the full table size, so a long list makes the scroll area scroll
    // instead of squeezing the rows together.
    setMinimumSize(sizeHint());
    setWhatsThis(
        tr("Each kingdom's score: 10,000 for every level of development in government, military, "
           "economy and religion, 2,000 for every city, 100 for every zone, and one for every hex of "
           "territory and every point of power. The number before the player is the kingdom's "
           "place in the list of kingdoms."));
}

int ScorePanel::LineHeight() const {
    // Each row is the font height plus a 4 pixel gap.
    return QFontMetrics(font()).height() + 4;
}

QSize ScorePanel::sizeHint() const {
    // The rows are the heading, a blank row and one per kingdom, plus an 8 pixel margin. With
    // three kingdoms and a line of 20 this gives 20 * 5 + 8 = 108. The width is fixed at 900.
    return {900, LineHeight() * (static_cast<int>(scores_.size()) + 2) + 8};
}

void ScorePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The width is cut into nine units. Player spans a/8 to 2a, with the place number from a/8 to
    // a/3 and the name from a/3 to 2a. Kingdom spans 2a to 4a, and every other column takes one
    // unit.
    const double a = width() / 9.0;
    const int line = LineHeight();
    const QFontMetrics metrics(font());
    // The text's baseline is 4 + line * row + ascent, so row 0 sits 4 pixels below the top. Each
    // text is elided to right - x - 6 pixels.
    auto at = [&](double x, int row, const QString& text, double right) {
        // A text is cut short rather than run into the next column.
        QString shown = metrics.elidedText(text, Qt::ElideRight, static_cast<int>(right - x - 6));
        p.drawText(QPointF(x, 4 + line * row + metrics.ascent()), shown);
    };
    p.setPen(kHeading);
    at(a / 8, 0, tr("Player"), 2 * a);
    at(2 * a, 0, tr("Kingdom"), 4 * a);
    at(4 * a, 0, tr("Score"), 5 * a);
    at(5 * a, 0, tr("Cities"), 6 * a);
    at(6 * a, 0, tr("Power"), 7 * a);
    at(7 * a, 0, tr("Zones"), 8 * a);
    at(8 * a, 0, tr("Hexes"), 9 * a);
    p.setPen(kLine);
    // The row count is raised before each kingdom is drawn, so the first kingdom lands on row 2
    // and row 1 stays blank under the headings.
    int row = 1;
    for (const KingdomScore& s : scores_) {
        ++row;
        at(a / 8, row, QString::number(s.position), a / 3);
        at(a / 3, row, QString::fromStdString(s.player), 2 * a);
        at(2 * a, row, QString::fromStdString(s.kingdom), 4 * a);
        at(4 * a, row, ScoreText(s.score), 5 * a);
        at(5 * a, row, QString::number(s.cities), 6 * a);
        at(6 * a, row, QString::number(s.power), 7 * a);
        at(7 * a, row, QString::number(s.zones), 8 * a);
        at(8 * a, row, QString::number(s.hexes), 9 * a);
    }
}

frmScore::frmScore(ClientSession& client, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmScore"));
    setModal(true);
    SetHelpTopic(this, QStringLiteral("reference.html#scores"));
    Session& session = client.session();
    Ui& ui = client.ui();
    ui.SetBusy(true);
    std::vector<KingdomScore> scores;
    int16_t turn = 0;
    try {
        turn = GameTurn(session);
        scores = KingdomScores(session.db());
    } catch (const Fault& failure) {
        // Busy is cleared while the message is up and then set again, so the single SetBusy(false)
        // after the try clears it in both paths.
        ui.SetBusy(false);
        ui.Message(std::to_string(failure.Number()) + ": " + failure.Description(), Icon::Critical);
        ui.SetBusy(true);
    }
    ui.SetBusy(false);
    setWindowTitle(tr("Game Scores For Turn %1").arg(turn));

    picScore_ = new ScorePanel(std::move(scores), this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(picScore_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    const QSize panel = picScore_->sizeHint();
    // The dialog is 24 pixels wider than the table. Its height is the table's, capped at 600, plus
    // 60 for the button row and margins, so longer tables scroll.
    resize(panel.width() + 24, std::min(panel.height(), 600) + 60);
}

}  // namespace skar::client
