#pragma once
// The company profile, the single row of CompanyInfo: five texts stored as typed (trimmed), the
// logo and the header picture as the bytes of their files. Plain functions; no widgets.
#include "db.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace admin {

struct CompanyProfile {
    QString name, footer, contact, stn, ntn;
    // Null (empty) when none is stored; on a save nullopt keeps the stored picture.
    std::optional<QByteArray> logo, header;
};

// The stored row, or nullopt when the table has none; `asRead` (when given) keeps the row as
// read, for the save to check.
std::optional<CompanyProfile> readCompanyProfile(db::Connection &c, Recordset *asRead = nullptr);

struct ProfileCheck {
    enum Field { None, Name, Footer };
    Field field = None;
    QString message;
    bool ok() const { return field == None; }
};
ProfileCheck checkCompanyProfile(const CompanyProfile &p);

// One transaction: inserts the row when there is none, else rewrites it (every row alike).
// `read` is the row as this desk read it (readCompanyProfile): a row another desk has saved
// since, the first one included, is not written over (db::RowChanged, nothing written).
void saveCompanyProfile(db::Connection &c, const CompanyProfile &p, const Recordset &read);

} // namespace admin
