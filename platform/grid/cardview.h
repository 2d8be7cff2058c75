#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>
#include <memory>
#include <vector>

namespace platform::dataset {
class DataSource;
}

namespace platform::grid {

class CardView;
class DataSourceRecords;

// The Qt model of a card view: one item per record.
class CardModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CardModel(CardView* view);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void reset() { beginResetModel(), endResetModel(); }
    void changed(int first, int last) { emit dataChanged(index(first), index(last)); }

private:
    CardView* view_;
};

// A card view: every record is a card of rows "caption: text", cards laid out side by
// side and wrapped; only the cards in sight are painted. Focusing a card makes its record
// the dataset's current one.
class CardView : public QListView
{
    Q_OBJECT
public:
    explicit CardView(QWidget* parent = nullptr);
    ~CardView() override;

    void setDataSource(dataset::DataSource* source);
    void createRow(const QString& fieldName, const QString& caption = {});
    int rowCount() const { return int(rows_.size()); }
    void setCardWidth(int pixels);
    int cardWidth() const { return cardWidth_; }

    int cardCount() const;
    // The lines of a card, "caption: text" each.
    QStringList cardLines(int record) const;
    int focusedRecord() const;

signals:
    void focusedRecordChanged(int record);

private:
    friend class CardModel;
    struct Row
    {
        QString fieldName;
        QString caption;
    };
    std::unique_ptr<DataSourceRecords> records_;
    std::vector<Row> rows_;
    int cardWidth_ = 220;
    CardModel* model_;
    bool syncing_ = false;
};

} // namespace platform::grid
