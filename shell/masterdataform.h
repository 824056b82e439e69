#pragma once
// The master-data window: one record of a hand-kept list in its entry fields, all records in a
// grid beside them, and the buttons New (Save/Update), Edit, Delete and Close (Cancel). A concrete
// window fills in its MasterDataSettings, lays its own fields into ownFieldsArea() and overrides
// the few hooks its fields need; the roles below carry the template's behaviour.
#include "closeguard.h"
#include "navigator.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>

class QCheckBox;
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
    // The cancel question; reopenNewest: a confirmed cancel reopens the newest record (instead of
    // showing the current one again).
    enum class CancelIcon { Question, Critical };
    QString cancelQuestion = QStringLiteral("Cancel the Current Voucher???");
    QString cancelTitle = QStringLiteral("Voucher Cancellation");
    CancelIcon cancelIcon = CancelIcon::Question;
    bool reopenNewestOnCancel = false;
    bool editQuestionDefaultsYes = false;
    QString noRecordTitle = QStringLiteral("Edit Validation");   // Edit with no record shown
    // Whether an update writes back the hidden Discontinue box (false: the stored value stays).
    bool updateWritesDiscontinue = true;
};

class MasterDataForm : public QWidget, public shell::CloseGuard {
    Q_OBJECT
public:
    enum { Browse = 0, Edit = 1, New = 2 };

    explicit MasterDataForm(QWidget *parent = nullptr);
    ~MasterDataForm() override;

    // The rights text of the window's menu key ("ALLOWED ADD NEW EDIT DELETE ..."). Without one the
    // buttons follow the mode alone; with one, New, Edit and Delete also need their words.
    void setUserRights(const QString &rights);

    int mode() const { return Mode; }
    bool isLoaded() const { return Loaded; }
    const NavState &navigation() const { return m_nav; }
    QString statusText() const;
    const MasterDataSettings &settings() const { return m_settings; }

    bool canClose() override;

protected:
    // Concrete windows call this from their constructor (after laying out their own fields).
    void setSettings(const MasterDataSettings &s);
    QWidget *ownFieldsArea() const { return m_ownArea; }
    db::Connection &connection() const;

    // Roles of the template.
    virtual void SetBaseQuery();
    virtual void SetFieldState(int state);      // 0 open for entry, 1 lock, 2 clear
    virtual int SetMode(int mode);
    virtual void BeginNew();
    virtual qint64 NextCode();
    virtual void SaveNewRecord();
    virtual bool ValidateNew();
    virtual void BeginEdit();
    virtual bool ConfirmEdit();
    virtual void UpdateRecord();
    virtual bool ValidateUpdate();
    virtual bool ConfirmDelete();
    virtual void DeleteRecord();
    virtual bool ValidateEntry();
    virtual void ShowRecord();
    virtual void FirstLoad();
    virtual void SetupGrid();
    virtual void FillGrid();
    virtual void SelectAllText();

    // Hooks for the window's own fields (variation points 3 to 6).
    virtual void setOwnFieldsEnabled(bool enabled);            // default: every control of ownFieldsArea()
    virtual void clearOwnFields();                             // default: empties them
    virtual void showOwnFields(const Recordset &rs) { Q_UNUSED(rs); }
    virtual QList<QPair<QString, QVariant>> ownValues() const { return {}; }   // insert and update
    virtual bool validateOwnFields() { return true; }          // between the code and the title checks
    virtual QWidget *firstField() const;                       // focus at New and Edit
    virtual void fillOwnLists() {}                             // before the first record opens
    // The code an insert writes, asked inside the saving transaction. Default: the code shown.
    virtual qint64 codeAtSave(db::Connection &c);
    // Runs inside the saving transaction after the row is written (key of the row).
    virtual void afterWrite(db::Connection &c, qint64 key, bool inserted) { Q_UNUSED(c); Q_UNUSED(key); Q_UNUSED(inserted); }
    // Before a delete asks its question: false stops it (the check has shown why). Default: the
    // TableRelationships rules of the table.
    virtual bool deleteAllowed(qint64 key);
    // Runs inside the deleting transaction before the row goes (throw to roll the delete back).
    virtual void beforeDelete(db::Connection &c, qint64 key) { Q_UNUSED(c); Q_UNUSED(key); }

    // Moves to a record and shows it (mode as NavigateRecord takes it).
    bool navigate(qint64 mode);
    bool hasCode() const { return !m_settings.codeColumn.isEmpty(); }
    qint64 codeValue() const;
    void setStatus(const QString &text);
    // Shows a failed statement's text and leaves the window as it was.
    void reportFailure(const std::exception &e);

    // The controls of the template.
    QLabel *lbl_Caption = nullptr;
    QLineEdit *txt_Code = nullptr;
    QLineEdit *txt_Title = nullptr;
    QLineEdit *txt_TitleUrdu = nullptr;
    QCheckBox *chk_Discontinue = nullptr;
    QTableWidget *Grid = nullptr;
    QPushButton *cmd_New = nullptr;
    QPushButton *cmd_Edit = nullptr;
    QPushButton *cmd_Delete = nullptr;
    QPushButton *cmd_Close = nullptr;
    QStatusBar *stb_Message = nullptr;

    int Mode = Browse;
    bool Loaded = false;
    NavState m_nav;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onNew();
    void onClose();
    void openGridRow(int row);
    void selectGridRowOfKey(qint64 key);
    bool allowed(const QString &word) const;
    QString scoped(const QString &sql) const;       // sql + " AND scope"
    void load();

    MasterDataSettings m_settings;
    QWidget *m_ownArea = nullptr;
    QLabel *m_panel1 = nullptr;
    QString m_rights;
    bool m_hasRights = false;
    bool m_shownOnce = false;
    bool m_gridBusy = false;        // the window's own row changes open no row
    bool m_closing = false;
};
