/*
 * Helpers the cross-tab pages share. They build a grid bound to the page's engine in Tahoma 8 and
 * a zero-margin vertical layout. They also give money fields their format and switch the engine's
 * single-value totals on.
 */
#include "kit/CrossTabWidgets.h"

#include "kit/PageWidgets.h"
#include "platform/pivot/widget/pivotgrid.h"

#include <QFont>
#include <QVBoxLayout>

namespace CrossTabWidgets {

platform::pivot::PivotGrid* createGrid(QWidget* page, const char* name, platform::pivot::PivotEngine& engine)
{
    auto* grid = PageWidgets::named(new platform::pivot::PivotGrid(page), name);
    grid->setFont(QFont(QStringLiteral("Tahoma"), 8));
    grid->setEngine(&engine);
    return grid;
}

QVBoxLayout* createPageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

platform::pivot::PivotField* money(platform::pivot::PivotField* field)
{
    // Returns the same pointer, so the call can wrap the expression that creates the field.
    field->setValueType(platform::pivot::ValueType::Money);
    field->setDisplayFormat(moneyFormat);
    return field;
}

void showTotalsForSingleValues(platform::pivot::PivotEngine& engine)
{
    // The options are copied, changed and set back whole, so every other option keeps its value.
    platform::pivot::PivotOptions options = engine.options();
    options.totalsForSingleValues = true;
    options.grandTotalsForSingleValues = true;
    engine.setOptions(options);
}

} // namespace CrossTabWidgets
