#pragma once

#include "platform/dataset/dataset.h"

#include <QObject>
#include <QPointer>

namespace platform::dataset {

// Links a dataset to the views that show it (grids, cross-tabs, lookup editors).
// Views connect to the data source, not to the dataset, so the dataset behind a
// view can be switched (a tab shows a file's table instead of a query) with one
// setDataset(); the source then sends datasetChanged() and a full reset.
//
// Every signal of the dataset is forwarded as it is; while no dataset is set the
// source is silent and dataset() is nullptr.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }
    void setDataset(Dataset* dataset);

signals:
    // Another dataset (or none) is behind the source now.
    void datasetChanged(platform::dataset::Dataset* dataset);
    void activeChanged(bool active);
    void fieldsChanged();
    void dataReset();
    void rowChanged(int row);
    void rowsInserted(int first, int count);
    void rowsRemoved(int first, int count);
    void currentRowChanged(int row);
    void stateChanged(platform::dataset::DatasetState state);

private:
    QPointer<Dataset> dataset_;
};

} // namespace platform::dataset
