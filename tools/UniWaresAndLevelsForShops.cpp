/*
 * Shows links between goods and categories from CATEGORYANDWARES, joined to listwares_ext and
 * filtered by orderingenable, either for all such goods or only those in the user's data buffer;
 * "Открыть" binds the grid to one of the two queries according to the check box. Both queries use
 * the dialog's own transaction for reading and writing and commit each write. The context menu
 * item gives the category chosen in the combo box to the goods ids taken from the view, through an
 * update-or-insert script keyed on IDWARES, then rereads the buffer list. "Обновить товарный
 * список" runs CATEGORYANDWARES_UPDATELIST; closing posts and closes both queries.
 */
#include "tools/UniWaresAndLevelsForShops.h"

#include "data/DataBuffer.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "tools/AssortmentModules.h"
#include "data/TableStatements.h"
#include "kit/ViewGoodsBuffer.h"
#include "kit/PageWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using PageWidgets::named;
using PageWidgets::u;
using platform::dataset::Dataset;
using platform::dataset::Query;
using platform::grid::TableView;
using namespace AssortmentModules;

namespace {

constexpr auto kGoodsLookup = "cxEditRepLookupFIBPlusLookupComboBoxWares";
constexpr auto kCategoryLookup = "cxEditRepLookupFIBPlusLookupComboBoxLevelOfWares";

// Both queries share one set-up: the same table statements, keyed on IDCATEGORY and IDWARES, with
// a refresh that rereads one pair; only their SQL differs.
void setUpCategories(Query& query, const char* name, const QString& sql, platform::db::Transaction& transaction)
{
    query.setObjectName(QString::fromLatin1(name));
    query.sql().setText(sql);
    // Reads and writes run on the same transaction, the one cxButton1Click commits with
    // commitRetaining.
    query.setTransaction(transaction);
    query.setUpdateTransaction(transaction);
    setTableStatements(query, {"CATEGORYANDWARES",
                               {"IDCATEGORY", "IDWARES"},
                               {"IDCATEGORY", "IDWARES"},
                               QStringLiteral("select wl.*, lw.idwares as id2 from categoryandwares wl inner join "
                                              "listwares_ext lw on lw.idwares=wl.idwares "
                                              "where wl.IDCATEGORY = :IDCATEGORY and wl.IDWARES = :IDWARES")});
    query.setCommitEachWrite(true);
}

} // namespace

TUniFrmWaresAndLevelsForShops::TUniFrmWaresAndLevelsForShops(QWidget* owner)
    : QDialog(owner), UniTransaction1(lookups().UniConnectionFB), UniQryAllWares(lookups().UniConnectionFB),
      UniDSAllWares(&UniQryAllWares), UniQryBufferWares(lookups().UniConnectionFB), UniDSBufferWares(&UniQryBufferWares),
      UniSPUpdateListWares(lookups().UniConnectionFB, UniTransaction1), UniScriptUpdate(lookups().UniConnectionFB)
{
    TFBDataModul& lookup = lookups();
    setObjectName(QStringLiteral("UniFrmWaresAndLevelsForShops"));
    // The form's own name stood here as its caption; the window is called as its
    // menu item is.
    setWindowTitle(u("Категории и товары"));

    setUpCategories(UniQryAllWares, "UniQryAllWares",
                    QStringLiteral("select wl.*, lw.idwares as id2 from categoryandwares wl inner join listwares_ext "
                                   "lw on lw.idwares=wl.idwares where lw.orderingenable in (1,3,4)"),
                    UniTransaction1);
    setUpCategories(UniQryBufferWares, "UniQryBufferWares",
                    QStringLiteral("select wl.*, lw.idwares as id2 from categoryandwares wl inner join listwares_ext "
                                   "lw on lw.idwares=wl.idwares inner join bufferdata b on b.aid=lw.idwares where "
                                   "lw.orderingenable in (1,3,4) and b.aobject=4 and b.userid=:auser"),
                    UniTransaction1);
    UniDSAllWares.setObjectName(QStringLiteral("UniDSAllWares"));
    UniDSBufferWares.setObjectName(QStringLiteral("UniDSBufferWares"));
    UniSPUpdateListWares.setProcedureName(QStringLiteral("CATEGORYANDWARES_UPDATELIST"));

    TableView& view = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    view.beginUpdate();
    view.createColumn(QStringLiteral("IDWARES"), u("Товар в категории"))
        ->setProperties(lookup.lookupItem(QString::fromLatin1(kGoodsLookup)));
    view.createColumn(QStringLiteral("IDCATEGORY"), u("Категория"))
        ->setProperties(lookup.lookupItem(QString::fromLatin1(kCategoryLookup)));
    // ID2 is the goods id as listwares_ext gives it, shown through the same goods lookup as
    // IDWARES.
    view.createColumn(QStringLiteral("ID2"), u("Товар списочный"))
        ->setProperties(lookup.lookupItem(QString::fromLatin1(kGoodsLookup)));
    view.endUpdate();
    view.setEditing(true);
    // Rows can be edited but not added in the grid; links are created through the script in
    // N1Click.
    view.setInserting(false);
    view.setAppending(false);
    view.setNoDataText(u("набор данных пустой"));
    view.setColumnAutoWidth(true);
    cxGrid1 = named(new platform::grid::Grid, "cxGrid1");
    cxGrid1->addLevel(QString(), 0, &view);
    cxGrid1->setLevelTabsVisible(false);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N1 = named(PopupMenu1->addAction(u("Вставить категорию")), "N1");
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the click point, mapped from view coordinates to screen coordinates.
    connect(&view, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint& at) { PopupMenu1->popup(cxGrid1DBTableView1->mapToGlobal(at)); });

    cxButton1 = named(new QPushButton(u("Обновить товарный список")), "cxButton1");
    cxLabel1 = named(new QLabel(u("Категория")), "cxLabel1");
    cxLKPCBoxCategory = named(new platform::grid::LookupComboBox, "cxLKPCBoxCategory");
    cxLKPCBoxCategory->setProperties(lookup.lookupItem(QString::fromLatin1(kCategoryLookup)));
    cxLKPCBoxCategory->setMinimumWidth(220);
    // The category box starts disabled and follows the check box through cxCheckBox1Click.
    cxLKPCBoxCategory->setEnabled(false);
    cxCheckBox1 = named(new QCheckBox(u("с учетом буфера")), "cxCheckBox1");
    cxButton2 = named(new QPushButton(u("Закрыть")), "cxButton2");
    cxButton3 = named(new QPushButton(u("Открыть")), "cxButton3");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cxButton1);
    bottom->addWidget(cxLabel1);
    bottom->addWidget(cxLKPCBoxCategory);
    bottom->addWidget(cxCheckBox1);
    bottom->addStretch(1);
    bottom->addWidget(cxButton3);
    bottom->addWidget(cxButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(bottom);
    resize(900, 550);

    using platform::ui::guardedSlot;
    connect(cxCheckBox1, &QCheckBox::toggled, this, guardedSlot([this] { cxCheckBox1Click(); }));
    connect(cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, guardedSlot([this] { cxButton2Click(); }));
    connect(cxButton3, &QPushButton::clicked, this, guardedSlot([this] { cxButton3Click(); }));
    connect(N1, &QAction::triggered, this, guardedSlot([this] { N1Click(); }));
}

TUniFrmWaresAndLevelsForShops::~TUniFrmWaresAndLevelsForShops()
{
    cxGrid1DBTableView1->setDataSource(nullptr);
    for (int c = 0; c < cxGrid1DBTableView1->columnCount(); ++c)
        cxGrid1DBTableView1->column(c)->setProperties(nullptr);
    cxLKPCBoxCategory->setProperties(nullptr);
}

void TUniFrmWaresAndLevelsForShops::cxCheckBox1Click()
{
    cxLKPCBoxCategory->setEnabled(cxCheckBox1->isChecked());
}

void TUniFrmWaresAndLevelsForShops::cxButton3Click()
{
    // The check box only chooses the list at this press; ticking it alone does not switch the
    // grid, which is why N1Click checks shown_.
    if (cxCheckBox1->isChecked()) {
        if (!UniQryBufferWares.isActive()) {
            // The user id is bound only when the query opens; an open buffer query keeps the id it
            // was opened with.
            UniQryBufferWares.paramByName(QStringLiteral("AUSER")).setInt32(KorvelGlobalVar::UserId);
            UniQryBufferWares.open();
        }
        cxGrid1DBTableView1->setDataSource(&UniDSBufferWares);
        // shown_ records which data source the grid shows, for N1Click.
        shown_ = &UniDSBufferWares;
    } else {
        if (!UniQryAllWares.isActive())
            UniQryAllWares.open();
        cxGrid1DBTableView1->setDataSource(&UniDSAllWares);
        shown_ = &UniDSAllWares;
    }
}

void TUniFrmWaresAndLevelsForShops::cxButton1Click()
{
    platform::ui::WaitCursor wait;
    UniSPUpdateListWares.execute();
    // commitRetaining commits the procedure's work while keeping the transaction, so queries open
    // on it stay open.
    UniTransaction1.commitRetaining();
}

void TUniFrmWaresAndLevelsForShops::N1Click()
{
    // The menu item acts only on the buffer list: the box must be ticked, the buffer query open
    // and not empty, and the grid showing it.
    if (!cxCheckBox1->isChecked()) {
        platform::ui::showMessage(u("Вставка работает только с буфером"));
        return;
    }
    if (!UniQryBufferWares.isActive() || UniQryBufferWares.recordCount() == 0) {
        platform::ui::showMessage(u("Набор данных отсутствует"));
        return;
    }
    // The grid may still show all goods, opened before the box was ticked: every
    // goods item would get the category.
    if (shown_ != &UniDSBufferWares) {
        platform::ui::showMessage(u("Вставка работает только с буфером"));
        return;
    }
    const QVariant chosen = cxLKPCBoxCategory->value();
    bool numeric = false;
    // An empty or non-numeric choice fails the conversion, and zero or negative ids fail the test,
    // so each of these shows the message.
    const int category = chosen.toInt(&numeric);
    if (!numeric || !(category > 0)) {
        platform::ui::showMessage(u("Определите категорию"));
        return;
    }
    const QList<int> goods = DataBuffer::viewIds(*cxGrid1DBTableView1, QStringLiteral("IDWARES"),
                                                 u("Коды товаров не являются целыми числами: категории не изменены"));
    QStringList lines;
    // One statement per goods id, then a commit; e.g. category 5 and goods 101 and 102 give "...
    // values (5,101) MATCHING (IDWARES);" and "... values (5,102) MATCHING (IDWARES);". With no
    // ids the script is just "Commit;".
    for (int id : goods)
        lines << QStringLiteral("Update OR INSERT into CATEGORYANDWARES values (%1,%2) MATCHING (IDWARES);")
                     .arg(category)
                     .arg(id);
    lines << QStringLiteral("Commit;");
    UniScriptUpdate.setText(lines.join(QLatin1Char('\n')));
    UniScriptUpdate.execute();
    // The buffer list is reread so the grid shows the new categories.
    UniQryBufferWares.close();
    UniQryBufferWares.open();
}

void TUniFrmWaresAndLevelsForShops::closeQueries()
{
    // Each query posts a row still in edit before it closes, so the edit is written.
    for (Query* query : {&UniQryAllWares, &UniQryBufferWares}) {
        postPending(*query);
        query->close();
    }
}

void TUniFrmWaresAndLevelsForShops::cxButton2Click()
{
    closeQueries();
    close();
}

void TUniFrmWaresAndLevelsForShops::done(int result)
{
    // done closes the queries guarded, whatever way the dialog is closed.
    platform::ui::guarded([this] { closeQueries(); });
    QDialog::done(result);
}
