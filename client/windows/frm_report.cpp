/*
 * Shows a list of text lines in a modal, read-only box, with Copy putting the box's whole text on
 * the clipboard and OK closing the dialog. The constructor joins the lines, places the text above
 * a right-aligned button row and centres the dialog on the screen.
 */
#include "client/windows/frm_report.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/app/help.h"
#include "client/windows/record_editor.h"

namespace skar::client {

frmReport::frmReport(const QString& title, const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(title);
    setModal(true);
    SetHelpTopic(this, QStringLiteral("gamemaster.html#running"));

    txtReport_ = new QPlainTextEdit(this);
    txtReport_->setObjectName(QStringLiteral("txtReport"));
    txtReport_->setReadOnly(true);
    txtReport_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The lines are joined with a newline between each pair, so {"a", "b"} shows as two lines with
    // no trailing blank line, and an empty vector leaves the box empty.
    QStringList text;
    for (const std::string& line : lines)
        text << ToQ(line);
    txtReport_->setPlainText(text.join(QLatin1Char('\n')));

    cmdCopy_ = new QPushButton(tr("&Copy"), this);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    connect(cmdCopy_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(txtReport_->toPlainText()); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCopy_);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtReport_);
    layout->addLayout(buttons);
    resize(640, 360);
    CentreOnScreen(this);
    // Focus starts on OK rather than on the text box, so pressing Enter or space closes the dialog
    // at once.
    ok->setFocus();
}

}  // namespace skar::client
