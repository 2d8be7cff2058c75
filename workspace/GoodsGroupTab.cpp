/*
 * The page "Товарные группы" is built here: the group tree goes on the left of a splitter, and the
 * command panel sits above the goods grid cxGrid6 on the right. bindDataModules connects each view
 * to its data module and remembers each bound module in a QPointer, so a repeated call only
 * rebinds after a module has been freed or replaced. Focusing a tree node stores the group's key
 * in ChoiceWaresGroupId and AFocusedLastNode, and reloads the list when "Групповой просмотр" is
 * ticked. Showing the page focuses that key again. An event filter turns Ctrl+D in the list into a
 * fill-down. pageClosing sets closing_, after which binding and the tree handler do nothing.
 */
#include "workspace/GoodsGroupTab.h"

#include "analysis/ViewPicture.h"
#include "data/DataBuffer.h"
#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "kit/LookupColumns.h"
#include "kit/PageWidgets.h"
#include "kit/ViewGoodsBuffer.h"
#include "platform/dataset/cachedsave.h"
#include "platform/dataset/field.h"
#include "platform/grid/cardview.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/grid/treelist.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "tools/ToolIcons.h"
#include "workspace/KorvelAnalize.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryFile>
#include <QTreeView>
#include <QVBoxLayout>

using platform::grid::GridColumn;
using platform::grid::TableView;

namespace {

using PageWidgets::named;
using PageWidgets::u;

// The character Ctrl+D types.
constexpr char16_t kCtrlD = 4;

// Names of lookup items that bindDataModules asks FBDataModul->lookupItem for; they turn the brand
// and manufacturer keys of the goods list into names.
constexpr auto kBrendLookup = "cxEditRepLookupFIBPlusLookupComboBoxListBrends";
constexpr auto kFactoryLookup = "cxEditRepLookupFIBPlusLookupComboBoxListFactories";

// One column of the extended goods list: its dataset field, its Russian caption, and whether the
// cell may be edited in place.
struct ListColumn
{
    const char* field;
    const char* caption;
    // False leaves the column read-only in the grid, even though the view as a whole has editing
    // switched on.
    bool editable;
};

// The goods list's columns in their order: the goods' identity is read-only, the
// attributes are edited in place.
constexpr ListColumn kListColumns[] = {
    {"ORDERINGENABLE", "Запрет заказа", false},
    {"IDWARES", "Товар", false},
    {"CODEWARES", "Код товара", false},
    {"EANCODE", "ЕАН КОД", true},
    {"CODETNVD", "Код ТНВЭД", true},
    {"CODECUSTOM", "Код поставщика", true},
    {"BREND", "Бренд", true},
    {"IDMUNUFACTORY", "Изготовитель", true},
    {"PACKWARES", "Количество в кор.", true},
    {"WEIGHTNETTO", "Вес нетто кор.", true},
    {"WEIGHTBRUTTO", "Вес брутто кор.", true},
    {"BOXINPALLET", "Кол. кор. в палетте", true},
    {"DECRIPTION", "Описание", true},
    {"VOLUMEOFBOX", "Объем коробки", true},
    {"IMPORTNAMEOFWARES", "Название оригинальное от поставщика", true},
};

// Pairs a goods-list column with the lookup item that draws it; bindDataModules sets the
// properties and pageClosing clears them.
struct ColumnLookup
{
    const char* field;
    const char* item;
};

// The three key columns that show names instead of keys: the goods item, the brand and the
// manufacturer.
constexpr ColumnLookup kListLookups[] = {
    {"IDWARES", LookupColumns::kWares},
    {"BREND", kBrendLookup},
    {"IDMUNUFACTORY", kFactoryLookup},
};

} // namespace

// createGoodsList must run before createPopup and createPhotoView, because the popup attaches to
// cxGrid6DBTableView2. connectControls runs last because it needs every widget that the create
// steps make.
GoodsGroupTab::GoodsGroupTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GoodsGroupTab"));
    createTree();
    createGoodsList();
    createPopup();
    createPhotoView();

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(createCommandPanel());
    rightLayout->addWidget(cxGrid6, 1);

    auto* splitter = named(new QSplitter(Qt::Horizontal, this), "cxSplitterGoodsGroups");
    splitter->addWidget(cxDBTreeListGroupWares);
    splitter->addWidget(right);
    // The left pane takes one part of any extra width and the right pane three; the initial split
    // is 300 to 900 pixels.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({300, 900});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connectControls();
}

GoodsGroupTab::~GoodsGroupTab() = default;

QWidget* GoodsGroupTab::createCommandPanel()
{
    auto* panel = named(new QWidget, "PanelGoodsGroupCommands");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    // Only the tree handler reads this box; its own click handler does nothing.
    CheckBoxAutomaticRefrech = named(new QCheckBox(u("Групповой просмотр")), "CheckBoxAutomaticRefrech");
    row->addWidget(CheckBoxAutomaticRefrech);
    // Makes each hidden command button with its caption and object name, and adds it to the row
    // before the trailing stretch.
    const auto button = [row](const char* caption, const char* name) {
        auto* b = named(new QPushButton(u(caption)), name);
        // Defined on the page, shown by nothing.
        b->setVisible(false);
        row->addWidget(b);
        return b;
    };
    cxButtonRefreshWares = button("Обновить товары", "cxButtonRefreshWares");
    cxButtonEditWares = button("Редактировать товарный список", "cxButtonEditWares");
    cxButtonSaveWares = button("Запомнить", "cxButtonSaveWares");
    cxButtonCancelWares = button("Отменить", "cxButtonCancelWares");
    cxButtonSynchronizeWares = button("Синхронизация", "cxButtonSynchronizeWares");
    row->addStretch(1);
    return panel;
}

void GoodsGroupTab::createTree()
{
    // The tree nests rows by ID under GROUP, and rows whose GROUP is -1 become roots. Only NAME is
    // shown; the other four columns are created hidden, presumably so the view carries those
    // fields.
    cxDBTreeListGroupWares = named(new platform::grid::TreeList, "cxDBTreeListGroupWares");
    cxDBTreeListGroupWares->setKeyFieldName(QStringLiteral("ID"));
    cxDBTreeListGroupWares->setParentFieldName(QStringLiteral("GROUP"));
    cxDBTreeListGroupWares->setRootValue(-1);
    cxDBTreeListGroupWares->createColumn(QStringLiteral("NAME"), u("Наименование"));
    cxDBTreeListGroupWares->createColumn(QStringLiteral("ID"), QStringLiteral("ID"), false);
    cxDBTreeListGroupWares->createColumn(QStringLiteral("GROUP"), u("Группа"), false);
    cxDBTreeListGroupWares->createColumn(QStringLiteral("GRLEVEL"), QStringLiteral("GRLEVEL"), false);
    cxDBTreeListGroupWares->createColumn(QStringLiteral("GRTYPE"), QStringLiteral("GRTYPE"), false);
}

void GoodsGroupTab::createGoodsList()
{
    cxGrid6 = named(new platform::grid::Grid, "cxGrid6");
    // v is the extended list, which is the grid's only visible level.
    TableView& v = *(cxGrid6DBTableView2 = named(new TableView, "cxGrid6DBTableView2"));
    // beginUpdate and endUpdate bracket the column creation and the flag-column setup, so the view
    // is rebuilt once instead of after each column.
    v.beginUpdate();
    for (const ListColumn& c : kListColumns) {
        GridColumn* column = v.createColumn(QString::fromLatin1(c.field), u(c.caption));
        column->setEditable(c.editable);
    }
    // The order-ban column shows an image instead of its number: the value 1 reads "Разрешено"
    // with image 0 (Allowed), and 2 reads "Запрет" with image 1 (Forbidden).
    auto* flags = new platform::grid::ImageComboBoxProperties(this);
    flags->setImages({ToolIcons::mark(ToolIcons::Allowed), ToolIcons::mark(ToolIcons::Forbidden)});
    flags->setItems({{1, u("Разрешено"), 0}, {2, u("Запрет"), 1}});
    v.columnByFieldName(QStringLiteral("ORDERINGENABLE"))->setProperties(flags);
    v.endUpdate();
    v.setEditing(true);
    // Cells can be edited, but rows cannot be inserted, appended or deleted; the rows come only
    // from the query.
    v.setInserting(false);
    v.setAppending(false);
    v.setDeleting(false);
    v.setNoDataText(u("Нет данных для представления"));
    v.setHeaderHeight(40);
    v.setIncrementalSearch(true);
    // Typing in the list searches by goods code.
    v.setIncrementalSearchColumn(v.columnByFieldName(QStringLiteral("CODEWARES")));
    cxGrid6->addLevel(u("Расширенный список"), 0, &v);
    cxGrid6DBTableView1 = named(new TableView, "cxGrid6DBTableView1");
    cxGrid6DBTableView1->createColumn(QStringLiteral("OUTWARES"));
    // The second level is created hidden, and the level tabs stay hidden until "Редактировать
    // товарный список" shows them.
    cxGrid6->addLevel(u("Товарный список"), 0, cxGrid6DBTableView1)->setVisible(false);
    cxGrid6->setLevelTabsVisible(false);
    // The keys typed into the list reach the page first (Ctrl+D).
    v.tableWidget()->installEventFilter(this);
}

void GoodsGroupTab::createPopup()
{
    PopupMenuGoodsList = named(new QMenu(this), "PopupMenuGoodsList");
    N44 = named(PopupMenuGoodsList->addAction(u("Сброс в буфер")), "N44");
    ExportToExcel = named(PopupMenuGoodsList->addAction(u("Сброс в Ecxel")), "ExportToExcel");
    // The popup ("Сброс в буфер", "Сброс в Ecxel") belongs to the extended list only.
    PageWidgets::popupOn(cxGrid6DBTableView2, PopupMenuGoodsList);
}

void GoodsGroupTab::createPhotoView()
{
    // The card view is parented to the page but placed in no layout and no grid level, and it is
    // hidden.
    cxGrid6DBCardView1 = named(new platform::grid::CardView(this), "cxGrid6DBCardView1");
    cxGrid6DBCardView1->createRow(QStringLiteral("IDWARES"), u("Наименование товара"));
    cxGrid6DBCardView1->createRow(QStringLiteral("PRICE"), u("Цена"));
    cxGrid6DBCardView1->createRow(QStringLiteral("DECRIPTION"), u("Описание"));
    cxGrid6DBCardView1->setVisible(false);
    PopupMenuPicture = named(new QMenu(this), "PopupMenuPicture");
    ViewPictureItem = named(PopupMenuPicture->addAction(u("Просмотр")), "ViewPictureItem");
    PageWidgets::popupOn(cxGrid6DBCardView1, PopupMenuPicture);
    using platform::ui::guardedSlot;
    // Both the double click and "Просмотр" end in showGoodsPhoto.
    connect(cxGrid6DBCardView1, &QAbstractItemView::doubleClicked, this,
            guardedSlot([this] { cxGrid6DBCardView1DblClick(); }));
    connect(ViewPictureItem, &QAction::triggered, this, guardedSlot([this] { ViewPictureItemClick(); }));
}

void GoodsGroupTab::cxGrid6DBCardView1DblClick()
{
    showGoodsPhoto();
}

void GoodsGroupTab::ViewPictureItemClick()
{
    showGoodsPhoto();
}

void GoodsGroupTab::showGoodsPhoto()
{
    // nothing() returns void, so "return nothing()" both shows the message and leaves the method.
    const auto nothing = [] { platform::ui::showMessage(QStringLiteral("Данные отсутствуют")); };
    if (KorvelDataModule == nullptr)
        return nothing();
    platform::dataset::Query& goods = KorvelDataModule->IBQueryEditWares;
    // The FOTO field is looked up only on an open, non-empty editor query; a missing field gives
    // null, and that becomes the message too.
    platform::dataset::Field* photo = goods.isActive() && !goods.isEmpty()
                                          ? goods.findField(QStringLiteral("FOTO"))
                                          : nullptr;
    // A null field gives an empty array, so a goods item without a photo ends at the check below.
    const QByteArray picture = photo != nullptr && !photo->isNull() ? photo->value().toByteArray() : QByteArray();
    if (picture.isEmpty())
        return nothing();
    // A file of its own in the user's temporary folder, gone when the window is.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("Data-XXXXXX.jpeg")));
    // A short write or a failed flush is reported as an error rather than leading to an unreadable
    // picture.
    if (!file.open() || file.write(picture) != picture.size() || !file.flush())
        throw platform::AppError(QStringLiteral("Не удалось записать файл изображения"));
    // The file is closed before its size is read and before the viewer loads it, so everything
    // written is on disk.
    file.close();
    // A file under 100 bytes is treated as no picture.
    if (QFileInfo(file.fileName()).size() < 100)
        return nothing();
    // The viewer is opened modally and filled in its set-up callback; if the image cannot be
    // loaded, an error is raised instead of an empty window being shown.
    platform::ui::openModal<TFrmViewPicture>(window(), [&file](TFrmViewPicture& view) {
        if (!view.cxImagePicture->loadFromFile(file.fileName()))
            throw platform::AppError(QStringLiteral("Изображение товара повреждено и не может быть показано"));
    });
}

void GoodsGroupTab::connectControls()
{
    using platform::ui::guardedSlot;
    // The tree reports the focused record index, which is negative when no node is focused; the
    // handler drops negative values.
    connect(cxDBTreeListGroupWares, &platform::grid::TreeList::focusedNodeChanged, this,
            guardedSlot([this](int record) { cxDBTreeListGroupWaresFocusedNodeChanged(record); }));
    connect(CheckBoxAutomaticRefrech, &QCheckBox::clicked, this,
            guardedSlot([this] { CheckBoxAutomaticRefrechClick(); }));
    connect(N44, &QAction::triggered, this, guardedSlot([this] { N44Click(); }));
    // Connects each command button to its member handler through guardedSlot, like the other slots
    // of the page.
    const auto on = [this](QPushButton* button, void (GoodsGroupTab::*handler)()) {
        connect(button, &QPushButton::clicked, this, guardedSlot([this, handler] { (this->*handler)(); }));
    };
    on(cxButtonRefreshWares, &GoodsGroupTab::cxButtonRefreshWaresClick);
    on(cxButtonEditWares, &GoodsGroupTab::cxButtonEditWaresClick);
    on(cxButtonSaveWares, &GoodsGroupTab::cxButtonSaveWaresClick);
    on(cxButtonCancelWares, &GoodsGroupTab::cxButtonCancelWaresClick);
    on(cxButtonSynchronizeWares, &GoodsGroupTab::cxButtonSynchronizeWaresClick);
}

void GoodsGroupTab::bindDataModules()
{
    // After pageClosing the page must stay unbound, so that the modules can be freed.
    if (closing_)
        return;
    // The tree and the three lookup columns are rebound only when FBDataModul differs from the
    // module bound last. The QPointer becomes null when that module is freed, so a new module is
    // bound again.
    if (FBDataModul != nullptr && boundLookups_ != FBDataModul) {
        cxDBTreeListGroupWares->setDataSource(&FBDataModul->DSListWaresGroup);
        for (const ColumnLookup& lookup : kListLookups)
            cxGrid6DBTableView2->columnByFieldName(QString::fromLatin1(lookup.field))
                ->setProperties(FBDataModul->lookupItem(QString::fromLatin1(lookup.item)));
        boundLookups_ = FBDataModul;
    }
    // The photo view is set again on every call, without any check for an earlier binding.
    if (KorvelDataModule != nullptr)
        cxGrid6DBCardView1->setDataSource(&KorvelDataModule->DSEditWares);
    if (KorvelDataModule != nullptr && boundMain_ != KorvelDataModule) {
        cxGrid6DBTableView1->setDataSource(&KorvelDataModule->DSWaresWithOnwerGroup);
        boundMain_ = KorvelDataModule;
    }
    if (uniFDataModul != nullptr && boundModule_ != uniFDataModul) {
        cxGrid6DBTableView2->setDataSource(&uniFDataModul->UniDSEditWares);
        boundModule_ = uniFDataModul;
    }
}

void GoodsGroupTab::cxDBTreeListGroupWaresFocusedNodeChanged(int record)
{
    // actionexit is set while the main window's "Закрыть" is trying to close, and closing_ is set
    // after pageClosing; in either case a focus change must not query the modules.
    if (KorvelGlobalVar::actionexit || closing_ || record < 0 || FBDataModul == nullptr)
        return;
    platform::dataset::Query& groups = FBDataModul->pFIBDSListWaresGroup;
    if (!groups.isActive())
        return;
    // The tree has made the focused group's row current.
    ChoiceWaresGroupId = groups.fieldByName(QStringLiteral("ID")).asInteger();
    // The key, not the record index, is kept, so cxTabSheet9Show can find the same group after the
    // tree reloads.
    AFocusedLastNode = ChoiceWaresGroupId;
    // When the box is unticked, focusing a group only changes the current group, and the goods
    // list keeps its rows.
    if (CheckBoxAutomaticRefrech->isChecked())
        reloadGoodsList();
}

// Lists the goods of ChoiceWaresGroupId. It throws when the sales module is missing, because a
// reload was asked for explicitly.
void GoodsGroupTab::reloadGoodsList()
{
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    // Binding first makes sure the list view is on UniDSEditWares before its query opens.
    bindDataModules();
    platform::dataset::Query& wares = uniFDataModul->UniQryEditWares;
    wares.paramByName(QStringLiteral("id")).setInt32(ChoiceWaresGroupId);
    // Closing before opening re-runs the query with the new id even when it is already open.
    wares.close();
    wares.open();
}

void GoodsGroupTab::cxTabSheet9Show()
{
    // Nothing is refocused before any group has been chosen (-1) or after closing has begun.
    if (closing_ || AFocusedLastNode < 0 || FBDataModul == nullptr)
        return;
    platform::dataset::Query& groups = FBDataModul->pFIBDSListWaresGroup;
    if (!groups.isActive())
        return;
    // Example: if the last group had ID 17 and its row is now at record 5, record 5 is focused. If
    // ID 17 no longer exists, findRow gives a negative value and the focus is left as it is.
    const int record = groups.findRow(QStringLiteral("ID"), {AFocusedLastNode});
    if (record < 0)
        return;
    cxDBTreeListGroupWares->setFocusedRecord(record);
}

void GoodsGroupTab::CheckBoxAutomaticRefrechClick() {}

void GoodsGroupTab::cxGrid6DBTableView2KeyPress(QChar key)
{
    // Only Ctrl+D is handled. eventFilter passes every other key to the grid without calling this
    // method.
    if (key.unicode() != kCtrlD)
        return;
    TableView& view = *cxGrid6DBTableView2;
    PageWidgets::fillDown(view);
    // The viewport is repainted so the copied value appears at once.
    view.tableWidget()->viewport()->update();
}

void GoodsGroupTab::N44Click()
{
    // The global buffer kind is set to goods before the buffer is written.
    KorvelGlobalVar::ObjectForABC = DataBuffer::Goods;
    // The IDWARES values of the view's rows are written to the data buffer under the current user
    // and the goods kind.
    DataBuffer::writeFromView(*cxGrid6DBTableView2, QStringLiteral("IDWARES"),
                              {KorvelGlobalVar::UserId, DataBuffer::Goods});
}

void GoodsGroupTab::cxButtonRefreshWaresClick()
{
    if (uniFDataModul == nullptr)
        return;
    platform::dataset::Query& wares = uniFDataModul->UniQryEditWares;
    // Closing and opening again reads the list afresh with the group id already set.
    wares.close();
    wares.open();
}

void GoodsGroupTab::cxButtonEditWaresClick()
{
    // "Запомнить" is not touched here; only the cancel and synchronize buttons and the level tabs
    // appear.
    cxButtonCancelWares->setVisible(true);
    cxButtonSynchronizeWares->setVisible(true);
    cxGrid6->setLevelTabsVisible(true);
}

void GoodsGroupTab::cxButtonSaveWaresClick()
{
    if (KorvelDataModule == nullptr)
        return;
    // A closed editor holds no edits; the commit still keeps what "Синхронизация"
    // did in the transaction.
    platform::dataset::saveCachedUpdates({&KorvelDataModule->IBQueryEditWares},
                                         KorvelDataModule->IBTransactionEditWares);
}

void GoodsGroupTab::cxButtonCancelWaresClick()
{
    if (KorvelDataModule == nullptr)
        return;
    // Cached edits are dropped only on an open query; the transaction is rolled back in either
    // case, and rollbackRetaining keeps it open.
    if (KorvelDataModule->IBQueryEditWares.isActive())
        KorvelDataModule->IBQueryEditWares.cancelUpdates();
    KorvelDataModule->IBTransactionEditWares.rollbackRetaining();
}

void GoodsGroupTab::cxButtonSynchronizeWaresClick()
{
    if (KorvelDataModule == nullptr)
        return;
    // The procedure runs in the editor's transaction, so "Запомнить" commits it and "Отменить"
    // rolls it back.
    KorvelDataModule->IBSPWaresSynchonyze.execute();
}

void GoodsGroupTab::pageClosing()
{
    // closing_ is set first, so that anything fired by unticking the box or by detaching the views
    // finds the page closing and returns.
    closing_ = true;
    // setChecked does not emit clicked, so this changes only what the tree handler will read.
    CheckBoxAutomaticRefrech->setChecked(false);
    // Freeing the modules empties the group list and the goods list; the views
    // must not follow them there.
    cxDBTreeListGroupWares->setDataSource(nullptr);
    cxGrid6DBTableView2->setDataSource(nullptr);
    cxGrid6DBCardView1->setDataSource(nullptr);
    cxGrid6DBTableView1->setDataSource(nullptr);
    // The lookup items belong to FBDataModul, so the columns drop them before that module is
    // freed.
    for (const ColumnLookup& lookup : kListLookups)
        cxGrid6DBTableView2->columnByFieldName(QString::fromLatin1(lookup.field))->setProperties(nullptr);
}

void GoodsGroupTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The refocus runs through guarded, like the page's slots, so an error while refocusing does
    // not escape showEvent.
    platform::ui::guarded([this] { cxTabSheet9Show(); });
}

bool GoodsGroupTab::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the extended list's table widget are examined.
    if (watched == cxGrid6DBTableView2->tableWidget() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+D is recognised both by key and modifier and by the typed character 4, since the
        // key event's text may carry either.
        const bool ctrlD = key->key() == Qt::Key_D && (key->modifiers() & Qt::ControlModifier);
        const QString text = key->text();
        const QChar typed = ctrlD ? QChar(kCtrlD) : (text.size() == 1 ? text.front() : QChar());
        if (typed.unicode() == kCtrlD) {
            platform::ui::guarded([this, typed] { cxGrid6DBTableView2KeyPress(typed); });
            // The key is consumed, so the grid does not also act on Ctrl+D.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
