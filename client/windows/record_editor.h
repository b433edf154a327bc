// What the game master's record editors (players, kingdoms, races, units, characters) have in common: the
// list of records on the left, the fields of the selected record on the right, and the buttons "&Close",
// "&Add..." and "&Delete".
//
// Selecting another record stores the one shown (unless the editor only shows it) and shows the new one;
// closing stores the record shown. A blank name is refused with "Please enter a name", and the editor stays
// on that record. Nothing is stored while the editor is still loading (until it is first shown).
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/database/code_tables.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace skar {
class Db;
class Session;
}  // namespace skar

namespace skar::client {

class ClientSession;

class RecordEditor : public QDialog {
    Q_OBJECT

  public:
    QListWidget* lstRecords() const { return lstRecords_; }
    QPushButton* cmdClose() const { return cmdClose_; }
    QPushButton* cmdAdd() const { return cmdAdd_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }
    // The key of the record shown; 0 when none is.
    int32_t SelectedKey() const { return selectedKey_; }
    bool Loading() const { return loading_; }

    // Selects the record of this key in the list (which shows it, after storing the one shown).
    void SelectRecord(int32_t key);
    // The buttons' commands.
    void AddRecord();
    void DeleteRecord();
    // Stores the record shown and closes, unless the record or the editor's own check refuses.
    void CloseEditor();

  protected:
    RecordEditor(ClientSession& client, const QString& caption, const QString& helpTopic, QWidget* parent);

    ClientSession& Client() { return client_; }
    Session& session();
    Db& db();

    // The fields' grid on the right (label in column 0, field in columns 1 and more), and the row of the
    // editor's own buttons below it.
    QGridLayout* Fields() const { return fields_; }
    QHBoxLayout* ExtraButtons() const { return extraButtons_; }
    // Adds "label" and a field in the next row of the grid; span columns 1 to 1 + span.
    void AddField(const QString& label, QWidget* field, int span = 3);

    // Fills the list and selects the record of this key (or the first). Call at the end of the
    // constructor, once the fields exist.
    void FillList(int32_t selectKey = 0);

    // Runs a command; a failure of the database is shown and the editor goes on.
    bool Try(const std::function<void()>& work);

    // What each editor provides.
    virtual std::vector<ListItem> ListRecords() = 0;
    virtual void ShowRecord(int32_t key) = 0;
    // Checks the fields other than the name before they are stored; says why and returns false to keep the
    // editor on the record.
    virtual bool FieldsValid();
    // Writes the fields to the record (the name was checked).
    virtual void WriteRecord(int32_t key) = 0;
    virtual QLineEdit* NameBox() const = 0;
    // Whether this record may be stored at all (an editor that only shows records says no).
    virtual bool MayStore(int32_t key) const;
    virtual int32_t NewRecord() = 0;
    // The question asked before deleting, and the deletion.
    virtual std::string DeleteQuestion(const std::string& name) = 0;
    virtual std::string DeleteTitle() const = 0;
    virtual void RemoveRecord(int32_t key) = 0;
    // Asked after the record was stored on closing; false keeps the editor open.
    virtual bool MayClose();

    // Stores the record shown; false when it was refused (the editor stays on it).
    bool StoreSelected();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void RecordChosen(int row);

    ClientSession& client_;
    QListWidget* lstRecords_;
    QGridLayout* fields_;
    QHBoxLayout* extraButtons_;
    QPushButton* cmdClose_;
    QPushButton* cmdAdd_;
    QPushButton* cmdDelete_;
    int32_t selectedKey_ = 0;
    int selectedRow_ = -1;
    bool loading_ = true;
    bool closing_ = false;
};

// --- Helpers for the editors' fields ---

// Every text box under root selects its whole text when it gets the focus.
void SelectAllOnFocus(QWidget* root);
// A text box for a whole number between low and high.
QLineEdit* NumberBox(QWidget* parent, const QString& name, int low, int high);
// The number in a number box, within its range (0 when the box holds none).
int BoxNumber(const QLineEdit* box);
void SetBoxNumber(QLineEdit* box, int64_t number);
// A text box that takes only the digits 0 to 9, at most maxDigits of them.
QLineEdit* DigitsBox(QWidget* parent, const QString& name, int maxDigits);
// The OK and Cancel buttons of a dialog, right-aligned: OK (the default, named cmdOK) runs confirm, Cancel
// rejects the dialog.
QHBoxLayout* OkCancelRow(QDialog* dialog, std::function<void()> confirm);
// Moves a window to the middle of the screen.
void CentreOnScreen(QWidget* window);
// A list of the items, each with its data; selects nothing.
void FillCombo(QComboBox* box, const std::vector<ListItem>& items);
// Selects the entry with this data (none when no entry has it).
void SelectData(QComboBox* box, int32_t data);
// The data of the selected entry, or fallback when none is selected.
int32_t SelectedData(const QComboBox* box, int32_t fallback);
// Texts between the database (UTF-8) and the widgets.
QString ToQ(const std::string& text);
std::string ToStd(const QString& text);

}  // namespace skar::client
