#include "analysis/KorvelValCurs.h"

#include "data/KorvelFBData.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/datefield.h"
#include "kit/PageWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using PageWidgets::named;
using PageWidgets::u;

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
    cxGrid1 = named(new platform::grid::Grid(this), "cxGrid1");
    cxGrid1->setLevelTabsVisible(false);
    platform::grid::TableView& v = *(cxGrid1DBTableView1 = PageWidgets::createView("cxGrid1DBTableView1"));
    v.beginUpdate();
    v.setColumnAutoWidth(true);
    for (const auto& [field, caption] :
         {std::pair{"ADATE", "Дата"}, std::pair{"IDVAL", "Идентификатор валюты"}, std::pair{"AQUANTITY", "Количество"},
          std::pair{"OLDVALUE", "Старый курс"}, std::pair{"NEWVALUE", "Новый курс"}})
        PageWidgets::addColumn(v, field, caption);
    v.endUpdate();
    cxGrid1->addLevel(QString(), 0, cxGrid1DBTableView1);
    v.setDataSource(&DSValCurs);

    cxButton1 = named(new QPushButton(u("Закрыть"), this), "cxButton1");
    cxButton2 = named(new QPushButton(u("Выбрать "), this), "cxButton2");
    cxButton3 = named(new QPushButton(u("Обновить"), this), "cxButton3");
    cxButton4 = named(new QPushButton(u("Архив"), this), "cxButton4");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u("На дату "), this));
    top->addWidget(cxDateEdit1);
    top->addWidget(cxButton2);
    top->addWidget(cxButton3);
    top->addWidget(cxButton4);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cxButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(bottom);
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);
}

TfrmValCurs::~TfrmValCurs()
{
    cxGrid1DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
}
