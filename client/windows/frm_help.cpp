/*
 * A help window over a fixed list of pages read from the ":/help/" resources. Pages() builds each
 * page's file, title and markup-free text once and keeps them for the program's life. The contents
 * tree is built from the pages and their anchored h2 headings, and the search ranks pages by how
 * often every searched word appears. ShowTopic, the contents tree and the search results all
 * display through HelpPageUrl, and searched_ carries the last search to ShowResult so that the
 * word can be found on the opened page.
 */
#include "client/windows/frm_help.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "client/app/help.h"

namespace skar::client {

namespace {

// The pages in the order of the contents.
constexpr const char* kPageFiles[] = {"index.html",  "logon.html",     "map.html",        "movement.html",
                                      "orders.html", "troops.html",    "court.html",      "turns.html",
                                      "week.html",   "reference.html", "gamemaster.html", "editors.html"};

// A missing resource gives an empty string, so that page gets an empty title and text and never
// matches a search.
QString ReadPage(const QString& file) {
    QFile page(QStringLiteral(":/help/") + file);
    if (!page.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(page.readAll());
}

// Markup is stripped through QTextDocument so that a search matches only what the reader sees, not
// tag names or attributes.
QString PlainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

}  // namespace

// The lambda runs only on the first call; the result is a function-local static. EnsureHelpPages
// is called before any page is read.
const std::vector<frmHelp::Page>& frmHelp::Pages() {
    static const std::vector<Page> pages = [] {
        EnsureHelpPages();
        std::vector<Page> list;
        // Non-greedy with DotMatchesEverythingOption: a title that spans several lines is still
        // caught, and the match ends at the first </title>. A page without a title gets an empty
        // captured(1).
        static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        for (const char* name : kPageFiles) {
            QString file = QString::fromLatin1(name);
            QString html = ReadPage(file);
            list.push_back({file, title.match(html).captured(1).trimmed(), PlainText(html)});
        }
        return list;
    }();
    return pages;
}

frmHelp::frmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(tr("Skarnhold Help"));
    // With WA_DeleteOnClose, closing the window destroys it, so any pointer held to it is dangling
    // after close.
    setAttribute(Qt::WA_DeleteOnClose);
    // A companion of the program's windows: left open, it does not keep the program running after the main
    // window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Contents: each page with its sections (the headings that carry an anchor).
    treContents_ = new QTreeWidget(this);
    treContents_->setObjectName(QStringLiteral("treContents"));
    treContents_->setHeaderHidden(true);
    // Only h2 headings that are written exactly as <h2 id="..."> become sections; a heading with
    // no id, or with other attributes before the id, does not.
    static const QRegularExpression section(QStringLiteral("<h2 id=\"([^\"]+)\">(.*?)</h2>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (const Page& page : Pages()) {
        auto* item = new QTreeWidgetItem(treContents_, {page.title});
        item->setData(0, Qt::UserRole, page.file);
        // The page is read again here because the cached Page text has lost the markup and anchors
        // the regex needs.
        auto sections = section.globalMatch(ReadPage(page.file));
        while (sections.hasNext()) {
            auto match = sections.next();
            auto* child = new QTreeWidgetItem(item, {PlainText(match.captured(2)).trimmed()});
            // A section item stores "file#anchor" and a page item stores only the file; ShowTopic
            // takes either form.
            child->setData(0, Qt::UserRole, page.file + QLatin1Char('#') + match.captured(1));
        }
    }
    // Activation (keyboard or double-click) and a single click both open the item's topic.
    connect(treContents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ShowTopic(item->data(0, Qt::UserRole).toString()); });
    connect(treContents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ShowTopic(item->data(0, Qt::UserRole).toString()); });

    // Search.
    auto* searchPage = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* prompt = new QLabel(tr("&Words to look for:"), searchPage);
    txtSearch_ = new QLineEdit(searchPage);
    txtSearch_->setObjectName(QStringLiteral("txtSearch"));
    prompt->setBuddy(txtSearch_);
    auto* cmdSearch = new QPushButton(tr("&Search"), searchPage);
    lstResults_ = new QListWidget(searchPage);
    lstResults_->setObjectName(QStringLiteral("lstResults"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(txtSearch_, 1);
    searchRow->addWidget(cmdSearch);
    searchLayout->addWidget(prompt);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(lstResults_, 1);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { Search(txtSearch_->text()); });
    connect(txtSearch_, &QLineEdit::returnPressed, this, [this] { Search(txtSearch_->text()); });
    // currentRowChanged also fires when moving with the arrow keys, so stepping through the
    // results opens each page in turn.
    connect(lstResults_, &QListWidget::currentRowChanged, this, &frmHelp::ShowResult);

    tabs_ = new QTabWidget(this);
    tabs_->addTab(treContents_, tr("&Contents"));
    tabs_->addTab(searchPage, tr("Searc&h"));

    // The page with Back, Forward and the contents page.
    txtPage_ = new QTextBrowser(this);
    txtPage_->setObjectName(QStringLiteral("txtPage"));
    // Relative links and images in a page resolve inside the help resources.
    txtPage_->setSearchPaths({QStringLiteral(":/help")});
    txtPage_->setOpenExternalLinks(true);
    auto* back = new QToolButton(this);
    back->setText(tr("< &Back"));
    auto* forward = new QToolButton(this);
    forward->setText(tr("&Forward >"));
    auto* home = new QToolButton(this);
    home->setText(tr("C&ontents"));
    // Both stay disabled until the browser reports history through backwardAvailable or
    // forwardAvailable.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QToolButton::clicked, txtPage_, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, txtPage_, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { ShowTopic(QStringLiteral("index.html")); });
    connect(txtPage_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(txtPage_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    auto* pageTools = new QHBoxLayout;
    pageTools->addWidget(back);
    pageTools->addWidget(forward);
    pageTools->addWidget(home);
    pageTools->addStretch(1);
    auto* pageSide = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(pageSide);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addLayout(pageTools);
    pageLayout->addWidget(txtPage_, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs_);
    splitter->addWidget(pageSide);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 640});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    resize(900, 640);
    SetHelpTopic(this, QStringLiteral("index.html#help"));
}

void frmHelp::ShowTopic(const QString& topic) {
    // The part before '#' is the file: "editors.html#unit" gives "editors.html", and a topic with
    // no '#' is taken whole.
    QString file = topic.section(QLatin1Char('#'), 0, 0);
    const auto& pages = Pages();
    bool known = std::any_of(pages.begin(), pages.end(), [&](const Page& page) { return page.file == file; });
    // A file not in the page list falls back to the contents page, and its anchor is dropped; a
    // known file keeps the whole topic, anchor included.
    txtPage_->setSource(QUrl(HelpPageUrl(known ? topic : QStringLiteral("index.html"))));
    // Showing any topic switches the left side to the Contents tab.
    tabs_->setCurrentIndex(0);
}

void frmHelp::ShowSearch(const QString& text) {
    tabs_->setCurrentIndex(1);
    txtSearch_->setText(text);
    txtSearch_->setFocus();
    // Blank text only shows the search tab, and the earlier result list stays as it was.
    if (!text.trimmed().isEmpty()) Search(text);
}

void frmHelp::Search(const QString& text) {
    // simplified() collapses runs of whitespace into single spaces so that the split below sees
    // clean words; searched_ keeps this text for ShowResult.
    searched_ = text.simplified();
    const QStringList words = searched_.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    struct Found {
        int page;
        qsizetype hits;
    };
    std::vector<Found> found;
    const auto& pages = Pages();
    // With no words the loop never runs, so nothing is found and the list shows "(Nothing found)".
    for (size_t i = 0; i < pages.size() && !words.isEmpty(); ++i) {
        qsizetype hits = 0;
        bool every = true;
        for (const QString& word : words) {
            // A word is matched as a substring, case-insensitively, so "arm" also counts inside
            // "army".
            qsizetype count = pages[i].text.count(word, Qt::CaseInsensitive);
            // A page is kept only if every word appears at least once, and its score is the sum of
            // the counts: words "troop move" found 3 and 2 times give 5 hits, but 3 and 0 drop the
            // page.
            every = every && count > 0;
            hits += count;
        }
        if (every) found.push_back({static_cast<int>(i), hits});
    }
    // The sort is stable, so pages with equal hits keep the order of the contents.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.hits > b.hits; });
    // While signals are blocked, clearing and refilling the list emit no currentRowChanged, so no
    // page opens until the user picks a result.
    QSignalBlocker quiet(lstResults_);
    lstResults_->clear();
    for (const Found& f : found) {
        auto* item = new QListWidgetItem(pages[static_cast<size_t>(f.page)].title, lstResults_);
        item->setData(Qt::UserRole, pages[static_cast<size_t>(f.page)].file);
    }
    if (found.empty()) {
        auto* none = new QListWidgetItem(tr("(Nothing found)"), lstResults_);
        // The placeholder cannot be selected, and it has no UserRole data, which ShowResult would
        // ignore anyway.
        none->setFlags(Qt::NoItemFlags);
    }
}

void frmHelp::ShowResult(int row) {
    // A row of -1 means no current item, for instance after the list was cleared.
    QListWidgetItem* item = row >= 0 ? lstResults_->item(row) : nullptr;
    if (item == nullptr || item->data(Qt::UserRole).toString().isEmpty()) return;
    txtPage_->setSource(QUrl(HelpPageUrl(item->data(Qt::UserRole).toString())));
    // The first place on the page where the first word stands.
    const QString first = searched_.section(QLatin1Char(' '), 0, 0);
    if (!first.isEmpty()) txtPage_->find(first);
}

}  // namespace skar::client
