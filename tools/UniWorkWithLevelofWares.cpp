/*
 * Builds a dialog whose grid edits the four goods levels of each row of the selection module's
 * UniQryListWaresLevel, bound through UniDSListWaresLevel. "Выбрать" first runs and commits a
 * stored procedure, then rewrites the query's SQL from the two check boxes and reopens it. "Сброс
 * в буфер" puts the grid's goods into the data buffer. Ctrl+D reaches the fill-down through an
 * event filter on the grid's table widget. Every close goes through done(), where the close guard
 * holding FormClose decides whether the dialog goes.
 */
#include "tools/UniWorkWithLevelofWares.h"

#include "data/DataBuffer.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "kit/PageWidgets.h"
#include "kit/WindowFrame.h"
#include "kit/ViewGoodsBuffer.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "tools/AssortmentModules.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

using PageWidgets::named;
using PageWidgets::u;
using platform::grid::GridColumn;
using platform::grid::LookupComboBoxProperties;
using platform::grid::TableView;
using namespace AssortmentModules;

namespace {

// The character Ctrl+D types.
constexpr char16_t kCtrlD = 4;

// A level column's drop-down: the values of one level by IDLEVEL, showing NAME.
std::unique_ptr<LookupComboBoxProperties> levelItem(platform::dataset::DataSource& source, bool sorted)
{
    // The rows' IDLEVELn values are matched to this list's IDLEVEL, and the cell shows the
    // matching NAME, the list's only column (index 0).
    auto item = std::make_unique<LookupComboBoxProperties>();
    item->setListSource(&source);
    item->setKeyFieldNames(QStringLiteral("IDLEVEL"));
    item->setListColumns({{QStringLiteral("NAME"), QString(), sorted}});
    item->setListFieldIndex(0);
    // Sorting applies both to the list column and to the display text; false is passed only for
    // the category column and for the hidden dictionary combo box.
    item->setSortedByDisplayText(sorted);
    return item;
}

} // namespace

TUniFrmWorkWithLevelofWares::TUniFrmWorkWithLevelofWares(QWidget* owner) : QDialog(owner)
{
    TUniDMSelecData& data = selection();
    setObjectName(QStringLiteral("UniFrmWorkWithLevelofWares"));
    setWindowTitle(u("Товарные уровни и ценовые зоны"));

    // Index 0 is the category, then the functional level and the two extra levels, in the order of
    // the captions below, so levelItems_[i] lands on column IDLEVEL{i+1}; for example, i = 2 gives
    // IDLEVEL3 over DSLookupWlevel3, sorted.
    platform::dataset::DataSource* levelSources[] = {&data.DSLookupWlevel1, &data.DSLookupWlevel2,
                                                      &data.DSLookupWlevel3, &data.DSLookupWLevel4};
    for (int level = 0; level < 4; ++level)
        levelItems_[level] = levelItem(*levelSources[level], level > 0);

    TableView& view = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    view.beginUpdate();
    view.createColumn(QStringLiteral("CODEWARES"), u("Код товара"))->setEditable(false);
    GridColumn* goods = view.createColumn(QStringLiteral("IDWARES"), u("Товар"));
    goods->setEditable(false);
    // The goods column shows the value of the lookup module's shared goods lookup instead of the
    // bare IDWARES; both identity columns stay read only.
    goods->setProperties(FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxWares")));
    const char* captions[] = {"Категория", "Функциональный уровень", "Доп. уровень 1", "Доп. уровень 2"};
    for (int level = 0; level < 4; ++level)
        view.createColumn(QStringLiteral("IDLEVEL%1").arg(level + 1), u(captions[level]))
            ->setProperties(levelItems_[level].get());
    view.endUpdate();
    // Only existing cells change: no row can be inserted, appended or deleted, so the set of goods
    // comes from the query alone.
    view.setEditing(true);
    view.setInserting(false);
    view.setAppending(false);
    view.setDeleting(false);
    view.setIndicatorVisible(true);
    view.setIncrementalSearch(true);
    view.setColumnAutoWidth(true);
    view.setIncrementalSearchColumn(goods);
    view.setDataSource(&data.UniDSListWaresLevel);
    // The filter sits on the table widget, which is the object eventFilter compares against.
    view.tableWidget()->installEventFilter(this);
    cxGrid1 = named(new platform::grid::Grid, "cxGrid1");
    cxGrid1->addLevel(QString(), 0, &view);
    cxGrid1->setLevelTabsVisible(false);
    cxGrid1Navigator = named(new platform::grid::RecordNavigator, "cxGrid1Navigator");
    cxGrid1Navigator->setDataSource(&data.UniDSListWaresLevel);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N1 = named(PopupMenu1->addAction(u("Сброс в буфер")), "N1");
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint& at) { PopupMenu1->popup(cxGrid1DBTableView1->mapToGlobal(at)); });

    cxCheckBox1 = named(new QCheckBox(u("Учет буфера")), "cxCheckBox1");
    cxCheckBox2 = named(new QCheckBox(u("Все товары")), "cxCheckBox2");
    cxButton1 = named(new QPushButton(u("Выбрать")), "cxButton1");
    cxButton2 = named(new QPushButton(u("Выйти")), "cxButton2");
    cxButton3 = named(new QPushButton(u("Заполнить")), "cxButton3");
    cxSpinEdit1 = named(new QSpinBox, "cxSpinEdit1");
    cxSpinEdit1->setRange(1, 3);
    dictionaryItem_ = levelItem(FBDataModul->DSListLevelsForWares, false);
    cxLookupComboBox1 = named(new platform::grid::LookupComboBox, "cxLookupComboBox1");
    cxLookupComboBox1->setProperties(dictionaryItem_.get());
    cxCheckBox3 = named(new QCheckBox(u("Учет уровня")), "cxCheckBox3");
    cxLabel1 = named(new QLabel(u("Уровень")), "cxLabel1");
    // The form's hidden controls keep their places at the left of the bottom row.
    for (QWidget* hidden : std::initializer_list<QWidget*>{cxButton3, cxLabel1, cxSpinEdit1, cxLookupComboBox1, cxCheckBox3})
        hidden->setVisible(false);
    QHBoxLayout* bottom = WindowFrame::row(
        {cxButton3, cxLabel1, cxSpinEdit1, cxLookupComboBox1, cxCheckBox3, cxCheckBox1, cxCheckBox2},
        {cxButton1, cxButton2});
    // The navigator goes above the grid, at index 0 of the stack.
    WindowFrame::stack(this, nullptr, cxGrid1, bottom)->insertWidget(0, cxGrid1Navigator);
    resize(1000, 600);

    using platform::ui::guardedSlot;
    connect(cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, guardedSlot([this] { cxButton2Click(); }));
    connect(N1, &QAction::triggered, this, guardedSlot([this] { N1Click(); }));
}

// The level and dictionary properties are members, destroyed right after this body and before the
// QDialog base destructor runs, so the view, its columns and the combo box drop their pointers to
// them, and to the module's data sources, first.
TUniFrmWorkWithLevelofWares::~TUniFrmWorkWithLevelofWares()
{
    cxGrid1DBTableView1->setDataSource(nullptr);
    cxGrid1Navigator->setDataSource(nullptr);
    for (int c = 0; c < cxGrid1DBTableView1->columnCount(); ++c)
        cxGrid1DBTableView1->column(c)->setProperties(nullptr);
    cxLookupComboBox1->setProperties(nullptr);
}

void TUniFrmWorkWithLevelofWares::cxButton1Click()
{
    TUniDMSelecData& data = selection();
    platform::ui::WaitCursor wait;
    // The procedure is run and committed before the list is read, so the reopened query sees what
    // it wrote.
    data.UniStrProcCommon.setProcedureName(QStringLiteral("ANSYCHONIZEDATA"));
    data.UniStrProcCommon.prepare();
    data.UniStrProcCommon.execute();
    data.UniStrProcCommon.transaction().commit();

    platform::dataset::Query& list = data.UniQryListWaresLevel;
    // A row still in edit is posted before the SQL is replaced and the query closed.
    postPending(list);
    list.close();
    list.sql().clear();
    list.sql().add(QStringLiteral("SELECT lw.codewares, l.IDWARES, l.IDLEVEL1, l.IDLEVEL2, l.IDLEVEL3, l.IDLEVEL4 "
                                  "FROM ANLISTWARESLEVEL l inner join listwares lw on lw.id=l.idwares "));
    // Trace: with "Все товары" off and "Учет буфера" on, the query gets the listwares_ext and
    // BUFFERDATA joins and "where lwe.ORDERINGENABLE =1 and bf.AOBJECT=4 and bf.userid=<user>".
    // With both on, it gets only the buffer join and its where. With "Все товары" on alone, no
    // condition is added at all.
    const bool allGoods = cxCheckBox2->isChecked();
    const bool buffer = cxCheckBox1->isChecked();
    if (!allGoods)
        list.sql().add(QStringLiteral("inner join listwares_ext lwe on lwe.idwares=l.idwares "));
    if (buffer)
        list.sql().add(QStringLiteral(" inner join BUFFERDATA bf on bf.AID=l.IDWARES "));
    // The user's id is written into the text; the condition is used only when the buffer join is
    // present, since it refers to bf.
    const QString bufferUser = QStringLiteral("bf.AOBJECT=4 and bf.userid=%1").arg(KorvelGlobalVar::UserId);
    if (allGoods) {
        if (buffer)
            list.sql().add(QStringLiteral(" where ") + bufferUser);
    } else {
        list.sql().add(QStringLiteral("where lwe.ORDERINGENABLE =1"));
        if (buffer)
            list.sql().add(QStringLiteral(" and ") + bufferUser);
    }
    // The statement ends with its last line: the database takes no ";" after it.
    list.open();
}

void TUniFrmWorkWithLevelofWares::cxButton2Click()
{
    close();
}

void TUniFrmWorkWithLevelofWares::cxGrid1DBTableView1KeyPress(QChar key)
{
    // Any other character is ignored; eventFilter only ever passes kCtrlD.
    if (key.unicode() != kCtrlD)
        return;
    PageWidgets::fillDown(*cxGrid1DBTableView1);
    // The viewport is repainted so the copied value shows at once.
    cxGrid1DBTableView1->tableWidget()->viewport()->update();
}

void TUniFrmWorkWithLevelofWares::N1Click()
{
    // The buffer's object kind is set to goods before the buffer's contents are replaced by the
    // IDWARES of the rows the view shows, for the current user.
    KorvelGlobalVar::ObjectForABC = DataBuffer::Goods;
    DataBuffer::replaceGoodsFromView(*cxGrid1DBTableView1, QStringLiteral("IDWARES"), KorvelGlobalVar::UserId,
                                     &selection().pFIBScripterUpdate);
}

void TUniFrmWorkWithLevelofWares::FormClose()
{
    // The selection module may already be gone when the window closes; then there is nothing to
    // close.
    if (UniDMSelecData == nullptr)
        return;
    platform::dataset::Query& list = UniDMSelecData->UniQryListWaresLevel;
    postPending(list);
    list.close();
}

void TUniFrmWorkWithLevelofWares::done(int result)
{
    // close(), accept() and reject() all end here, and the dialog closes only when the guard built
    // with FormClose allows it.
    if (closing_.allowsClose())
        QDialog::done(result);
}

bool TUniFrmWorkWithLevelofWares::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cxGrid1DBTableView1->tableWidget() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+D may arrive as the D key with Control held or only as the control character kCtrlD
        // in the event's text; both are taken.
        const bool ctrlD = key->key() == Qt::Key_D && (key->modifiers() & Qt::ControlModifier);
        if (ctrlD || key->text() == QString(QChar(kCtrlD))) {
            platform::ui::guarded([this] { cxGrid1DBTableView1KeyPress(QChar(kCtrlD)); });
            // The key is consumed so the grid does not handle it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
