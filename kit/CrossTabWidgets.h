#pragma once

// What the main window's cross-tab pages are built of: the cross-tab over its engine,
// the page's column of panels, and the fields' common formats and totals.

#include "platform/pivot/pivotengine.h"

#include <QString>

class QVBoxLayout;
class QWidget;

namespace platform::pivot {
class PivotGrid;
}

namespace CrossTabWidgets {

// Money with two decimals and grouped thousands.
inline const QString moneyFormat = QStringLiteral("###,###,###,##0.00");

// The page's cross-tab over `engine`, in the pages' font.
platform::pivot::PivotGrid* createGrid(QWidget* page, const char* name, platform::pivot::PivotEngine& engine);

// The page's panels one under the other, edge to edge.
QVBoxLayout* createPageLayout(QWidget* page);

// A field of sums of money, in money's format.
platform::pivot::PivotField* money(platform::pivot::PivotField* field);

// Totals and grand totals shown even where there is a single data field.
void showTotalsForSingleValues(platform::pivot::PivotEngine& engine);

} // namespace CrossTabWidgets
