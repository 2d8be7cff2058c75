#pragma once

#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/db/script.h"
#include "platform/grid/tableview.h"
#include "support/testdatabase.h"
#include "tests/data/sharedstate.h"

#include <QApplication>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace support {

inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The assortment windows' tests: a copy of the fixture, the data modules as after
// login of a user, and statements and reads on the copy through a connection of
// their own (what they read was committed).
class AssortmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pointSharedStateAt(db);
        KorvelGlobalVar::UserId = 1;
    }
    void TearDown() override
    {
        uniFDataModul = nullptr;
        sales.reset();
        UniDMSelecData = nullptr;
        selection.reset();
        FBDataModul = nullptr;
        lookups.reset();
    }

    // The lookup module connected (its lists loaded), the selection and sales modules.
    void startModules(int user = 1)
    {
        KorvelGlobalVar::UserId = user;
        lookups = std::make_unique<TFBDataModul>();
        FBDataModul = lookups.get();
        lookups->UniQryListTypePriceInit.open();
        selection = std::make_unique<TUniDMSelecData>();
        UniDMSelecData = selection.get();
        sales = std::make_unique<TuniFDataModul>();
        uniFDataModul = sales.get();
    }

    void run(const QString& sql)
    {
        auto connection = db.connection();
        platform::db::Script script(*connection);
        script.setText(sql);
        script.execute();
        connection->close();
    }
    QVariant stored(const QString& sql) const
    {
        auto connection = db.connection();
        QVariant value = queryValue(*connection, sql);
        connection->close();
        return value;
    }
    // A column of a table as "a,b,c", in the order of the texts.
    QString listOf(const QString& column, const QString& from) const
    {
        return stored(QStringLiteral("select list(v, ',') from (select %1 as v from %2 order by 1)").arg(column, from))
            .toString();
    }

    // A window shown (not modally) as its opener leaves it.
    template <class W> std::unique_ptr<W> shown()
    {
        auto window = std::make_unique<W>();
        window->show();
        QApplication::processEvents();
        return window;
    }

    // The goods ids of a view's rows, ascending.
    static QList<int> goodsOf(const platform::grid::TableView& view)
    {
        QList<int> goods;
        for (int row = 0; row < view.rowCount(); ++row)
            goods << view.rowValue(row, QStringLiteral("IDWARES")).toInt();
        std::sort(goods.begin(), goods.end());
        return goods;
    }
    // The first row of a view whose column holds the value, -1 when none.
    static int rowOf(const platform::grid::TableView& view, const char* field, const QVariant& value)
    {
        for (int row = 0; row < view.rowCount(); ++row)
            if (view.rowValue(row, QString::fromLatin1(field)) == value)
                return row;
        return -1;
    }

    ProgramFolder folder;
    TestDatabase db;
    std::unique_ptr<TFBDataModul> lookups;
    std::unique_ptr<TUniDMSelecData> selection;
    std::unique_ptr<TuniFDataModul> sales;
};

} // namespace support
