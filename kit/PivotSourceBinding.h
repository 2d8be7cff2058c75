#pragma once

// The records of a page's cross-tab: the engine's source over a query of a data
// module. The source is a child of its query, so it goes with the data module; a page
// that goes first takes its source with it while its engine is still there.

#include <QPointer>

namespace platform::dataset {
class Query;
}
namespace platform::pivot {
class DatasetPivotSource;
class PivotEngine;
} // namespace platform::pivot

class PivotSourceBinding
{
public:
    explicit PivotSourceBinding(platform::pivot::PivotEngine& engine) : engine_(engine) {}
    ~PivotSourceBinding();
    PivotSourceBinding(const PivotSourceBinding&) = delete;
    PivotSourceBinding& operator=(const PivotSourceBinding&) = delete;

    // Makes `query` the cross-tab's records; again for the same query changes nothing.
    void bind(platform::dataset::Query& query);

private:
    platform::pivot::PivotEngine& engine_;
    QPointer<platform::pivot::DatasetPivotSource> source_;
};
