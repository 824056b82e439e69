/*
 * Compares a file with the files of the open SQLite connections by identity, so that another path
 * or a symbolic link to the same file is still recognised.
 */
#include "livefiles.h"

#include "db.h"

#include <QFile>
#include <QFileInfo>
#include <utility>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace db {

namespace {

// The device and number of a file; {0, 0} when it cannot be read.
std::pair<quint64, quint64> fileIdentity(const QString &file)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0)
        return {quint64(st.st_dev), quint64(st.st_ino)};
    return {0, 0};
#else
    const QString canonical = QFileInfo(file).canonicalFilePath();
    // The leading 1 keeps a hashed path apart from the {0, 0} that means no file.
    return canonical.isEmpty() ? std::pair<quint64, quint64>{0, 0} : std::pair<quint64, quint64>{1, qHash(canonical)};
#endif
}

} // namespace

bool isLiveFile(const QString &file)
{
    const auto chosen = fileIdentity(file);
    // Must stop here: a missing companion file also gives {0, 0} and would match below.
    if (chosen == std::pair<quint64, quint64>{0, 0})
        return false;
    for (Connection *c : Connection::openConnections()) {
        if (!c->isSQLite())
            continue;
        for (const char *part : {"", "-wal", "-shm", "-journal"})
            if (fileIdentity(c->settings().file + QLatin1String(part)) == chosen)
                return true;
    }
    return false;
}

} // namespace db
