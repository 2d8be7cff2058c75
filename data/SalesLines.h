#pragma once

#include "data/IdTexts.h"
#include "platform/dataset/periodloader.h"

#include <QHash>
#include <QString>
#include <optional>

// The sales page's lines read by a plain select of the database's SALES_LINES view
// instead of through CHOICE_DATA_FOR_SELL_2: the engine then hands over the ids and
// figures of each line, and the names and calendar columns the procedure would have
// put into every row are filled in here, once per distinct id or day. The engine's
// share of the year's load falls to about a third.
//
// Only the page's own statement is read this way (every line kept, or the data
// buffer's goods only; the ABC class joined), and only from a database that has the
// view: any other text, or a chain's database with a procedure of its own, keeps the
// procedure.
namespace SalesLines {

// What the lines' ids stand for, read once per load.
struct Names
{
    IdTexts::TextsById places;
    IdTexts::TextsById firms;
    IdTexts::TextsById clients; // the name, then the type as text
    QHash<qint32, qint32> clientTypes;
    IdTexts::TextsById abcClasses;
};

// The statement the parts of the sales page's query run instead of its own, or none
// when the query's text is another or the database reads its lines through the
// procedure only. The statement's rows carry every field of the page's statement;
// those the database does not give are NULL until complete() fills them, except the
// goods texts and the shares, which the sales load puts in itself. With the data
// buffer's join the parts read back, under `incomeName`, the exact income of every
// line the procedure would have scanned, as it tells it.
std::optional<platform::dataset::PartStatement> partStatement(platform::dataset::Query& query,
                                                              const QString& incomeName);

// The names of the places, firms and clients and the goods' ABC classes, in the
// query's transaction.
Names namesOf(platform::dataset::Query& query);

// Fills a part's place, firm and client names, the client type, the project, the ABC
// class and the calendar columns from the line's ids and date, as the procedure
// computes them.
void complete(platform::dataset::LoadedPart& part, const Names& names);

} // namespace SalesLines
