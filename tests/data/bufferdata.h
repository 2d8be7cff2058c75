#pragma once

// The data buffer as the tests read it back: a user's set of a kind in BUFFERDATA, over
// a connection of its own to the test database.

#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "support/testdatabase.h"

#include <QList>

namespace support {

// The ids of a user's set of a kind, smallest first, duplicates kept.
inline QList<int> bufferSet(const TestDatabase& db, int user, int kind)
{
    auto connection = db.connection();
    platform::db::Transaction transaction(*connection);
    platform::db::Statement statement(*connection, transaction);
    statement.setSql(
        QStringLiteral("select AID from BUFFERDATA where USERID = :U and AOBJECT = :K order by AID"));
    statement.param(QStringLiteral("U")).setInt32(user);
    statement.param(QStringLiteral("K")).setInt32(kind);
    statement.open();
    QList<int> ids;
    while (statement.fetch())
        ids.append(statement.value(0).toInt());
    statement.close();
    transaction.commit();
    return ids;
}

} // namespace support
