#pragma once
// The database schema, as numbered steps. A database records the steps it has
// had; opening it runs the missing ones in order, each in its own transaction,
// so an older database is brought up to date and a current one is left alone.

#include <string>

#include "server/sql_connection.h"

namespace cb {

// The newest step this program knows.
int latestSchemaVersion();

// Brings the database up to latestSchemaVersion(). Refuses (false, with the
// reason in `error`) a database made by a newer program. Safe when several
// service processes open the same database at once.
bool migrateSchema(SqlConnection& connection, std::string& error);

}  // namespace cb
