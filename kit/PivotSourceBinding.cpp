/*
 * Keeps one pivot source per binding: bind replaces it only for another query. The destructor
 * deletes it unless the query has already taken it down.
 */
#include "kit/PivotSourceBinding.h"

#include "platform/dataset/query.h"
#include "platform/pivot/datasetpivotsource.h"

PivotSourceBinding::~PivotSourceBinding()
{
    if (source_)
        delete source_.data();
}

void PivotSourceBinding::bind(platform::dataset::Query& query)
{
    if (source_ && &source_->dataset() == &query)
        return;
    delete source_.data();
    source_ = new platform::pivot::DatasetPivotSource(query, engine_, &query);
}
