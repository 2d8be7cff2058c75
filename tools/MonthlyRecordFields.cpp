/*
 * Holds one list of the monthly stock-and-sales record's fields with each window's way of showing
 * them, and builds from it the field tables for the combined-data and the category cross-tabs.
 * Each row pairs a component name and a column with an optional spec per window; fieldsOf keeps
 * the rows the chosen window has, in list order, and fills in the shared name and column. The same
 * row can hold a different measure per window: cxDBPivotGrid1OborotTime computes a turnover rate
 * in one window and turnover days in the other.
 */
#include "tools/MonthlyRecordFields.h"

#include <cstdint>
#include <optional>

using MetricCrossTab::FieldSpec;
using namespace platform::pivot;

namespace MonthlyRecordFields {

namespace {

using Names = FieldSpec::Names;
// Short aliases so each row of the table below fits in a few lines.
constexpr auto Column = PivotArea::Column;
constexpr auto Row = PivotArea::Row;
constexpr auto Filter = PivotArea::Filter;
constexpr auto Data = PivotArea::Data;
// Lets a field go on rows or in the filter area but nowhere else.
constexpr std::uint8_t RowFilter = AllowRow | AllowFilter;
constexpr auto M = ValueType::Money;
constexpr auto R = ValueType::Real;
constexpr auto I = ValueType::Integer;
constexpr auto T = ValueType::Text;
constexpr auto A = ValueType::Auto;
// Money with two decimals and grouped thousands.
constexpr auto kMoneyFormat = "###,###,###,##0.00";
// The lookup items whose names the combined-data window shows for the ids; the
// category procedure returns the names themselves.
constexpr auto kWares = "cxEditRepLookupFIBPlusLookupComboBoxWares";
constexpr auto kPlaces = "cxEditRepLookupFIBPlusLookupComboBoxPlace";
constexpr auto kFirms = "cxEditRepLookupFIBPlusLookupComboBoxFirm";
constexpr auto kGroups = "cxEditRepLookupFIBPlusLookupComboBoxWaresGroup";

// How one window shows a field: its spec without the name and the column, which the
// windows share.
constexpr FieldSpec shown(const char* caption, ValueType type, PivotArea area, int areaIndex,
                          std::uint8_t allowed, bool visible, const char* format = nullptr,
                          std::optional<MetricCellSummary> measure = std::nullopt,
                          bool customWithoutHandler = false, bool percentOfColumn = false,
                          const char* lookup = nullptr, Names names = Names::None)
{
    // The first ten members are set in declaration order; name and column stay nullptr here and
    // are filled from the row by fieldsOf, so one spec can serve both windows.
    FieldSpec spec{nullptr, caption, nullptr, type, area, areaIndex, allowed, visible, format, measure};
    spec.customWithoutHandler = customWithoutHandler;
    spec.percentOfColumn = percentOfColumn;
    spec.lookup = lookup;
    spec.names = names;
    return spec;
}

// A field of the record as each window shows it; none where the window lacks it.
struct RecordField
{
    // An empty optional leaves the field out of that window's list entirely; the area indexes are
    // given by hand, so removing a row does not renumber the others.
    const char* name;
    const char* column;
    std::optional<FieldSpec> complexData;
    std::optional<FieldSpec> category;
};

// A column only the measures read: hidden and captionless, in the filter area.
FieldSpec hidden(int filterIndex, ValueType type = A)
{
    // Always Filter area, all areas allowed, invisible and without caption; type Auto unless
    // given. hidden(3, M) is a Money field at filter index 3, hidden(14) an Auto one at index 14.
    return shown(nullptr, type, Filter, filterIndex, AllowAll, false);
}

// A field both windows show alike.
RecordField alike(const char* name, const char* column, const FieldSpec& spec)
{
    // Copies the one spec into both windows, so a change to it changes both.
    return {name, column, spec, spec};
}

// Field-list order is the order in which the sort panel finds a field by its caption:
// "Товар" finds the goods-id field before the goods name, "Месяц" the month number
// before its name. The captionless fields carry the columns the measures read.
const RecordField kRecord[] = {
    {"cxDBPivotGrid1OUTWARES", "OUTWARES",
     shown("Товар", A, Filter, 0, RowFilter, true, nullptr, {}, false, false, kWares),
     shown("Товар", A, Filter, 0, RowFilter, false, nullptr, {}, false, false, kWares)},
    {"cxDBPivotGrid1FieldOUTPLACE", "OUTPLACE",
     shown("Торговая точка", I, Filter, 23, AllowAll, true, nullptr, {}, false, false, kPlaces),
     shown("Торговая точка", T, Filter, 22, AllowAxes, true)},
    alike("cxDBPivotGrid1OUTMONTH", "OUTMONTH",
          shown("Месяц", A, Column, 0, AllowAxes, true, nullptr, {}, false, false, nullptr, Names::Month)),
    {"cxDBPivotGrid1FieldOUTFIRM", "OUTFIRM",
     shown("Фирма", I, Filter, 24, AllowAll, true, nullptr, {}, false, false, kFirms),
     shown("Фирма", T, Filter, 23, AllowAxes, true)},
    {"cxDBPivotGrid1OUTBYSUMOFMONTHMONEY", "OUTBYSUMOFMONTHMONEY",
     shown("Реализация (закуп) руб.", M, Filter, 1, AllowValues, true, kMoneyFormat),
     shown("Реализация (закуп) руб.", R, Filter, 1, AllowValues, true, kMoneyFormat)},
    {"cxDBPivotGrid1OUTBYSUMOFMONTHQUANTITY", "OUTBYSUMOFMONTHQUANTITY",
     shown("Реализация (закуп) шт.", A, Filter, 2, AllowAll, false),
     shown("Реализация (закуп) шт.", A, Filter, 3, AllowAll, true, "###,###,###,##0")},
    {"cxDBPivotGrid1OUTOSTSUMOFMONTHMONEY", "OUTOSTSUMOFMONTHMONEY", hidden(3, M), hidden(4, R)},
    {"cxDBPivotGrid1OUTOSTSUMOFMONTHQUANTITY", "OUTOSTSUMOFMONTHQUANTITY", hidden(4), hidden(5)},
    {"cxDBPivotGrid1OUTOSTFIRSTOFMONTHMONEY", "OUTOSTFIRSTOFMONTHMONEY", hidden(5), hidden(6)},
    {"cxDBPivotGrid1OUTOSTFIRSTOFMONTHQUANTITY", "OUTOSTFIRSTOFMONTHQUANTITY", hidden(6), hidden(7)},
    {"cxDBPivotGrid1OUTOSTLASTOFMONTHMONEY", "OUTOSTLASTOFMONTHMONEY", hidden(7), hidden(8)},
    {"cxDBPivotGrid1FieldOUTFIRSTGROUP", "OUTFIRSTGROUP",
     shown("Группа 1-го уровня", I, Filter, 25, AllowAll, true, nullptr, {}, false, false, kGroups),
     shown("Первая группа", T, Row, 0, AllowAll, true)},
    {"cxDBPivotGrid1FieldOUTGROUP", "OUTGROUP",
     shown("Торговая группа", I, Filter, 26, AllowAll, true, nullptr, {}, false, false, kGroups),
     shown("Категория", T, Filter, 24, RowFilter, true)},
    {"cxDBPivotGrid1OUTOSTLASTOFMONTHQUANTITY", "OUTOSTLASTOFMONTHQUANTITY", hidden(8), hidden(9)},
    {"cxDBPivotGrid1OUTFIRSTDAYOFMONTH", "OUTFIRSTDAYOFMONTH", hidden(9), hidden(10)},
    {"cxDBPivotGrid1OUTLASTDAYOFMONTH", "OUTLASTDAYOFMONTH", hidden(10), hidden(11)},
    {"OUTYEAR", "OUTYEAR", shown("Год", A, Filter, 11, AllowAxes, true),
     shown("Год", A, Filter, 2, AllowAxes, true)},
    alike("OUTNAMEMONTH", "OUTNAMEMONTH", shown("Месяц", A, Filter, 12, AllowAll, false)),
    alike(
        "OUTQRT", "OUTQRT",
        shown("Квартал", A, Filter, 13, AllowAxes, true, nullptr, {}, false, false, nullptr, Names::Quarter)),
    alike("cxDBPivotGrid1OUTCOUNTOST", "OUTCOUNTOST", hidden(14)),
    {"OUTNAMEWARES", "OUTNAMEWARES", shown("Товар", A, Filter, 15, AllowAll, false),
     shown("Товар", A, Filter, 15, AllowAll, true)},
    {"cxDBPivotGrid1OUTSUMR", "OUTSUMR", shown("Реализация", M, Data, 0, AllowValues, true, kMoneyFormat),
     shown("Реализация", R, Data, 0, AllowValues, true, kMoneyFormat)},
    alike("cxDBPivotGrid1AverageOst", nullptr,
          shown("Средний остаток в руб.", M, Data, 1, AllowValues, true, kMoneyFormat,
                MetricCellSummary::AverageOst)),
    alike("cxDBPivotGrid1OborotDay", nullptr,
          shown("Оборот в днях", A, Filter, 16, AllowValues, false, nullptr, {}, true)),
    {"cxDBPivotGrid1Marja", nullptr,
     shown("Наценка", R, Data, 3, AllowValues, true, "0", MetricCellSummary::Marja),
     shown("Наценка", R, Data, 2, AllowValues, true, "0", MetricCellSummary::Marja)},
    // Computed only in the data area, which the category window does not let it enter.
    {"cxDBPivotGrid1MarjaPerMonth", nullptr,
     shown("Маржа на месяц", R, Data, 2, AllowValues, true, "0", MetricCellSummary::MarjaPerMonth),
     shown("Маржа на месяц", R, Filter, 25, AllowFilter, false, "0", MetricCellSummary::MarjaPerMonth)},
    {"cxDBPivotGrid1DeltaOfOst", "OUTOSTSUMOFMONTHMONEY",
     shown("Доля в остатке", M, Filter, 17, AllowValues, true, "0.00", {}, false, true),
     shown("Доля в остатке", R, Filter, 17, AllowValues, true, "0.00", {}, false, true)},
    {"cxDBPivotGrid1deltaofSumofby", "OUTSUMR",
     shown("Доля в реализации", M, Filter, 18, AllowValues, true, "0.00", {}, false, true),
     shown("Доля в реализации", R, Filter, 18, AllowValues, true, "0.00", {}, false, true)},
    alike("cxDBPivotGrid1Dochod", nullptr,
          shown("Доход", M, Filter, 19, AllowValues, true, kMoneyFormat, MetricCellSummary::Dochod)),
    alike("cxDBPivotGrid1DevideofDochod", nullptr,
          shown("Приведенный доход", A, Filter, 20, AllowValues, false)),
    alike("cxDBPivotGrid1DevideOfBy", nullptr,
          shown("Приведенная реализация", A, Filter, 21, AllowAll, false)),
    {"cxDBPivotGrid1OborotTime", nullptr,
     shown("Оборот в раз.", R, Data, 4, AllowAll, true, "0.00", MetricCellSummary::OborotTimeRate),
     shown("Оборот дни", R, Data, 3, AllowAll, true, "0.00", MetricCellSummary::OborotTimeDays)},
    {"cxDBPivotGrid1DochodDivOststok", nullptr,
     shown("Доход/Остаток", R, Filter, 22, AllowValues, true, "0.00", MetricCellSummary::DochodDivOststok),
     shown("ROI", R, Data, 4, AllowValues, true, "0.00", MetricCellSummary::DochodDivOststok)},
    {"cxDBPivotGrid1Field1CountItems",
     nullptr,
     {},
     shown("Кол. SKU", I, Filter, 26, AllowValues, true, nullptr, MetricCellSummary::Field1CountItems)},
    {"cxDBPivotGridDeltaRoi", nullptr, {}, hidden(27)},
    {"cxDBPivotGrid1outlevel3", "OUTLEVEL3", {}, shown("Подкатегория", A, Filter, 28, RowFilter, true)},
    {"cxDBPivotGrid1outlevel4", "OUTLEVEL4", {}, shown("Доп. информация", A, Filter, 29, RowFilter, true)},
    {"cxDBPivotGrid1outLevel1", "OUTLEVEL1", {}, shown("Нулевая группа", A, Filter, 30, AllowAll, true)},
    {"cxDBPivotGrid1OutLevel2",
     "OUTLEVEL2",
     {},
     shown("Детализация нулевого уровня", A, Filter, 31, AllowAll, true)},
    {"cxDBPivotGrid1Client", "OUTCLIENT", {}, shown("Клиент", A, Filter, 32, AllowAll, true)},
};

// The member pointer picks which window's spec to read. For the category window every one of the
// 40 rows has a spec; for the combined-data window the last seven rows, from
// cxDBPivotGrid1Field1CountItems to cxDBPivotGrid1Client, have none, giving 33 fields.
std::vector<FieldSpec> fieldsOf(std::optional<FieldSpec> RecordField::*window)
{
    std::vector<FieldSpec> specs;
    for (const RecordField& field : kRecord) {
        // The optional's bool test skips rows the window lacks; the spec is copied, so the table
        // itself stays constant.
        if (const std::optional<FieldSpec>& spec = field.*window) {
            specs.push_back(*spec);
            // Rows with a null column, the measure fields among them, stay bound to no column.
            // cxDBPivotGrid1DeltaOfOst reuses OUTOSTSUMOFMONTHMONEY, but the hidden field of that
            // column comes earlier in the list, so addFields hands that one to the measures.
            specs.back().name = field.name;
            specs.back().column = field.column;
        }
    }
    return specs;
}

} // namespace

// Fields of the combined-data window, whose places, firms and groups are integer ids shown through
// lookup lists.
std::vector<FieldSpec> complexDataFields()
{
    return fieldsOf(&RecordField::complexData);
}

// Fields of the category window, where places, firms and groups come as text and the money columns
// are typed Real rather than Money.
std::vector<FieldSpec> categoryFields()
{
    return fieldsOf(&RecordField::category);
}

} // namespace MonthlyRecordFields
