// The help viewer: the pages of the program's help with their contents on the left and a search over every
// page, with Back, Forward and Contents.
#pragma once

#include <QWidget>

#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace skar::client {

class frmHelp : public QWidget {
    Q_OBJECT

  public:
    explicit frmHelp(QWidget* parent = nullptr);

    // Shows a page, e.g. "orders.html" or "editors.html#unit"; an unknown page shows the contents.
    void ShowTopic(const QString& topic);
    // Shows the search with its text and the pages found.
    void ShowSearch(const QString& text);
    // Fills the result list with the pages holding every word of the text, those that hold them most first.
    void Search(const QString& text);

    QTextBrowser* txtPage() const { return txtPage_; }
    QTreeWidget* treContents() const { return treContents_; }
    QListWidget* lstResults() const { return lstResults_; }
    QLineEdit* txtSearch() const { return txtSearch_; }

    // One page of the help: its file, its title and its text without markup (for the search).
    struct Page {
        QString file;
        QString title;
        QString text;
    };
    static const std::vector<Page>& Pages();

  private:
    void ShowResult(int row);

    QTabWidget* tabs_;
    QTreeWidget* treContents_;
    QLineEdit* txtSearch_;
    QListWidget* lstResults_;
    QTextBrowser* txtPage_;
    QString searched_;
};

}  // namespace skar::client
