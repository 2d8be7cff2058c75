/*
 * Shows each record of a data source as a card painted by CardDelegate. CardModel reports one item
 * per record and asks CardView for the card's text; CardView owns the record source and the list
 * of rows (field name and caption), and resets the model whenever the rows, the card width or the
 * source change. The current card and the dataset's current record follow each other through two
 * handlers, and syncing_ stops either handler from setting off the other.
 */
#include "platform/grid/cardview.h"

#include "platform/grid/datasourcerecords.h"
#include "platform/ui/guard.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace platform::grid {

namespace {

// Paints a card: a frame, the captions on the left, the texts on the right.
class CardDelegate : public QStyledItemDelegate
{
public:
    explicit CardDelegate(CardView* view) : QStyledItemDelegate(view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Every card gets the same size: the view's card width, and one font line per row (at
        // least one) plus 10 px for the frame and padding. For example, 3 rows at a 16 px font
        // height give 58 px.
        return QSize(view_->cardWidth(), std::max(1, view_->rowCount()) * option.fontMetrics.height() + 10);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        // The card is inset 3 px on every side of the item rect, so neighbouring cards show a gap
        // between their frames.
        const QRect card = option.rect.adjusted(3, 3, -3, -3);
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(card, selected ? option.palette.highlight() : option.palette.base());
        painter->setPen(option.palette.mid().color());
        painter->drawRect(card.adjusted(0, 0, -1, -1));
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        // CardModel::data joins the lines with '\n'. Here they are split again and drawn one font
        // line apart, starting 2 px below the card's top, with 4 px of padding on each side.
        const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        const int lineHeight = option.fontMetrics.height();
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(
                QRect(card.left() + 4, card.top() + 2 + i * lineHeight, card.width() - 8, lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
        painter->restore();
    }

private:
    CardView* view_;
};

} // namespace

CardModel::CardModel(CardView* view) : QAbstractListModel(view), view_(view) {}

int CardModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has children, so the list is flat. With no source, cardCount() is zero and no
    // cards are shown.
    return parent.isValid() ? 0 : view_->cardCount();
}

QVariant CardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return view_->cardLines(index.row()).join(QLatin1Char('\n'));
}

CardView::CardView(QWidget* parent) : QListView(parent), model_(new CardModel(this))
{
    setObjectName(QStringLiteral("gridCards"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSpacing(2);
    setModel(model_);
    setItemDelegate(new CardDelegate(this));
    // When the user moves to another card, its record becomes the dataset's current one. syncing_
    // stays set during that call so that the currentRecordChanged handler below does not move the
    // card selection back. The signal is emitted only when a source is set and the card is valid.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (syncing_ || !current.isValid() || !records_)
            return;
        syncing_ = true;
        ui::guarded([&] { records_->setCurrentRecord(current.row()); });
        syncing_ = false;
        emit focusedRecordChanged(current.row());
    });
}

CardView::~CardView()
{
    setModel(nullptr);
}

void CardView::setDataSource(dataset::DataSource* source)
{
    // A new source replaces the previous DataSourceRecords, and the old one's connections go with
    // it when it is destroyed. A null source leaves no records at all.
    records_ = source ? std::make_unique<DataSourceRecords>(source) : nullptr;
    if (records_) {
        connect(records_.get(), &RecordSource::reset, model_, &CardModel::reset);
        connect(records_.get(), &RecordSource::valuesChanged, model_, &CardModel::changed);
        connect(records_.get(), &RecordSource::currentRecordChanged, this, [this](int record) {
            // A negative record (no current record) leaves the card selection as it is.
            if (syncing_ || record < 0)
                return;
            syncing_ = true;
            setCurrentIndex(model_->index(record));
            syncing_ = false;
        });
    }
    // The model is reset even for a null source, so any old cards disappear.
    model_->reset();
}

void CardView::createRow(const QString& fieldName, const QString& caption)
{
    QString shown = caption;
    // The caption comes from the argument, then from the source field's caption, then from the
    // field name. The lookup happens only here, so a row created before setDataSource() keeps the
    // field name unless a caption was given.
    if (shown.isEmpty() && records_) {
        if (const int f = records_->fieldIndex(fieldName); f >= 0)
            shown = records_->field(f).caption;
    }
    rows_.push_back({fieldName, shown.isEmpty() ? fieldName : shown});
    model_->reset();
}

void CardView::setCardWidth(int pixels)
{
    cardWidth_ = pixels;
    model_->reset();
}

int CardView::cardCount() const
{
    return records_ ? records_->recordCount() : 0;
}

QStringList CardView::cardLines(int record) const
{
    QStringList lines;
    for (const Row& row : rows_) {
        // A row whose field is missing from the source still shows a line, "caption: " with no
        // text after it.
        const int field = records_ ? records_->fieldIndex(row.fieldName) : -1;
        lines << row.caption + QStringLiteral(": ") +
                     (field >= 0 ? records_->displayText(record, field) : QString());
    }
    return lines;
}

int CardView::focusedRecord() const
{
    // Returns -1 when no card is current.
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

} // namespace platform::grid
