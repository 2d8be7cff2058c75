#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QCursor>

namespace platform::ui {

// The override-cursor stack of QApplication gives the nesting: each guard pushes
// one cursor and pops exactly that one.
WaitCursor::WaitCursor(CursorKind kind)
{
    QApplication::setOverrideCursor(QCursor(kind == CursorKind::SqlWait ? Qt::BusyCursor : Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace platform::ui
