#pragma once

// What the user sees while the database works: for every statement the GUI thread
// starts while a watch lives, the cursor shown at that moment.
//
//   support::StatementCursors cursors;
//   support::click(window, "Button1");
//   EXPECT_GT(cursors.count(), 0);
//   EXPECT_EQ(cursors.withoutWait(), QStringList{});

#include "platform/db/statementprobe.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace support {

class StatementCursors
{
public:
    StatementCursors();
    ~StatementCursors();
    StatementCursors(const StatementCursors&) = delete;
    StatementCursors& operator=(const StatementCursors&) = delete;

    struct Seen
    {
        QString sql;
        std::optional<Qt::CursorShape> cursor; // none: the normal cursor
    };

    int count() const { return static_cast<int>(seen_.size()); }
    const std::vector<Seen>& seen() const { return seen_; }
    // The statements that started under the normal cursor (their first line each).
    QStringList withoutWait() const;

private:
    std::vector<Seen> seen_;
    platform::db::StatementProbe previous_;
};

} // namespace support
