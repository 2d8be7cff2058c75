/*
 * Builds the currency-rates window from a read-only query over listvalvalue, ordered by date and
 * currency, and a data source wrapping that query. A five-column grid is bound to the source, with
 * a row holding the date field and three buttons above it and "Закрыть" below it. The constructor
 * wires only "Закрыть", which closes the window, and it never opens the query.
 */
#include "analysis/KorvelValCurs.h"

#include "data/KorvelFBData.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/datefield.h"
#include "kit/ColumnTable.h"
#include "kit/OneViewGrid.h"
#include "kit/PageWidgets.h"
#include "kit/WindowFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using PageWidgets::named;
using PageWidgets::u;

// UniQryValCurs is declared before DSValCurs, so the query already exists when the source takes
// its address.
TfrmValCurs::TfrmValCurs(QWidget* owner) : QDialog(owner), DSValCurs(&UniQryValCurs)
{
    setObjectName(QStringLiteral("frmValCurs"));
    setWindowTitle(u("Курсы валют"));
    resize(640, 420);
    UniQryValCurs.setObjectName(QStringLiteral("UniQryValCurs"));
    if (FBDataModul != nullptr)
        UniQryValCurs.setConnection(FBDataModul->UniConnectionFB);
    UniQryValCurs.sql().setText(
        QStringLiteral("select ADATE, IDVAL, AQUANTITY, OLDVALUE, NEWVALUE from listvalvalue order by ADATE, IDVAL"));
    UniQryValCurs.setReadOnly(true);

    cxDateEdit1 = named(new DateField(this), "cxDateEdit1");
    platform::grid::TableView& v = *(cxGrid1DBTableView1 = PageWidgets::createView("cxGrid1DBTableView1"));
    v.beginUpdate();
    v.setColumnAutoWidth(true);
    ColumnTable::addColumns(v, {{"ADATE", "Дата"},
                                {"IDVAL", "Идентификатор валюты"},
                                {"AQUANTITY", "Количество"},
                                {"OLDVALUE", "Старый курс"},
                                {"NEWVALUE", "Новый курс"}});
    v.endUpdate();
    cxGrid1 = OneViewGrid::make("cxGrid1", cxGrid1DBTableView1, this);
    // The source is bound only after the view's columns are in place and the grid holds the view.
    v.setDataSource(&DSValCurs);

    cxButton1 = named(new QPushButton(u("Закрыть"), this), "cxButton1");
    cxButton2 = named(new QPushButton(u("Выбрать "), this), "cxButton2");
    cxButton3 = named(new QPushButton(u("Обновить"), this), "cxButton3");
    cxButton4 = named(new QPushButton(u("Архив"), this), "cxButton4");
    QHBoxLayout* top =
        WindowFrame::row({new QLabel(u("На дату "), this), cxDateEdit1, cxButton2, cxButton3, cxButton4}, {});
    WindowFrame::stack(this, top, cxGrid1, WindowFrame::row({}, {cxButton1}));
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);
}

TfrmValCurs::~TfrmValCurs()
{
    // The view is unbound and deleted here, before QDialog's destructor removes the grid and the
    // other child widgets.
    cxGrid1DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
}
