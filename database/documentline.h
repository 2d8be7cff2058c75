#pragma once

#include <cstdint>
#include <ibase.h>
#include <string_view>

namespace database {

// Document types as TYPEDOCS numbers them.
enum DocumentType : int32_t
{
    Receipt = 1,
    Sale = 2,
    TransferOut = 3,
    TransferIn = 4,
    ReturnToSupplier = 5,
    WriteOff = 6
};

// One LISTDOCS row with exact values: quantities in thousandths, prices and sums
// in ten-thousandths (the scales of the table's NUMERIC columns).
struct DocumentLine
{
    int32_t id = 0;
    ISC_DATE date = 0;
    ISC_TIME time = 0;
    char number[32] = {};
    uint8_t numberLength = 0;
    int32_t type = 0;
    int32_t goods = 0;
    int32_t place = 0;
    int32_t firm = 0;
    int32_t client = 0; // 0: none (NULL)
    int64_t quantity3 = 0;
    int64_t price4 = 0;
    int64_t discount4 = 0;
    int64_t sum4 = 0;
    int64_t selfPrice4 = 0;

    std::string_view numberText() const { return {number, numberLength}; }
};

} // namespace database
