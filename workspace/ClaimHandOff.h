#pragma once

#include <QString>
#include <QStringList>

namespace platform::grid {
class TableView;
}

// What the next claims hand-off asks of VC_CLAIM_INSERTNEWCLAIM: 1 a supply and
// its claim, 2 a claim alone. The menu items set it just before the hand-off.
inline int ClaimMode = 0;

// The claims hand-off: the goods and quantities of an order grid become the
// user's lines in the claims buffer VC_CLAIM_BUFFER, and VC_CLAIM_INSERTNEWCLAIM
// turns them into claims (a new invoice, for mode 1 with a new supply linked to
// it). The supplier claims window then edits them.
namespace ClaimHandOff {

enum Mode : int
{
    SupplyAndClaim = 1,
    ClaimOnly = 2,
};

// The quantity as a numeric literal of SQL: digits, "." before a fractional part.
QString quantityLiteral(double quantity);

// The script of a hand-off of the view's rows: delete the user's lines, one
// insert per row the view shows (its filter and order applied, collapsed groups
// included) whose quantity is above 0, commit, the procedure with the user and
// the second argument, commit. Throws AppError, before anything runs, when a
// goods value of those rows is not an integer.
QStringList script(int userId, int target, const platform::grid::TableView& view, const QString& goodsField,
                   const QString& quantityField);

// Runs the script on the lookup data module's script component.
void execute(const QStringList& script);

} // namespace ClaimHandOff
