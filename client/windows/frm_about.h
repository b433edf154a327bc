// The About box: the program's picture, title and version, and "&System Info...", which starts the desktop's
// own system-information tool when one is installed and otherwise shows what the program can tell about the
// computer itself.
#pragma once

#include <QDialog>
#include <QStringList>

namespace skar::client {

class ClientSession;

class frmAbout : public QDialog {
    Q_OBJECT

  public:
    explicit frmAbout(ClientSession& client, QWidget* parent = nullptr);

    // "&System Info...". tools: the programs to look for, in order of preference.
    void ShowSystemInfo(const QStringList& tools = SystemInfoTools());
    static QStringList SystemInfoTools();

  private:
    ClientSession& client_;
};

// The facts about the computer, the program and the open game, one "name: value" per line.
QStringList SystemFacts(ClientSession& client);

// The window that shows SystemFacts.
class frmSystemInfo : public QDialog {
    Q_OBJECT

  public:
    frmSystemInfo(const QStringList& facts, QWidget* parent = nullptr);
};

}  // namespace skar::client
