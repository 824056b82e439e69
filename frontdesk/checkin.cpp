#include "checkin.h"

#include "accountsdb.h"
#include "db.h"
#include "decimal.h"
#include "documentrules.h"
#include "documents.h"
#include "stays.h"
#include "database/cardnumbers.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <map>

namespace checkin {

const QStringList &paymentModes()
{
    static const QStringList l{QStringLiteral("Cash"), QStringLiteral("BTC"), QStringLiteral("Others")};
    return l;
}

const QStringList &relations()
{
    static const QStringList l{
        QStringLiteral("Self"), QStringLiteral("Brothers"), QStringLiteral("Colleagues"), QStringLiteral("Friends"),
        QStringLiteral("Family"), QStringLiteral("Family Include 1 Child"), QStringLiteral("Family Include 2 Child"),
        QStringLiteral("Family Include 3 Child"), QStringLiteral("Family Include 4 Child"),
        QStringLiteral("Family Include 5 Child"), QStringLiteral("Relatives")};
    return l;
}

QString defaultRemarks(const QString &number)
{
    return QStringLiteral("Check In Card No. ") + number;
}

Entry clearedEntry(const Entry &previous, const QDateTime &now)
{
    Entry e;
    e.date = now;
    e.accountNo = previous.accountNo;
    e.mop = previous.mop;
    e.guest = guests::newGuest();
    e.visitPurpose = QStringLiteral("Business Tour");
    e.noOfPerson = QStringLiteral("1");
    e.relation = QStringLiteral("Self");
    return e;
}

namespace {

QString numberText(const Recordset &rs, const QString &column)
{
    return rs.isNull(0, column) ? QString() : rs.decimal(0, column).toString();
}

QVariant key(const Recordset &rs, const QString &column)
{
    return rs.isNull(0, column) ? QVariant() : QVariant(rs.integer(0, column));
}

// Checks 4 and 13, also told when the party or room chosen has been deleted since it was listed.
Failure noAccount()
{
    return {4, QStringLiteral("Please Select The On Account of Head..."), QStringLiteral("Saving Validation"),
            QStringLiteral("dbc_Account")};
}

Failure noRoom()
{
    return {13, QStringLiteral(" Room No is Missing..."), QString(), QStringLiteral("dbc_Room"), docrules::Icon::Critical};
}

} // namespace

Entry readEntry(db::Connection &c, const Recordset &rs)
{
    Entry e;
    if (rs.isEmpty())
        return e;
    e.voucherNo = rs.text(0, QStringLiteral("VoucherNo")).mid(3);
    e.date = rs.dateTime(0, QStringLiteral("VoucherDate"));
    e.accountNo = key(rs, QStringLiteral("BankAccountID"));
    e.visitPurpose = rs.text(0, QStringLiteral("VisitPurpose"));
    e.relation = rs.text(0, QStringLiteral("Relation"));
    e.noOfPerson = numberText(rs, QStringLiteral("NoOfPerson"));
    e.roomId = key(rs, QStringLiteral("RoomID"));
    e.roomRent = numberText(rs, QStringLiteral("RoomRent"));
    e.mop = int(rs.integer(0, QStringLiteral("MOP")));
    e.remarks = rs.text(0, QStringLiteral("Remarks"));
    e.vehicleNo = rs.text(0, QStringLiteral("VehicleNo"));
    e.model = rs.text(0, QStringLiteral("Model"));
    e.color = rs.text(0, QStringLiteral("Color"));
    e.guestId = rs.integer(0, QStringLiteral("GuestID"));
    e.guestRead = guests::readGuestRow(c, e.guestId);
    e.guest = e.guestRead.isEmpty() ? guests::newGuest() : guests::fromRow(e.guestRead);
    const Recordset extras = stays::extraGuests(c, rs.integer(0, QStringLiteral("VoucherID")));
    for (int r = 0; r < extras.rowCount(); ++r)
        e.extras.append({extras.integer(r, QStringLiteral("GuestID")), extras.text(r, QStringLiteral("NIC")),
                         extras.text(r, QStringLiteral("GuestName")), extras.text(r, QStringLiteral("FatherName")),
                         extras.text(r, QStringLiteral("CellNo"))});
    return e;
}

Failure ValidateEntry(const Entry &e, const QDate &today, const docrules::SessionDays &session)
{
    const QString saving = QStringLiteral("Saving Validation");
    if (Decimal::leading(e.voucherNo) <= Decimal(0))
        return {1, QStringLiteral("Invalid or Missing V.No."), saving, QStringLiteral("txt_NIC")};
    if (const Failure f = docrules::dateFailure(e.date.date(), today, session, 2); !f.ok())
        return f;
    if (e.accountNo.isNull())
        return noAccount();
    // The guest register's checks (5 to 10, 12) with the number of persons between them.
    const guests::CheckResult g = guests::checkGuest(e.guest);
    struct Known { guests::Field field; int check; const char *focus; };
    static const Known known[] = {{guests::Field::NIC, 5, "txt_NIC"},           {guests::Field::GuestName, 7, "txt_GuestName"},
                                  {guests::Field::FatherName, 8, "txt_FatherName"}, {guests::Field::CellNo, 9, "txt_CellNo"},
                                  {guests::Field::Nationality, 10, "txt_Nationality"}, {guests::Field::Address, 12, "txt_Address"}};
    auto guestFailure = [&]() -> Failure {
        for (const Known &k : known)
            if (k.field == g.field) {
                const bool lengthOnly = g.field == guests::Field::NIC && !e.guest.NIC.trimmed().isEmpty();
                return {lengthOnly ? 6 : k.check, g.message, QString(), QString::fromLatin1(k.focus)};
            }
        return {};
    };
    if (!g.ok() && g.field != guests::Field::Address)
        return guestFailure();
    if (e.noOfPerson.trimmed().isEmpty())
        return {11, QStringLiteral("No of Persons is Missing..."), QString(), QStringLiteral("txt_NoOfPerson")};
    if (!g.ok())
        return guestFailure();
    if (e.roomId.isNull())
        return noRoom();
    if (Decimal::leading(e.roomRent) <= Decimal(0))
        return {14, QStringLiteral("Room Rent is Missing..."), QString(), QStringLiteral("txt_RoomRent")};
    return {};
}

Failure ValidateLine(const ExtraGuest &l)
{
    auto blank = [](const QString &s) { return s.trimmed().isEmpty(); };
    if (blank(l.nic) || !guests::nicLengthValid(l.nic))
        return {1, QStringLiteral("Extra Guest NIC No is Missing OR Invalid..."), {}, QStringLiteral("txt_NICE")};
    if (blank(l.guestName))
        return {2, QStringLiteral("Extra Guest Name is Missing..."), {}, QStringLiteral("txt_GuestNameE")};
    if (blank(l.fatherName))
        return {3, QStringLiteral("Extra Guest Father Name is Missing..."), {}, QStringLiteral("txt_FatherNameE")};
    if (blank(l.cellNo))
        return {4, QStringLiteral("Extra Guest Cell No is Missing..."), {}, QStringLiteral("txt_CellNoE")};
    return {};
}

QString duplicateLineMessage()
{
    return QStringLiteral("This Extra Guest Name Transiction has Been Already Entered...");
}

bool registeredNumberDiffers(db::Connection &c, qint64 guestId, const QString &nic)
{
    if (guestId <= 0)
        return false;
    const Recordset rs = c.query(QStringLiteral("SELECT NIC FROM Guest WHERE GuestID = ?"), {guestId});
    return !rs.isEmpty() && rs.text(0, QStringLiteral("NIC")) != cardnumbers::normal(nic);
}

RegisteredOtherwise::RegisteredOtherwise(qint64 id, const Recordset &r, const QString &card)
    : docrules::Refused((card.isEmpty() ? QStringLiteral("This N.I.C No.") : QStringLiteral("Extra Guest N.I.C No. %1").arg(card))
                            + QStringLiteral(" is Registered to Guest ID %1 (%2). Nothing has been Saved: the Details You "
                                             "Typed are Kept. Save Again to Write Them to That Guest, or Give the N.I.C No. Again to "
                                             "See His Registered Details...")
                                  .arg(id)
                                  .arg(r.text(0, QStringLiteral("GuestName")).trimmed()),
                        QStringLiteral("Saving Validation")),
      guestId(id), row(r), extraCard(card)
{
}

namespace {

[[noreturn]] void refuse(const Failure &f)
{
    throw docrules::Refused(f.message, f.title, f.critical());
}

// Inside the save: the party, the room and the registered extra guests are still on file (another
// desk may have deleted them since the window listed or looked them up), and stay so until the commit.
// A new check-in's party is held as a posting account here at once (no row of the document is
// there yet to be taken first), so the document's own hold of it sends nothing more.
// Whether the entry's main guest is the register row as the window read it: then it is only held.
bool mainGuestAsRead(const Entry &e)
{
    return !e.guestRead.isEmpty() && guests::fromRow(e.guestRead) == e.guest;
}

// The register rows the write takes, in key order and each as strongly as it is taken later (the
// main guest it rewrites for update), before any number's turn, as the register's own writes take
// the row before the number: two check-ins naming each other's guests, and a guest renumbered
// meanwhile, never wait for each other in a circle. A check-in naming several guests holds those
// typed by a registered number in the same order; such a number needs no turn then (its guest is
// held). Returns those numbers (stored form), and whether the main guest named by key is gone (his
// number is registered anew, its turn taken with the others). SQLite's writing transaction holds
// the file already.
struct GuestsHeld {
    QSet<QString> numbers;
    bool mainGone = false;
};
GuestsHeld holdGuestsInKeyOrder(db::Connection &c, const Entry &e)
{
    if (c.rowLock("SHARE").isEmpty())
        return {};
    std::map<qint64, bool> rewritten;
    if (e.guestId > 0)
        rewritten[e.guestId] = !mainGuestAsRead(e);
    QStringList typed;
    if (e.guestId <= 0 && !e.guest.NIC.trimmed().isEmpty())
        typed << cardnumbers::normal(e.guest.NIC);
    for (const ExtraGuest &x : e.extras)
        if (x.guestId > 0)
            rewritten[x.guestId] = rewritten[x.guestId] || e.extrasRead.contains(x.guestId);
        else if (!x.nic.trimmed().isEmpty())
            typed << cardnumbers::normal(x.nic);
    // One guest alone is in no circle: the number is looked up in its turn, as it always was.
    QHash<qint64, QString> byNumber;
    if (!typed.isEmpty() && rewritten.size() + typed.size() > 1) {
        const Recordset rs = c.query(QStringLiteral("SELECT GuestID, NIC FROM Guest WHERE NIC IN (%1)")
                                         .arg(QStringList(typed.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                                     QVariantList(typed.cbegin(), typed.cend()));
        for (int r = 0; r < rs.rowCount(); ++r) {
            byNumber.insert(rs.integer(r, QStringLiteral("GuestID")), rs.text(r, QStringLiteral("NIC")));
            rewritten.try_emplace(rs.integer(r, QStringLiteral("GuestID")), false);
        }
    }
    GuestsHeld held;
    for (const auto &[guest, forUpdate] : rewritten) {
        const Recordset rs = c.query(QStringLiteral("SELECT GuestID, NIC FROM Guest WHERE GuestID = ?") + c.rowLock(forUpdate ? "UPDATE" : "SHARE"),
                                     {guest});
        if (guest == e.guestId && rs.isEmpty())
            held.mainGone = true;
        // Renumbered before it was held: its number takes its turn after all.
        if (const auto found = byNumber.constFind(guest); found != byNumber.cend() && !rs.isEmpty() && rs.text(0, QStringLiteral("NIC")) == *found)
            held.numbers.insert(*found);
    }
    return held;
}

GuestsHeld refuseGoneReferences(db::Connection &c, const Entry &e, bool newDocument)
{
    const qint64 party = e.accountNo.toLongLong();
    if (newDocument ? accounts::holdAccount(c, party) != accounts::Held::Posting
                    : !db::holdReferencedRow(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), party))
        refuse(noAccount());
    if (!db::holdReferencedRow(c, QStringLiteral("Room"), QStringLiteral("RoomID"), e.roomId.toLongLong()))
        refuse(noRoom());
    const GuestsHeld held = holdGuestsInKeyOrder(c, e);
    for (const ExtraGuest &x : e.extras)
        if (x.guestId > 0 && !db::holdReferencedRow(c, QStringLiteral("Guest"), QStringLiteral("GuestID"), x.guestId))
            throw docrules::Refused(QStringLiteral("Extra Guest N.I.C No. %1 is no longer in the Guest Register. "
                                                   "Please Enter the Extra Guest Again...")
                                        .arg(x.nic.trimmed()),
                                    QStringLiteral("Saving Validation"));
    return held;
}

// The details an extra guest's line gives of a guest (the card as the line holds it).
guests::Guest lineFields(const guests::Guest &g, const QString &card)
{
    guests::Guest line;
    line.GuestName = g.GuestName;
    line.FatherName = g.FatherName;
    line.NIC = card;
    line.CellNo = g.CellNo;
    return line;
}

guests::Guest asGuest(const ExtraGuest &x)
{
    guests::Guest g;
    g.GuestName = x.guestName;
    g.FatherName = x.fatherName;
    g.CellNo = x.cellNo;
    return lineFields(g, x.nic);
}

// A guest judged new when his card was typed, found registered under it at the save: taken as he
// is only when the details typed (all the main guest's; the extra guest's line's) are his
// registered ones; else nothing is saved, and the clerk chooses.
void refuseRegisteredOtherwise(db::Connection &c, qint64 found, const guests::Guest &typed, const QString &extraCard)
{
    const Recordset row = guests::readGuestRow(c, found);
    guests::Guest registered = guests::fromRow(row);
    registered.NIC = typed.NIC;
    if ((extraCard.isEmpty() ? registered : lineFields(registered, typed.NIC)) != typed)
        throw RegisteredOtherwise(found, row, extraCard);
}

// The main guest's register row: rewritten when the entry names one that still exists, else new.
// Fields left as read are not written back over a change another desk saved since; changed ones
// are written only over the row as read.
qint64 SaveMainGuest(db::Connection &c, const Entry &e)
{
    const QString table = QStringLiteral("Guest"), key = QStringLiteral("GuestID");
    const bool asRead = mainGuestAsRead(e);
    if (e.guestId > 0 && asRead && db::holdReferencedRow(c, table, key, e.guestId))
        return e.guestId;
    // Not held first: the row check locks it for the update at once.
    if (e.guestId > 0 && c.scalar(QStringLiteral("SELECT COUNT(*) FROM Guest WHERE GuestID = ?"), {e.guestId}).toLongLong() > 0) {
        db::checkRowAsRead(c, table, key, e.guestId, e.guestRead);
        guests::updateGuest(c, e.guest, e.guestId);
        return e.guestId;
    }
    // Registered on another desk since the number was typed: its guest, as the window takes a
    // registered number when it is typed, but never in place of details the clerk typed otherwise.
    // A guest the entry named but another desk deleted meanwhile took his number's turn with the
    // others (holdNewNumbers).
    bool inserted = false;
    const qint64 guestId = guests::registeredOrInserted(c, e.guest, !e.extras.isEmpty(), &inserted);
    if (!inserted)
        refuseRegisteredOtherwise(c, guestId, e.guest, {});
    return guestId;
}

// New extra guests become register rows (name, father's name, number, cell number); guests from
// the register are only linked, also those registered on another desk since with the details
// typed; one found so under other details refuses the save, and once named so by the window his
// line's details are written over him as read. Returns the lines with their register numbers.
QList<ExtraGuest> PostDetails(db::Connection &c, const Entry &e)
{
    const QString table = QStringLiteral("Guest"), key = QStringLiteral("GuestID");
    QList<ExtraGuest> out = e.extras;
    for (ExtraGuest &x : out) {
        if (x.guestId == 0) {
            bool inserted = false;
            x.guestId = guests::registeredOrInserted(c, {QStringLiteral("GuestName"), QStringLiteral("FatherName"), QStringLiteral("NIC"),
                                                         QStringLiteral("CellNo")},
                                                     {x.guestName, x.fatherName, x.nic, x.cellNo}, x.nic, true, &inserted);
            if (!inserted)
                refuseRegisteredOtherwise(c, x.guestId, asGuest(x), x.nic);
        } else if (const auto read = e.extrasRead.constFind(x.guestId);
                   read != e.extrasRead.cend() && lineFields(guests::fromRow(*read), x.nic) != asGuest(x)) {
            // Changed since the save named him: named again as he is now, the line kept as typed.
            try {
                db::checkRowAsRead(c, table, key, x.guestId, *read);
            } catch (const db::RowChanged &) {
                throw RegisteredOtherwise(x.guestId, guests::readGuestRow(c, x.guestId), x.nic);
            }
            c.exec(QStringLiteral("UPDATE Guest SET GuestName = ?, FatherName = ?, CellNo = ? WHERE GuestID = ?"),
                   {x.guestName, x.fatherName, x.cellNo, x.guestId});
        }
    }
    return out;
}

// The numbers the write registers new guests by (the main guest without a register number or
// whose register row is gone, the extra guests from outside the register): their turns, taken
// together in one order just before the register's rows are written.
void holdNewNumbers(db::Connection &c, const Entry &e, const GuestsHeld &guestsHeld)
{
    QStringList numbers;
    if (e.guestId <= 0 || guestsHeld.mainGone)
        numbers << e.guest.NIC;
    for (const ExtraGuest &x : e.extras)
        if (x.guestId == 0)
            numbers << x.nic;
    numbers.removeIf([&](const QString &n) { return guestsHeld.numbers.contains(cardnumbers::normal(n)); });
    guests::holdNumbers(c, numbers);
}

docs::Document document(const Entry &e, qint64 guestId, const QList<ExtraGuest> &extras)
{
    docs::Document d;
    d.prefix = QStringLiteral("CI");
    d.set(QStringLiteral("VoucherDate"), e.date);
    d.set(QStringLiteral("Remarks"), e.remarks);
    d.set(QStringLiteral("BankAccountID"), e.accountNo.toLongLong());
    d.set(QStringLiteral("GuestID"), guestId);
    d.set(QStringLiteral("VisitPurpose"), e.visitPurpose);
    d.set(QStringLiteral("Relation"), e.relation);
    d.set(QStringLiteral("NoOfPerson"), Decimal::leading(e.noOfPerson).toVariant());
    d.set(QStringLiteral("RoomID"), e.roomId.toLongLong());
    d.set(QStringLiteral("RoomRent"), Decimal::leading(e.roomRent).toVariant());
    d.set(QStringLiteral("MOP"), e.mop);
    d.set(QStringLiteral("VehicleNo"), e.vehicleNo);
    d.set(QStringLiteral("Model"), e.model);
    d.set(QStringLiteral("Color"), e.color);
    for (const ExtraGuest &x : extras)
        d.links.append({x.guestId, 0, {}, {}});
    // The party was a posting account when listed; made a heading on another desk since, it is
    // refused as none chosen. Held until the commit, taken after the document's row as every
    // writer takes them (a new check-in has held it already).
    const qint64 party = e.accountNo.toLongLong();
    d.alsoWrite = [party](db::Connection &c, qint64) {
        if (accounts::holdAccount(c, party) == accounts::Held::Heading)
            refuse(noAccount());
    };
    return d;
}

} // namespace

docs::Saved saveNew(db::Connection &c, docs::DocumentStore &store, Entry &e, const QString &previewNumber)
{
    db::Transaction t(c);
    const GuestsHeld guestsHeld = refuseGoneReferences(c, e, true);
    holdNewNumbers(c, e, guestsHeld);
    const qint64 guestId = SaveMainGuest(c, e);
    const QList<ExtraGuest> extras = PostDetails(c, e);
    docs::Document d = document(e, guestId, extras);
    const QString typed = e.remarks;
    QString remarks = typed;
    d.numbered = [&](docs::Document &doc, const QString &number) {
        remarks = docrules::renumberedRemarks(typed, previewNumber, number, defaultRemarks);
        doc.set(QStringLiteral("Remarks"), remarks);
    };
    const docs::Saved s = store.save(d);
    t.commit();
    // The entry takes what was stored only once it is committed.
    e.guestId = guestId;
    e.extras = extras;
    e.voucherNo = s.number;
    e.remarks = remarks;
    return s;
}

void update(db::Connection &c, docs::DocumentStore &store, qint64 voucherId, Entry &e)
{
    db::Transaction t(c);
    const Recordset cur = c.query(QStringLiteral("SELECT VoucherNo, VoucherDate, GuestID, CheckOutDate FROM Voucher WHERE VoucherID = ?"),
                                  {voucherId});
    if (cur.isEmpty())
        throw db::Error(QStringLiteral("This document no longer exists; it may have been deleted on another workstation."));
    // Another desk may have checked the stay out since it was shown.
    if (!cur.isNull(0, QStringLiteral("CheckOutDate")))
        throw docrules::Refused(QStringLiteral("This Information is Used In CheckOut Voucher..."), QStringLiteral("Dependancy Found"), true);
    const qint64 oldGuest = cur.integer(0, QStringLiteral("GuestID"));
    auto refuseGuestChange = [&](qint64 named) {
        if (named != oldGuest && !stays::stayDocuments(c, voucherId).isEmpty())
            throw docrules::Refused(QStringLiteral("The Main Guest Can't be Changed: Advances, Refunds or Services are Entered Against this Check In..."),
                                    QStringLiteral("Edit Validation"), false);
    };
    // A number retyped leaves the window without the guest's key: the guest the write will name by it.
    refuseGuestChange(e.guestId > 0 ? e.guestId : guests::GetGuestIDByNIC(c, e.guest.NIC));
    // The stay's advances, refunds and services invoices hold it by its check-in time: a corrected
    // time goes to them, and the stay may not begin after the day of one of them.
    const QString number = cur.text(0, QStringLiteral("VoucherNo"));
    const QDateTime checkedIn = cur.dateTime(0, QStringLiteral("VoucherDate"));
    // The stay's documents before the day totals its update takes (the order of every writer).
    stays::holdDocuments(c, number, oldGuest, checkedIn);
    if (const std::optional<QDate> first = stays::firstDocumentDay(c, number, oldGuest, checkedIn); first && *first < e.date.date())
        throw docrules::Refused(QStringLiteral("Check In Date Can't Greater Than The Date of its Advances, Refunds or Services Entries %1...")
                                    .arg(QLocale::c().toString(*first, QStringLiteral("dd-MMM-yyyy"))),
                                QStringLiteral("Edit Validation"), false);
    const GuestsHeld guestsHeld = refuseGoneReferences(c, e, false);
    holdNewNumbers(c, e, guestsHeld);
    const qint64 guestId = SaveMainGuest(c, e);
    refuseGuestChange(guestId);     // the number given to another guest meanwhile
    const QList<ExtraGuest> extras = PostDetails(c, e);
    store.update(voucherId, document(e, guestId, extras));
    stays::moveDocuments(c, number, oldGuest, checkedIn,
                         c.query(QStringLiteral("SELECT VoucherDate FROM Voucher WHERE VoucherID = ?"), {voucherId})
                             .dateTime(0, QStringLiteral("VoucherDate")));
    t.commit();
    e.guestId = guestId;
    e.extras = extras;
}

bool isCheckedOut(db::Connection &c, qint64 checkInId)
{
    const Recordset stay = stays::stayById(c, checkInId);
    return !stay.isEmpty() && !stay.isNull(0, QStringLiteral("CheckOutDate"));
}

void refuseDelete(db::Connection &c, qint64 checkInId)
{
    // By the stay's key: numbers start again each session, so another stay may carry the same one.
    if (isCheckedOut(c, checkInId) || !stays::stayDocuments(c, checkInId).isEmpty())
        throw docrules::Refused(QStringLiteral("Advances, Refunds, Services Invoices or a Check Out Refer to This Check In. It Can Not Be Deleted."),
                                {}, true);
}

QString printStatement(int style)
{
    // The company row is optional: a missing profile must not hide the slip.
    const QString from = QStringLiteral(" FROM VW_Vouchers w LEFT JOIN CompanyInfo ci ON 1 = 1 WHERE (w.VoucherID = ?)");
    if (style == 1)
        return QStringLiteral(
                   "SELECT w.VoucherID, w.VoucherDate, w.VoucherNo, w.MasterRemarks, w.AccountNo, w.AccountTitle, "
                   "0 AS Amount, w.GuestID, w.GuestName || ' - ' || w.FatherName AS GuestName, w.CompanyName, "
                   "w.RoomName, w.RoomRent, 'CHECK IN ENTRY' AS RTypeName, ci.CompanyLogo")
            + from + QStringLiteral(" ORDER BY w.AccountTitle");
    return QStringLiteral(
               "SELECT w.VoucherID, w.VoucherDate, w.VoucherNo, w.MasterRemarks, w.BankAccountID, w.BankAccountTitle, "
               "w.NIC, w.GuestID, w.GuestName, w.FatherName, w.GuestCellNo, w.GuestPhone, w.Nationality, w.DOB, "
               "w.PassportNo, w.PlaceIssue, w.VisitPurpose, w.CompanyName, w.Profession, w.NoOfPerson, w.Relation, "
               "w.Address, CAST(? AS VARCHAR(10)) AS MOP, w.RoomName, w.RoomRent, w.VehicleNo, w.Model, w.Color, "
               "ci.CompanyLogo")
        + from + QStringLiteral(" ORDER BY w.BankAccountTitle");
}

QVariantList printBinds(int style, qint64 voucherId, const QString &mopText)
{
    if (style == 1)
        return {voucherId};
    return {mopText, voucherId};
}

} // namespace checkin
