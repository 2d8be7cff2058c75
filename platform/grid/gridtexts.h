#pragma once

#include <QString>

// The texts the grid shows by itself, by their identifiers in the localization table.
namespace platform::grid::texts {

inline constexpr const char* kGroupByBox = "scxGridGroupByBoxCaption";
inline constexpr const char* kNoData = "scxGridNoDataInfoText";
inline constexpr const char* kFilterRowInfo = "scxGridFilterRowInfoText";
inline constexpr const char* kFilterAll = "cxSFilterBoxAllCaption";
inline constexpr const char* kFilterBlanks = "cxSFilterBoxBlanksCaption";
inline constexpr const char* kFilterNonBlanks = "cxSFilterBoxNonBlanksCaption";
inline constexpr const char* kDeleteFocused = "scxGridDeletingFocusedConfirmationText";
inline constexpr const char* kDeleteSelected = "scxGridDeletingSelectedConfirmationText";
inline constexpr const char* kDateClear = "cxSDatePopupClear";
inline constexpr const char* kDateToday = "cxSDatePopupToday";
inline constexpr const char* kChartCustomize = "scxGridChartToolBoxCustomizeButtonCaption";
inline constexpr const char* kChartColumnDiagram = "scxGridChartColumnDiagramDisplayText";
inline constexpr const char* kChartBarDiagram = "scxGridChartBarDiagramDisplayText";
inline constexpr const char* kChartLineDiagram = "scxGridChartLineDiagramDisplayText";
inline constexpr const char* kChartAreaDiagram = "scxGridChartAreaDiagramDisplayText";
inline constexpr const char* kChartPieDiagram = "scxGridChartPieDiagramDisplayText";
inline constexpr const char* kChartNoDiagram = "scxGridChartNoneDiagramDisplayText";

// The text of an identifier from the program's localization.
QString text(const char* id);

} // namespace platform::grid::texts
