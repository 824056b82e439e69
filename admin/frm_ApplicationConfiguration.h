#pragma once
// The configuration editor: the settings row AppConfig on two pages, saved by Apply or Ok; the
// configuration record is reloaded after each save. The controls are made from the settings
// table (appconfig.h), so a setting's box, caption and stored form live in one place.
#include "recordset.h"
#include "windowrights.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class frm_ApplicationConfiguration : public QWidget, public shell::RightsGuard {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuUtilApplications";

    explicit frm_ApplicationConfiguration(QWidget *parent = nullptr);

    QString rightsKey() const override { return QString::fromLatin1(MenuKey); }
    void setUserRights(const QString &rights) override;

    void FillCombo();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FirstLoad();
    void ShowConfiguration();
    bool SaveConfiguration();
    bool ApplyConfiguration();
    void changed();
    QWidget *control(int setting) const;

    QLabel *lbl_Caption;
    QTabWidget *SSTab1;
    QPushButton *cmd_Ok, *cmd_Close, *cmd_Apply;
    QList<QWidget *> m_controls;                 // one per setting, statement order
    QHash<QLineEdit *, QLineEdit *> m_titles;    // account box -> its title box
    bool m_loaded = false;
    bool m_showing = false;                      // ShowConfiguration's own changes are no edits
    Recordset m_read;                            // the row as shown: an apply writes only over it
};
