// The columns' widths fitted to what they show: on every load and for every new column
// the view fits the columns that have no width of their own (none set in code, none
// dragged by the user) to their header, footer and the widest of the shown records; a
// big load is sampled so that fitting costs the same for 60,000 records as for 2,000.
// Auto width lets the columns fill the view without squeezing them: they keep their
// fitted widths, the last one takes what is left, and a wider set of columns scrolls.
#include "platform/grid/tableview.h"

#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tablewidgets.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <algorithm>

namespace platform::grid {

namespace {

// Beyond this many records the fit reads an even spread of them (and the first ones).
constexpr int kFitAllRecords = 500;
constexpr int kFitFirstRecords = 100;
// Of the texts read, only this many of the longest are measured.
constexpr std::size_t kMeasuredTexts = 32;
// A fitted width never passes this (a long comment column would fill the window); a
// header caption wider than it still shows whole.
constexpr int kMaxFittedWidth = 400;
constexpr int kMinFittedWidth = 24;
constexpr int kCellPadding = 12;
constexpr int kHeaderPadding = 24; // the sort arrow
constexpr int kFooterPadding = 16;
constexpr int kFilterButtonRoom = 18;

// The records a fit reads: all of a small load; of a big one the first ones and an even
// spread over the rest, always the same ones for the same count.
std::vector<int> sampledRecords(const std::vector<int>& records)
{
    const int count = int(records.size());
    if (count <= kFitAllRecords)
        return records;
    std::vector<int> sample(records.begin(), records.begin() + kFitFirstRecords);
    const int spread = kFitAllRecords - kFitFirstRecords;
    const double step = double(count - kFitFirstRecords) / spread;
    for (int i = 0; i < spread; ++i)
        sample.push_back(records[std::size_t(kFitFirstRecords + int(i * step))]);
    return sample;
}

// The widest of the texts: a text much shorter than others is not the widest, so only
// the longest few are measured.
int widestText(const QFontMetrics& metrics, std::vector<QString>& texts)
{
    const auto longer = [](const QString& a, const QString& b) { return a.size() > b.size(); };
    if (texts.size() > kMeasuredTexts)
        std::nth_element(texts.begin(), texts.begin() + kMeasuredTexts, texts.end(), longer);
    int widest = 0;
    for (std::size_t i = 0; i < std::min(texts.size(), kMeasuredTexts); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(texts[i]));
    return widest;
}

} // namespace

int TableView::fittedWidth(int columnIndex, const std::vector<int>& records) const
{
    const GridColumn& column = *columns_[std::size_t(columnIndex)];
    const QHeaderView* header = table_->horizontalHeader();
    int headerNeed = header->fontMetrics().horizontalAdvance(column.caption()) + kHeaderPadding;
    if (filterButtons_)
        headerNeed += kFilterButtonRoom;
    int contentNeed = kMinFittedWidth;
    if (isFooterVisible()) {
        for (const QString& line : footer_->cellLines(&column))
            contentNeed = std::max(contentNeed, footer_->fontMetrics().horizontalAdvance(line) + kFooterPadding);
    }
    if (source_ && !(column.properties() && column.properties()->isCheckBox())) {
        std::vector<QString> texts;
        texts.reserve(records.size());
        for (const int record : records)
            texts.push_back(model_->recordText(record, rowOfRecord(record), column));
        // The group footers' summaries show in the column too (the first ones of a big load).
        if (!groupItems_.empty() && groupFooterMode_ != GroupFooterMode::Hidden) {
            const auto& rows = layout_.rows();
            const int offset = filterRow_ ? 1 : 0;
            int footers = 0;
            for (std::size_t r = 0; r < rows.size() && footers < kFitFirstRecords; ++r) {
                if (rows[r].kind != ViewRow::GroupFooter)
                    continue;
                ++footers;
                texts.push_back(model_->index(int(r) + offset, columnIndex).data().toString());
            }
        }
        contentNeed = std::max(contentNeed, widestText(table_->fontMetrics(), texts) + kCellPadding);
    }
    return std::max(headerNeed, std::min(contentNeed, kMaxFittedWidth));
}

void TableView::fitColumns(bool ownWidthsToo)
{
    std::vector<int> records = sampledRecords(layout_.records());
    // Records a closed source no longer has are not read.
    const int count = source_ ? source_->recordCount() : 0;
    records.erase(std::remove_if(records.begin(), records.end(), [count](int record) { return record >= count; }),
                  records.end());
    QHeaderView* header = table_->horizontalHeader();
    const QScopedValueRollback sizing(sizingColumns_, true);
    for (int c = 0; c < columnCount(); ++c) {
        GridColumn& column = *columns_[std::size_t(c)];
        if (!column.isVisible() || (column.hasOwnWidth() && !ownWidthsToo))
            continue;
        column.width_ = fittedWidth(c, records);
        header->resizeSection(c, column.width_);
    }
    footer_->update();
}

void TableView::applyBestFit()
{
    fitColumnsPending_ = false;
    fitColumns(true);
}

void TableView::scheduleColumnFit()
{
    // Once the current work is done: a window sets its columns' formats, editors and
    // footers after it creates them, and their texts are what the fit measures.
    if (fitColumnsPending_)
        return;
    fitColumnsPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!fitColumnsPending_)
                return;
            fitColumnsPending_ = false;
            // A batch of changes still open: the fit follows its layout.
            if (relayoutPending_) {
                fitAfterRelayout_ = true;
                return;
            }
            fitColumns(false);
        },
        Qt::QueuedConnection);
}

void TableView::setColumnAutoWidth(bool on)
{
    columnAutoWidth_ = on;
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(on);
}

} // namespace platform::grid
