// A report of several lines for the game master: what a turn run or an export came to, player by player,
// or what a new world holds. The lines can be copied to the clipboard for a game's records.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace skar::client {

class frmReport : public QDialog {
    Q_OBJECT

  public:
    frmReport(const QString& title, const std::vector<std::string>& lines, QWidget* parent = nullptr);

    QPlainTextEdit* txtReport() const { return txtReport_; }
    QPushButton* cmdCopy() const { return cmdCopy_; }

  private:
    QPlainTextEdit* txtReport_;
    QPushButton* cmdCopy_;
};

}  // namespace skar::client
