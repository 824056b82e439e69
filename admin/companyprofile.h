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

// The stored row, or nullopt when the table has none.
std::optional<CompanyProfile> readCompanyProfile(db::Connection &c);

struct ProfileCheck {
    enum Field { None, Name, Footer };
    Field field = None;
    QString message;
    bool ok() const { return field == None; }
};
ProfileCheck checkCompanyProfile(const CompanyProfile &p);

// One transaction: inserts the row when there is none, else rewrites it (every row alike).
void saveCompanyProfile(db::Connection &c, const CompanyProfile &p);

} // namespace admin
