#pragma once

class QWidget;

namespace platform::grid {

// Closing a window whose grids a user edits: when a list shown by one of its
// editable table views, one that writes each post, holds a record typed and not yet
// posted, the user is asked "Сохранить изменения?" once for all of them. "Да" posts
// each and commits its update transaction; "Нет" cancels them; "Отмена" keeps the
// window open. Returns whether the window may close. An error of writing propagates
// with the record still in edit. Cached changes are left to their window's own save
// and cancel commands.
bool settleEditsBeforeClose(QWidget& window);

} // namespace platform::grid
