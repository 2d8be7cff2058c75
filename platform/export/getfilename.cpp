#include "platform/export/getfilename.h"

#include "platform/ui/messages.h"

namespace platform::exporting {

QString GetFileName(const QString& defaultName, const QString& filter, int filterIndex)
{
    ui::FileDialogOptions options;
    options.fileName = defaultName;
    options.filter = filter;
    options.filterIndex = filterIndex;
    // No initial folder: a bare default name is taken relative to the dialog's own.
    return ui::promptSaveFile(options);
}

} // namespace platform::exporting
