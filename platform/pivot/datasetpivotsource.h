#pragma once

#include "platform/pivot/pivotsource.h"

#include <QObject>
#include <QPointer>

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
    ColumnStorage columnStorage(int column) const override;
    int dictionarySize(int column) const override;
    const QString& dictionaryText(int column, std::int32_t code) const override;

private:
    void dataChanged();

    dataset::Dataset& dataset_;
    QPointer<PivotEngine> engine_;
};

} // namespace platform::pivot
