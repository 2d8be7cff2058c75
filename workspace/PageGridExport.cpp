/*
 * Asks the main window's export dialog for a target named after defaultName, then exports the
 * grid's current level when it is a table view.
 */
#include "workspace/PageGridExport.h"

#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"

namespace PageGridExport {

void exportCurrentLevel(const platform::grid::Grid& grid, const QString& defaultName)
{
    auto* view = qobject_cast<platform::grid::TableView*>(grid.currentView());
    namespace ex = platform::exporting;
    const ex::ExportTarget file = ex::askExportTarget(ex::mainWindowPrompt(defaultName, 1));
    // A level whose view is not a TableView gives a null cast and exports nothing, even after the
    // user picked a file.
    if (!file.cancelled() && view != nullptr)
        ex::exportGridAs(file, *view, {true, true, true});
}

} // namespace PageGridExport
