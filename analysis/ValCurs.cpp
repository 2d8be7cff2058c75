/*
 * Builds the currency-rates window: a read-only grid view over DSValCurs, whose query is given a
 * SELECT of five LISTVALVALUE columns but is not opened here, placed as the grid's only level.
 * "Закрыть" closes the dialog.
 */
#include "analysis/ValCurs.h"

#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "ui_ValCurs.h"

#include <QPushButton>

TfrmValCurs::TfrmValCurs(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TfrmValCurs>())
{
    ui->setupUi(this);
    pFIBDataSetValCurs.setObjectName(QStringLiteral("pFIBDataSetValCurs"));
    pFIBDataSetValCurs.sql().setText(
        QStringLiteral("SELECT ADATE, IDVAL, AQUANTITY, OLDVALUE, NEWVALUE FROM LISTVALVALUE"));
    // view_ owns the view; cxGrid1DBTableView1 is only a raw alias to the same object for outside
    // code.
    view_ = std::make_unique<platform::grid::TableView>();
    cxGrid1DBTableView1 = view_.get();
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setEditing(false);
    // Each pair is a field name and its Russian caption; fromUtf8 keeps the Cyrillic captions
    // intact.
    const std::pair<const char*, const char*> columns[] = {{"ADATE", "Дата"},
                                                           {"IDVAL", "Идентификатор валюты"},
                                                           {"AQUANTITY", "Количество"},
                                                           {"OLDVALUE", "Старый курс"},
                                                           {"NEWVALUE", "Новый курс"}};
    for (const auto& [field, caption] : columns)
        cxGrid1DBTableView1->createColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    cxGrid1DBTableView1->setDataSource(&DSValCurs);
    ui->cxGrid1->addLevel(QString(), 0, cxGrid1DBTableView1);
    // Tabs are hidden because the grid has a single level.
    ui->cxGrid1->setLevelTabsVisible(false);
    connect(ui->cxButton1, &QPushButton::clicked, this, &QDialog::close);
}

TfrmValCurs::~TfrmValCurs()
{
    // Detaches the view from DSValCurs before the members are destroyed.
    if (view_)
        view_->setDataSource(nullptr);
}
