#pragma once

// The cross-tab fields of the combined-data and the category windows, described once:
// both read the same monthly record and show its columns and measures in the same
// field-list order, each with its own captions, types, areas and lookups, and the
// category window with its further levels, supplier and goods count.

#include "tools/MetricCrossTab.h"

#include <vector>

namespace MonthlyRecordFields {

// The fields of "Комплексный анализ данных" (CHOICE_DATA_FS4M), in field-list order.
std::vector<MetricCrossTab::FieldSpec> complexDataFields();
// The fields of "Категорийный анализ" (CHOICE_DATA_FS4MCTG), in field-list order.
std::vector<MetricCrossTab::FieldSpec> categoryFields();

} // namespace MonthlyRecordFields
