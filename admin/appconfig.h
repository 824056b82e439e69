#pragma once
// The settings row AppConfig as the configuration editor writes it: the 39 settings in the
// order of the save statement, each in one of six value forms, and the checks of the account
// settings. Plain functions; no widgets.
#include "db.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace admin {

enum class SettingForm { Text, ListText, Position, Number, Flag, Account };

struct SettingDef {
    QString column;
    QString control;            // object name of the box, list or check box
    QString caption;
    SettingForm form;
    int maxLength = 0;          // text and number boxes
    QStringList items;          // lists, in order
    QString nature;             // accounts: "General" or "Detail"
    bool whole = false;         // number settings of whole-number columns
};

// The 39 settings in statement order.
const QVector<SettingDef> &configSettings();

// What a control holds: a box's text, a list's selected position and text, a check box's tick.
struct ControlValue {
    QString text;
    int position = -1;
    bool ticked = false;
    bool operator==(const ControlValue &) const = default;
};

// The value a control's content is stored as (a null QVariant is SQL NULL, which loads as the
// setting's default: so does a list left without a choice).
QVariant storedValue(const SettingDef &s, const ControlValue &v);
// What a control shows for a stored value (for a list: the position to select, -1 none, and its text).
ControlValue shownValue(const SettingDef &s, const QVariant &stored);

// The stored row (empty when the table has none).
Recordset readConfiguration(db::Connection &c);

// The first setting that fails a check: its index in configSettings() and the message; index -1
// when all are sound.
struct SettingCheck {
    int index = -1;
    QString message;
};
using AccountCheck = SettingCheck;
// The account settings: each number is an account of its nature. Inside a write each account is
// held until the commit (db::holdReferencedValue).
AccountCheck checkAccounts(db::Connection &c, const QList<QVariant> &storedValues);
// A setting that fails its check inside the write: another desk deleted or changed its account
// after the window checked it.
struct SettingRefused : db::Error {
    explicit SettingRefused(const SettingCheck &failed) : db::Error(failed.message), check(failed) {}
    SettingCheck check;
};
// The number settings (control values in statement order): each box holds a number its column
// keeps as typed (whole numbers of INTEGER columns, amounts of at most 15 digits).
SettingCheck checkNumbers(const QList<ControlValue> &values);

// Writes the values (statement order) in one transaction: an insert when the table has no row,
// else an update of every row. `read` is the row as this desk read it (readConfiguration): a row
// another desk has written since is not written over (db::RowChanged, nothing written). The
// account checks are made again inside it (SettingRefused, nothing written).
void saveConfiguration(db::Connection &c, const QList<QVariant> &storedValues, const Recordset &read);

// The backup device name: at most 20 characters, each a letter, digit, blank, ".", "_" or "-".
bool isBackupName(const QString &text);

} // namespace admin
