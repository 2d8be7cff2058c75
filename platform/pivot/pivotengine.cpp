/*
 * Holds a cross-tab's fields, options, prefilter and expansion state, and computes its results
 * lazily. Setters record a change through markDirty. It sets a dirty flag and emits changed at
 * once, or once at the end of the outermost beginUpdate/endUpdate block, but recomputes nothing.
 * Each result query goes through ensureCalculated, which runs a new PivotComputation when data are
 * dirty and rebuilds only the view when just expansion changed. Per-field group indexes are built
 * on demand and dropped when the source or a field's grouping changes; PivotCrossCell forwards its
 * queries to the engine that made it.
 */
#include "platform/pivot/pivotengine.h"

#include "platform/pivot/groupindex.h"
#include "platform/pivot/pivotcomputation.h"

#include <algorithm>

namespace platform::pivot {

PivotTexts& pivotTexts()
{
    // One shared set of texts, created on first use.
    static PivotTexts texts;
    return texts;
}

PivotValue PivotCrossCell::value(int dataIndex) const
{
    // A cell without an engine, such as a default one, gives a null value, no records and a record
    // count of 0.
    return engine_ ? engine_->cellSummary(*this, dataIndex) : PivotValue();
}

QString PivotCrossCell::displayText(int dataIndex) const
{
    // An index outside the data fields gives empty text without formatting anything.
    if (!engine_ || dataIndex < 0 || dataIndex >= static_cast<int>(engine_->dataFields().size()))
        return {};
    return engine_->formatValue(*engine_->dataFields()[static_cast<std::size_t>(dataIndex)],
                                value(dataIndex));
}

std::vector<std::int32_t> PivotCrossCell::records() const
{
    return engine_ ? engine_->cellRecords(*this) : std::vector<std::int32_t>();
}

int PivotCrossCell::recordCount() const
{
    return engine_ ? engine_->cellRecordCount(*this) : 0;
}

PivotEngine::PivotEngine(QObject* parent) : QObject(parent) {}

PivotEngine::~PivotEngine() = default;

void PivotEngine::setSource(const PivotSource* source)
{
    source_ = source;
    // A new source rebinds every field's column, drops every group index and marks results dirty.
    sourceDataChanged();
}

void PivotEngine::sourceDataChanged()
{
    bindFields();
    dropIndexes();
    markDirty();
}

void PivotEngine::bindFields() const
{
    for (const auto& f : fields_) {
        // The column stays negative without a source, without a column name, or when findColumn
        // finds none; such fields get a default reader.
        f->column_ = (source_ && !f->columnName_.isEmpty()) ? source_->findColumn(f->columnName_) : -1;
        f->reader_ = f->column_ >= 0
                         ? ColumnReader(source_->columnKind(f->column_), source_->columnStorage(f->column_))
                         : ColumnReader();
        f->refreshCellFormat();
    }
}

void PivotEngine::dropIndexes()
{
    for (auto& index : indexes_)
        index.reset();
    // Only sets the flag; callers that need the signal follow with markDirty.
    dirty_ = true;
}

void PivotEngine::buildIndexes() const
{
    for (const auto& f : fields_) {
        // Only visible row or column fields, and fields with a filter, need groups; groupIndex
        // builds each missing one.
        if (f->visible_ && (f->area_ == PivotArea::Row || f->area_ == PivotArea::Column || f->hasFilter_))
            groupIndex(*f);
    }
}

void PivotEngine::invalidate()
{
    markDirty();
}

PivotField& PivotEngine::addField(const QString& caption, const QString& columnName, PivotArea area,
                                  int areaIndex)
{
    // A field's index is its position in fields_, and indexes_ gets a matching empty slot, so
    // groupIndex can find a field's slot by index().
    fields_.push_back(std::unique_ptr<PivotField>(new PivotField(this, static_cast<int>(fields_.size()))));
    indexes_.emplace_back();
    PivotField& f = *fields_.back();
    f.caption_ = caption;
    f.columnName_ = columnName;
    f.area_ = area;
    // A negative areaIndex appends: one past the highest in that area, so fields at 0 and 3 give
    // 4, and an empty area gives 0.
    if (areaIndex < 0) {
        areaIndex = 0;
        for (const auto& other : fields_) {
            if (other.get() != &f && other->area_ == area)
                areaIndex = std::max(areaIndex, other->areaIndex_ + 1);
        }
    }
    f.areaIndex_ = areaIndex;
    bindFields();
    markDirty();
    return f;
}

PivotField* PivotEngine::GetFieldByName(const QString& caption) const
{
    for (const auto& f : fields_) {
        // Matches the caption, not the column name, ignoring case; the first match in field order
        // wins.
        if (f->caption_.compare(caption, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

std::vector<PivotField*> PivotEngine::areaFields(PivotArea area) const
{
    std::vector<PivotField*> list;
    for (const auto& f : fields_) {
        if (f->area_ == area && f->visible_)
            list.push_back(f.get());
    }
    // A stable sort keeps field-list order among equal area indexes.
    std::stable_sort(list.begin(), list.end(),
                     [](const PivotField* a, const PivotField* b) { return a->areaIndex_ < b->areaIndex_; });
    return list;
}

void PivotEngine::setOptions(const PivotOptions& options)
{
    options_ = options;
    markDirty();
}

void PivotEngine::setPrefilter(PivotFilter filter)
{
    prefilter_ = std::move(filter);
    markDirty();
}

void PivotEngine::setPrefilterActive(bool active)
{
    prefilterActive_ = active;
    markDirty();
}

void PivotEngine::setThreadCount(int threads)
{
    // Negative counts clamp to 0; results are not marked dirty.
    threadCount_ = std::max(0, threads);
}

void PivotEngine::beginUpdate()
{
    ++updateDepth_;
}

void PivotEngine::endUpdate()
{
    // Only the outermost endUpdate emits, and only if markDirty ran inside the block; extra calls
    // at depth 0 do nothing.
    if (updateDepth_ > 0 && --updateDepth_ == 0 && changedPending_) {
        changedPending_ = false;
        emit changed();
    }
}

void PivotEngine::markDirty(bool viewOnly)
{
    // A view-only change leaves dirty_ alone, so ensureCalculated rebuilds the view without
    // recomputing.
    if (viewOnly)
        viewDirty_ = true;
    else
        dirty_ = true;
    if (updateDepth_ > 0) {
        // Inside an update block the signal waits: ten setters emit changed once, at the outermost
        // endUpdate.
        changedPending_ = true;
        return;
    }
    emit changed();
}

void PivotEngine::fieldChanged(PivotField& field, bool regroup)
{
    if (regroup) {
        // Regrouping rebinds all fields but drops only this field's index; the others stay built.
        bindFields();
        indexes_[static_cast<std::size_t>(field.index())].reset();
    }
    markDirty();
}

const GroupIndex& PivotEngine::groupIndex(const PivotField& field) const
{
    auto& slot = indexes_[static_cast<std::size_t>(field.index())];
    // Built on first request; without a source it indexes a static empty source with no records or
    // columns.
    if (!slot) {
        static const struct EmptySource : PivotSource
        {
            int recordCount() const override { return 0; }
            int columnCount() const override { return 0; }
            QString columnName(int) const override { return {}; }
            ColumnKind columnKind(int) const override { return ColumnKind::Other; }
            ColumnStorage columnStorage(int) const override { return {}; }
            int dictionarySize(int) const override { return 0; }
            const QString& dictionaryText(int, std::int32_t) const override
            {
                static const QString none;
                return none;
            }
        } empty;
        slot = std::make_unique<GroupIndex>(source_ ? *source_ : empty, const_cast<PivotField&>(field));
    }
    return *slot;
}

void PivotEngine::recalculate() const
{
    ensureCalculated();
}

void PivotEngine::ensureCalculated() const
{
    // A full run when dirty or never computed: the new computation takes over the old one's
    // buffers and then replaces it, and the view is always rebuilt afterwards.
    if (dirty_ || !result_) {
        auto result = std::make_unique<PivotComputation>(*this);
        if (result_)
            result->reuseBuffers(std::move(*result_));
        result_.reset();
        result->run();
        result_ = std::move(result);
        dirty_ = false;
        viewDirty_ = true;
        // recalculated is emitted only after a full run, not after a view-only rebuild.
        emit const_cast<PivotEngine*>(this)->recalculated();
    }
    if (viewDirty_) {
        result_->buildView();
        viewDirty_ = false;
    }
}

QString PivotEngine::groupPathKey(const PivotGroupItem& group)
{
    QString key;
    // Walks from the group to the root and prepends, so the key reads from the top level down.
    // Each level is the field index, a separator, the value tagged by kind (n for null, t plus
    // text, r plus the real at 17 significant digits, i plus type number and raw otherwise), and
    // an end separator.
    for (const PivotGroupItem* g = &group; g && !g->isRoot(); g = g->parent()) {
        const PivotValue& v = g->value();
        QString part;
        switch (v.type()) {
        case PivotValue::Type::Null:
            part = QStringLiteral("n");
            break;
        case PivotValue::Type::Text:
            part = QLatin1Char('t') + v.textValue();
            break;
        case PivotValue::Type::Real:
            part = QLatin1Char('r') + QString::number(v.toReal(), 'g', 17);
            break;
        default:
            part = QLatin1Char('i') + QString::number(static_cast<int>(v.type())) + QLatin1Char(':') +
                   QString::number(v.raw());
            break;
        }
        key.prepend(QString::number(g->field()->index()) + QChar(0x1e) + part + QChar(0x1f));
    }
    return key;
}

bool PivotEngine::isExpanded(const PivotField& field, const QString& pathKey) const
{
    // A stored override for the path wins; otherwise the field's default applies.
    const auto it = expandedOverrides_.constFind(pathKey);
    return it == expandedOverrides_.constEnd() ? field.groupsExpanded() : it.value();
}

void PivotEngine::setExpanded(const PivotGroupItem& group, bool expanded)
{
    // Root and Others groups cannot be toggled.
    if (group.isRoot() || group.isOthers())
        return;
    const QString key = groupPathKey(group);
    // An override equal to the field's default is removed, so the map holds only differences from
    // defaults.
    if (expanded == group.field()->groupsExpanded())
        expandedOverrides_.remove(key);
    else
        expandedOverrides_.insert(key, expanded);
    // The item's flag changes in place and only the view is marked dirty, so no recomputation
    // runs.
    const_cast<PivotGroupItem&>(group).expanded_ = expanded;
    markDirty(true);
}

void PivotEngine::expandAll()
{
    beginUpdate();
    // Clearing every override first makes the new field defaults hold for every group.
    expandedOverrides_.clear();
    for (const auto& f : fields_)
        f->groupsExpanded_ = true;
    markDirty();
    endUpdate();
}

void PivotEngine::collapseAll()
{
    beginUpdate();
    expandedOverrides_.clear();
    for (const auto& f : fields_)
        f->groupsExpanded_ = false;
    markDirty();
    endUpdate();
}

void PivotEngine::setFieldExpanded(PivotField& field, bool expanded)
{
    beginUpdate();
    const QString prefix = QString::number(field.index()) + QChar(0x1e);
    for (auto it = expandedOverrides_.begin(); it != expandedOverrides_.end();) {
        // A key names its field before each of its values; this field's groups end with it.
        const QString& key = it.key();
        // For a key ending in 4, separator, tX, end separator: last finds the separator after 4,
        // start the character after the previous end separator, so the compared part is 4 plus
        // separator.
        const int last = key.lastIndexOf(QChar(0x1e), key.size() - 1);
        const int start = key.lastIndexOf(QChar(0x1f), last) + 1;
        if (key.mid(start, last - start + 1) == prefix)
            it = expandedOverrides_.erase(it);
        else
            ++it;
    }
    // Set after the overrides are gone, so every group of this field follows the new default.
    field.groupsExpanded_ = expanded;
    markDirty();
    endUpdate();
}

const PivotGroupItem& PivotEngine::rowRoot() const
{
    // Asking for a root forces any pending calculation first.
    ensureCalculated();
    return result_->root(true);
}

const PivotGroupItem& PivotEngine::columnRoot() const
{
    ensureCalculated();
    return result_->root(false);
}

const std::vector<PivotField*>& PivotEngine::dataFields() const
{
    ensureCalculated();
    return result_->dataFields();
}

int PivotEngine::viewRowCount() const
{
    ensureCalculated();
    return result_->viewRowCount();
}

int PivotEngine::viewColumnCount() const
{
    ensureCalculated();
    return result_->viewColumnCount();
}

const PivotViewItem* PivotEngine::viewRowItem(int row) const
{
    ensureCalculated();
    // Out-of-range positions give null, which crossCell turns into an invalid cell.
    return row >= 0 && row < result_->viewRowCount() ? result_->viewRow(row) : nullptr;
}

const PivotViewItem* PivotEngine::viewColumnItem(int column) const
{
    ensureCalculated();
    return column >= 0 && column < result_->viewColumnCount() ? result_->viewColumn(column) : nullptr;
}

PivotCrossCell PivotEngine::crossCell(int row, int column) const
{
    const PivotViewItem* r = viewRowItem(row);
    const PivotViewItem* c = viewColumnItem(column);
    if (!r || !c)
        return {};
    // A custom total line gives the cell its summary kind; the row's comes first.
    const bool custom = r->hasCustomTotalKind() || c->hasCustomTotalKind();
    const SummaryType kind = r->hasCustomTotalKind() ? r->totalKind() : c->totalKind();
    return PivotCrossCell(this, r->group(), c->group(), custom, kind);
}

int PivotEngine::cellDataIndex(int row, int column) const
{
    const PivotViewItem* r = viewRowItem(row);
    const PivotViewItem* c = viewColumnItem(column);
    // A data-field column decides before a data-field row; with neither, the first data field, or
    // -1 when there are none.
    if (c && c->isDataField())
        return c->dataIndex();
    if (r && r->isDataField())
        return r->dataIndex();
    return dataFields().empty() ? -1 : 0;
}

PivotValue PivotEngine::cellValue(int row, int column) const
{
    return cellSummary(crossCell(row, column), cellDataIndex(row, column));
}

QString PivotEngine::cellDisplayText(int row, int column) const
{
    const int d = cellDataIndex(row, column);
    if (d < 0)
        return {};
    return formatValue(*dataFields()[static_cast<std::size_t>(d)], cellValue(row, column));
}

PivotValue PivotEngine::cellSummary(const PivotCrossCell& cell, int dataIndex) const
{
    if (!cell.isValid())
        return {};
    ensureCalculated();
    return result_->summary(cell, dataIndex);
}

QString PivotEngine::formatValue(const PivotField& dataField, const PivotValue& value) const
{
    const format::FloatFormat& f = dataField.cellFormat();
    // Money uses the cell format's money path, Integer and Real are formatted as reals, other
    // kinds as their display text.
    switch (value.type()) {
    case PivotValue::Type::Money:
        return f.format(value.toMoney());
    case PivotValue::Type::Real:
    case PivotValue::Type::Integer:
        return f.format(value.toReal());
    default:
        return value.toDisplayText();
    }
}

std::vector<std::int32_t> PivotEngine::cellRecords(const PivotCrossCell& cell) const
{
    // A cell missing either group item has no records.
    if (!cell.isValid() || !cell.rowItem() || !cell.columnItem())
        return {};
    ensureCalculated();
    return result_->records(*cell.rowItem(), *cell.columnItem());
}

int PivotEngine::cellRecordCount(const PivotCrossCell& cell) const
{
    if (!cell.isValid() || !cell.rowItem() || !cell.columnItem())
        return 0;
    ensureCalculated();
    return result_->recordCount(*cell.rowItem(), *cell.columnItem());
}

std::size_t PivotEngine::memoryBytes() const
{
    // Sums the result's size and every built group index; empty slots add nothing.
    std::size_t bytes = result_ ? result_->memoryBytes() : 0;
    for (const auto& index : indexes_) {
        if (index)
            bytes += index->memoryBytes();
    }
    return bytes;
}

std::size_t PivotEngine::perRecordBytes() const
{
    // Same sum as memoryBytes, counted per record.
    std::size_t bytes = result_ ? result_->perRecordBytes() : 0;
    for (const auto& index : indexes_) {
        if (index)
            bytes += index->perRecordBytes();
    }
    return bytes;
}

} // namespace platform::pivot
