#pragma once

// Split loads in tests: every long-period load forced into parts, and the records of a
// dataset as texts to compare a split load with its single statement.
#include "platform/dataset/dataset.h"
#include "platform/dataset/periodloader.h"
#include "platform/dataset/query.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace support {

// For its lifetime every period loader splits whatever it gets (any period of two days
// or more) over `attachments`; the defaults come back at the end, also when a test fails.
class ForcedSplit
{
public:
    explicit ForcedSplit(int attachments = 4)
        : threshold_(platform::dataset::PeriodLoader::defaultSplitThreshold())
    {
        platform::dataset::PeriodLoader::setDefaultSplitThreshold(1);
        platform::dataset::PeriodLoader::setDefaultAttachmentLimit(attachments);
    }
    ~ForcedSplit()
    {
        platform::dataset::PeriodLoader::setDefaultSplitThreshold(threshold_);
        platform::dataset::PeriodLoader::setDefaultAttachmentLimit(0);
    }
    ForcedSplit(const ForcedSplit&) = delete;
    ForcedSplit& operator=(const ForcedSplit&) = delete;

private:
    int threshold_;
};

// Every record as one text, the fields in order (doubles with every digit), sorted:
// the records' multiset.
inline std::vector<QString> sortedRecords(const platform::dataset::Dataset& ds)
{
    std::vector<QString> rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList row;
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const platform::dataset::Field& field = ds.field(f);
            if (field.isNullAt(r))
                row << QStringLiteral("<null>");
            else if (field.dataType() == platform::dataset::DataType::Double)
                row << QString::number(field.valueAt(r).toDouble(), 'g', 17);
            else
                row << field.valueAt(r).toString();
        }
        rows.push_back(row.join(QLatin1Char('|')));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The query's text and parameters opened as one statement on its connection.
inline std::vector<QString> singleStatementRecords(platform::dataset::Query& query)
{
    platform::dataset::Query single(*query.connection());
    single.sql().setText(query.effectiveSql());
    for (int i = 0; i < query.paramCount(); ++i)
        single.paramByName(query.param(i).name()) = query.param(i);
    single.open();
    return sortedRecords(single);
}

// Whether two datasets hold the same records and fields; the message names a few
// records only one of them holds.
inline ::testing::AssertionResult sameRecords(const std::vector<QString>& a, const std::vector<QString>& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    std::vector<QString> onlyA, onlyB;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
    auto failure = ::testing::AssertionFailure();
    failure << onlyA.size() << " records only in the first, " << onlyB.size() << " only in the second";
    for (std::size_t i = 0; i < std::min<std::size_t>(3, onlyA.size()); ++i)
        failure << "\n  first:  " << onlyA[i].toStdString();
    for (std::size_t i = 0; i < std::min<std::size_t>(3, onlyB.size()); ++i)
        failure << "\n  second: " << onlyB[i].toStdString();
    return failure;
}

} // namespace support
