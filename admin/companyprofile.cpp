/*
 * Reads, checks and writes the company profile over a connection. A caller keeps the recordset
 * handed back by the read and passes it to the save, which compares it with the table inside its
 * transaction before writing. The check is separate: the save does not call it, so the caller runs
 * it first.
 */
#include "companyprofile.h"

namespace admin {

namespace {

QVariant picture(const QByteArray &bytes)
{
    // Empty bytes become a typed null, so the column is set to NULL and not to a zero-length
    // value.
    return bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes);
}

} // namespace

std::optional<CompanyProfile> readCompanyProfile(db::Connection &c, Recordset *asRead)
{
    const Recordset rs = c.query(QStringLiteral(
        "SELECT CompanyName, ContactName, LetterHeadFooter, STNNo, NTNNo, CompanyLogo, HeaderImage FROM CompanyInfo"));
    // Handed over before the empty test, so a caller that found no row still holds an empty
    // recordset for the save to compare.
    if (asRead)
        *asRead = rs;
    if (rs.isEmpty())
        return std::nullopt;
    CompanyProfile p;
    p.name = rs.text(0, QStringLiteral("CompanyName"));
    p.contact = rs.text(0, QStringLiteral("ContactName"));
    p.footer = rs.text(0, QStringLiteral("LetterHeadFooter"));
    p.stn = rs.text(0, QStringLiteral("STNNo"));
    p.ntn = rs.text(0, QStringLiteral("NTNNo"));
    p.logo = rs.value(0, QStringLiteral("CompanyLogo")).toByteArray();
    p.header = rs.value(0, QStringLiteral("HeaderImage")).toByteArray();
    return p;
}

ProfileCheck checkCompanyProfile(const CompanyProfile &p)
{
    if (p.name.trimmed().isEmpty())
        return {ProfileCheck::Name, QStringLiteral("Company Name is missing...")};
    if (p.footer.trimmed().isEmpty())
        return {ProfileCheck::Footer, QStringLiteral("Company address or Report Footer is missing...")};
    return {};
}

void saveCompanyProfile(db::Connection &c, const CompanyProfile &p, const Recordset &read)
{
    // The order must match the placeholders of both statements below: name, contact, footer, STN,
    // NTN.
    const QVariantList texts{p.name.trimmed(), p.contact.trimmed(), p.footer.trimmed(), p.stn.trimmed(), p.ntn.trimmed()};
    db::Transaction t(c);
    db::checkOnlyRowAsRead(c, QStringLiteral("CompanyInfo"), read);
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM CompanyInfo"), {}, 0).toLongLong() == 0)
        c.exec(QStringLiteral("INSERT INTO CompanyInfo (CompanyName, ContactName, LetterHeadFooter, STNNo, NTNNo)"
                              " VALUES (?, ?, ?, ?, ?)"),
               texts);
    else
        c.exec(QStringLiteral("UPDATE CompanyInfo SET CompanyName = ?, ContactName = ?, LetterHeadFooter = ?, STNNo = ?,"
                              " NTNNo = ?"),
               texts);
    // Bytes that are present but empty clear the stored picture through picture().
    if (p.logo)
        c.exec(QStringLiteral("UPDATE CompanyInfo SET CompanyLogo = ?"), {picture(*p.logo)});
    if (p.header)
        c.exec(QStringLiteral("UPDATE CompanyInfo SET HeaderImage = ?"), {picture(*p.header)});
    t.commit();
}

} // namespace admin
