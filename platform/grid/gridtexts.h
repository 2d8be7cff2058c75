/*
 * Fixed identifiers that the grid passes to `text`, which resolves each one through the program's
 * localization table. Being inline constexpr, each constant has one definition shared by every
 * file that includes this header. The identifiers are grouped by the part of the grid their names
 * refer to, and a caller picks one and asks for its current text rather than holding a literal
 * string. New texts need an identifier known to the localization table.
 */
#pragma once

#include <QString>

// The texts the grid shows by itself, by their identifiers in the localization table.
namespace platform::grid::texts {

// Group-by box, empty-grid and filter-row texts.
inline constexpr const char* kGroupByBox = "scxGridGroupByBoxCaption";
inline constexpr const char* kNoData = "scxGridNoDataInfoText";
inline constexpr const char* kFilterRowInfo = "scxGridFilterRowInfoText";
// Captions of the filter box's fixed entries.
inline constexpr const char* kFilterAll = "cxSFilterBoxAllCaption";
inline constexpr const char* kFilterBlanks = "cxSFilterBoxBlanksCaption";
inline constexpr const char* kFilterNonBlanks = "cxSFilterBoxNonBlanksCaption";
// Delete confirmation texts, for the focused or the selected rows.
inline constexpr const char* kDeleteFocused = "scxGridDeletingFocusedConfirmationText";
inline constexpr const char* kDeleteSelected = "scxGridDeletingSelectedConfirmationText";
// Date popup buttons.
inline constexpr const char* kDateClear = "cxSDatePopupClear";
inline constexpr const char* kDateToday = "cxSDatePopupToday";
// Chart view texts, one per diagram kind, plus the value hint.
inline constexpr const char* kChartCustomize = "scxGridChartToolBoxCustomizeButtonCaption";
inline constexpr const char* kChartColumnDiagram = "scxGridChartColumnDiagramDisplayText";
inline constexpr const char* kChartBarDiagram = "scxGridChartBarDiagramDisplayText";
inline constexpr const char* kChartLineDiagram = "scxGridChartLineDiagramDisplayText";
inline constexpr const char* kChartAreaDiagram = "scxGridChartAreaDiagramDisplayText";
inline constexpr const char* kChartPieDiagram = "scxGridChartPieDiagramDisplayText";
inline constexpr const char* kChartNoDiagram = "scxGridChartNoneDiagramDisplayText";
inline constexpr const char* kChartValueHint = "scxGridChartValueHintFormat";
// Filter dialog texts, including its operators and wildcard descriptions.
inline constexpr const char* kFilterCustom = "cxSFilterBoxCustomCaption";
inline constexpr const char* kFilterDialogCaption = "cxSFilterDialogCaption";
inline constexpr const char* kFilterDialogRows = "cxSFilterDialogRows";
inline constexpr const char* kFilterDialogAnd = "cxSFilterDialogOperationAnd";
inline constexpr const char* kFilterDialogOr = "cxSFilterDialogOperationOr";
inline constexpr const char* kFilterDialogUse = "cxSFilterDialogUse";
inline constexpr const char* kFilterDialogSingleCharacter = "cxSFilterDialogSingleCharacter";
inline constexpr const char* kFilterDialogCharactersSeries = "cxSFilterDialogCharactersSeries";
inline constexpr const char* kFilterDialogInvalidValue = "cxSFilterDialogInvalidValue";
inline constexpr const char* kFilterAndCaption = "cxSFilterAndCaption";
inline constexpr const char* kDialogOk = "cxSFilterControlDialogActionOkCaption";
inline constexpr const char* kDialogCancel = "cxSFilterControlDialogActionCancelCaption";
// Customization form captions and its pages.
inline constexpr const char* kCustomizationCaption = "scxGridCustomizationFormCaption";
inline constexpr const char* kCustomizationColumns = "scxGridCustomizationFormColumnsPageCaption";
inline constexpr const char* kCustomizationBands = "scxGridCustomizationFormBandsPageCaption";
// Row fixing popup commands.
inline constexpr const char* kRowFixToTop = "scxGridDataRowFixingPopupCommandFixToTop";
inline constexpr const char* kRowFixToBottom = "scxGridDataRowFixingPopupCommandFixToBottom";
// Record navigator button hints.
inline constexpr const char* kNavigatorFirst = "cxNavigatorHintFirst";
inline constexpr const char* kNavigatorPriorPage = "cxNavigatorHintPriorPage";
inline constexpr const char* kNavigatorPrior = "cxNavigatorHintPrior";
inline constexpr const char* kNavigatorNext = "cxNavigatorHintNext";
inline constexpr const char* kNavigatorNextPage = "cxNavigatorHintNextPage";
inline constexpr const char* kNavigatorLast = "cxNavigatorHintLast";
inline constexpr const char* kNavigatorInsert = "cxNavigatorHintInsert";
inline constexpr const char* kNavigatorDelete = "cxNavigatorHintDelete";
inline constexpr const char* kNavigatorEdit = "cxNavigatorHintEdit";
inline constexpr const char* kNavigatorPost = "cxNavigatorHintPost";
inline constexpr const char* kNavigatorCancel = "cxNavigatorHintCancel";

// The text of an identifier from the program's localization.
QString text(const char* id);

} // namespace platform::grid::texts
