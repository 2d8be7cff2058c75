#pragma once

// The question on leaving cached changes that are not yet applied: a window that keeps
// its edits in a dataset's cache asks before they are dropped (on close, before a
// reopen, before the master row moves).

namespace platform::dataset {
class Dataset;
}

namespace platform::db {
class Transaction;
}

namespace PendingChanges {

// A record in edit is posted; pending changes are asked about ("Сохранить
// изменения?"): saved ones are written and committed as one (a commit that fails
// keeps every change pending and throws, so the window can stay open with them),
// discarded ones rolled back, both retaining the transaction. A closed dataset
// has nothing to settle.
void settle(platform::dataset::Dataset& data, platform::db::Transaction& transaction);

} // namespace PendingChanges
