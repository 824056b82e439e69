/*
 * Finds out whether other rows still refer to a row about to be deleted, by running count queries
 * built from the rules in TableRelationships. One public form shows the findings in a box, the
 * other throws them for use inside a transaction; both rest on dependentRecords, so they judge
 * alike. The remaining functions choose the box that suits an exception's type and resolve names
 * against the application folder.
 */
#include "formhelpers.h"

#include "db.h"
#include "documentrules.h"
#include "msgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString schemaColumn(db::Connection &c, const QString &table, const QString &column)
{
    const QStringList columns = c.columns(table);
    // Returns the schema's spelling, not the rule's: the caller quotes the name, and PostgreSQL
    // matches quoted names by exact case.
    for (const QString &name : columns)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

// The messages of the rules that find rows, each after a line break; empty when none does.
QString dependentRecords(db::Connection &c, const QString &table, const QString &keyColumn, const QString &keyValue)
{
    QString message;
    const Recordset rules = c.query(QStringLiteral(
        "SELECT ForeignTableName, ForeignKey, ErrorMessage FROM TableRelationships "
        "WHERE UPPER(TableName) = ? AND UPPER(PrimaryKey) = ?"),
        {table.toUpper(), keyColumn.toUpper()});

    // The names come from data: check them all against the schema before anything runs.
    QStringList statements;
    // A rule either throws or appends one statement, never neither, because the loop below pairs
    // statements.at(r) with rule row r.
    for (int r = 0; r < rules.rowCount(); ++r) {
        const QString foreignTable = rules.text(r, QStringLiteral("ForeignTableName")).trimmed();
        const QString foreignKey = rules.text(r, QStringLiteral("ForeignKey")).trimmed();
        if (foreignTable.isEmpty() || !c.tableExists(foreignTable))
            throw db::Error(QStringLiteral("The dependency rule of %1.%2 names the unknown table \"%3\".")
                                .arg(table, keyColumn, foreignTable));
        const QString column = schemaColumn(c, foreignTable, foreignKey);
        if (foreignKey.isEmpty() || column.isEmpty())
            throw db::Error(QStringLiteral("The dependency rule of %1.%2 names the unknown column \"%3\" of %4.")
                                .arg(table, keyColumn, foreignKey, foreignTable));
        // The cast lets one text parameter match integer and text key columns alike.
        statements.append(QStringLiteral("SELECT COUNT(*) AS Counter FROM %1 WHERE CAST(%2 AS TEXT) = ?")
                              .arg(c.quoteName(foreignTable), c.quoteName(column)));
    }

    // The loop does not stop at the first hit, so two rules that find rows give two lines. A rule
    // with an empty ErrorMessage still adds its line break, which keeps the result non-empty and
    // the delete refused.
    for (int r = 0; r < rules.rowCount(); ++r)
        if (c.scalar(statements.at(r), {keyValue}, 0).toLongLong() > 0)
            message += QLatin1Char('\n') + rules.text(r, QStringLiteral("ErrorMessage"));
    return message;
}
} // namespace

bool HasDependentRecords(db::Connection &c, const QString &table, const QString &keyColumn,
                         const QString &keyValue, QString &message)
{
    message.clear();
    message = dependentRecords(c, table, keyColumn, keyValue);
    if (message.isEmpty())
        return false;
    ui::message(message, {}, ui::Icon::Critical);
    return true;
}

void refuseDependentRecords(db::Connection &c, const QString &table, const QString &keyColumn, const QString &keyValue)
{
    if (const QString message = dependentRecords(c, table, keyColumn, keyValue); !message.isEmpty())
        throw docrules::Refused(message, {}, true);
}

bool HasDependentRecords(const QString &table, const QString &keyColumn, const QString &keyValue, QString &message)
{
    return HasDependentRecords(gConnection(), table, keyColumn, keyValue, message);
}

void ShowErrorMessage(const QString &description)
{
    ui::error(description);
}

void ShowErrorMessage(const std::exception &e)
{
    // The dynamic type decides, so callers can catch std::exception by reference without losing a
    // refusal's title and icon.
    if (auto *refused = dynamic_cast<const docrules::Refused *>(&e))
        ui::message(refused->message, refused->title, refused->critical ? ui::Icon::Critical : ui::Icon::Information);
    else if (auto *dbe = dynamic_cast<const db::Error *>(&e))
        ui::dbError(*dbe);
    else
        ui::error(QString::fromLocal8Bit(e.what()));
}

QString appFolderPath(const QString &fileName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

bool FileExistsInAppFolder(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    // A subfolder of that name does not count.
    return QFileInfo(appFolderPath(fileName)).isFile();
}
