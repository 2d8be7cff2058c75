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
#include <string>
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

// Every record as one text, the fields in order (doubles with every digit), in the
// dataset's order.
inline std::vector<QString> recordTexts(const platform::dataset::Dataset& ds)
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
    return rows;
}

// Every field as "name:type:size", in order.
inline QStringList fieldsOf(const platform::dataset::Dataset& ds)
{
    QStringList fields;
    for (int f = 0; f < ds.fieldCount(); ++f)
        fields << QStringLiteral("%1:%2:%3")
                      .arg(ds.field(f).name())
                      .arg(int(ds.field(f).dataType()))
                      .arg(ds.field(f).definition().size);
    return fields;
}

// Record texts sorted: their multiset.
inline std::vector<QString> sorted(std::vector<QString> records)
{
    std::sort(records.begin(), records.end());
    return records;
}

inline std::vector<QString> sortedRecords(const platform::dataset::Dataset& ds)
{
    return sorted(recordTexts(ds));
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

// The records the query holds once it runs its text and parameters again itself, as
// one statement, with its own fields (persistent, calculated and lookup), in its order.
inline std::vector<QString> reopenedAsSingleStatement(platform::dataset::Query& query)
{
    query.close();
    query.open();
    return recordTexts(query);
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

// Whether two datasets hold the same records in the same order; the message names the
// first place where they differ.
inline ::testing::AssertionResult sameOrder(const std::vector<QString>& a, const std::vector<QString>& b)
{
    const auto [onA, onB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (onA == a.end() && onB == b.end())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "record " << (onA - a.begin()) << " of " << a.size() << " and " << b.size() << " differs";
    failure << "\n  first:  " << (onA == a.end() ? std::string("<none>") : onA->toStdString());
    failure << "\n  second: " << (onB == b.end() ? std::string("<none>") : onB->toStdString());
    return failure;
}

} // namespace support
