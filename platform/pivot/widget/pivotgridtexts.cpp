/*
 * Fills the engine's shared caption table with localized strings on the first call only, and
 * builds quarter captions from a localized pattern.
 */
#include "platform/pivot/widget/pivotgridtexts.h"

#include "platform/pivot/pivotengine.h"
#include "platform/ui/localizer.h"

namespace platform::pivot {

void installPivotTexts()
{
    // The function-local static runs the lambda only once, so later calls leave the texts as they
    // are.
    static const bool installed = [] {
        using platform::ui::text;
        PivotTexts& texts = pivotTexts();
        texts.grandTotal = text("scxGrandTotal");
        texts.groupTotal = text("scxGroupTotal");
        texts.others = text("scxOthers");
        // Each group-total caption starts with a "%s " placeholder ahead of the localized word.
        const QString group = QStringLiteral("%s ");
        texts.sumTotal = group + text("scxGroupSum");
        texts.countTotal = group + text("scxGroupCount");
        texts.minTotal = group + text("scxGroupMin");
        texts.maxTotal = group + text("scxGroupMax");
        texts.averageTotal = group + text("scxGroupAverage");
        texts.customTotal = group + text("scxGroupCustom");
        return true;
    }();
    (void)installed;
}

QString quarterText(int quarter)
{
    return platform::ui::text("scxQuarterFormat").replace(QStringLiteral("%d"), QString::number(quarter));
}

} // namespace platform::pivot
