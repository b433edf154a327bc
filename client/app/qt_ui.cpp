/*
 * Implements the Ui port with Qt widgets. Each message or report runs as a modal dialog parented
 * to the main window, and the busy flag drives an application-wide wait cursor. Message and Report
 * drop the wait cursor while their dialog runs and set it again afterwards, so busy_ still matches
 * what the caller last asked for. SetBusy touches the override cursor only when the state changes,
 * so each setOverrideCursor is paired with exactly one restore.
 */
#include "client/app/qt_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

#include <vector>

#include "client/windows/frm_report.h"

namespace skar::client {

namespace {

// Builds the QString from pointer and length, so the view needs no terminating null.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

Answer QtUi::Message(std::string_view text, Icon icon, std::string_view title, Buttons buttons) {
    QMessageBox box(mainWindow_);
    // An empty title falls back to the program's name.
    box.setWindowTitle(title.empty() ? QString::fromUtf8(kProgramTitle) : Text(title));
    // Texts use CR LF between lines.
    box.setText(Text(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (icon) {
        case Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // A message during a long pass is shown with the normal pointer.
    bool wasBusy = busy_;
    if (wasBusy) SetBusy(false);
    // Busy is set again after the box closes, so a caller in the middle of a long pass gets its
    // wait cursor back.
    int result = box.exec();
    if (wasBusy) SetBusy(true);
    switch (result) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            // Any other result, such as OK, counts as Ok for an OK-only box and as Cancel for the
            // others.
            return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

void QtUi::SetCaption(std::string_view caption) {
    // Before SetMainWindow, or once that window is destroyed (the QPointer then reads null), the
    // caption is dropped.
    if (mainWindow_) mainWindow_->setWindowTitle(Text(caption));
}

void QtUi::SetClipboardText(std::string_view text) {
    QApplication::clipboard()->setText(Text(text));
}

void QtUi::Report(std::string_view title, std::span<const std::string> lines) {
    const bool wasBusy = busy_;
    if (wasBusy) SetBusy(false);
    frmReport window(Text(title), std::vector<std::string>(lines.begin(), lines.end()), mainWindow_);
    window.exec();
    if (wasBusy) SetBusy(true);
}

void QtUi::SetBusy(bool busy) {
    // Repeating the current state does nothing, so one busy period never pushes two override
    // cursors.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace skar::client
