#pragma once

#include "platform/dataset/datasource.h"
#include "platform/grid/recordsource.h"

#include <QPointer>

namespace platform::grid {

// The records of the dataset behind a data source, as views read them: row i of the dataset
// is record i. Values and display texts are read at any row without moving the cursor;
// editing moves the cursor to the edited record, so the dataset's own rule (moving away
// posts) holds for grids too.
class DataSourceRecords : public RecordSource
{
    Q_OBJECT
public:
    explicit DataSourceRecords(dataset::DataSource* source, QObject* parent = nullptr);

    dataset::DataSource* dataSource() const { return source_; }
    // The dataset behind the source, nullptr when none is set or it is closed.
    dataset::Dataset* activeDataset() const;

    int recordCount() const override;
    int fieldCount() const override;
    FieldInfo field(int field) const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int record, int field) const override;
    QString displayText(int record, int field) const override;
    std::optional<format::Money> moneyValue(int record, int field) const override;
    bool orderKeys(int field, std::vector<double>& keys) const override;

    bool canModify() const override;
    int currentRecord() const override;
    void setCurrentRecord(int record) override;
    void setValue(int record, int field, const QVariant& value) override;
    bool isModified() const override;
    void post() override;
    void cancel() override;
    int insertRecord(int before) override;
    void deleteRecord(int record) override;

private:
    QPointer<dataset::DataSource> source_;
};

} // namespace platform::grid
