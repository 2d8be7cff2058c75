/*
 * Builds the cross-tab fields of the combined-data and category windows from spec tables and wires
 * their display texts, measures and no-value markers; it also supplies the shared print page, the
 * record loader and the chart feed. addFields first adds every field and only then looks up the
 * source columns, so a measure may sit in the table before the fields it reads. The lookup texts
 * read the lookup module each time a value is shown, not when the field is built.
 */
#include "tools/MetricCrossTab.h"

#include "data/KorvelFBData.h"
#include "data/PeriodLoads.h"
#include "kit/PageWidgets.h"
#include "platform/dataset/query.h"
#include "platform/grid/chartview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/waitcursor.h"
#include "kit/GroupValueTexts.h"
#include "kit/PageLoads.h"

#include <array>
#include <stdexcept>

namespace MetricCrossTab {

using namespace platform::pivot;

namespace {

using PageWidgets::u;

// The measures whose -1 and -10 say that a divisor is missing.
bool showsMarkers(MetricCellSummary measure)
{
    // Only these five measures get the markers; AverageOst, Dochod and Field1CountItems fall to
    // the default and return false.
    switch (measure) {
    case MetricCellSummary::Marja:
    case MetricCellSummary::MarjaPerMonth:
    case MetricCellSummary::DochodDivOststok:
    case MetricCellSummary::OborotTimeRate:
    case MetricCellSummary::OborotTimeDays:
        return true;
    default:
        return false;
    }
}

// Matches column names case-insensitively and returns the first match in field order. When two
// fields share a column, the earlier one wins: OUTSUMR binds to the "Реализация" field, not the
// later share field bound to the same column. Returns nullptr when no field has the column; fields
// built with no column carry an empty name and so never match.
const PivotField* boundTo(const std::vector<PivotField*>& fields, const char* column)
{
    for (const PivotField* f : fields) {
        if (f->columnName().compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

// Ids shown as the names of a lookup list of the lookup module; an id the list does
// not hold keeps its number.
void showNamesOf(PivotField& field, const char* lookup)
{
    // The item name is copied into the lambda, so the handler keeps no pointer to the caller's
    // string.
    const QString item = QString::fromLatin1(lookup);
    field.setOnGetGroupValueDisplayText([item](PivotField&, const PivotValue& value, QString& text) {
        // The module is checked on every call, so a field built before the module exists still
        // shows names once it does; until then, and for non-numeric values, the text stays as the
        // engine made it.
        if (FBDataModul == nullptr || !value.isNumber())
            return;
        if (const LookupItem* names = FBDataModul->lookupItem(item)) {
            const QString name = names->resolve(QVariant::fromValue<qlonglong>(value.toInteger()));
            // An id missing from the list, an empty resolved name or a missing lookup item all
            // leave the number's text.
            if (!name.isEmpty())
                text = name;
        }
    });
}

} // namespace

void monthDisplayText(const PivotValue& value, QString& text)
{
    GroupValueTexts::showMonth(value, text);
}

void quarterDisplayText(const PivotValue& value, QString& text)
{
    GroupValueTexts::showQuarter(value, text);
}

std::vector<PivotField*> addFields(PivotEngine& engine, std::span<const FieldSpec> specs)
{
    std::vector<PivotField*> fields;
    // All fields are added and configured between beginUpdate and endUpdate, and endUpdate is
    // called only after the measures are attached.
    engine.beginUpdate();
    for (const FieldSpec& spec : specs) {
        // A null caption or column becomes an empty QString, so the field has no caption or is
        // bound to no column.
        PivotField& f = engine.addField(spec.caption ? u(spec.caption) : QString(),
                                        spec.column ? QString::fromLatin1(spec.column) : QString(), spec.area,
                                        spec.areaIndex);
        f.setName(QString::fromLatin1(spec.name));
        f.setAllowedAreas(spec.allowed);
        f.setVisible(spec.visible);
        // Auto keeps whatever type the engine gives the field by default.
        if (spec.type != ValueType::Auto)
            f.setValueType(spec.type);
        if (spec.format)
            f.setDisplayFormat(QString::fromLatin1(spec.format));
        if (spec.customWithoutHandler)
            f.setSummaryType(SummaryType::Custom);
        if (spec.percentOfColumn)
            f.setSummaryVariation(SummaryVariation::PercentOfColumn);
        if (spec.lookup)
            showNamesOf(f, spec.lookup);
        switch (spec.names) {
        case FieldSpec::Names::Month:
            f.setOnGetGroupValueDisplayText(
                [](PivotField&, const PivotValue& v, QString& t) { monthDisplayText(v, t); });
            break;
        case FieldSpec::Names::Quarter:
            f.setOnGetGroupValueDisplayText(
                [](PivotField&, const PivotValue& v, QString& t) { quarterDisplayText(v, t); });
            break;
        case FieldSpec::Names::None:
            break;
        }
        // Exactly one pointer is pushed per spec, so fields[i] is the field built from specs[i],
        // which the measure loop below relies on.
        fields.push_back(&f);
    }
    // The sources are looked up only after every field exists, so each measure sees all eight
    // columns whichever table row it sits in; columns the table lacks stay nullptr.
    MetricSourceFields sources;
    sources.OUTFIRSTDAYOFMONTH = boundTo(fields, "OUTFIRSTDAYOFMONTH");
    sources.OUTLASTDAYOFMONTH = boundTo(fields, "OUTLASTDAYOFMONTH");
    sources.OUTBYSUMOFMONTHMONEY = boundTo(fields, "OUTBYSUMOFMONTHMONEY");
    sources.OUTSUMR = boundTo(fields, "OUTSUMR");
    sources.OUTOSTSUMOFMONTHMONEY = boundTo(fields, "OUTOSTSUMOFMONTHMONEY");
    sources.OUTOSTFIRSTOFMONTHMONEY = boundTo(fields, "OUTOSTFIRSTOFMONTHMONEY");
    sources.OUTOSTLASTOFMONTHMONEY = boundTo(fields, "OUTOSTLASTOFMONTHMONEY");
    sources.OUTWARES = boundTo(fields, "OUTWARES");
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (!specs[i].measure)
            continue;
        attachMetricCellSummary(*fields[i], *specs[i].measure, sources);
        // -1 and -10 are set as integer values, matching the integer markers the measure handlers
        // write.
        if (showsMarkers(*specs[i].measure))
            fields[i]->setNoValueMarkers({PivotValue::integer(-1), PivotValue::integer(-10)});
    }
    engine.endUpdate();
    return fields;
}

platform::print::PageSetup letterPage(QPageLayout::Orientation orientation)
{
    platform::print::PageSetup page;
    page.paper = QPageSize::Letter;
    page.orientation = orientation;
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = 12.7;
    page.headerHeight = page.footerHeight = 6.35;
    page.shading = true;
    // Scaled down as a whole, so no text is cut to fit a narrower column.
    page.shrinkToPageWidth = true;
    return page;
}

bool load(QWidget* page, platform::dataset::Query& query, const QString& selectLine, bool buffer,
          const QDate& begin, const QDate& end, int third, PeriodSplit split)
{
    try {
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
        PageLoads::setStatement(query, {selectLine}, buffer, QStringLiteral("sk.OUTWARES"));
        PageLoads::setPeriod(query, begin, end, third);
        // Categories selects the category loader; every other split, Months included, loads the
        // monthly records.
        if (split == PeriodSplit::Categories)
            return PageLoads::load(page, query, PeriodLoads::loadCategories);
        return PageLoads::load(page, query, PeriodLoads::loadMonthly);
    } catch (...) {
        // The dataset stays closed and the cross-tab empty; the message, then the
        // cause, and the cursor is back already.
        PageLoads::failed(QStringLiteral("Ошибка выборки"), &query);
    }
}

void ChartViewTarget::setChartData(const PivotChartData& data)
{
    view_.beginUpdate();
    view_.clearDataGroups();
    view_.clearSeries();
    view_.setCategories(data.categories);
    for (std::size_t s = 0; s < data.values.size(); ++s) {
        // The series count follows data.values, not the names; with three value rows and two
        // names, the third series gets an empty name and caption.
        const QString name = s < static_cast<std::size_t>(data.seriesNames.size())
                                 ? data.seriesNames[static_cast<qsizetype>(s)]
                                 : QString();
        platform::grid::ChartSeries* series = view_.createSeries(name);
        series->setCaption(name);
        // A cell without a value draws no bar.
        std::vector<double> values;
        values.reserve(data.values[s].size());
        for (const std::optional<double>& v : data.values[s])
            values.push_back(v.value_or(0.0));
        series->setValues(std::move(values));
    }
    view_.endUpdate();
}

} // namespace MetricCrossTab
