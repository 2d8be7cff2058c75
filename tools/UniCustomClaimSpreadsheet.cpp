// The claims window's tab "Просмотр в формате Excel": a workbook opened in the
// spreadsheet viewer.
#include "tools/UniCustomClaim.h"

#include "platform/export/spreadsheetview.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "tools/UniCustomClaimShared.h"

#include <QDir>

using namespace claimwindow;

void TFrmCustomClaim::OpenSpreadsheetClick()
{
    platform::ui::FileDialogOptions options;
    options.filter = u("Файлы эксел|*.xlsx?");
    options.initialDir = QDir::homePath();
    const QString file = platform::ui::promptOpenFile(options);
    if (file.isEmpty())
        return;
    SpreadsheetFileName = file;
    const platform::ui::WaitCursor wait;
    cxSpreadSheet1->loadFromFile(file);
}
