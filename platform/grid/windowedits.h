#pragma once

class QWidget;

namespace platform::grid {

// Closing a window whose grids a user edits: when a dataset shown by one of its
// editable table views holds a record in edit or cached changes, the user is asked
// "Сохранить изменения?" once for all of them. "Да" writes each (the record posted,
// cached changes applied) and commits its update transaction; "Нет" drops them;
// "Отмена" keeps the window open. Returns whether the window may close. An error
// of writing propagates with the unwritten changes still there.
bool settleEditsBeforeClose(QWidget& window);

} // namespace platform::grid
