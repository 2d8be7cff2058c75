#include "support/statementcursors.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

namespace support {

StatementCursors::StatementCursors()
{
    previous_ = platform::db::setStatementProbe([this](const QString& sql) {
        // The period loader's attachments run on threads of their own; the cursor is
        // the GUI thread's business.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        Seen seen{sql, std::nullopt};
        if (const QCursor* cursor = QApplication::overrideCursor())
            seen.cursor = cursor->shape();
        seen_.push_back(std::move(seen));
    });
}

StatementCursors::~StatementCursors()
{
    platform::db::setStatementProbe(std::move(previous_));
}

QStringList StatementCursors::withoutWait() const
{
    QStringList out;
    for (const Seen& seen : seen_)
        if (seen.cursor != Qt::WaitCursor && seen.cursor != Qt::BusyCursor)
            out << seen.sql.section(QLatin1Char('\n'), 0, 0).simplified();
    return out;
}

} // namespace support
