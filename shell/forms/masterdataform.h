#pragma once
// The master-data window: one record of a hand-kept list in its entry fields, all records in a
// grid beside them, and the buttons New (Save/Update), Edit, Delete and Close (Cancel). A concrete
// window fills in its MasterDataSettings, lays its own fields into ownFieldsArea() and overrides
// the few hooks its fields need; the roles below carry the template's behaviour.
#include "recordwindow.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace numbers { struct Family; }
class QCheckBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
namespace db { class Connection; }

// The variation points that are data rather than behaviour.
struct MasterDataSettings {
    QString windowTitle;          // " Groups Information"
    QString caption;              // the large title label: "Groups Information"
    // Table and columns; codeColumn empty when the list has no code, urduColumn when it has no
    // Urdu box.
    QString table, keyColumn, codeColumn, nameColumn, urduColumn;
    // A condition on the table's own columns that scopes the list, the codes and the name and code
    // checks (program text such as "Type = 1"); empty for the whole table.
    QString scope;
    // Columns an insert writes for the scope, such as {"Type", 1}.
    QList<QPair<QString, QVariant>> scopeValues;
    QString baseSQL;              // the navigator's base query
    QString listSQL;              // the grid's query: key first, ordered by name
    QVariantList gridColumns;     // caption, width (twips), alignment triples; the first is the hidden key
    QString dependencyTable;      // given to the delete guard; default: table, keyColumn
    QString dependencyKey;
    // Messages (verbatim texts of each window).
    QString codeMissing;          // " Please Enter The Room Code "
    QString titleMissing;         // " Please Enter The Room Title "
    QString nameTaken;            // "Room Name or Title Already Exists"
    QString codeTaken;            // "Room Code Already Exists"
    int titleMaxLength = 50;
    QString discontinueName = QStringLiteral("chk_Discontinue");   // most windows: chk_Discontinoue
    // Grid: whether a change of the current row opens that row (else only a click does), and the
    // fill and save scroll thresholds.
    bool rowChangeOpensRow = true;
    int fillThreshold = 11;
    int saveThreshold = 11;
    // Whether a save or an update leaves the list's current row where it was (else the saved row).
    bool saveKeepsListRow = false;
    // The cancel question; reopenNewest: a confirmed cancel reopens the newest record (instead of
    // showing the current one again).
    enum class CancelIcon { Question, Critical };
    QString cancelQuestion = QStringLiteral("Cancel the Current Voucher???");
    QString cancelTitle = QStringLiteral("Voucher Cancellation");
    CancelIcon cancelIcon = CancelIcon::Question;
    bool reopenNewestOnCancel = false;
    // The list's panel on the left of the entry panel (else on its right).
    bool listOnLeft = false;
    QString noRecordTitle = QStringLiteral("Edit Validation");   // Edit with no record shown
    // Whether an update writes back the hidden Discontinue box (false: the stored value stays).
    bool updateWritesDiscontinue = true;
};

class MasterDataForm : public RecordWindow {
    Q_OBJECT
public:
    explicit MasterDataForm(QWidget *parent = nullptr);
    ~MasterDataForm() override;

    const MasterDataSettings &settings() const { return m_settings; }

protected:
    // Concrete windows call this from their constructor (after laying out their own fields).
    void setSettings(const MasterDataSettings &s);
    QWidget *ownFieldsArea() const { return m_ownArea; }
    // Named places of the frame a window may fill: the list's panel (holding Grid) and the row of
    // buttons (extra buttons go before Close).
    QWidget *listArea() const { return m_listArea; }
    void addButton(QPushButton *button);
    // The form of the entry panel (Code, Title, Title In Urdu, Discontinue, own fields).
    QFormLayout *entryForm() const { return m_entryForm; }

    // Roles of the template.
    void SetBaseQuery() override;
    void SetFieldState(int state) override;    // 0 open for entry, 1 lock, 2 clear
    void BeginNew() override;
    virtual qint64 NextCode();
    bool ValidateNew() override;
    bool ValidateUpdate() override;
    bool ValidateEntry() override;
    void ShowRecord() override;
    void FirstLoad() override;
    void CancelEntry() override;
    virtual void SetupGrid();
    virtual void FillGrid();
    virtual void SelectAllText();

    // The save paths of the template: the settings' table, the template's columns and ownValues().
    qint64 writeNew(db::Connection &c) override;
    void writeUpdate(db::Connection &c, qint64 key) override;
    void writeDelete(db::Connection &c, qint64 key) override;
    // The table's turn, before the record's row: the adds and every other writer of the table take
    // it first (numbers::holdHighestGiven's order).
    void holdBeforeRecord(db::Connection &c, qint64 key) override;
    void showStored(qint64 key) override;
    void afterDelete(qint64 deletedKey) override;

    // Hooks for the window's own fields (variation points 3 to 6).
    virtual void setOwnFieldsEnabled(bool enabled);            // default: every control of ownFieldsArea()
    virtual void clearOwnFields();                             // default: empties them
    virtual void showOwnFields(const Recordset &rs) { Q_UNUSED(rs); }
    virtual QList<QPair<QString, QVariant>> ownValues() const { return {}; }   // insert and update
    virtual bool validateOwnFields() { return true; }          // between the code and the title checks
    QWidget *firstField() const override;                      // focus at New and Edit
    virtual void fillOwnLists() {}                             // before the first record opens
    // The code an insert writes, asked inside the saving transaction. Default: the highest code
    // of the scope plus 1, taken again there.
    virtual qint64 codeAtSave(db::Connection &c);
    qint64 highestCode(db::Connection &c) const;      // ever given (numbermarks.h); 0 when the scope has none
    const numbers::Family *codeFamily() const;        // the series the code follows; nullptr: none
    // Inside the saving transaction, before the row is written (key 0 for a new row): the checks the
    // window made before the save, made again on the rows as they now are, while other desks' saves
    // of the table wait; a failure throws docrules::Refused with the window's message.
    // Default: the name.
    virtual void checkAtSave(db::Connection &c, qint64 key);
    // Runs inside the saving transaction after the row is written (key of the row).
    virtual void afterWrite(db::Connection &c, qint64 key, bool inserted) { Q_UNUSED(c); Q_UNUSED(key); Q_UNUSED(inserted); }
    // Runs inside the deleting transaction before the row goes (throw to roll the delete back).
    virtual void beforeDelete(db::Connection &c, qint64 key) { Q_UNUSED(c); Q_UNUSED(key); }

    // Whether the list has a code column, and the code shown (its leading number).
    bool hasCode() const { return !m_settings.codeColumn.isEmpty(); }
    qint64 codeValue() const;

    // The controls of the template (New, Edit, Delete and Close are the frame's).
    QLabel *lbl_Caption = nullptr;
    QLineEdit *txt_Code = nullptr;
    QLineEdit *txt_Title = nullptr;
    QLineEdit *txt_TitleUrdu = nullptr;
    QCheckBox *chk_Discontinue = nullptr;
    QTableWidget *Grid = nullptr;
    QStatusBar *stb_Message = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openGridRow(int row);
    void selectGridRowOfKey(qint64 key);
    QString scoped(const QString &sql) const;       // sql + " AND scope"
    // Shows "name taken" and puts the focus on the title when another row has its name.
    bool nameTaken(db::Connection &c, const QVariant &exceptKey);
    bool nameInUse(db::Connection &c, const QVariant &exceptKey) const;
    // The template's columns and ownValues(), inside the saving transaction; a new row's code is
    // the one taken at save (codeAtSave).
    QList<QPair<QString, QVariant>> entryValues(bool inserting, qint64 newCode = 0);

    MasterDataSettings m_settings;
    QWidget *m_ownArea = nullptr;
    QWidget *m_listArea = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QHBoxLayout *m_middle = nullptr;
    QFormLayout *m_entryForm = nullptr;
    bool m_gridBusy = false;        // the window's own row changes open no row
};
