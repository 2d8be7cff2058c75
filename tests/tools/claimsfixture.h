#pragma once

// The supplier claims window on a copy of the fixture: the lookup module as at
// login, the window shown (not modally) the way its opener leaves it, a responder
// for its boxes and windows, and reads through a connection of the test's own.
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "data/UniDataOfClaim.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/grid/tableview.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"
#include "tools/UniCustomClaim.h"

#include <QApplication>
#include <QDate>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace claims {

inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

class ClaimsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A program test before this one may have left the module globals behind.
        UniDMSelecData = nullptr;
        FBDMClaim = nullptr;
        support::pointSharedStateAt(db);
        KorvelGlobalVar::UserId = 1;
        lookups = std::make_unique<TFBDataModul>();
        FBDataModul = lookups.get();
        lookups->UniQryListTypePriceInit.open();
        IdClaim1 = IdClaimE = RIndex = 0;
        ClaimNumber1.clear();
        ClaimNumberE.clear();
        SynchronizeFlag = 0;
    }
    void TearDown() override
    {
        window.reset();
        FBDataModul = nullptr;
        lookups.reset();
    }

    // Runs statements on the test's copy before the window opens.
    void prepare(const QStringList& statements) const
    {
        auto connection = db.connection();
        {
            platform::db::Transaction transaction(*connection);
            for (const QString& sql : statements) {
                platform::db::Statement statement(*connection, transaction);
                statement.setSql(sql);
                statement.execute();
            }
            transaction.commit();
        }
        connection->close();
    }

    // The customs lines list only goods with a levels row; the fixture's teas and
    // grains get one, level 3 of the teas being 7 and 8.
    void withGoodsLevels() const
    {
        prepare({QStringLiteral("insert into ANLISTWARESLEVEL (IDWARES, IDLEVEL3) values (9, 7)"),
                 QStringLiteral("insert into ANLISTWARESLEVEL (IDWARES, IDLEVEL3) values (10, 8)"),
                 QStringLiteral("insert into ANLISTWARESLEVEL (IDWARES) values (7)"),
                 QStringLiteral("insert into ANLISTWARESLEVEL (IDWARES) values (8)")});
    }

    TFrmCustomClaim& open()
    {
        window = std::make_unique<TFrmCustomClaim>();
        window->resize(1200, 700);
        window->show();
        QApplication::processEvents();
        return *window;
    }

    TFBDMClaim& module() const { return *FBDMClaim; }

    // The period of March 2024, which holds the fixture's claims but the January one.
    void setPeriod(const QDate& begin, const QDate& end) const
    {
        support::setDate(window.get(), QStringLiteral("cxDateEditBegin"), begin);
        support::setDate(window.get(), QStringLiteral("cxDateEditEnd"), end);
    }
    void march() const { setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31)); }

    // Clicks a control of the window, first showing the tab it sits on, as a user must.
    void press(const QString& name) const
    {
        auto* control = support::find<QWidget>(window.get(), name);
        auto* tabs = support::find<QTabWidget>(window.get(), QStringLiteral("cxPageControl1"));
        for (QWidget* w = control; w != nullptr; w = w->parentWidget())
            if (const int tab = tabs->indexOf(w); tab >= 0) {
                tabs->setCurrentIndex(tab);
                break;
            }
        support::click(window.get(), name);
    }

    void loadClaims() const { press(QStringLiteral("cxButton1")); }
    void loadInvoices() const { press(QStringLiteral("cxButton2")); }
    void loadLines() const { press(QStringLiteral("cxButton5")); }

    // Focuses the row of the view whose field holds the value.
    static void focusRow(platform::grid::TableView& view, const char* field, const QVariant& value)
    {
        for (int row = 0; row < view.rowCount(); ++row)
            if (!view.isGroupRow(row) && view.rowValue(row, QString::fromLatin1(field)) == value) {
                view.setFocusedRowIndex(row);
                QApplication::processEvents();
                return;
            }
        FAIL() << "no row with " << field << " = " << value.toString().toStdString();
    }

    // A column's values in the view's row order.
    static QVariantList columnValues(const platform::grid::TableView& view, const char* field)
    {
        QVariantList values;
        for (int row = 0; row < view.rowCount(); ++row)
            if (!view.isGroupRow(row))
                values << view.rowValue(row, QString::fromLatin1(field));
        return values;
    }

    // The window open on the lines of one of March's invoices.
    TFrmCustomClaim& openLinesOf(int invoice)
    {
        TFrmCustomClaim& w = open();
        march();
        loadInvoices();
        focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", invoice);
        loadLines();
        return w;
    }

    // What another attachment reads: the window's writes must be committed.
    QVariant stored(const QString& sql) const
    {
        auto connection = db.connection();
        QVariant value = support::queryValue(*connection, sql);
        connection->close();
        return value;
    }
    double storedDouble(const QString& sql) const { return stored(sql).toDouble(); }
    int storedInt(const QString& sql) const { return stored(sql).toInt(); }

    support::ProgramFolder folder;
    support::TestDatabase db;
    support::Responder responder;
    std::unique_ptr<TFBDataModul> lookups;
    std::unique_ptr<TFrmCustomClaim> window;
};

} // namespace claims
