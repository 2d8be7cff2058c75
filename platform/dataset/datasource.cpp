/*
 * Forwards every signal of one dataset to identically named signals of the source, so views bound
 * to the source follow whichever dataset is set. setDataset drops the old dataset's connections,
 * wires the new one and then announces the switch with datasetChanged, fieldsChanged and
 * dataReset, so views rebuild their columns and rows.
 */
#include "platform/dataset/datasource.h"

namespace platform::dataset {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(Dataset* dataset)
{
    // Setting the same dataset again sends nothing. If the previous dataset was destroyed, the
    // guarded pointer already reads null, so setting nullptr then returns here silently.
    if (dataset_ == dataset)
        return;
    // Cuts every connection from the old dataset to this source, so its signals no longer reach
    // the views.
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    if (dataset) {
        connect(dataset, &Dataset::activeChanged, this, &DataSource::activeChanged);
        connect(dataset, &Dataset::fieldsChanged, this, &DataSource::fieldsChanged);
        connect(dataset, &Dataset::dataReset, this, &DataSource::dataReset);
        connect(dataset, &Dataset::rowChanged, this, &DataSource::rowChanged);
        connect(dataset, &Dataset::rowsInserted, this, &DataSource::rowsInserted);
        connect(dataset, &Dataset::rowsRemoved, this, &DataSource::rowsRemoved);
        connect(dataset, &Dataset::currentRowChanged, this, &DataSource::currentRowChanged);
        connect(dataset, &Dataset::stateChanged, this, &DataSource::stateChanged);
    }
    // These are sent for nullptr too, so views clear themselves when the source is emptied.
    emit datasetChanged(dataset);
    emit fieldsChanged();
    emit dataReset();
}

} // namespace platform::dataset
