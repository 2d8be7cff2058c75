/*
 * Turns a cross-tab grid's view into chart figures and draws them. PivotChartConnection listens to
 * the grid's view and selection signals and coalesces them through schedule() into one zero-delay
 * call to refresh(). refresh() builds PivotChartData from the chosen cells and hands it to the
 * target. PivotChartView is one such target: it keeps the last figures and rebuilds its Qt Charts
 * series and axes whenever the figures or the diagram kind change. headerPath names categories and
 * series, and chartLines drops totals while ordinary lines remain.
 */
#include "platform/pivot/widget/pivotchartconnection.h"

#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/localizer.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include "platform/format/russianlocale.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <set>

namespace platform::pivot {

namespace {

// The full caption of a header item: its groups' texts from the outermost in, and the
// data field's caption where several data fields split the line.
QString headerPath(const PivotEngine& engine, const PivotViewItem* item)
{
    // Data-field captions only tell lines apart when there is more than one data field, so a
    // single data field's caption is left out.
    const bool dataCaptions = engine.dataFields().size() > 1;
    QStringList parts;
    // Walks from the item up to the root, prepending each text so the outermost group comes first.
    // For example, "Север" > "Мука" > data field "Сумма" with two data fields gives "Север | Мука
    // | Сумма".
    for (const PivotViewItem* p = item; p; p = p->parent()) {
        if (p->isDataField()) {
            if (dataCaptions)
                parts.prepend(p->displayText());
            // A top-level data-field item that has a group also contributes that group's text,
            // placed before its own caption.
            if (!p->parent() && p->group())
                parts.prepend(p->group()->displayText());
            // Skips the generic prepend below, so a data-field item is never added twice.
            continue;
        }
        parts.prepend(p->displayText());
    }
    return parts.join(QStringLiteral(" | "));
}

bool isOrdinary(const PivotViewItem* item)
{
    // A data-field item is judged by the header line it splits, its parent. A null item, or a data
    // field with no parent, counts as not ordinary.
    const PivotViewItem* base = item && item->isDataField() ? item->parent() : item;
    return base && !base->isTotal() && !base->isGrandTotal();
}

// The lines of one axis a chart takes: the ordinary ones among `lines`, or all of
// them when there are none.
std::vector<int> chartLines(const std::vector<int>& lines,
                            const PivotViewItem* (PivotEngine::*itemOf)(int) const, const PivotEngine& engine)
{
    std::vector<int> ordinary;
    for (int l : lines) {
        if (isOrdinary((engine.*itemOf)(l)))
            ordinary.push_back(l);
    }
    // If every line is a total (for example, only a grand total is selected), all lines are kept
    // so the chart is not empty. The order of `lines` is kept either way.
    return ordinary.empty() ? lines : ordinary;
}

} // namespace

PivotChartConnection::PivotChartConnection(QObject* parent) : QObject(parent) {}

PivotGrid* PivotChartConnection::grid() const
{
    return grid_;
}

void PivotChartConnection::setGrid(PivotGrid* grid)
{
    // Drops every connection from the old grid to this object, so a detached grid no longer
    // triggers refreshes.
    if (grid_)
        disconnect(grid_, nullptr, this, nullptr);
    grid_ = grid;
    if (grid_) {
        connect(grid_, &PivotGrid::viewChanged, this, &PivotChartConnection::schedule);
        connect(grid_, &PivotGrid::selectionChanged, this, [this] {
            // The selection only matters when the chart is fed from the selected cells.
            if (dataSource_ == DataSource::SelectedCells)
                schedule();
        });
    }
    // Runs even for a null grid, so the target receives empty figures.
    schedule();
}

void PivotChartConnection::setTarget(PivotChartTarget* target)
{
    target_ = target;
    schedule();
}

void PivotChartConnection::setDataSource(DataSource source)
{
    dataSource_ = source;
    schedule();
}

void PivotChartConnection::setCategoriesSource(CategoriesSource source)
{
    categoriesSource_ = source;
    schedule();
}

void PivotChartConnection::schedule()
{
    // Any number of calls before the event loop runs set up only one timer.
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        // If refresh() was called directly in the meantime, pending_ is already false, and the
        // timer does nothing instead of drawing the same figures twice.
        if (pending_)
            refresh();
    });
}

void PivotChartConnection::refresh()
{
    // Cleared before the figures are built, so a change arriving during the refresh schedules a
    // new one.
    pending_ = false;
    if (target_)
        target_->setChartData(chartData());
}

PivotChartData PivotChartConnection::chartData() const
{
    PivotChartData data;
    // With no grid, or a grid already destroyed (the QPointer is then null), the figures are
    // empty.
    if (!grid_ || !grid_->engine())
        return data;
    const PivotEngine& engine = *grid_->engine();
    std::vector<int> rows;
    std::vector<int> columns;
    if (dataSource_ == DataSource::SelectedCells) {
        // The sets sort and deduplicate the selected cells' row and column indices, so each line
        // appears once and in view order.
        std::set<int> r;
        std::set<int> c;
        for (const auto& [row, column] : grid_->selectedCells()) {
            r.insert(row);
            c.insert(column);
        }
        rows.assign(r.begin(), r.end());
        columns.assign(c.begin(), c.end());
    } else {
        for (int r = 0; r < engine.viewRowCount(); ++r)
            rows.push_back(r);
        for (int c = 0; c < engine.viewColumnCount(); ++c)
            columns.push_back(c);
    }
    rows = chartLines(rows, &PivotEngine::viewRowItem, engine);
    columns = chartLines(columns, &PivotEngine::viewColumnItem, engine);
    const bool byColumns = categoriesSource_ == CategoriesSource::Columns;
    // With columns as categories, each row becomes a series. For example, 3 rows by 4 columns
    // gives 4 categories and 3 series of 4 values each.
    const std::vector<int>& categories = byColumns ? columns : rows;
    const std::vector<int>& series = byColumns ? rows : columns;
    for (int c : categories)
        data.categories << headerPath(engine, byColumns ? engine.viewColumnItem(c) : engine.viewRowItem(c));
    const bool selectedOnly = dataSource_ == DataSource::SelectedCells;
    for (int s : series) {
        data.seriesNames << headerPath(engine, byColumns ? engine.viewRowItem(s) : engine.viewColumnItem(s));
        std::vector<std::optional<double>> values;
        values.reserve(categories.size());
        for (int c : categories) {
            const int row = byColumns ? s : c;
            const int column = byColumns ? c : s;
            const PivotValue v = engine.cellValue(row, column);
            // The selected rows and columns span a rectangle that can hold unselected cells. A
            // selection of (0,0) and (1,1) also covers (0,1) and (1,0), and those cells, like
            // non-numeric ones, get no value.
            if (v.isNumber() && (!selectedOnly || grid_->isCellSelected(row, column)))
                values.push_back(v.toReal());
            else
                values.push_back(std::nullopt);
        }
        data.values.push_back(std::move(values));
    }
    return data;
}

// ---------------------------------------------------------------------------------

PivotChartView::PivotChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PivotChartView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(4, 4, 4, 0);
    tools->addWidget(new QLabel(platform::ui::text("scxGridChartToolBoxCustomizeButtonCaption"), this));
    selector_ = new QComboBox(this);
    selector_->setObjectName(QStringLiteral("diagramSelector"));
    // Each item stores its enum value as data, so setDiagram can find the item with findData
    // whatever the list order.
    for (Diagram d :
         {Diagram::Column, Diagram::Bar, Diagram::Line, Diagram::Area, Diagram::Pie, Diagram::None})
        selector_->addItem(diagramText(d), static_cast<int>(d));
    tools->addWidget(selector_);
    tools->addStretch();
    layout->addLayout(tools);
    auto* chart = new QChart;
    // Axis labels in the program's number format: "43 250 165", not "43250165".
    chart->setLocalizeNumbers(true);
    chart->setLocale(platform::format::russianLocale());
    view_ = new QChartView(chart, this);
    view_->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view_);
    // Picking an item goes through setDiagram. There the index already matches, so the selector is
    // not set again and the chart is rebuilt once.
    connect(selector_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setDiagram(static_cast<Diagram>(selector_->itemData(index).toInt())); });
}

QString PivotChartView::diagramText(Diagram diagram)
{
    using platform::ui::text;
    switch (diagram) {
    case Diagram::Column:
        return text("scxGridChartColumnDiagramDisplayText");
    case Diagram::Bar:
        return text("scxGridChartBarDiagramDisplayText");
    case Diagram::Line:
        return text("scxGridChartLineDiagramDisplayText");
    case Diagram::Area:
        return text("scxGridChartAreaDiagramDisplayText");
    case Diagram::Pie:
        return text("scxGridChartPieDiagramDisplayText");
    case Diagram::None:
        return text("scxGridChartNoneDiagramDisplayText");
    }
    // Reached only for a value outside the enum.
    return {};
}

QChart* PivotChartView::chart() const
{
    return view_->chart();
}

void PivotChartView::setChartData(const PivotChartData& data)
{
    data_ = data;
    rebuild();
}

void PivotChartView::setDiagram(Diagram diagram)
{
    diagram_ = diagram;
    const int index = selector_->findData(static_cast<int>(diagram));
    if (index != selector_->currentIndex())
        selector_->setCurrentIndex(index);
    rebuild();
}

void PivotChartView::rebuild()
{
    QChart* chart = view_->chart();
    // Every rebuild starts from an empty chart, with all series and axes removed.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    // With no diagram or no categories, the chart stays empty.
    if (diagram_ == Diagram::None || data_.categories.isEmpty())
        return;
    // An empty cell is drawn as zero.
    const auto valueAt = [&](std::size_t s, int c) {
        const auto& v = data_.values[s][static_cast<std::size_t>(c)];
        return v ? *v : 0.0;
    };
    if (diagram_ == Diagram::Pie) {
        // A pie shows one series: the first.
        auto* pie = new QPieSeries;
        if (!data_.values.empty()) {
            for (int c = 0; c < data_.categories.size(); ++c)
                pie->append(data_.categories[c], std::max(0.0, valueAt(0, c)));
        }
        chart->addSeries(pie);
        chart->legend()->setVisible(true);
        return;
    }
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(data_.categories);
    auto* valueAxis = new QValueAxis;
    valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    // Starting both bounds at zero keeps zero on the value axis. For example, values -5 and 20
    // give the range -5..20.
    double low = 0;
    double high = 0;
    for (std::size_t s = 0; s < data_.values.size(); ++s) {
        for (int c = 0; c < data_.categories.size(); ++c) {
            low = std::min(low, valueAt(s, c));
            high = std::max(high, valueAt(s, c));
        }
    }
    // When every value is zero, the range becomes 0..1, so the axis never has an empty range.
    valueAxis->setRange(low, high > low ? high : low + 1);
    // A bar diagram swaps the axes: categories on the left, values along the bottom.
    const bool horizontal = diagram_ == Diagram::Bar;
    chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    if (diagram_ == Diagram::Column || diagram_ == Diagram::Bar) {
        // Both kinds are held through their common base, so the filling code below serves both.
        QAbstractBarSeries* bars = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                              : static_cast<QAbstractBarSeries*>(new QBarSeries);
        for (std::size_t s = 0; s < data_.values.size(); ++s) {
            auto* set = new QBarSet(data_.seriesNames[static_cast<int>(s)]);
            for (int c = 0; c < data_.categories.size(); ++c)
                *set << valueAt(s, c);
            bars->append(set);
        }
        chart->addSeries(bars);
        bars->attachAxis(categoryAxis);
        bars->attachAxis(valueAxis);
    } else {
        for (std::size_t s = 0; s < data_.values.size(); ++s) {
            auto* line = new QLineSeries;
            line->setName(data_.seriesNames[static_cast<int>(s)]);
            for (int c = 0; c < data_.categories.size(); ++c)
                line->append(c, valueAt(s, c));
            QAbstractSeries* series = line;
            if (diagram_ == Diagram::Area) {
                // The area is filled under the line series.
                auto* area = new QAreaSeries(line);
                area->setName(line->name());
                series = area;
            }
            chart->addSeries(series);
            // Category positions 0..n-1 on a value axis of their own, labelled by the
            // category axis above.
            series->attachAxis(valueAxis);
            auto* positions = new QValueAxis;
            // The half-step margins centre the points on the category labels. For example, 3
            // categories give the range -0.5..2.5 for the points 0, 1 and 2.
            positions->setRange(-0.5, data_.categories.size() - 0.5);
            positions->setVisible(false);
            chart->addAxis(positions, Qt::AlignBottom);
            series->attachAxis(positions);
        }
    }
    // The legend is shown only when there are several series to tell apart.
    chart->legend()->setVisible(data_.values.size() > 1);
}

} // namespace platform::pivot
