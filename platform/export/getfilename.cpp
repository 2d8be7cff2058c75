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

ChosenFile GetFileNameAndType(const QString& defaultName, const QString& filter, int filterIndex)
{
    ui::FileDialogOptions options;
    options.fileName = defaultName;
    options.filter = filter;
    options.filterIndex = filterIndex;
    ChosenFile chosen;
    chosen.path = ui::promptSaveFile(options, chosen.filterIndex);
    return chosen;
}

} // namespace platform::exporting
