/*
 * Test fixture that builds an in-memory sales table, lays a pivot engine over it and shows a
 * fixed-size grid for that engine. It also offers helpers that push synthetic mouse presses,
 * moves, releases and drags straight to a widget. The source is created first and the engine is
 * configured inside one beginUpdate/endUpdate pair with the source attached last. The grid is
 * given the engine and shown only after that.
 */
#pragma once

#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "tests/platform/pivot/memorysource.h"

#include <QApplication>
#include <QMouseEvent>
#include <memory>

namespace pivotwidgettest {

using namespace platform::pivot;

// A small sales table: shop, goods group, month, sum and quantity per record.
struct SalesRecord
{
    const char* shop;
    const char* group;
    int month;
    double sum;
    double quantity;
};

// Adds the five columns in the order SHOP, GRP, MONTH, SUM, QTY, and each record's values follow
// that same order, so a change to one list must be matched in the other.
inline std::unique_ptr<pivottest::MemorySource> salesSource(const std::vector<SalesRecord>& records)
{
    auto source = std::make_unique<pivottest::MemorySource>();
    source->addColumn(QStringLiteral("SHOP"), ColumnKind::Text);
    source->addColumn(QStringLiteral("GRP"), ColumnKind::Text);
    source->addColumn(QStringLiteral("MONTH"), ColumnKind::Integer);
    source->addColumn(QStringLiteral("SUM"), ColumnKind::Real);
    source->addColumn(QStringLiteral("QTY"), ColumnKind::Real);
    for (const SalesRecord& r : records)
        source->addRecord({PivotValue::text(QString::fromUtf8(r.shop)),
                           PivotValue::text(QString::fromUtf8(r.group)), PivotValue::integer(r.month),
                           PivotValue::real(r.sum), PivotValue::real(r.quantity)});
    return source;
}

// Seven records: the two Запад/Хлеб records in month 2 fall in one cell (20 + 5.5 = 25.5), and
// Восток in month 1 adds 100 and 30 from two groups into 130. Центр appears only in month 3, and
// its large sum exercises the digit grouping of the sum format.
inline std::vector<SalesRecord> defaultSales()
{
    return {
        {"Восток", "Молоко", 1, 100.0, 1},  {"Восток", "Молоко", 2, 50.0, 2}, {"Восток", "Хлеб", 1, 30.0, 3},
        {"Запад", "Молоко", 1, 70.0, 4},    {"Запад", "Хлеб", 2, 20.0, 5},    {"Запад", "Хлеб", 2, 5.5, 6},
        {"Центр", "Сыр", 3, 1234567.25, 7},
    };
}

// The engine over the table with shop in the rows, month in the columns and the sum
// and quantity as data, shown by a grid of a fixed size.
struct GridFixture
{
    explicit GridFixture(const std::vector<SalesRecord>& records = defaultSales())
        : source(salesSource(records))
    {
        engine.setThreadCount(1);
        // Fields, options and the source are all set before endUpdate.
        engine.beginUpdate();
        shop = &engine.addField(QStringLiteral("Магазин"), QStringLiteral("SHOP"), PivotArea::Row, 0);
        group = &engine.addField(QStringLiteral("Группа"), QStringLiteral("GRP"), PivotArea::Filter, 0);
        month = &engine.addField(QStringLiteral("Месяц"), QStringLiteral("MONTH"), PivotArea::Column, 0);
        sum = &engine.addField(QStringLiteral("Сумма"), QStringLiteral("SUM"), PivotArea::Data, 0);
        sum->setDisplayFormat(QStringLiteral("###,###,##0.00"));
        // The last argument orders the fields within their area, so sum comes before quantity
        // among the data fields.
        quantity = &engine.addField(QStringLiteral("Количество"), QStringLiteral("QTY"), PivotArea::Data, 1);
        PivotOptions options = engine.options();
        options.totalsForSingleValues = true;
        options.grandTotalsForSingleValues = true;
        engine.setOptions(options);
        engine.setSource(source.get());
        engine.endUpdate();
        grid.setEngine(&engine);
        grid.resize(900, 500);
        grid.show();
        // Lets the resize and show be handled before a test sends input to the viewport.
        QApplication::processEvents();
    }

    QWidget* viewport() const { return grid.viewport(); }

    // The view row whose innermost header reads `text`.
    int rowOf(const QString& text) const
    {
        // Returns the first matching row, so with duplicate texts later rows are never found, and
        // returns -1 when no row matches.
        for (int r = 0; r < engine.viewRowCount(); ++r) {
            if (engine.viewRowItem(r)->displayText() == text)
                return r;
        }
        return -1;
    }

    // Members are built in this order and destroyed in reverse, so the grid goes before the engine
    // it points to and the engine before the source it reads.
    std::unique_ptr<pivottest::MemorySource> source;
    PivotEngine engine;
    PivotField* shop = nullptr;
    PivotField* group = nullptr;
    PivotField* month = nullptr;
    PivotField* sum = nullptr;
    PivotField* quantity = nullptr;
    PivotGrid grid;
};

// Mouse input as the window system delivers it, to the grid's viewport.
inline void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The global position is derived from the local one so both agree for the target.
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

inline void click(QWidget* target, const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(target, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
    // The release names LeftButton as the changed button while the held-buttons set is empty,
    // since nothing is held after it.
    sendMouse(target, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
}

inline void moveTo(QWidget* target, const QPoint& pos)
{
    // No button is held, so this is a plain hover move.
    sendMouse(target, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

// Presses at `from`, moves in steps to `to` and releases there.
inline void drag(QWidget* target, const QPoint& from, const QPoint& to)
{
    sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Four intermediate moves with the left button held: from (0,0) to (100,40) they land at
    // (25,10), (50,20), (75,30) and (100,40).
    for (int step = 1; step <= 4; ++step)
        sendMouse(target, QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace pivotwidgettest
