#include "keptoutcomes.h"

#include "core/clock.h"
#include "core/writepass.h"
#include "db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace sms {

namespace {

KeptOutcomes *&running()
{
    static KeptOutcomes *k = nullptr;
    return k;
}

// The database an outcome belongs to: another database the program opens later takes none of it.
QString databaseOf(db::Connection &c)
{
    const db::Settings &s = c.settings();
    if (c.isSQLite())
        return QStringLiteral("file:") + QFileInfo(s.file).absoluteFilePath();
    return QStringLiteral("server:%1:%2/%3").arg(s.host).arg(s.port).arg(s.database);
}

const char *const kFinishNames[] = {"sent", "failed", "uncertain", "queued"};

} // namespace

KeptOutcomes::KeptOutcomes() : m_before(running())
{
    running() = this;
    m_retry.setInterval(5000);
    connect(&m_retry, &QTimer::timeout, this, &KeptOutcomes::retry);
    QFile f(filePath());
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject o = v.toObject();
        const QString finish = o.value(QLatin1String("finish")).toString();
        for (int i = 0; i < 4; ++i)
            if (finish == QLatin1String(kFinishNames[i]))
                m_kept << Kept{o.value(QLatin1String("database")).toString(),
                               ClaimedRow{o.value(QLatin1String("row")).toString().toLongLong(),
                                          o.value(QLatin1String("token")).toString(), {}, {}},
                               Finish(i)};
    }
    if (!m_kept.isEmpty())
        m_retry.start();
}

KeptOutcomes::~KeptOutcomes()
{
    if (running() == this)
        running() = m_before;
}

KeptOutcomes &KeptOutcomes::current()
{
    if (!running())
        (new KeptOutcomes)->setParent(QCoreApplication::instance());
    return *running();
}

QString KeptOutcomes::filePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kept-outcomes.json"));
}

bool KeptOutcomes::keep(db::Connection &c, const ClaimedRow &row, Finish f)
{
    m_kept << Kept{databaseOf(c), row, f};
    m_retry.start();
    return save();
}

bool KeptOutcomes::save() const
{
    QJsonArray all;
    for (const Kept &k : m_kept)
        all << QJsonObject{{QStringLiteral("database"), k.database}, {QStringLiteral("row"), QString::number(k.row.srNo)},
                           {QStringLiteral("token"), k.row.token}, {QStringLiteral("finish"), QLatin1String(kFinishNames[int(k.finish)])}};
    const QString path = filePath();
    if (all.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    // Whole or not at all: a file cut short by a full disk would lose what it held before.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(all).toJson(QJsonDocument::Compact)) >= 0 && f.commit();
}

bool KeptOutcomes::write(db::Connection &c)
{
    const QString database = databaseOf(c);
    const db::WritePass own;
    bool all = true;
    for (qsizetype i = 0; i < m_kept.size();) {
        if (m_kept[i].database != database) {
            ++i;
            continue;
        }
        try {
            finishClaim(c, m_kept[i].row, m_kept[i].finish, db::now());
        } catch (const db::Error &) {
            all = false;
            break;
        }
        m_kept.removeAt(i);
        // Written again at the next start if the file keeps it: the row, no longer held under its
        // token, then takes nothing.
        save();
    }
    if (m_kept.isEmpty())
        m_retry.stop();
    return all;
}

int KeptOutcomes::waiting(db::Connection &c) const
{
    const QString database = databaseOf(c);
    return int(std::count_if(m_kept.cbegin(), m_kept.cend(), [&](const Kept &k) { return k.database == database; }));
}

void KeptOutcomes::retry()
{
    if (db::Connection *c = gConnectionPtr())
        write(*c);
}

} // namespace sms
