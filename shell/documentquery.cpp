/*
 * Builds the SELECT for one kind of voucher after checking the prefix against a two-capital
 * pattern; a mismatch throws db::Error.
 */
#include "documentquery.h"

#include "db.h"

#include <QRegularExpression>

QString documentsOfKind(const QString &prefix, const QString &also)
{
    static const QRegularExpression kind(QStringLiteral("^[A-Z]{2}$"));
    if (!kind.match(prefix).hasMatch())
        throw db::Error(QStringLiteral("\"%1\" is not a document kind.").arg(prefix));
    return QStringLiteral("SELECT * FROM Voucher WHERE VoucherKind = '%1'%2").arg(prefix, also);
}
