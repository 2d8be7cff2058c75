#include "data/ScriptRun.h"

#include "platform/db/script.h"
#include "platform/db/transaction.h"
#include "platform/ui/apperror.h"
#include "platform/ui/loadwait.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>

namespace ScriptRun {

void run(platform::db::Script& script, const QStringList& lines, const QString& cancelledMessage)
{
    // A buffer set of a month's document lines is some 190,000 statements: seconds of work
    // that must not look like a frozen window. The guards are gone before any message.
    const platform::ui::WaitCursor waiting;
    bool cancelled = false;
    platform::ui::LoadWait box(QApplication::activeWindow(), [&cancelled] { cancelled = true; });
    // A long script lets the box show its progress and hear its cancel now and then;
    // a short one runs as one call.
    constexpr int statementsBetweenLooks = 1024;
    const bool isLong = lines.size() > 4 * statementsBetweenLooks;
    struct ProgressOff
    {
        platform::db::Script& script;
        ~ProgressOff() { script.setProgress({}); }
    } progressOff{script};
    // Rows go to the engine in blocks, so the count grows in steps: a look is due
    // whenever it passes the next multiple.
    int lastLook = 0;
    script.setProgress([&](int done, int total) {
        if (!isLong || done / statementsBetweenLooks == lastLook / statementsBetweenLooks)
            return;
        lastLook = done;
        box.setProgress(done, total);
        QCoreApplication::processEvents();
        if (cancelled)
            throw platform::AppError(cancelledMessage);
    });
    script.setText(lines.join(QLatin1Char('\n')));
    try {
        script.execute();
    } catch (...) {
        if (script.transaction().isActive())
            script.transaction().rollback();
        throw;
    }
}

} // namespace ScriptRun
