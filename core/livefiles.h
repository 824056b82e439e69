#pragma once
// The program's own database files, told apart from any other file without opening them.
#include <QString>

namespace db {

// True when `file` is the file of an SQLite connection open in this process, or its write-ahead
// log or shared memory: read through any other handle, the connection's record locks on it would
// end for the whole process. Told by the files' identity, without opening any.
bool isLiveFile(const QString &file);

} // namespace db
