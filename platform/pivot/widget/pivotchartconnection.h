#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QComboBox;

namespace platform::pivot {

class PivotGrid;

// The figures a chart shows: categories along one axis, one series per line of the
// other, values (none for an empty cell) by series and category.
struct PivotChartData
{
    QStringList categories;
    QStringList seriesNames;
    std::vector<std::vector<std::optional<double>>> values; // [series][category]
};

// Whatever draws a cross-tab's chart. The chart view of the grids can take this
// role as well as PivotChartView.
class PivotChartTarget
{
public:
    virtual ~PivotChartTarget() = default;
    virtual void setChartData(const PivotChartData& data) = 0;
};

// Feeds a chart from a cross-tab grid: the selected or the visible cells, with the
// categories taken from the columns or from the rows. Totals and grand totals are
// left out while ordinary cells exist on that axis. Follows the grid's view and
// selection while attached.
class PivotChartConnection : public QObject
{
    Q_OBJECT

public:
    enum class DataSource
    {
        VisibleCells,
        SelectedCells,
    };
    enum class CategoriesSource
    {
        Rows,
        Columns,
    };

    explicit PivotChartConnection(QObject* parent = nullptr);

    void setGrid(PivotGrid* grid);
    // Out of line: the pointer converts only where PivotGrid is a whole type.
    PivotGrid* grid() const;
    void setTarget(PivotChartTarget* target);
    DataSource dataSource() const { return dataSource_; }
    void setDataSource(DataSource source);
    CategoriesSource categoriesSource() const { return categoriesSource_; }
    void setCategoriesSource(CategoriesSource source);

    // The chart's figures from the grid's current view.
    PivotChartData chartData() const;
    // Sends the figures to the target now (changes are otherwise sent once the event
    // loop runs, so a burst of changes draws once).
    void refresh();

private:
    void schedule();

    QPointer<PivotGrid> grid_;
    PivotChartTarget* target_ = nullptr;
    DataSource dataSource_ = DataSource::VisibleCells;
    CategoriesSource categoriesSource_ = CategoriesSource::Columns;
    bool pending_ = false;
};

// A Qt Charts view of a cross-tab's figures with a diagram selector; a column diagram
// at first.
class PivotChartView : public QWidget, public PivotChartTarget
{
    Q_OBJECT

public:
    enum class Diagram
    {
        Column,
        Bar,
        Line,
        Area,
        Pie,
        None,
    };

    explicit PivotChartView(QWidget* parent = nullptr);

    void setChartData(const PivotChartData& data) override;
    const PivotChartData& chartData() const { return data_; }
    Diagram diagram() const { return diagram_; }
    void setDiagram(Diagram diagram);
    QChart* chart() const;
    QComboBox* diagramSelector() const { return selector_; }
    // The localized name of a diagram kind, as the selector lists it.
    static QString diagramText(Diagram diagram);

private:
    void rebuild();

    PivotChartData data_;
    Diagram diagram_ = Diagram::Column;
    QChartView* view_;
    QComboBox* selector_;
};

} // namespace platform::pivot
