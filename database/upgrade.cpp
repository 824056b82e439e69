#include "upgrade.h"

#include "accountdays.h"
#include "numbermarks.h"
#include "schema.h"
#include "database/cardnumbers.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <map>

namespace schema {

namespace {

struct Column {
    QString name;
    QString definition;     // as the script writes it after the name's table, ready for ADD COLUMN
    int textLength = 0;     // n of VARCHAR(n); 0 for other types
};

struct Table {
    QString name;
    QString create;
    QList<Column> columns;
};

struct Index {
    QString name;
    QString table;
    QStringList columns;
    QString where;          // of a partial index
    bool unique = false;
    QString create;
};

struct View {
    QString name;
    QString create;
};

// The script's objects for one engine.
struct Model {
    QList<Table> tables;
    QList<Index> indexes;
    QList<View> views;
};

// The parts of a list separated by commas outside parentheses and quotes.
QStringList splitTopLevel(const QString &text)
{
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && ch == QLatin1Char('('))
            ++depth;
        else if (!quoted && ch == QLatin1Char(')'))
            --depth;
        if (!quoted && depth == 0 && ch == QLatin1Char(',')) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

Model parseModel(db::Dialect d)
{
    static const QRegularExpression table(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)$"),
                                          QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)\\s*\\(([^)]*)\\)(?:\\s+WHERE\\s+(.*))?$"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression view(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)\\s"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name(QStringLiteral("^(\\w+)\\s+(.*)$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tableConstraint(QStringLiteral("^(PRIMARY\\s+KEY|UNIQUE|CHECK|CONSTRAINT|FOREIGN\\s+KEY)\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression text(QStringLiteral("^VARCHAR\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    // SQLite computes a column it adds to a table that holds rows when the row is read.
    static const QRegularExpression stored(QStringLiteral("\\bSTORED$"), QRegularExpression::CaseInsensitiveOption);

    Model m;
    for (const QString &statement : statements(scriptFor(d, schemaScript()))) {
        if (const auto t = table.match(statement); t.hasMatch()) {
            Table tab{t.captured(1), statement, {}};
            for (const QString &part : splitTopLevel(t.captured(2))) {
                const auto n = name.match(part);
                if (!n.hasMatch() || tableConstraint.match(part).hasMatch())
                    continue;
                Column col{n.captured(1), part, text.match(n.captured(2)).captured(1).toInt()};
                if (d == db::Dialect::SQLite)
                    col.definition.replace(stored, QStringLiteral("VIRTUAL"));
                tab.columns << col;
            }
            m.tables << tab;
        } else if (const auto i = index.match(statement); i.hasMatch()) {
            QStringList cols;
            for (const QString &c : i.captured(4).split(QLatin1Char(',')))
                cols << c.trimmed();
            m.indexes << Index{i.captured(2), i.captured(3), cols, i.captured(5).trimmed(), !i.captured(1).isEmpty(), statement};
        } else if (const auto v = view.match(statement); v.hasMatch()) {
            m.views << View{v.captured(1), statement};
        }
    }
    return m;
}

// What a view of this script says about itself: SQLite keeps the statement (with its blanks
// as typed), PostgreSQL a digest of it in the view's comment.
QString viewNote(db::Dialect d, const View &v)
{
    if (d == db::Dialect::SQLite)
        return v.create.simplified();
    return QStringLiteral("schema ")
        + QString::fromLatin1(QCryptographicHash::hash(v.create.simplified().toUtf8(), QCryptographicHash::Sha256).toHex());
}

const Model &model(db::Dialect d)
{
    static const Model lite = parseModel(db::Dialect::SQLite);
    static const Model pg = parseModel(db::Dialect::PostgreSQL);
    return d == db::Dialect::SQLite ? lite : pg;
}

// What a database with this catalogue lacks of the script.
struct Plan {
    QStringList tablesAndColumns;
    QList<Table> remade;    // SQLite: tables whose length checks are narrower than the script's
    QList<Index> indexes;
    bool viewsStale = false;
    bool isEmpty() const { return tablesAndColumns.isEmpty() && remade.isEmpty() && indexes.isEmpty() && !viewsStale; }
};

Plan planFor(db::Dialect d, const Catalogue &cat)
{
    static const QRegularExpression pgText(QStringLiteral("^character varying\\((\\d+)\\)$"));
    const Model &m = model(d);
    Plan p;
    for (const Table &t : m.tables) {
        const auto found = cat.tables.constFind(t.name.toLower());
        if (found == cat.tables.cend()) {
            p.tablesAndColumns << t.create;
            continue;
        }
        for (const Column &col : t.columns) {
            const auto have = found->constFind(col.name.toLower());
            if (have == found->cend()) {
                p.tablesAndColumns << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, col.definition);
            } else if (d == db::Dialect::PostgreSQL && col.textLength > 0) {
                // PostgreSQL holds a text to its declared length; a column the script has made
                // wider since takes the longer texts (SQLite's length checks came later).
                const auto declared = pgText.match(*have);
                if (declared.hasMatch() && declared.captured(1).toInt() < col.textLength)
                    p.tablesAndColumns << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
                                              .arg(t.name, col.name).arg(col.textLength);
            } else if (d == db::Dialect::SQLite && col.textLength > 0 && (p.remade.isEmpty() || p.remade.last().name != t.name)) {
                // A check holds the text to the length it was made with; one made before the
                // checks holds any length.
                const QRegularExpression check(QStringLiteral("length\\(%1\\) <= (\\d+)").arg(col.name),
                                               QRegularExpression::CaseInsensitiveOption);
                const auto held = check.match(cat.tableStatements.value(t.name.toLower()));
                if (held.hasMatch() && held.captured(1).toInt() < col.textLength)
                    p.remade << t;
            }
        }
    }
    for (const Index &i : m.indexes)
        if (!cat.indexes.contains(i.name.toLower()))
            p.indexes << i;
    for (const View &v : m.views) {
        const auto have = cat.views.constFind(v.name.toLower());
        p.viewsStale = p.viewsStale || have == cat.views.cend() || have->simplified() != viewNote(d, v);
    }
    return p;
}

// A new unique index over rows that repeat a value: refused with the table, the columns and
// one repeated value, before the engine refuses it in its own words.
void refuseRepeats(db::Connection &c, const Index &i)
{
    static const QRegularExpression plain(QStringLiteral("^\\w+$"));
    QStringList conditions;
    for (const QString &col : i.columns) {
        if (!plain.match(col).hasMatch())
            return;
        conditions << col + QStringLiteral(" IS NOT NULL");    // NULLs never collide
    }
    if (!i.where.isEmpty())
        conditions << QLatin1Char('(') + i.where + QLatin1Char(')');
    const QString cols = i.columns.join(QStringLiteral(", "));
    const Recordset rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1 LIMIT 1")
                                     .arg(cols, i.table, conditions.join(QStringLiteral(" AND "))));
    if (rs.isEmpty())
        return;
    QStringList values;
    for (int k = 0; k < rs.columnCount(); ++k)
        values << rs.value(0, k).toString();
    const bool one = i.columns.size() == 1;
    throw db::Error(QStringLiteral("In table %1 each row needs its own %2, but %3 %4 stored in more than one row. "
                                   "Correct those rows and open the database again.")
                        .arg(i.table, i.columns.join(QStringLiteral(" and ")), values.join(QStringLiteral(" and ")),
                             one ? QStringLiteral("is") : QStringLiteral("are")));
}

// SQLite changes no check of a table: the table is made again from the script, its rows and
// its numbering copied, in the documented order (views were dropped before).
void remake(db::Connection &c, const Table &t, const Catalogue &cat)
{
    static const QRegularExpression name(QStringLiteral("^(CREATE\\s+TABLE\\s+)\\w+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression computed(QStringLiteral("\\bGENERATED\\b|\\bAS\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    const QString wider = t.name + QStringLiteral("_wider");
    QString create = t.create;
    create.replace(name, QStringLiteral("\\1") + wider);
    QStringList columns;
    const auto have = cat.tables.value(t.name.toLower());
    for (const Column &col : t.columns)
        if (have.contains(col.name.toLower()) && !computed.match(col.definition).hasMatch())
            columns << col.name;
    const QString list = columns.join(QStringLiteral(", "));
    c.exec(create);
    c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(wider, list, t.name));
    if (create.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)) {
        // Numbers of rows deleted at the end are not given again.
        c.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {wider});
        c.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, seq FROM sqlite_sequence WHERE name = ?"),
               {wider, t.name});
    }
    c.exec(QStringLiteral("DROP TABLE %1").arg(t.name));
    c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(wider, t.name));
}

void apply(db::Connection &c, const Plan &p, const Catalogue &cat)
{
    const Model &m = model(c.dialect());
    // Views keep no rows: all are made again from the script, so a column they show can be
    // widened and one that depends on another is made after it.
    for (auto v = m.views.crbegin(); v != m.views.crend(); ++v)
        if (cat.views.contains(v->name.toLower()))
            c.exec(QStringLiteral("DROP VIEW %1").arg(v->name));
    for (const QString &statement : p.tablesAndColumns)
        c.exec(statement);
    QList<Index> indexes = p.indexes;
    for (const Table &t : p.remade) {
        remake(c, t, cat);
        for (const Index &i : m.indexes)     // they went with the old table
            if (i.table.compare(t.name, Qt::CaseInsensitive) == 0
                && std::none_of(indexes.cbegin(), indexes.cend(), [&](const Index &x) { return x.name == i.name; }))
                indexes << i;
    }
    for (const Index &i : indexes) {
        if (i.unique)
            refuseRepeats(c, i);
        c.exec(i.create);
    }
    for (const View &v : m.views)
        c.exec(v.create);
    markViews(c);
    // Totals a version before them never kept: built from the lines the database holds.
    if (!cat.tables.contains(QStringLiteral("accountdays")) || !cat.tables.contains(QStringLiteral("accountmonths")))
        rebuildAccountDays(c);
    // Numbers given before the marks: the highest each series' rows hold.
    if (!cat.tables.contains(QStringLiteral("numbermarks")))
        numbers::seed(c);
    // The versions before the mark failed a message that may have gone out (a hold given up
    // after its hour, a send without a final answer) like one certainly not sent, and nothing
    // tells them apart: every failed message is resent only when a person says so.
    const auto queue = cat.tables.constFind(QStringLiteral("comrecords"));
    if (queue != cat.tables.cend() && !queue->contains(QStringLiteral("mayhavegone")))
        c.exec(QStringLiteral("UPDATE ComRecords SET MayHaveGone = 1 WHERE IsSMS = 1 AND IsFailed = 1"));
    // The received messages of the versions before the SIM places were kept are named so: their
    // time is a stamp's digits or the time they were read, and nothing tells which, so no message
    // read again is taken for one of them (one that reads the same is stored, and said).
    if (queue != cat.tables.cend() && !cat.tables.contains(QStringLiteral("comsimplaces")))
        c.exec(QStringLiteral("INSERT INTO ComParts (ComSrNo, Reference, PartCount, PartNo, SCTime) "
                              "SELECT r.SrNo, -2, 1, 1, r.ComTime FROM ComRecords r WHERE r.IsSMS = 0 AND r.ComTime IS NOT NULL "
                              "AND NOT EXISTS (SELECT 1 FROM ComParts p WHERE p.ComSrNo = r.SrNo)"));
}

// What a column of a card number holds: the printed form's 15 characters.
constexpr int kCardColumn = 15;

// The form a stored number is brought to: the one the look-ups compare (cardnumbers::normal). A
// text that is no card number stored by an earlier version without the blanks typed around it
// (shorter than the 15 characters its check asked for) takes blanks after it up to them, so that
// its stay's slips, which read that length again, take it as they took it when it was typed.
QString broughtForm(const QString &stored)
{
    const QString form = cardnumbers::normal(stored);
    return form.trimmed().isEmpty() || form.size() >= kCardColumn ? form : form.leftJustified(kCardColumn, QLatin1Char(' '));
}

// The versions before the card numbers were all stored in their looked-up form: brought to it, by
// each guest's key. Guests whose numbers read as one (blanks around aside, as the earlier versions'
// look-ups compared them) are told and the database is left unchanged, never merged: which guest
// the number is stays the administrator's to say, and the version that last opened the database
// opens it again. Only guests stored alike already in that form, without blanks around it, are
// left as they were: the earlier look-ups found the first of them, as this version's do.
void cardNumbersInTheirForm(db::Connection &c)
{
    const Recordset rs = c.query(QStringLiteral("SELECT GuestID, NIC FROM Guest WHERE NIC IS NOT NULL ORDER BY GuestID"));
    // number -> each way it is stored, with its guests, in the order of their keys
    std::map<QString, QList<std::pair<QString, QStringList>>> byNumber;
    QList<std::pair<qint64, QString>> changed;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString stored = rs.text(r, QStringLiteral("NIC"));
        const QString form = broughtForm(stored);
        if (form != stored)
            changed << std::pair{rs.integer(r, QStringLiteral("GuestID")), form};
        if (form.trimmed().isEmpty())
            continue;
        auto &forms = byNumber[form.trimmed()];
        auto written = std::find_if(forms.begin(), forms.end(), [&](const auto &f) { return f.first == stored; });
        if (written == forms.end())
            written = forms.insert(forms.end(), {stored, {}});
        written->second << QString::number(rs.integer(r, QStringLiteral("GuestID")));
    }
    QStringList collide;
    for (const auto &[number, forms] : byNumber) {
        qsizetype guests = 0;
        for (const auto &[stored, keys] : forms)
            guests += keys.size();
        const QString &first = forms.first().first;
        const bool foundAlike = forms.size() == 1 && broughtForm(first) == first && first.trimmed() == first;
        if (guests < 2 || foundAlike)
            continue;
        QStringList written;
        for (const auto &[stored, keys] : forms)
            written << QStringLiteral("\"%1\" (%2 %3)")
                           .arg(stored, keys.size() > 1 ? QStringLiteral("guests") : QStringLiteral("guest"), keys.join(QStringLiteral(", ")));
        collide << QStringLiteral("%1 as %2").arg(number, written.join(QStringLiteral(" and ")));
    }
    if (!collide.isEmpty())
        throw db::Error(QStringLiteral("In table Guest a card number is one guest, but these card numbers would be one number of "
                                       "several guests: %1. Only the version of the program that last opened the database can open it "
                                       "to correct those guests' card numbers; correct them there, then open the database with this "
                                       "version again.")
                            .arg(collide.join(QStringLiteral("; "))));
    for (const auto &[guest, number] : changed)
        c.exec(QStringLiteral("UPDATE Guest SET NIC = ? WHERE GuestID = ?"), {number, guest});
}

QStringList &upgradeNotes()
{
    static QStringList notes;
    return notes;
}

// Cards an earlier build stored with signs it did not read as dashes (an underscore, a keypad
// sign, a look-alike of a dash): brought to the printed form where no other guest holds that
// card. Where one does, every guest of that card is left as stored and named, nothing merged:
// which of them the card is stays the administrator's to say.
void cardsWithAnySign(db::Connection &c)
{
    const Recordset rs = c.query(QStringLiteral("SELECT GuestID, NIC FROM Guest WHERE NIC IS NOT NULL ORDER BY GuestID"));
    std::map<QString, QList<std::pair<qint64, QString>>> byCard;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString stored = rs.text(r, QStringLiteral("NIC"));
        if (const QString card = cardnumbers::card(stored); !card.isEmpty())
            byCard[card] << std::pair{rs.integer(r, QStringLiteral("GuestID")), stored};
    }
    for (const auto &[card, guests] : byCard) {
        const bool otherwise = std::any_of(guests.cbegin(), guests.cend(), [&card](const auto &g) { return g.second != card; });
        if (!otherwise)
            continue;
        if (guests.size() == 1) {
            c.exec(QStringLiteral("UPDATE Guest SET NIC = ? WHERE GuestID = ?"), {card, guests.first().first});
            continue;
        }
        QStringList named;
        for (const auto &[guest, stored] : guests)
            named << QStringLiteral("Guest ID %1 as \"%2\"").arg(guest).arg(stored);
        upgradeNotes() << QStringLiteral("The N.I.C No. %1 is stored for several guests: %2. They are kept as they are, none merged; "
                                         "correct the N.I.C No. of those it is not in Guest Information.")
                              .arg(card, named.join(QStringLiteral(", ")));
    }
}

} // namespace

QStringList takeUpgradeNotes()
{
    return std::exchange(upgradeNotes(), {});
}

namespace {

const QString kVersionNote = QStringLiteral("schema version %1");

} // namespace

int versionOfStamp(const QString &stamp)
{
    static const QRegularExpression number(QStringLiteral("^(?:schema version )?(\\d+)$"));
    const QRegularExpressionMatch m = number.match(stamp);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void refuseNewer(const Catalogue &cat)
{
    if (cat.version > kSchemaVersion)
        throw db::Error(QStringLiteral("It is of version %1 of the database, made by a newer version of the program; "
                                       "this program knows version %2 at most. Install the newer version of the program on "
                                       "this workstation. The database was left unchanged.")
                            .arg(cat.version)
                            .arg(kSchemaVersion));
}

void stampVersion(db::Connection &c, int version)
{
    // A number of the program's own, not a value typed by anyone.
    if (c.isSQLite())
        c.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    else
        c.exec(QStringLiteral("COMMENT ON TABLE AppConfig IS '%1'").arg(kVersionNote.arg(version)));
}

Catalogue readCatalogue(db::Connection &c)
{
    // One statement: every table with its columns, every index and view.
    const Recordset rs = c.query(c.isSQLite()
        ? QStringLiteral("SELECT m.type AS kind, m.name AS name, p.name AS col, p.type AS coltype, m.sql AS note "
                         "FROM sqlite_master m LEFT JOIN pragma_table_xinfo(m.name) p ON m.type = 'table' "
                         "WHERE m.name NOT LIKE 'sqlite%' "
                         "UNION ALL SELECT 'version', '', NULL, NULL, user_version FROM pragma_user_version")
        : QStringLiteral("SELECT CASE WHEN k.relkind IN ('r', 'p') THEN 'table' "
                         "WHEN k.relkind = 'v' THEN 'view' ELSE 'index' END AS kind, k.relname AS name, a.attname AS col, "
                         "format_type(a.atttypid, a.atttypmod) AS coltype, "
                         "CASE WHEN k.relkind = 'v' THEN obj_description(k.oid, 'pg_class') END AS note "
                         "FROM pg_class k LEFT JOIN pg_attribute a ON a.attrelid = k.oid AND k.relkind IN ('r', 'p') "
                         "AND a.attnum > 0 AND NOT a.attisdropped "
                         "WHERE k.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
                         "AND k.relkind IN ('r', 'p', 'v', 'i') "
                         "UNION ALL SELECT 'version', '', NULL, NULL, obj_description(to_regclass('appconfig'), 'pg_class')"));
    Catalogue cat;
    const int kind = rs.columnIndex(QStringLiteral("kind"));
    const int name = rs.columnIndex(QStringLiteral("name"));
    const int col = rs.columnIndex(QStringLiteral("col"));
    const int type = rs.columnIndex(QStringLiteral("coltype"));
    const int note = rs.columnIndex(QStringLiteral("note"));
    for (const auto &row : rs.rows()) {
        const QString k = row.at(kind).toString();
        const QString n = row.at(name).toString().toLower();
        if (k == QLatin1String("table")) {
            if (!row.at(note).isNull())
                cat.tableStatements.insert(n, row.at(note).toString());
            auto &columns = cat.tables[n];
            if (!row.at(col).isNull())
                columns.insert(row.at(col).toString().toLower(), row.at(type).toString());
        } else if (k == QLatin1String("index")) {
            cat.indexes.insert(n);
        } else if (k == QLatin1String("view")) {
            cat.views.insert(n, row.at(note).toString());
        } else if (k == QLatin1String("version")) {
            cat.version = versionOfStamp(row.at(note).toString());
        }
    }
    return cat;
}

QStringList ourTablesIn(const Catalogue &cat)
{
    QStringList out;
    for (const QString &t : tableNames())
        if (cat.tables.contains(t.toLower()))
            out << t;
    return out;
}

void holdSchema(db::Connection &c)
{
    c.lockForTransaction(QStringLiteral("schema upgrade"));
}

void upgrade(db::Connection &c, const Catalogue &cat)
{
    if (planFor(c.dialect(), cat).isEmpty() && cat.version >= kSchemaVersion)
        return;
    try {
        db::Transaction tx(c);
        // Desks starting together: the first brings it up to date, the others then find it so.
        holdSchema(c);
        const Catalogue now = readCatalogue(c);
        const Plan plan = planFor(c.dialect(), now);
        if (!plan.isEmpty())
            apply(c, plan, now);
        if (now.version < kCardNumbersInForm)
            cardNumbersInTheirForm(c);
        if (now.version < kNamedItself)
            nameDatabase(c);
        if (now.version < kCardsWithAnySign)
            cardsWithAnySign(c);
        if (now.version < kSchemaVersion)
            stampVersion(c);
        tx.commit();
    } catch (const db::Error &e) {
        throw db::Error(QStringLiteral("It was made by an earlier version of the program and cannot be brought up to date: %1\n"
                                       "It was left unchanged.").arg(e.message()),
                        e.statement(), e.driverText(), e.connectionLost());
    }
}

void markViews(db::Connection &c)
{
    if (c.isSQLite())
        return;
    for (const View &v : model(c.dialect()).views)    // a digest of our own script: no outside text
        c.exec(QStringLiteral("COMMENT ON VIEW %1 IS '%2'").arg(v.name, viewNote(c.dialect(), v)));
}

} // namespace schema
