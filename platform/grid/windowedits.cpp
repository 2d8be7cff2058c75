#include "platform/grid/windowedits.h"

#include "platform/dataset/query.h"
#include "platform/db/transaction.h"
#include "platform/grid/datasourcerecords.h"
#include "platform/grid/tableview.h"
#include "platform/ui/messages.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace platform::grid {

namespace {

// A typed record not yet posted of a list that writes each post. Cached changes are
// the business of their window's own save and cancel commands.
bool holdsEdits(const dataset::Dataset& data)
{
    return data.isEditing() && !data.cachedUpdates();
}

// The datasets with a record in edit behind the window's editable table views, each once.
std::vector<dataset::Dataset*> editedDatasets(const QWidget& window)
{
    std::vector<dataset::Dataset*> edited;
    for (const TableView* view : window.findChildren<TableView*>()) {
        if (!view->isEditing())
            continue;
        const auto* records = qobject_cast<const DataSourceRecords*>(view->recordSource());
        dataset::Dataset* data = records ? records->activeDataset() : nullptr;
        if (data && holdsEdits(*data) && std::find(edited.begin(), edited.end(), data) == edited.end())
            edited.push_back(data);
    }
    return edited;
}

void save(dataset::Dataset& data)
{
    data.post();
    if (auto* query = dynamic_cast<dataset::Query*>(&data); query && query->updateTransaction().isActive())
        query->updateTransaction().commitRetaining();
}

} // namespace

bool settleEditsBeforeClose(QWidget& window)
{
    const std::vector<dataset::Dataset*> edited = editedDatasets(window);
    if (edited.empty())
        return true;
    switch (ui::messageDlg(QString::fromUtf8("Сохранить изменения?"), ui::DialogType::Confirmation,
                           {ui::Button::Yes, ui::Button::No, ui::Button::Cancel})) {
    case ui::Button::Yes:
        for (dataset::Dataset* data : edited)
            save(*data);
        return true;
    case ui::Button::No:
        for (dataset::Dataset* data : edited)
            data->cancel();
        return true;
    default:
        return false;
    }
}

} // namespace platform::grid
