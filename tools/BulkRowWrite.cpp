#include "tools/BulkRowWrite.h"

#include "platform/db/transaction.h"
#include "platform/dataset/query.h"
#include "tools/AssortmentModules.h"

#include <functional>
#include <utility>

namespace AssortmentModules {

namespace {

// For the length of a command: the list keeps its posts in its change log, commits
// nothing after each one and does not repaint its views for each row.
class HeldWrites
{
public:
    explicit HeldWrites(platform::dataset::Query& list)
        : list_(list), afterPost_(std::exchange(list.events.afterPost, {}))
    {
        list_.setCachedUpdates(true);
        list_.disableControls();
    }
    ~HeldWrites()
    {
        if (list_.isActive() && list_.updatesPending())
            list_.cancelUpdates();
        list_.setCachedUpdates(false);
        list_.events.afterPost = std::move(afterPost_);
        list_.enableControls();
    }
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;

private:
    platform::dataset::Query& list_;
    platform::dataset::DatasetEvents::Handler afterPost_;
};

} // namespace

void writeOnRecords(platform::dataset::Query& list, const QString& field, const QVariant& value,
                    const std::vector<int>& records)
{
    if (records.empty())
        return;
    postPending(list);
    bool written = false;
    {
        HeldWrites held(list);
        platform::dataset::Field& target = list.fieldByName(field);
        try {
            for (int record : records) {
                list.moveTo(record);
                list.edit();
                target.setValue(value);
                list.post();
            }
            list.applyUpdates();
            written = true;
            list.updateTransaction().commitRetaining();
        } catch (...) {
            if (list.isEditing())
                list.cancel();
            // The log still holds the changes when a write failed, and the records go
            // back with it; after a failed commit only the database still knows the
            // stored values.
            try {
                list.updateTransaction().rollbackRetaining();
            } catch (...) {
                // The error to report is the first one.
            }
            if (written && list.isActive()) {
                const int current = list.currentRow();
                list.close();
                list.open();
                list.moveTo(current);
            }
            throw;
        }
    }
}

} // namespace AssortmentModules
