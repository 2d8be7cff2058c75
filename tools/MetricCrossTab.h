#pragma once

// What the combined-data and the category analysis windows share: their cross-tab
// fields built from a table, the display texts of months, quarters and of ids that
// have a lookup list, the sort and Top-N panel above the cross-tab, the chart target
// over a grid chart view and the loader of the monthly records.

#include "kit/CrossTabSortPanel.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotchartconnection.h"
// The connection reads its grid as a complete type.
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/pagesetup.h"
#include "tools/MetricCellSummaries.h"

#include <QDate>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform::dataset {
class Query;
}
namespace platform::grid {
class ChartView;
}

namespace MetricCrossTab {

using platform::pivot::PivotArea;
using platform::pivot::PivotField;
using platform::pivot::ValueType;

// One field of a window's cross-tab, in field-list order.
struct FieldSpec
{
    const char* name;    // the component name, also the field's name
    const char* caption; // nullptr: no caption
    const char* column;  // nullptr: bound to no column
    ValueType type;
    PivotArea area;
    int areaIndex;
    std::uint8_t allowed;
    bool visible;
    const char* format = nullptr;
    // The measure a custom-summary field computes.
    std::optional<MetricCellSummary> measure = std::nullopt;
    // A custom-summary field that no handler computes: its cells stay empty.
    bool customWithoutHandler = false;
    // The sum shown as its share of the column's total, drawn as a bar.
    bool percentOfColumn = false;
    // The lookup item of the lookup module whose names the field's ids show as.
    const char* lookup = nullptr;
    // Month numbers or quarter numbers shown by name.
    enum class Names
    {
        None,
        Month,
        Quarter,
    } names = Names::None;
};

// Adds the fields to the engine in the table's order and returns them in that order;
// attaches the measures (reading the first fields bound to the source columns) and the
// display texts. The measures that show -1 and -10 where a divisor is missing keep
// those markers out of sorting and Top-N by their summary.
std::vector<PivotField*> addFields(platform::pivot::PivotEngine& engine, std::span<const FieldSpec> specs);

// 1..12 as "Январь".."Декабрь", 1..4 as "1-й квартал".."4-й квартал"; any other value
// keeps its text.
void monthDisplayText(const platform::pivot::PivotValue& value, QString& text);
void quarterDisplayText(const platform::pivot::PivotValue& value, QString& text);

// The cross-tab's print page: Letter paper, margins 12.7 mm, header and footer 6.35 mm,
// grey shading, scaled to the page width.
platform::print::PageSetup letterPage(QPageLayout::Orientation orientation);

// How the windows' procedures may be cut into parts on several attachments.
enum class PeriodSplit
{
    Months,     // monthly records exact per month (CHOICE_DATA_FS4M)
    Categories, // the same with the suppliers and the year back of the whole period
                // put back (CHOICE_DATA_FS4MCTG)
};

// The loader of both windows: the query's text rebuilt from the select line and, with
// `buffer`, the join on the user's goods set of the data buffer; the period and the
// third parameter set; loaded in the wait state over `page` (the query keeps its rows
// until the new ones are all there). Returns false when the user cancelled: the window
// shows what it showed. Any failure: the query closed and "Ошибка выборки" raised.
bool load(QWidget* page, platform::dataset::Query& query, const QString& selectLine, bool buffer,
          const QDate& begin, const QDate& end, int third, PeriodSplit split);

// The sort and Top-N panel above the cross-tab, as the kit builds it.
using SortPanel = CrossTabSortPanel;

// A grid chart view fed by a cross-tab's chart connection: the categories and one
// series per line, as the connection reads them from the cross-tab.
class ChartViewTarget : public platform::pivot::PivotChartTarget
{
public:
    explicit ChartViewTarget(platform::grid::ChartView& view) : view_(view) {}
    void setChartData(const platform::pivot::PivotChartData& data) override;

private:
    platform::grid::ChartView& view_;
};

} // namespace MetricCrossTab
