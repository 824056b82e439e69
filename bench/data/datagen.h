#pragma once
// Realistic volume for performance work: years of a hotel's documents, ledger lines, guests,
// accounts and items, written fast (multi-row inserts with bound values, large transactions).
#include <QtGlobal>

namespace db {
class Connection;
}

namespace benchdata {

struct Volume {
    int years = 5;
    int rooms = 100;
    int documents = 200000;
    int lines = 1000000;     // aimed at; the document mix decides the exact count
    int guests = 50000;
    int accounts = 500;
    int items = 2000;
    // The same hotel at a fraction (or multiple) of the size.
    Volume scaled(double factor) const;
};

struct FillResult {
    qint64 documents = 0, lines = 0, guests = 0, accounts = 0, items = 0, rooms = 0;
};

// Fills a database that holds the schema (created when missing). Deterministic for a seed.
// The last year is the current session; earlier years are older sessions.
FillResult fill(db::Connection &c, const Volume &v = {}, quint32 seed = 1);

} // namespace benchdata
