/*
 * The list on the left decides which record is shown. Each change of selection first stores the
 * record shown through StoreSelected, which checks the name, the derived editor's FieldsValid and
 * MayStore before WriteRecord. selectedRow_ and selectedKey_ follow the record shown. loading_
 * stays true until the first showEvent, so nothing is stored while the constructor fills the list.
 * Failures raised in the derived editor's hooks are caught by Try and shown as a message, and the
 * editor stays open. Free helpers for number boxes, digit boxes and combo boxes follow.
 */
#include "client/windows/record_editor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "client/app/client_session.h"
#include "client/app/help.h"
#include "core/common/errors.h"
#include "core/database/db.h"
#include "core/maintenance/records.h"

namespace skar::client {

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

std::string ToStd(const QString& text) {
    return text.toStdString();
}

RecordEditor::RecordEditor(ClientSession& client, const QString& caption, const QString& helpTopic,
                           QWidget* parent)
    : QDialog(parent), client_(client) {
    setWindowTitle(caption);
    setModal(true);
    SetHelpTopic(this, helpTopic);

    lstRecords_ = new QListWidget(this);
    lstRecords_->setObjectName(QStringLiteral("lstRecords"));
    lstRecords_->setMinimumWidth(190);
    lstRecords_->setWhatsThis(
        tr("The records of this kind. Choose one to see and change its details; the "
           "record shown before is stored first."));

    fields_ = new QGridLayout;
    fields_->setColumnStretch(1, 1);
    fields_->setColumnStretch(3, 1);
    extraButtons_ = new QHBoxLayout;

    cmdAdd_ = new QPushButton(tr("&Add..."), this);
    cmdAdd_->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete_ = new QPushButton(tr("&Delete"), this);
    cmdDelete_->setObjectName(QStringLiteral("cmdDelete"));
    cmdClose_ = new QPushButton(tr("&Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setDefault(true);
    // Only Close is left an auto-default button, so Enter in a field presses Close (which stores
    // and closes) rather than Add or Delete.
    for (QPushButton* button : {cmdAdd_, cmdDelete_, cmdClose_})
        button->setAutoDefault(false);
    cmdClose_->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd_);
    buttons->addWidget(cmdDelete_);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose_);

    auto* right = new QVBoxLayout;
    right->addLayout(fields_);
    right->addLayout(extraButtons_);
    right->addStretch(1);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lstRecords_);
    layout->addLayout(right, 1);

    // currentRowChanged is the only route from the list to RecordChosen. Code that changes the row
    // without wanting a store blocks the list's signals first (FillList's refill, RecordChosen's
    // revert).
    connect(lstRecords_, &QListWidget::currentRowChanged, this, &RecordEditor::RecordChosen);
    connect(cmdAdd_, &QPushButton::clicked, this, &RecordEditor::AddRecord);
    connect(cmdDelete_, &QPushButton::clicked, this, &RecordEditor::DeleteRecord);
    connect(cmdClose_, &QPushButton::clicked, this, &RecordEditor::CloseEditor);
}

Session& RecordEditor::session() {
    return client_.session();
}

Db& RecordEditor::db() {
    return client_.session().db();
}

void RecordEditor::AddField(const QString& label, QWidget* field, int span) {
    int row = fields_->rowCount();
    auto* caption = new QLabel(label, this);
    caption->setBuddy(field);
    fields_->addWidget(caption, row, 0);
    fields_->addWidget(field, row, 1, 1, span);
}

// Fault is caught before std::exception. Either one is reported under the window's caption with a
// critical icon, a Fault as "number: description". False tells the caller the work did not finish,
// so AddRecord, for example, then skips FillList.
bool RecordEditor::Try(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const Fault& failure) {
        client_.ui().Message(std::to_string(failure.Number()) + ": " + failure.Description(), Icon::Critical,
                             ToStd(windowTitle()));
    } catch (const std::exception& failure) {
        client_.ui().Message(failure.what(), Icon::Critical, ToStd(windowTitle()));
    }
    return false;
}

void RecordEditor::FillList(int32_t selectKey) {
    std::vector<ListItem> items;
    // When ListRecords fails, items stays empty: the list is cleared and Delete is disabled.
    Try([&] { items = ListRecords(); });
    // With selectedKey_ at 0, StoreSelected stores nothing while the list is rebuilt. Callers
    // store or remove the shown record before they call this.
    selectedKey_ = 0;
    selectedRow_ = -1;
    {
        // Signals are blocked while the list is cleared and filled, so RecordChosen does not run
        // for the rows removed or added.
        QSignalBlocker quiet(lstRecords_);
        lstRecords_->clear();
        for (const ListItem& item : items) {
            auto* entry = new QListWidgetItem(ToQ(item.text), lstRecords_);
            entry->setData(Qt::UserRole, item.data);
            // Many records share a name ("(New) Foot troop"): the key tells them apart.
            entry->setToolTip(QStringLiteral("#%1").arg(item.data));
        }
    }
    // When no entry holds selectKey (0 by default), row stays 0 and the first record is chosen.
    int row = 0;
    for (int i = 0; i < lstRecords_->count(); ++i) {
        if (lstRecords_->item(i)->data(Qt::UserRole).toInt() == selectKey) row = i;
    }
    if (lstRecords_->count() > 0) {
        lstRecords_->setCurrentRow(row);
        // setCurrentRow emits currentRowChanged only when the row changes. If RecordChosen did not
        // run, it is called here so that the record is still shown.
        if (selectedRow_ != row) RecordChosen(row);
    } else {
        cmdDelete_->setEnabled(false);
    }
}

// This goes through setCurrentRow, so RecordChosen stores the shown record first and may refuse by
// putting the old row back.
void RecordEditor::SelectRecord(int32_t key) {
    for (int i = 0; i < lstRecords_->count(); ++i) {
        if (lstRecords_->item(i)->data(Qt::UserRole).toInt() == key) lstRecords_->setCurrentRow(i);
    }
}

void RecordEditor::RecordChosen(int row) {
    // A row equal to selectedRow_ is ignored, which also covers FillList's explicit call when the
    // signal has already run.
    if (row == selectedRow_) return;
    if (!StoreSelected()) {
        // The record shown stays selected until its name is given.
        QSignalBlocker quiet(lstRecords_);
        lstRecords_->setCurrentRow(selectedRow_);
        return;
    }
    selectedRow_ = row;
    // A row of -1 (nothing current) gives key 0: Delete is disabled and no record is shown.
    selectedKey_ = row >= 0 ? lstRecords_->item(row)->data(Qt::UserRole).toInt() : 0;
    cmdDelete_->setEnabled(selectedKey_ != 0);
    if (selectedKey_ != 0) Try([&] { ShowRecord(selectedKey_); });
}

bool RecordEditor::MayStore(int32_t) const {
    return true;
}

bool RecordEditor::MayClose() {
    return true;
}

bool RecordEditor::FieldsValid() {
    return true;
}

bool RecordEditor::StoreSelected() {
    // Nothing is stored, and true is returned, while loading, when no record is shown, or when
    // MayStore declines.
    if (loading_ || selectedKey_ == 0 || !MayStore(selectedKey_)) return true;
    QString name = NameBox()->text().trimmed();
    if (name.isEmpty()) {
        client_.ui().Message("Please enter a name", Icon::Warning, "Save Details");
        NameBox()->setFocus();
        return false;
    }
    if (!FieldsValid()) return false;
    // A failing WriteRecord is reported by Try but still counts as stored, so the selection moves
    // on and the list takes the new name.
    Try([&] { WriteRecord(selectedKey_); });
    // The list entry takes the trimmed name, and the bounds check keeps a row outside the list
    // from being touched.
    if (selectedRow_ >= 0 && selectedRow_ < lstRecords_->count())
        lstRecords_->item(selectedRow_)->setText(name);
    return true;
}

void RecordEditor::AddRecord() {
    // A refused store (a blank name) cancels the adding. FillList then selects the new key, and
    // the name box's text is selected so that typing replaces it.
    if (!StoreSelected()) return;
    int32_t key = 0;
    if (!Try([&] { key = NewRecord(); })) return;
    FillList(key);
    NameBox()->setFocus();
    NameBox()->selectAll();
}

void RecordEditor::DeleteRecord() {
    if (selectedKey_ == 0 || selectedRow_ < 0) return;
    std::string name = ToStd(lstRecords_->item(selectedRow_)->text());
    if (!client_.ui().AskYesNo(DeleteQuestion(name), DeleteTitle())) return;
    int32_t key = selectedKey_;
    selectedKey_ = 0;  // nothing left to store
    Try([&] { RemoveRecord(key); });
    // FillList with no key selects the first record left after the deletion.
    FillList();
}

void RecordEditor::CloseEditor() {
    // closing_ is set around QDialog::accept, so a close event that arrives meanwhile is accepted
    // by closeEvent instead of running CloseEditor again.
    if (closing_) return;
    if (!StoreSelected()) return;
    // MayClose is asked only after the store succeeded, and not while the editor is still loading.
    if (!loading_ && !MayClose()) return;
    closing_ = true;
    QDialog::accept();
    closing_ = false;
}

// Escape and other rejections also go through CloseEditor, so the record shown is stored rather
// than dropped, and the dialog ends accepted.
void RecordEditor::reject() {
    CloseEditor();
}

void RecordEditor::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // The window's close button closes as "&Close" does.
    event->ignore();
    CloseEditor();
}

void RecordEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first show ends loading: from then on StoreSelected writes, and every text box the
    // derived editor created selects all on focus.
    if (loading_) {
        loading_ = false;
        SelectAllOnFocus(this);
    }
}

// --- Helpers ---

namespace {

// Selects a text box's whole text when it gets the focus (after the click that gave it, which would
// otherwise place the cursor).
class SelectAllFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, line, &QLineEdit::selectAll);
            else if (auto* text = qobject_cast<QPlainTextEdit*>(watched))
                QTimer::singleShot(0, text, &QPlainTextEdit::selectAll);
        }
        // Returning false lets the box handle the focus event as usual; the selection runs later
        // from the zero-delay timer.
        return false;
    }
};

}  // namespace

void SelectAllOnFocus(QWidget* root) {
    // There is one filter per root, found among root's direct children, so a second call reuses
    // it. Removing before installing leaves each box holding the filter once.
    auto* filter = root->findChild<SelectAllFilter*>(QString(), Qt::FindDirectChildrenOnly);
    if (filter == nullptr) filter = new SelectAllFilter(root);
    for (QLineEdit* line : root->findChildren<QLineEdit*>()) {
        line->removeEventFilter(filter);
        line->installEventFilter(filter);
    }
    for (QPlainTextEdit* text : root->findChildren<QPlainTextEdit*>()) {
        text->removeEventFilter(filter);
        text->installEventFilter(filter);
    }
}

QLineEdit* NumberBox(QWidget* parent, const QString& name, int low, int high) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The validator is parented to the box. It limits typing to whole numbers, although text
    // outside low..high may still stand while being typed, which BoxNumber clamps.
    box->setValidator(new QIntValidator(low, high, box));
    box->setAlignment(Qt::AlignRight);
    return box;
}

int BoxNumber(const QLineEdit* box) {
    bool ok = false;
    // Text that is not a number reads as 0 and is then clamped to the validator's range. With
    // 1..99, empty text gives 0 and then 1, and 250 gives 99. Reading into qlonglong clamps values
    // beyond int before they are narrowed.
    qlonglong number = box->text().trimmed().toLongLong(&ok);
    if (!ok) number = 0;
    if (const auto* range = qobject_cast<const QIntValidator*>(box->validator()))
        number = std::clamp<qlonglong>(number, range->bottom(), range->top());
    return static_cast<int>(number);
}

void SetBoxNumber(QLineEdit* box, int64_t number) {
    box->setText(QString::number(number));
}

QLineEdit* DigitsBox(QWidget* parent, const QString& name, int maxDigits) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxDigits);
    // Only digits are accepted, and the text is kept as typed, leading zeros included.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    box->setAlignment(Qt::AlignRight);
    return box;
}

QHBoxLayout* OkCancelRow(QDialog* dialog, std::function<void()> confirm) {
    auto* ok = new QPushButton(QDialog::tr("OK"), dialog);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QDialog::tr("Cancel"), dialog);
    // OK only runs confirm, which decides whether the dialog closes; the connection ends with the
    // dialog.
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(confirm));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

void CentreOnScreen(QWidget* window) {
    // Without a primary screen, the window stays where it is.
    if (QScreen* screen = QApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void FillCombo(QComboBox* box, const std::vector<ListItem>& items) {
    // With signals blocked, the refill raises no change of selection, and index -1 leaves nothing
    // selected until SelectData.
    QSignalBlocker quiet(box);
    box->clear();
    for (const ListItem& item : items)
        box->addItem(ToQ(item.text), item.data);
    box->setCurrentIndex(-1);
}

void SelectData(QComboBox* box, int32_t data) {
    // findData gives -1 when no entry holds the data, which clears the selection.
    box->setCurrentIndex(box->findData(data));
}

int32_t SelectedData(const QComboBox* box, int32_t fallback) {
    return box->currentIndex() >= 0 ? box->currentData().toInt() : fallback;
}

}  // namespace skar::client
