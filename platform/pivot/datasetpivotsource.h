#pragma once

#include "platform/dataset/virtualtable.h"
#include "platform/pivot/pivotsource.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace platform::dataset {
class Dataset;
}

namespace platform::pivot {

class PivotEngine;

// A dataset as the records of a cross-tab: one column per dataset field (calculated
// and lookup fields included), read in place through the dataset's columns. Becomes
// the engine's source and tells it of every change of the dataset's records or
// fields, so the cross-tab recalculates and keeps its layout across reopening.
// A closed dataset gives no columns and no records.
class DatasetPivotSource : public QObject, public PivotSource
{
    Q_OBJECT

public:
    DatasetPivotSource(dataset::Dataset& dataset, PivotEngine& engine, QObject* parent = nullptr);
    ~DatasetPivotSource() override;

    dataset::Dataset& dataset() const { return dataset_; }

    int recordCount() const override;
    int columnCount() const override;
    QString columnName(int column) const override;
    ColumnKind columnKind(int column) const override;
    // The dataset field's own kind: it knows the database's scale and a currency mark.
    format::NumberKind columnNumberKind(int column) const override;
    ColumnStorage columnStorage(int column) const override;
    int dictionarySize(int column) const override;
    const QString& dictionaryText(int column, std::int32_t code) const override;

private:
    void dataChanged();

    dataset::Dataset& dataset_;
    QPointer<PivotEngine> engine_;
};

// The dataset fields the engine's fields read, for a table file that is to feed the
// cross-tab: the column of every field (but the `optional` ones, which some loads
// give and others do not); a number where the field can only stand among the values
// or its values are money or numbers, a date where they are dates.
std::vector<dataset::RequiredField> requiredFields(const PivotEngine& engine, const QStringList& optional = {});

} // namespace platform::pivot
