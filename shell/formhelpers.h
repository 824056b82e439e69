#pragma once
// The dependency check before a delete, the error box and the application folder; the widget
// helpers every window uses come with windowhelpers.h.
#include "windowhelpers.h"

#include <QString>
#include <exception>

namespace db { class Connection; }

// Before deleting the row of `table` whose `keyColumn` holds `keyValue`: runs the rules of
// TableRelationships for that table and column. When rows still refer to it, shows one box with
// the rules' messages (one per line) and returns true; `message` receives that text.
// A rule naming a table or column the database does not have throws db::Error, unrun.
bool HasDependentRecords(const QString &table, const QString &keyColumn, const QString &keyValue,
                         QString &message);
bool HasDependentRecords(db::Connection &c, const QString &table, const QString &keyColumn,
                         const QString &keyValue, QString &message);
// The same rules without a box, inside a delete's transaction: throws docrules::Refused with the
// same message (no title, critical) when rows still refer to it.
void refuseDependentRecords(db::Connection &c, const QString &table, const QString &keyColumn, const QString &keyValue);

// The error's description in a box titled "Error occured"; a rule's refusal (docrules::Refused)
// under its own title.
void ShowErrorMessage(const QString &description);
void ShowErrorMessage(const std::exception &e);

// True when the application folder holds a file of that name.
bool FileExistsInAppFolder(const QString &fileName);
QString appFolderPath(const QString &fileName);
