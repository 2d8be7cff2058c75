/*
 * Turns a pivot engine's results into flat dataset records. The base class listens to the engine's
 * changed signal. While synchronised, it calls rebuild(), which asks the subclass's columns() for
 * a field plan and lets onCreateField adjust each definition. It then reopens the dataset empty
 * with those definitions and has the subclass's fill() append records column by column through a
 * RowAppender. The summary subclass writes one record per row-group and column-group pair that has
 * records: its group path values, then each data field's summary. The drill-down subclass writes
 * the source records behind a fixed cell or a list of view cells, each record once. append()
 * converts each engine value to the column's storage type, or stores null.
 */
#include "platform/pivot/pivotdatasets.h"

#include "platform/dataset/column.h"
#include "platform/dataset/field.h"
#include "platform/pivot/pivotengine.h"

#include <QSet>
#include <algorithm>
#include <unordered_set>

namespace platform::pivot {

using dataset::DataType;

PivotDerivedDataset::PivotDerivedDataset(PivotEngine& engine, QObject* parent)
    : dataset::Dataset(parent), engine_(&engine)
{
    // The engine reports every change through changed; engineChanged drops it unless synchronised,
    // so an unsynchronised dataset keeps its last records.
    connect(&engine, &PivotEngine::changed, this, &PivotDerivedDataset::engineChanged);
}

void PivotDerivedDataset::setSynchronizeData(bool on)
{
    // Only switching on rebuilds: setting the state it already has changes nothing.
    if (on == synchronize_)
        return;
    // Switching off only clears the flag; the current records stay as they are.
    synchronize_ = on;
    if (on)
        rebuild();
}

const PivotField* PivotDerivedDataset::pivotField(int index) const
{
    // Any index outside the fields of the last rebuild, including every index before the first
    // one, yields null.
    return index >= 0 && index < static_cast<int>(pivotFields_.size())
               ? pivotFields_[static_cast<std::size_t>(index)]
               : nullptr;
}

int PivotDerivedDataset::fieldTag(int index) const
{
    // Indexes outside the fields of the last rebuild give 0.
    return index >= 0 && index < static_cast<int>(tags_.size()) ? tags_[static_cast<std::size_t>(index)] : 0;
}

void PivotDerivedDataset::engineChanged()
{
    if (synchronize_)
        rebuild();
}

DataType PivotDerivedDataset::typeOf(ValueType type)
{
    // Real, Auto and any kind the switch does not list fall through to Double; Date and Bool never
    // come from here.
    switch (type) {
    case ValueType::Money:
        return DataType::Money;
    case ValueType::Integer:
        return DataType::Int64;
    case ValueType::Text:
        return DataType::String;
    case ValueType::DateTime:
        return DataType::Timestamp;
    case ValueType::Real:
    case ValueType::Auto:
        break;
    }
    return DataType::Double;
}

void PivotDerivedDataset::append(dataset::Column& column, DataType type, const PivotValue& value)
{
    using T = PivotValue::Type;
    // Text goes only into string columns; a text group label in a numeric column is stored as
    // null, not converted.
    if (value.isNull() || (value.isText() && type != DataType::String)) {
        column.appendNull();
        return;
    }
    switch (type) {
    case DataType::String: {
        // toDisplayText lets a non-text value in a string column, a number say, be stored as its
        // shown text.
        const QByteArray utf8 = value.toDisplayText().toUtf8();
        column.appendUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        return;
    }
    case DataType::Money:
        column.appendRaw(value.toMoney().raw());
        return;
    case DataType::Double:
        column.appendDouble(value.toReal());
        return;
    // A value already of Date kind keeps its raw day count; anything else goes through toDate and
    // is re-encoded.
    case DataType::Date:
        // Both count days from 17.11.1858.
        column.appendRaw(value.type() == T::Date ? value.raw() : PivotValue::date(value.toDate()).raw());
        return;
    case DataType::Timestamp:
        // Likewise a DateTime value keeps its raw form and other kinds are converted through
        // toDateTime.
        column.appendRaw(value.type() == T::DateTime ? value.raw()
                                                     : PivotValue::dateTime(value.toDateTime()).raw());
        return;
    case DataType::Bool:
        // Any non-zero integer is stored as 1, so 5 becomes true.
        column.appendRaw(value.toInteger() != 0 ? 1 : 0);
        return;
    default:
        // Int64 and any other column type store the integer form directly.
        column.appendRaw(value.toInteger());
        return;
    }
}

void PivotDerivedDataset::rebuild()
{
    if (!engine_)
        return;
    // columns() runs while the old content is still open, and each handler sees a definition
    // before openEmpty uses it, so its changes reach the new fields.
    std::vector<FieldPlan> cols = columns();
    for (FieldPlan& c : cols) {
        if (onCreateField)
            onCreateField(*this, *c.field, c.def);
    }
    disableControls();
    close();
    pivotFields_.clear();
    tags_.clear();
    // With no fields the dataset stays closed, but the handler and signal still fire, so listeners
    // also learn that the content went away.
    if (!cols.empty()) {
        // pivotFields_ and tags_ are filled in the same order as defs, so dataset field k maps to
        // plan k in pivotField and fieldTag.
        std::vector<dataset::FieldDef> defs;
        for (const FieldPlan& c : cols) {
            defs.push_back(c.def);
            pivotFields_.push_back(c.field);
            tags_.push_back(c.tag);
        }
        openEmpty(defs);
        dataset::RowAppender appender(*this);
        fill(appender, cols);
        appender.finish();
        first();
    }
    enableControls();
    if (onDataChanged)
        onDataChanged(*this);
    emit dataChanged();
}

namespace {

int tagOf(PivotArea area)
{
    // The tag is the area's numeric value plus one.
    return static_cast<int>(area) + 1;
}

// Dataset field names must differ; captions carry what the user sees.
QString uniqueName(QString name, QSet<QString>& taken)
{
    // An empty name falls back to FIELD and is then made unique like any other.
    if (name.isEmpty())
        name = QStringLiteral("FIELD");
    QString candidate = name;
    // Names are compared uppercased, so the check ignores case while the result keeps its own:
    // with "Sum" taken, "SUM" becomes "SUM_2", then "SUM_3" if that is taken too.
    for (int i = 2; taken.contains(candidate.toUpper()); ++i)
        candidate = name + QLatin1Char('_') + QString::number(i);
    taken.insert(candidate.toUpper());
    return candidate;
}

DataType groupType(const PivotField& field)
{
    // Used when a group field has no non-null value; Text, Auto and any other unlisted kind give
    // String.
    switch (field.effectiveValueType()) {
    case ValueType::Money:
        return DataType::Money;
    case ValueType::Integer:
        return DataType::Int64;
    case ValueType::Real:
        return DataType::Double;
    case ValueType::DateTime:
        return DataType::Timestamp;
    default:
        return DataType::String;
    }
}

} // namespace

std::vector<PivotDerivedDataset::FieldPlan> PivotSummaryDataset::columns() const
{
    std::vector<FieldPlan> cols;
    QSet<QString> taken;
    PivotEngine& e = *engine();
    auto add = [&](const PivotField& f, DataType type) {
        dataset::FieldDef def;
        // The field's name is preferred, else its source column.
        def.name = uniqueName(!f.name().isEmpty() ? f.name() : f.columnName(), taken);
        def.displayLabel = f.caption();
        def.type = type;
        // Data fields read as the cross-tab's cells; group values as its headers, whole
        // numbers (years, months, ids) with their own digits.
        if (f.area() == PivotArea::Data)
            def.displayFormat = f.cellDisplayFormat();
        else
            def.displayFormat = f.displayFormat().isEmpty() && type == DataType::Int64 ? QStringLiteral("0")
                                                                                        : f.displayFormat();
        // Plans are pushed in the order fill() writes values (row fields, column fields, then data
        // fields), and fill looks plans up by that position.
        cols.push_back(FieldPlan{&f, tagOf(f.area()), def});
    };
    // Row fields precede column fields, each area in areaFields order, which also leaves out
    // invisible fields.
    for (PivotArea area : {PivotArea::Row, PivotArea::Column}) {
        for (const PivotField* f : e.areaFields(area)) {
            // A group event may turn values into something else: take the first value's kind.
            DataType type = groupType(*f);
            const std::vector<PivotValue> values = f->GetGroupValueList();
            for (const PivotValue& v : values) {
                if (v.isNull())
                    continue;
                // Only the first non-null value decides: a field of Integer kind whose group
                // values are text labels gets a String column.
                type = v.isText()                               ? DataType::String
                       : v.type() == PivotValue::Type::Money    ? DataType::Money
                       : v.type() == PivotValue::Type::Real     ? DataType::Double
                       : v.type() == PivotValue::Type::DateTime ? DataType::Timestamp
                       : v.type() == PivotValue::Type::Date     ? DataType::Date
                                                                : DataType::Int64;
                break;
            }
            add(*f, type);
        }
    }
    for (const PivotField* f : e.dataFields()) {
        DataType type = typeOf(f->effectiveValueType());
        // A variation or an average makes the column Double, except an average without variation
        // of a Money field, which stays Money. Count then forces Int64 whatever came before, so a
        // count with a variation is still Int64. A custom summary on an Auto field gives Double.
        if (f->summaryVariation() != SummaryVariation::None || f->summaryType() == SummaryType::Average)
            type =
                f->effectiveValueType() == ValueType::Money && f->summaryVariation() == SummaryVariation::None
                    ? DataType::Money
                    : DataType::Double;
        if (f->summaryType() == SummaryType::Count)
            type = DataType::Int64;
        if (f->summaryType() == SummaryType::Custom && f->valueType() == ValueType::Auto)
            type = DataType::Double;
        add(*f, type);
    }
    return cols;
}

void PivotSummaryDataset::fill(dataset::RowAppender& appender, const std::vector<FieldPlan>& cols)
{
    const PivotEngine& e = *engine();
    // These counts fix how many leading plan columns the group paths take, matching the order
    // columns() built.
    const int rowFields = static_cast<int>(e.areaFields(PivotArea::Row).size());
    const int colFields = static_cast<int>(e.areaFields(PivotArea::Column).size());
    const int dataFields = static_cast<int>(e.dataFields().size());
    // Shown group rows and columns (data items stand for their group).
    auto groupsOf = [](int count, auto item) {
        std::vector<const PivotGroupItem*> groups;
        // Keeps the group behind each value line and each data-field line whose parent is a value
        // line; total lines and other kinds are dropped. Only adjacent repeats are merged, so the
        // several data-field lines of one group become one entry.
        for (int i = 0; i < count; ++i) {
            const PivotViewItem* v = item(i);
            if (v->kind() != PivotViewItem::Kind::Value && v->kind() != PivotViewItem::Kind::DataField)
                continue;
            if (v->isDataField() && (!v->parent() || v->parent()->kind() != PivotViewItem::Kind::Value))
                continue;
            const PivotGroupItem* g = v->group();
            if (groups.empty() || groups.back() != g)
                groups.push_back(g);
        }
        return groups;
    };
    std::vector<const PivotGroupItem*> rows =
        groupsOf(e.viewRowCount(), [&](int i) { return e.viewRowItem(i); });
    std::vector<const PivotGroupItem*> columns =
        groupsOf(e.viewColumnCount(), [&](int i) { return e.viewColumnItem(i); });
    // Axes without fields have their grand total as the one group.
    if (rowFields == 0)
        rows = {&e.rowRoot()};
    if (colFields == 0)
        columns = {&e.columnRoot()};
    auto path = [](const PivotGroupItem* g, int depth) {
        // One slot per field of the axis; walking up from the group puts each value at level - 1.
        // Slots below a collapsed group and those of Others groups stay null, which append()
        // stores as empty: depth 2 with a level-1 group fills only slot 0.
        std::vector<PivotValue> values(static_cast<std::size_t>(depth));
        for (; g && !g->isRoot(); g = g->parent()) {
            if (!g->isOthers())
                values[static_cast<std::size_t>(g->level() - 1)] = g->value();
        }
        return values;
    };
    for (const PivotGroupItem* r : rows) {
        const std::vector<PivotValue> rowPath = path(r, rowFields);
        for (const PivotGroupItem* c : columns) {
            const PivotCrossCell cell(&e, r, c);
            // Pairs without records give no record, so empty combinations don't appear.
            if (cell.recordCount() == 0)
                continue;
            const std::vector<PivotValue> colPath = path(c, colFields);
            // k walks the plan columns in columns() order: row path, column path, then each data
            // field's summary from the engine.
            int k = 0;
            for (const PivotValue& v : rowPath)
                append(appender.column(k), cols[static_cast<std::size_t>(k)].def.type, v), ++k;
            for (const PivotValue& v : colPath)
                append(appender.column(k), cols[static_cast<std::size_t>(k)].def.type, v), ++k;
            for (int d = 0; d < dataFields; ++d, ++k)
                append(appender.column(k), cols[static_cast<std::size_t>(k)].def.type, cell.value(d));
        }
    }
}

void PivotDrillDownDataset::setSelection(std::vector<std::pair<int, int>> cells)
{
    selection_ = std::move(cells);
    // Clearing cell_ makes fill() read the selection, since a valid fixed cell takes precedence.
    cell_ = PivotCrossCell();
    if (SynchronizeData())
        rebuild();
}

void PivotDrillDownDataset::setCell(const PivotCrossCell& cell)
{
    // The fixed cell becomes the only source; unlike setSelection this does not rebuild, so the
    // caller calls rebuild(), as CreateDrillDownDataSource does.
    selection_.clear();
    cell_ = cell;
}

std::vector<PivotDerivedDataset::FieldPlan> PivotDrillDownDataset::columns() const
{
    std::vector<FieldPlan> cols;
    QSet<QString> taken;
    const PivotEngine& e = *engine();
    const PivotSource* source = e.source();
    // One plan per engine field in field-list order, whatever its area; fields not visible or
    // hidden are kept but marked invisible.
    for (int i = 0; i < e.fieldCount(); ++i) {
        const PivotField& f = e.field(i);
        dataset::FieldDef def;
        // Here the source column name comes first, the reverse of the summary dataset.
        def.name = uniqueName(!f.columnName().isEmpty() ? f.columnName() : f.name(), taken);
        def.displayLabel = f.caption().isEmpty() ? f.columnName() : f.caption();
        def.visible = f.visible() && !f.hidden();
        // The records' values as the field's kind shows them (the source's scale and
        // currency mark do not reach this dataset otherwise).
        def.displayFormat = f.recordDisplayFormat();
        def.type = typeOf(f.effectiveValueType());
        // For a bound Auto field the source column can refine the type: Date and Boolean columns
        // give Date and Bool, which typeOf never yields; other kinds keep typeOf's result.
        if (f.isBound() && f.valueType() == ValueType::Auto && source) {
            switch (source->columnKind(source->findColumn(f.columnName()))) {
            case ColumnKind::Date:
                def.type = DataType::Date;
                break;
            case ColumnKind::Boolean:
                def.type = DataType::Bool;
                break;
            default:
                break;
            }
        }
        cols.push_back(FieldPlan{&f, tagOf(f.area()), def});
    }
    return cols;
}

void PivotDrillDownDataset::fill(dataset::RowAppender& appender, const std::vector<FieldPlan>& cols)
{
    const PivotEngine& e = *engine();
    std::vector<std::int32_t> records;
    std::unordered_set<std::int32_t> seen;
    // Records join in cell order and a set skips repeats, so a record under two selected cells
    // appears once, at its first position.
    auto take = [&](const PivotCrossCell& cell) {
        for (std::int32_t r : cell.records()) {
            if (seen.insert(r).second)
                records.push_back(r);
        }
    };
    // A valid fixed cell wins; selected positions that give no valid cell, such as ones outside
    // the view, are skipped.
    if (cell_.isValid()) {
        take(cell_);
    } else {
        for (const auto& [row, column] : selection_) {
            const PivotCrossCell cell = e.crossCell(row, column);
            if (cell.isValid())
                take(cell);
        }
    }
    appender.reserve(records.size());
    for (std::int32_t r : records) {
        // Each value is read from its cross-tab field by source record index and converted to the
        // plan's column type.
        for (std::size_t k = 0; k < cols.size(); ++k)
            append(appender.column(static_cast<int>(k)), cols[k].def.type,
                   cols[k].field->GetValueByRecordIndex(r));
    }
}

std::unique_ptr<PivotDrillDownDataset> CreateDrillDownDataSource(const PivotCrossCell& cell)
{
    if (!cell.isValid())
        return nullptr;
    // The cell holds a const engine, the dataset needs a mutable one; the dataset gets no Qt
    // parent, so the returned pointer is its sole owner.
    auto& engine = const_cast<PivotEngine&>(*cell.engine());
    auto data = std::make_unique<PivotDrillDownDataset>(engine);
    data->setCell(cell);
    // Synchronisation stays off, so the content is this one rebuild of the cell's records.
    data->rebuild();
    return data;
}

} // namespace platform::pivot
