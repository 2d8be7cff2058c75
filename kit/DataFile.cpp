#include "kit/DataFile.h"

#include "platform/dataset/batchmove.h"
#include "platform/dataset/query.h"
#include "platform/dataset/virtualtable.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"

#include <QLineEdit>

namespace DataFile {

bool read(QLineEdit& fileName, platform::dataset::VirtualTable& table, platform::dataset::BatchMove& mover,
          platform::dataset::Query& query, const std::vector<platform::dataset::RequiredField>& required)
{
    platform::ui::FileDialogOptions dialog;
    dialog.fileName = fileName.text();
    dialog.filter = filter;
    const QString path = platform::ui::promptOpenFile(dialog);
    if (path.isEmpty())
        return false;
    fileName.setText(path);
    // A page's file holds up to millions of records; the cursor is back before any
    // refusal (the guard that shows it runs after this scope).
    const platform::ui::WaitCursor wait;
    table.loadFromFile(path, required);
    query.close();
    mover.setSource(table);
    mover.setDestination(query);
    mover.execute();
    table.close();
    return true;
}

bool write(QLineEdit& fileName, platform::dataset::VirtualTable& table, platform::dataset::BatchMove& mover,
           platform::dataset::Query& query)
{
    platform::ui::FileDialogOptions dialog;
    dialog.fileName = fileName.text();
    dialog.filter = filter;
    dialog.defaultExt = QStringLiteral("CDS");
    const QString path = platform::ui::promptSaveFile(dialog);
    if (path.isEmpty())
        return false;
    fileName.setText(path);
    const platform::ui::WaitCursor wait;
    // The table takes the fields of the records it is given, whatever it held before.
    table.close();
    table.clearFields();
    mover.setSource(query);
    mover.setDestination(table);
    mover.execute();
    table.saveToFile(path);
    table.close();
    return true;
}

} // namespace DataFile
