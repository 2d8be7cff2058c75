#pragma once

// The base of the main window's cross-tab pages: the working period they load, from
// the main window's two date fields, the cross-tab's engine, and the query of a data
// module bound as its records.

#include "kit/PivotSourceBinding.h"
#include "platform/pivot/pivotengine.h"

#include <QWidget>

class DateField;

class CrossTabPage : public QWidget
{
    Q_OBJECT
public:
    using PivotCrossCell = platform::pivot::PivotCrossCell;
    using PivotField = platform::pivot::PivotField;
    using PivotValue = platform::pivot::PivotValue;

    platform::pivot::PivotEngine& engine() { return engine_; }

protected:
    // `name` is the page's name in the form.
    CrossTabPage(DateField* periodBegin, DateField* periodEnd, const char* name, QWidget* parent);

    DateField* periodBegin_;
    DateField* periodEnd_;
    platform::pivot::PivotEngine engine_;
    // The query shown; the engine outlives its source.
    PivotSourceBinding source_{engine_};
};
