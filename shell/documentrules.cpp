#include "documentrules.h"

#include "db.h"
#include "decimal.h"

namespace docrules {

Refused::Refused(const QString &m, const QString &t, bool c)
    : std::runtime_error(m.toStdString()), message(m), title(t), critical(c)
{
}

Buttons buttonsFor(int mode, const Rights &rights, qint64 filteredCount, qint64 totalCount)
{
    Buttons b;
    if (mode == Browse) {
        const bool any = filteredCount > 0;
        b.first = b.previous = b.next = b.last = any;
        b.search = any || totalCount != 0;
        b.edit = any && rights.edit();
        b.erase = any && rights.erase();
        b.print = any && rights.print();
        b.newSave = rights.addNew();
        b.go = true;
        b.newCaption = QStringLiteral("&New");
        b.closeCaption = QStringLiteral("&Close");
    } else {
        b.newSave = mode == New ? rights.addNew() : rights.edit();
        b.newCaption = mode == New ? QStringLiteral("&Save") : QStringLiteral("&Update");
        b.closeCaption = QStringLiteral("&Cancel");
    }
    return b;
}

bool backDateLocked(BackDateRule rule, const QDate &documentDate, const QDate &today, bool modifyBackDate,
                    const QVariant &readOnly)
{
    const bool isReadOnly = !readOnly.isNull() && readOnly.toInt() != 0;
    const bool otherDay = documentDate != today;
    if (rule == BackDateRule::CheckOut)
        return isReadOnly || (!modifyBackDate && otherDay);
    return otherDay && (!modifyBackDate || isReadOnly);
}

bool isGoToNumberValid(const QString &typed)
{
    return Decimal::leading(typed) > Decimal(0);
}

qint64 findDocumentByNumber(db::Connection &c, const QString &prefix, const QString &typed, qint32 sessionId)
{
    const QVariant id = c.scalar(QStringLiteral("SELECT VoucherID FROM Voucher WHERE VoucherNo = ? "
                                                "ORDER BY CASE WHEN SessionID = ? THEN 0 ELSE 1 END, VoucherID DESC"),
                                 {prefix + QLatin1Char('-') + typed, sessionId});
    return id.isNull() ? 0 : id.toLongLong();
}

qint64 modeAfterDelete(qint64 curId, qint64 minId, qint64 maxId)
{
    if (curId > minId)
        return -2;
    if (curId >= maxId)
        return 0;
    return -3;
}

} // namespace docrules
