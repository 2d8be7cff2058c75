#pragma once

#include "platform/dataset/dataset.h"

namespace platform::dataset {

// Appends every record of a source dataset to a destination dataset, field by
// field of the same name (matched without regard to case); destination fields
// without a source field stay empty, source fields without a destination field are
// left out. The source's cursor does not move.
//
// A closed destination is opened first: without fields of its own it takes one field
// per source field (for this opening only), then it opens empty without reading its
// source (a query does not run its SQL), so the moved records are what it shows.
// The records are the destination's own from then on: they are not written to any
// database and not counted as pending updates.
class BatchMove
{
public:
    BatchMove() = default;
    BatchMove(Dataset& source, Dataset& destination) : source_(&source), destination_(&destination) {}

    void setSource(Dataset& source) { source_ = &source; }
    void setDestination(Dataset& destination) { destination_ = &destination; }
    Dataset* source() const { return source_; }
    Dataset* destination() const { return destination_; }

    // Moves the records; returns how many. Throws DatasetError when the source is closed.
    int execute();
    int movedCount() const { return moved_; }

private:
    Dataset* source_ = nullptr;
    Dataset* destination_ = nullptr;
    int moved_ = 0;
};

} // namespace platform::dataset
