#pragma once

#include "platform/grid/summary.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QToolButton;
class QChart;
class QChartView;

namespace platform::dataset {
class DataSource;
}

namespace platform::grid {

class ChartView;
class DataSourceRecords;

// The field whose values become the categories of the chart. A chart without a data
// source can instead be given its entries by code: entry i of the group holds a category
// value and entry i of each series the value that belongs to it.
class ChartDataGroup : public QObject
{
    Q_OBJECT
public:
    ChartDataGroup(ChartView* view, const QString& fieldName);
    const QString& fieldName() const { return fieldName_; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    // A visible group names the category axis with its caption.
    bool isVisible() const { return visible_; }
    void setVisible(bool on);

    // Entries given by code; new entries are empty.
    int valueCount() const { return int(values_.size()); }
    void setValueCount(int count);
    QVariant value(int index) const { return values_[std::size_t(index)]; }
    // The category of an entry is its value; the text names it on the axis where the
    // field shows its values by name (a month's number as "Ноябрь"), else the value
    // is written in the program's number and date formats.
    void setValue(int index, const QVariant& value, const QString& displayText = QString());

private:
    friend class ChartView;
    ChartView* view_;
    QString fieldName_;
    QString caption_;
    bool visible_ = true;
    std::vector<QVariant> values_;
    std::vector<QString> displayTexts_;
};

// One series of values: a field summed (or otherwise summarised) per category, or values
// given by code for an unbound chart.
class ChartSeries : public QObject
{
    Q_OBJECT
public:
    ChartSeries(ChartView* view, const QString& fieldName);
    const QString& fieldName() const { return fieldName_; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    SummaryKind summaryKind() const { return kind_; }
    void setSummaryKind(SummaryKind kind);
    bool isVisible() const { return visible_; }
    void setVisible(bool on);
    // Values of an unbound chart, one per category.
    void setValues(std::vector<double> values);
    const std::vector<double>& values() const { return values_; }
    // The value of entry i of the active data group's entries; an entry never set (or set
    // to an empty value) takes no part in its category's summary.
    QVariant entryValue(int index) const;
    void setEntryValue(int index, const QVariant& value);

private:
    friend class ChartView;
    ChartView* view_;
    QString fieldName_;
    QString caption_;
    SummaryKind kind_ = SummaryKind::Sum;
    bool visible_ = true;
    std::vector<double> values_;
    std::vector<QVariant> entries_;
};

// A chart view on Qt Charts: categories from the active data group's values, sorted, one
// value per series and category (the series' summary over the records of the category).
// Without a data source the records are the entries given by code to the active data
// group and the series, grouped and summarised the same way; failing those, the
// categories and values set by code are shown as they are.
// A toolbox above the chart offers the diagram selector and the customise button (which
// series are shown). The column diagram is the default.
class ChartView : public QWidget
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
        None
    };

    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    void setDataSource(dataset::DataSource* source);

    void beginUpdate();
    void endUpdate();

    ChartDataGroup* createDataGroup(const QString& fieldName);
    ChartSeries* createSeries(const QString& fieldName);
    void clearDataGroups();
    void clearSeries();
    int dataGroupCount() const { return int(groups_.size()); }
    ChartDataGroup* dataGroup(int index) const { return groups_[std::size_t(index)].get(); }
    int seriesCount() const { return int(series_.size()); }
    ChartSeries* series(int index) const { return series_[std::size_t(index)].get(); }
    ChartSeries* seriesByFieldName(const QString& fieldName) const;

    ChartDataGroup* activeDataGroup() const;
    void setActiveDataGroup(ChartDataGroup* group);

    // Categories of an unbound chart (without a data source).
    void setCategories(const QStringList& categories);
    // The categories shown, in order, and one series' values for them (0 where a
    // category has no value).
    QStringList categories() const;
    std::vector<double> seriesValues(int seriesIndex) const;
    // One series' value of one category; none when no record of the category has one.
    std::optional<double> seriesValue(int seriesIndex, int categoryIndex) const;

    // The hint shown while the mouse is over a value: "Продажи для Март : 1 250,5".
    QString valueHint(int seriesIndex, int categoryIndex) const;

    Diagram activeDiagram() const { return diagram_; }
    void setActiveDiagram(Diagram diagram);
    static QString diagramText(Diagram diagram);
    void setTitle(const QString& title);
    void setToolBoxVisible(bool on);

    QChart* chart() const;
    QComboBox* diagramSelector() const { return selector_; }
    QToolButton* customizeButton() const { return customize_; }

private:
    friend class ChartDataGroup;
    friend class ChartSeries;
    void invalidate();
    void compute() const;
    void computeEntries(const ChartDataGroup& group) const;
    void rebuildChart();
    void showValueHint(bool shown, int seriesIndex, int categoryIndex);

    std::unique_ptr<DataSourceRecords> records_;
    std::vector<std::unique_ptr<ChartDataGroup>> groups_;
    std::vector<std::unique_ptr<ChartSeries>> series_;
    int activeGroup_ = 0;
    QStringList unboundCategories_;
    Diagram diagram_ = Diagram::Column;
    QString title_;
    int updateDepth_ = 0;
    bool rebuildPending_ = false;

    mutable bool computed_ = false;
    mutable QStringList categories_;
    mutable std::vector<std::vector<std::optional<double>>> values_;

    QChartView* chartView_;
    QComboBox* selector_;
    QToolButton* customize_;
    QWidget* toolBox_;
};

} // namespace platform::grid
