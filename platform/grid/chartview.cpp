/*
 * Builds a Qt Charts chart of series summarised over categories. The categories come from the
 * active data group: from a data source field when the group's field name is found there, from
 * values set on the group by code otherwise, or else from the plain list given by setCategories().
 * compute() fills categories_ and values_ lazily, once after each invalidate(). All setters on
 * groups and series, and changes in the data, call invalidate(), which rebuilds the chart at once
 * unless beginUpdate() has deferred it to the outermost endUpdate(). rebuildChart() builds a new
 * QChart every time and connects its hover signals to the value tooltip.
 */
#include "platform/grid/chartview.h"

#include "platform/format/datetext.h"
#include "platform/format/money.h"
#include "platform/format/russianlocale.h"
#include "platform/grid/datasourcerecords.h"
#include "platform/grid/gridtexts.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QCursor>
#include <QToolButton>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <map>

namespace platform::grid {

namespace {

// Entries given by code group by their category value: empty first, then numbers, then
// dates and times, then texts in Russian order.
class CategoryOrder
{
public:
    bool operator()(const QVariant& a, const QVariant& b) const
    {
        // Ranks are compared first, so for example an empty value < 5 < a date < "abc", whatever
        // the values inside each rank are.
        const int rankA = rank(a);
        const int rankB = rank(b);
        if (rankA != rankB)
            return rankA < rankB;
        switch (rankA) {
        case 1:
            // A value of rank 1 always has a numeric value, so dereferencing it here cannot find
            // the optional empty.
            return *numericValue(a) < *numericValue(b);
        case 2:
            return a.toDateTime() < b.toDateTime();
        case 3:
            return collator_.compare(a.toString(), b.toString()) < 0;
        default:
            // All empty values compare equal, so they fall into a single category.
            return false;
        }
    }

private:
    static int rank(const QVariant& value)
    {
        if (!value.isValid() || value.isNull())
            return 0;
        // The numeric test comes before the date test; anything that is neither numeric nor a date
        // or date-time is ordered as text, by its toString().
        if (numericValue(value))
            return 1;
        const int type = value.metaType().id();
        if (type == QMetaType::QDate || type == QMetaType::QDateTime)
            return 2;
        return 3;
    }

    format::RussianCollator collator_;
};

// A category value as the axis shows it: fractional numbers in the Russian notation,
// dates as the short date.
QString categoryText(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type.id() == QMetaType::QDate)
        return format::dateToStr(value.toDate());
    if (type.id() == QMetaType::QDateTime)
        return format::dateTimeToStr(value.toDateTime());
    // Only doubles, floats and money get the locale's shortest number notation; integers and other
    // types fall through to toString().
    if (type.id() == QMetaType::Double || type.id() == QMetaType::Float ||
        type == QMetaType::fromType<format::Money>())
        return format::russianLocale().toString(*numericValue(value), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

} // namespace

ChartDataGroup::ChartDataGroup(ChartView* view, const QString& fieldName)
    : QObject(view), view_(view), fieldName_(fieldName), caption_(fieldName)
{}

void ChartDataGroup::setCaption(const QString& caption)
{
    caption_ = caption;
    view_->invalidate();
}

void ChartDataGroup::setVisible(bool on)
{
    visible_ = on;
    view_->invalidate();
}

void ChartDataGroup::setValueCount(int count)
{
    // A negative count is treated as zero. The display texts are resized to match, so both vectors
    // always have the same length; new slots hold invalid values and empty texts.
    values_.resize(std::size_t(std::max(count, 0)));
    displayTexts_.resize(values_.size());
    view_->invalidate();
}

void ChartDataGroup::setValue(int index, const QVariant& value, const QString& displayText)
{
    // The index is not checked, so it must be below valueCount().
    values_[std::size_t(index)] = value;
    displayTexts_[std::size_t(index)] = displayText;
    view_->invalidate();
}

ChartSeries::ChartSeries(ChartView* view, const QString& fieldName)
    : QObject(view), view_(view), fieldName_(fieldName), caption_(fieldName)
{}

void ChartSeries::setCaption(const QString& caption)
{
    caption_ = caption;
    view_->invalidate();
}

void ChartSeries::setSummaryKind(SummaryKind kind)
{
    kind_ = kind;
    view_->invalidate();
}

void ChartSeries::setVisible(bool on)
{
    visible_ = on;
    view_->invalidate();
}

void ChartSeries::setValues(std::vector<double> values)
{
    values_ = std::move(values);
    view_->invalidate();
}

QVariant ChartSeries::entryValue(int index) const
{
    // Indexes past what was set, negative ones included, give an invalid QVariant.
    return std::size_t(index) < entries_.size() ? entries_[std::size_t(index)] : QVariant();
}

void ChartSeries::setEntryValue(int index, const QVariant& value)
{
    // The vector grows to reach the index, and any slots skipped over stay invalid.
    if (entries_.size() <= std::size_t(index))
        entries_.resize(std::size_t(index) + 1);
    entries_[std::size_t(index)] = value;
    view_->invalidate();
}

// A tool box holding the customise menu and the diagram selector sits above the chart view. Each
// selector item stores its Diagram as int item data.
ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolBox_ = new QWidget(this);
    auto* tools = new QHBoxLayout(toolBox_);
    tools->setContentsMargins(2, 2, 2, 2);
    customize_ = new QToolButton(toolBox_);
    customize_->setObjectName(QStringLiteral("chartCustomizeButton"));
    customize_->setText(texts::text(texts::kChartCustomize));
    customize_->setPopupMode(QToolButton::InstantPopup);
    customize_->setMenu(new QMenu(customize_));
    selector_ = new QComboBox(toolBox_);
    selector_->setObjectName(QStringLiteral("chartDiagramSelector"));
    for (Diagram d :
         {Diagram::Column, Diagram::Bar, Diagram::Line, Diagram::Area, Diagram::Pie, Diagram::None})
        selector_->addItem(diagramText(d), int(d));
    tools->addWidget(customize_);
    tools->addWidget(selector_);
    tools->addStretch(1);
    chartView_ = new QChartView(this);
    layout->addWidget(toolBox_);
    layout->addWidget(chartView_, 1);

    // activated fires only on the user's choice; setActiveDiagram() then moves the selector to
    // match as well.
    connect(selector_, &QComboBox::activated, this,
            [this](int index) { setActiveDiagram(Diagram(selector_->itemData(index).toInt())); });
    // The menu is rebuilt every time it is about to open, so it always lists the current series
    // with their current visibility. Toggling an entry calls setVisible(), which rebuilds the
    // chart.
    connect(customize_->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu* menu = customize_->menu();
        menu->clear();
        for (const auto& s : series_) {
            QAction* action = menu->addAction(s->caption());
            action->setCheckable(true);
            action->setChecked(s->isVisible());
            ChartSeries* raw = s.get();
            connect(action, &QAction::toggled, this, [raw](bool on) { raw->setVisible(on); });
        }
    });
    rebuildChart();
}

ChartView::~ChartView() = default;

QString ChartView::diagramText(Diagram diagram)
{
    switch (diagram) {
    case Diagram::Column:
        return texts::text(texts::kChartColumnDiagram);
    case Diagram::Bar:
        return texts::text(texts::kChartBarDiagram);
    case Diagram::Line:
        return texts::text(texts::kChartLineDiagram);
    case Diagram::Area:
        return texts::text(texts::kChartAreaDiagram);
    case Diagram::Pie:
        return texts::text(texts::kChartPieDiagram);
    case Diagram::None:
        return texts::text(texts::kChartNoDiagram);
    }
    return {};
}

void ChartView::setDataSource(dataset::DataSource* source)
{
    records_ = source ? std::make_unique<DataSourceRecords>(source) : nullptr;
    if (records_) {
        connect(records_.get(), &RecordSource::reset, this, &ChartView::invalidate);
        connect(records_.get(), &RecordSource::valuesChanged, this, &ChartView::invalidate);
    }
    invalidate();
}

void ChartView::beginUpdate()
{
    // Calls nest. Only the outermost endUpdate() can rebuild, and an endUpdate() without a
    // matching beginUpdate() is ignored.
    ++updateDepth_;
}

void ChartView::endUpdate()
{
    if (updateDepth_ > 0 && --updateDepth_ == 0 && rebuildPending_)
        invalidate();
}

ChartDataGroup* ChartView::createDataGroup(const QString& fieldName)
{
    groups_.push_back(std::make_unique<ChartDataGroup>(this, fieldName));
    ChartDataGroup* group = groups_.back().get();
    // The constructor sets the caption to the field name. The source field's caption replaces it
    // only if the field exists when the group is created.
    if (records_) {
        if (const int f = records_->fieldIndex(fieldName); f >= 0)
            group->caption_ = records_->field(f).caption;
    }
    invalidate();
    return group;
}

ChartSeries* ChartView::createSeries(const QString& fieldName)
{
    series_.push_back(std::make_unique<ChartSeries>(this, fieldName));
    ChartSeries* s = series_.back().get();
    if (records_) {
        if (const int f = records_->fieldIndex(fieldName); f >= 0)
            s->caption_ = records_->field(f).caption;
    }
    invalidate();
    return s;
}

void ChartView::clearDataGroups()
{
    groups_.clear();
    // The index goes back to 0, so the next group created becomes the active one.
    activeGroup_ = 0;
    invalidate();
}

void ChartView::clearSeries()
{
    series_.clear();
    invalidate();
}

ChartSeries* ChartView::seriesByFieldName(const QString& fieldName) const
{
    for (const auto& s : series_) {
        // Field names match without regard to case, and the first match wins.
        if (s->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return s.get();
    }
    return nullptr;
}

ChartDataGroup* ChartView::activeDataGroup() const
{
    return activeGroup_ < int(groups_.size()) ? groups_[std::size_t(activeGroup_)].get() : nullptr;
}

void ChartView::setActiveDataGroup(ChartDataGroup* group)
{
    // A group that is not in the list leaves the active index unchanged, but the chart is still
    // rebuilt.
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].get() == group)
            activeGroup_ = int(i);
    }
    invalidate();
}

void ChartView::setCategories(const QStringList& categories)
{
    unboundCategories_ = categories;
    invalidate();
}

void ChartView::setActiveDiagram(Diagram diagram)
{
    diagram_ = diagram;
    selector_->setCurrentIndex(selector_->findData(int(diagram)));
    // Calls rebuildChart() directly rather than invalidate(), so beginUpdate() does not defer it
    // and the computed data is reused.
    rebuildChart();
}

void ChartView::setTitle(const QString& title)
{
    title_ = title;
    rebuildChart();
}

void ChartView::setToolBoxVisible(bool on)
{
    toolBox_->setVisible(on);
}

QChart* ChartView::chart() const
{
    return chartView_->chart();
}

void ChartView::invalidate()
{
    // computed_ is cleared even while the rebuild is deferred, so the getters recompute on their
    // next call.
    computed_ = false;
    if (updateDepth_ > 0) {
        rebuildPending_ = true;
        return;
    }
    rebuildPending_ = false;
    rebuildChart();
}

void ChartView::compute() const
{
    if (computed_)
        return;
    computed_ = true;
    categories_.clear();
    values_.assign(series_.size(), {});
    const ChartDataGroup* group = activeDataGroup();
    const int groupField = (records_ && group) ? records_->fieldIndex(group->fieldName()) : -1;
    // A group whose field is not in the source, or any group when there is no source, uses the
    // values set on it by code if it has any.
    if (groupField < 0 && group && group->valueCount() > 0) {
        computeEntries(*group);
        return;
    }
    if (groupField < 0) {
        // Unbound: the categories and values given by code.
        categories_ = unboundCategories_;
        // With no active group, or one without values, the series values are cut or padded with
        // zeros to the category count. For example, 3 categories and values {5} give {5, 0, 0}.
        for (std::size_t s = 0; s < series_.size(); ++s) {
            const std::vector<double>& given = series_[s]->values();
            values_[s].assign(given.begin(), given.end());
            values_[s].resize(std::size_t(categories_.size()), 0.0);
        }
        return;
    }
    // Categories sorted by value (numbers as numbers, texts in Russian order).
    const int count = records_->recordCount();
    // In a numeric field, keys compare by number only; otherwise they compare by display text
    // only. Records with the same number but different texts therefore share a category, and a
    // non-numeric value in a numeric field counts as 0.
    const bool numeric = records_->field(groupField).isNumeric();
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    struct Key
    {
        double number;
        QString text;
    };
    auto less = [&](const Key& a, const Key& b) {
        return numeric ? a.number < b.number : collator.compare(a.text, b.text) < 0;
    };
    std::map<Key, int, decltype(less)> categoryOf(less);
    std::vector<int> categoryOfRecord(static_cast<std::size_t>(count));
    std::vector<Key> keys;
    for (int r = 0; r < count; ++r) {
        const QVariant value = records_->value(r, groupField);
        Key key{numericValue(value).value_or(0.0), records_->displayText(r, groupField)};
        // Maps each distinct key to the order in which it was first seen; keys holds the keys in
        // that same order.
        auto [it, added] = categoryOf.emplace(key, int(keys.size()));
        if (added)
            keys.push_back(key);
        categoryOfRecord[std::size_t(r)] = it->second;
    }
    // position turns a first-seen index into a sorted rank. For example, records "B", "A", "B"
    // give first-seen B = 0 and A = 1; the sorted order A, B gives position {1, 0}, so both "B"
    // records add to accumulator 1.
    std::vector<int> position(keys.size());
    int p = 0;
    for (const auto& [key, index] : categoryOf) {
        position[std::size_t(index)] = p++;
        categories_ << key.text;
    }
    for (std::size_t s = 0; s < series_.size(); ++s) {
        const int field = records_->fieldIndex(series_[s]->fieldName());
        // The field's decimal scale goes to each accumulator. A series whose field is not in the
        // source adds nothing to its accumulators and gets whatever an empty accumulator yields.
        const int decimals = field >= 0 ? records_->field(field).decimalScale : 0;
        std::vector<SummaryAccumulator> accumulators(keys.size(),
                                                     SummaryAccumulator(series_[s]->summaryKind(), decimals));
        if (field >= 0) {
            for (int r = 0; r < count; ++r)
                accumulators[std::size_t(position[std::size_t(categoryOfRecord[std::size_t(r)])])].add(
                    records_->value(r, field));
        }
        // A result with no numeric value is stored as missing: bars and pie slices show it as 0,
        // and line points skip it.
        for (const SummaryAccumulator& a : accumulators)
            values_[s].push_back(numericValue(a.result()));
    }
}

void ChartView::computeEntries(const ChartDataGroup& group) const
{
    std::map<QVariant, std::vector<int>, CategoryOrder> entriesOf;
    // Equal values under CategoryOrder share one map entry, which keeps their entry indexes in
    // order. The category text is the first entry's display text, or categoryText() if that is
    // empty.
    for (int i = 0; i < group.valueCount(); ++i)
        entriesOf[group.value(i)].push_back(i);
    for (const auto& [value, entries] : entriesOf) {
        const QString& named = group.displayTexts_[std::size_t(entries.front())];
        categories_ << (named.isEmpty() ? categoryText(value) : named);
        for (std::size_t s = 0; s < series_.size(); ++s) {
            SummaryAccumulator accumulator(series_[s]->summaryKind());
            for (int i : entries)
                accumulator.add(series_[s]->entryValue(i));
            values_[s].push_back(numericValue(accumulator.result()));
        }
    }
}

QStringList ChartView::categories() const
{
    compute();
    return categories_;
}

std::vector<double> ChartView::seriesValues(int seriesIndex) const
{
    compute();
    std::vector<double> values;
    for (const std::optional<double>& value : values_[std::size_t(seriesIndex)])
        values.push_back(value.value_or(0.0));
    return values;
}

std::optional<double> ChartView::seriesValue(int seriesIndex, int categoryIndex) const
{
    compute();
    // Neither index is checked.
    return values_[std::size_t(seriesIndex)][std::size_t(categoryIndex)];
}

void ChartView::rebuildChart()
{
    compute();
    // A new chart is built on every call; the old one is deleted only after the view has switched
    // to the new one.
    auto* chart = new QChart;
    // Axis labels in the program's number format: "43 250 164,5", not "43250164.5".
    chart->setLocalizeNumbers(true);
    chart->setLocale(format::russianLocale());
    chart->setTitle(title_);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignRight);
    std::vector<std::size_t> shown;
    // Hidden series are left out, but s stays an index into series_, which is what the hover
    // handlers pass to valueHint().
    for (std::size_t s = 0; s < series_.size(); ++s) {
        if (series_[s]->isVisible())
            shown.push_back(s);
    }
    const auto addCategoryAxes = [&](QAbstractSeries* series, Qt::Alignment categoryAt,
                                     Qt::Alignment valueAt) {
        // Each call creates its own pair of axes. The category axis gets the group's caption as
        // its title only while the group is visible.
        auto* categoryAxis = new QBarCategoryAxis;
        categoryAxis->append(categories_);
        if (const ChartDataGroup* group = activeDataGroup(); group && group->isVisible())
            categoryAxis->setTitleText(group->caption());
        chart->addAxis(categoryAxis, categoryAt);
        series->attachAxis(categoryAxis);
        auto* valueAxis = new QValueAxis;
        chart->addAxis(valueAxis, valueAt);
        series->attachAxis(valueAxis);
    };
    switch (diagram_) {
    case Diagram::Column:
    case Diagram::Bar: {
        QAbstractBarSeries* bars = diagram_ == Diagram::Column
                                       ? static_cast<QAbstractBarSeries*>(new QBarSeries)
                                       : new QHorizontalBarSeries;
        for (std::size_t s : shown) {
            auto* set = new QBarSet(series_[s]->caption());
            // Every value is appended, missing ones as 0, so a bar's index in its set is its
            // category index.
            for (const std::optional<double>& v : values_[s])
                set->append(v.value_or(0.0));
            bars->append(set);
            connect(set, &QBarSet::hovered, this,
                    [this, s](bool on, int category) { showValueHint(on, int(s), category); });
        }
        chart->addSeries(bars);
        if (diagram_ == Diagram::Column)
            addCategoryAxes(bars, Qt::AlignBottom, Qt::AlignLeft);
        else
            addCategoryAxes(bars, Qt::AlignLeft, Qt::AlignBottom);
        break;
    }
    case Diagram::Line:
    case Diagram::Area:
        for (std::size_t s : shown) {
            auto* line = new QLineSeries;
            // The x coordinate is the category index. Missing values get no point, so the line
            // joins the points on either side; a hovered point's x is rounded back to a category
            // index.
            for (std::size_t i = 0; i < values_[s].size(); ++i) {
                if (values_[s][i])
                    line->append(double(i), *values_[s][i]);
            }
            QAbstractSeries* series = line;
            if (diagram_ == Diagram::Area)
                series = new QAreaSeries(line);
            series->setName(series_[s]->caption());
            connect(line, &QLineSeries::hovered, this, [this, s](const QPointF& point, bool on) {
                showValueHint(on, int(s), qRound(point.x()));
            });
            chart->addSeries(series);
            addCategoryAxes(series, Qt::AlignBottom, Qt::AlignLeft);
        }
        break;
    case Diagram::Pie:
        // A pie shows only the first visible series. Slices are appended in category order, so a
        // slice's index is its category index.
        if (!shown.empty()) {
            auto* pie = new QPieSeries;
            pie->setName(series_[shown.front()]->caption());
            for (int i = 0; i < categories_.size(); ++i)
                pie->append(categories_[i], values_[shown.front()][std::size_t(i)].value_or(0.0));
            const int s = int(shown.front());
            connect(pie, &QPieSeries::hovered, this, [this, s, pie](QPieSlice* slice, bool on) {
                showValueHint(on, s, int(pie->slices().indexOf(slice)));
            });
            chart->addSeries(pie);
        }
        break;
    case Diagram::None:
        break;
    }
    // The view keeps no ownership of the chart it replaces, so the old chart is deleted here.
    QChart* old = chartView_->chart();
    chartView_->setChart(chart);
    delete old;
}

QString ChartView::valueHint(int seriesIndex, int categoryIndex) const
{
    compute();
    // Out-of-range indexes give an empty hint.
    if (seriesIndex < 0 || seriesIndex >= int(series_.size()) || categoryIndex < 0 ||
        categoryIndex >= categories_.size())
        return {};
    const std::optional<double> value = values_[std::size_t(seriesIndex)][std::size_t(categoryIndex)];
    // A missing value leaves the number empty; other values are shown with up to 15 significant
    // digits.
    const QString number = value ? format::russianLocale().toString(*value, 'g', 15) : QString();
    // The pack's format holds three "%s": the series, the category, the value.
    QString hint = texts::text(texts::kChartValueHint);
    qsizetype at = 0;
    for (const QString& part : {series_[std::size_t(seriesIndex)]->caption(), categories_[categoryIndex], number}) {
        // Each part replaces the next "%s" in order. The search resumes after the inserted text,
        // so a "%s" inside a caption is left as it is. If the format has fewer than three "%s",
        // the remaining parts are dropped.
        at = hint.indexOf(QLatin1String("%s"), at);
        if (at < 0)
            break;
        hint.replace(at, 2, part);
        at += part.size();
    }
    return hint;
}

void ChartView::showValueHint(bool shown, int seriesIndex, int categoryIndex)
{
    // The hint appears at the cursor while hovering and is hidden when the pointer leaves.
    if (shown)
        QToolTip::showText(QCursor::pos(), valueHint(seriesIndex, categoryIndex), chartView_);
    else
        QToolTip::hideText();
}

} // namespace platform::grid
