#pragma once
#include "db.h"
namespace schema {
bool isInitialised(db::Connection &c);
void create(db::Connection &c);
void sp_InsertIntoSessionBalances(db::Connection &c, int sessionId);
}
