/*
 * One dialog edits whichever reference list the global ChoiceDatase names. createViews builds one
 * table view per kind in kFirstKind..kLastKind from the specOf table. FormCreate puts the chosen
 * kind's view into the single grid level and points DSEditTbl, which the view and navigator share,
 * at that kind's dataset in the claims, lookup or sales module, opening it if needed. done writes
 * a row still in edit before the window may close, and FormClose detaches the source. The
 * packing-list view also carries a context menu that exports it to a spreadsheet.
 */
#include "analysis/UniWorkingForListTbl.h"

#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "data/UniDataOfClaim.h"
#include "platform/export/getfilename.h"
#include "platform/format/datetext.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "ui_UniWorkingForListTbl.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using platform::dataset::Dataset;
using platform::grid::GridColumn;
using platform::grid::RecordNavigator;
using platform::grid::TableView;

namespace {

// Every kind number used below must lie in this range; isKind is the check.
constexpr int kFirstKind = ListKindFactories;
constexpr int kLastKind = ListKindShopsAndCategoryofWares;

bool isKind(int kind)
{
    return kind >= kFirstKind && kind <= kLastKind;
}

// One column of a kind's view.
struct ColumnSpec
{
    // The name of the dataset field the column shows.
    const char* field;
    // Left empty for the hidden key columns.
    const char* caption = "";
    bool visible = true;
    // The lookup item of the lookup module that names the column's value.
    const char* lookup = nullptr;
    // Only the extended goods' IDWARES column sets this to false.
    bool editable = true;
};

// What the user may do with the rows of a kind's view.
enum class RowEditing
{
    AppendOnly,      // new rows at the end, none deleted
    AppendAndDelete, // new rows at the end, deleted without a question
    GridDefaults,    // inserted anywhere and deleted after a question
    EditOnly         // neither added nor deleted
};

// Everything createViews needs to build one kind's view.
struct KindSpec
{
    // Also used as the window title.
    const char* caption;
    RowEditing rows;
    // When true, the view shows the group-by box and every column allows grouping; when false,
    // both are turned off.
    bool grouping;
    // Columns are created in this order.
    std::initializer_list<ColumnSpec> columns;
};

const char* const kCountryLookup = "cxEditRepLookupFIBPlusLookupComboBoxListCountries";
const char* const kGoodsLookup = "cxEditRepLookupFIBPlusLookupComboBoxWares";
const char* const kFactoryLookup = "cxEditRepLookupFIBPlusLookupComboBoxListFactories";
const char* const kPlaceLookup = "cxEditRepLookupFIBPlusLookupComboBoxPlace";
const char* const kLevelLookup = "cxEditRepLookupFIBPlusLookupComboBoxLevelOfWares";

const KindSpec& specOf(int kind)
{
    // Entry i belongs to kind kFirstKind + i, so the entries must follow the kind numbers. For
    // example, kind kFirstKind, the manufacturers, is specs[0].
    static const KindSpec specs[] = {
        {"Список производителей продукции",
         RowEditing::AppendOnly,
         false,
         {{"ID", "", false},
          {"ANAME", "Нименование производителя"},
          {"ANAMECOUNTRY", "Страна производителя", true, kCountryLookup}}},
        {"Список имеющихся брендов",
         RowEditing::AppendOnly,
         false,
         {{"ID", "", false}, {"ANAME", "Наименование"}}},
        {"Список стран",
         RowEditing::AppendOnly,
         false,
         {{"ID", "", false}, {"ANAME", "Наименование"}, {"CODEINUNIT", "Цифровой код страны"}}},
        {"Список товаров расширенный",
         RowEditing::GridDefaults,
         true,
         {{"IDWARES", "Товар", true, kGoodsLookup, false},
          {"CODETNVD", "Код ТНВЭД"},
          {"CODECUSTOM", "Код поставщика"},
          {"BREND", "Бренд"},
          {"IDMUNUFACTORY", "Изготовитель", true, kFactoryLookup},
          {"PACKWARES", "Количество в упаковке"},
          {"WEIGHTNETTO", "Вес нетто коробки"},
          {"WEIGHTBRUTTO", "Вес брутто коробки"},
          {"BOXINPALLET", "Кол. коробок в палетте"},
          {"DECRIPTION", "Описание"}}},
        {"Список транспортных компаний",
         RowEditing::AppendOnly,
         false,
         {{"ID", "", false}, {"ANAME", "Название"}, {"DISCRIPTION", "Описание"}}},
        {"Список поставщиков продукции",
         RowEditing::AppendOnly,
         false,
         {{"ID", "", false},
          {"NAME", "Наименование поставщика"},
          {"MINSUM", "Мин. сумма закупа"},
          {"MINSUMPERYEAR", "Сумма поставки на год"},
          {"PERIODDAYS", "Период поставки (дни)"}}},
        {"Список статей бюджета",
         RowEditing::AppendAndDelete,
         false,
         {{"ID", "", false}, {"NAME", "Наименование статьи"}, {"LINKTYPE", "Тип статьи"}}},
        {"Список типоа статей бюджета",
         RowEditing::AppendAndDelete,
         true,
         {{"ID", "", false}, {"NAME", "Наименование"}}},
        {"Список отделов компании",
         RowEditing::AppendAndDelete,
         true,
         {{"ID", "", false}, {"NAME", "Название подраделения"}, {"DOPCODE", "Код подразделения"}}},
        {"Список объектов интелликтуальной собственности",
         RowEditing::GridDefaults,
         true,
         {{"ID", "", false},
          {"INTELLICCODE", "Код интеллект. собств."},
          {"INTELLICNAME", "Собственник интелл."}}},
        {"Список используемых кодов ТНВЭД",
         RowEditing::GridDefaults,
         true,
         {{"CODETN", "Код ТН ВЭД"}, {"ANAME", "Описание"}, {"TAX", "Пошлина"}}},
        {"Уточненный товарный список для таможни",
         RowEditing::GridDefaults,
         true,
         {{"IDWARES", "", false},
          {"NAMEWARES", "Наименование товара в поставке"},
          {"CODEWARESGTD", "Товарный код в поставке"},
          {"PACKFORPRICE", "Мин. количество для прайса"}}},
        {"Список типов цен используемых в 1С",
         RowEditing::EditOnly,
         true,
         {{"ID", "", false},
          {"IDVAL", "", false},
          {"NAME", "Наименование типа цены"},
          {"CALCTYPE1", "Расчетный параметр"},
          {"DESCRIPTION", "Описание"}}},
        {"Спецификация для водителя - сокращенная",
         RowEditing::GridDefaults,
         true,
         {{"ANAME", "Наименование товара"},
          {"CODETNVD", "Код. ТН ВЭД"},
          {"WEIGHTNETTO", "Вес нетто"},
          {"WEIGHTBRUTTO", "Вес брутто"},
          {"SUMM", "Сумма"},
          {"BOXIES", "Кол. коробок"}}},
        {"Листинг товарных категорий выбранный",
         RowEditing::AppendAndDelete,
         false,
         {{"IDPLACE", "Торговая точка", true, kPlaceLookup},
          {"IDCATEGORY", "Товарная категория", true, kLevelLookup},
          {"ASQUARE", "Занимаемая площадь"}}},
    };
    // There is no range check here; every caller keeps kind within kFirstKind..kLastKind.
    return specs[kind - kFirstKind];
}

// Returns the module, or throws AppError with the given text when that module has not been
// created.
template <class Module> Module& requireModule(Module* module, const char* missing)
{
    if (module == nullptr)
        throw platform::AppError(QString::fromUtf8(missing));
    return *module;
}

// Each accessor checks its module on every call, so a kind whose module is absent fails only when
// that kind is opened.
TFBDMClaim& claims()
{
    return requireModule(FBDMClaim, "Модуль заявок не создан");
}

TFBDataModul& lookups()
{
    return requireModule(FBDataModul, "Модуль справочников не создан");
}

TuniFDataModul& sales()
{
    return requireModule(uniFDataModul, "Модуль данных продаж не создан");
}

} // namespace

TUniFrmForListTbl::TUniFrmForListTbl(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TUniFrmForListTbl>())
{
    // Called only for its check: without the lookup module, the constructor throws before building
    // any widget, because createViews needs that module's lookup items.
    lookups();
    ui->setupUi(this);
    cxGrid1 = ui->cxGrid1;
    cxGrid1Navigator = ui->cxGrid1Navigator;
    cxButton1 = ui->cxButton1;
    DSEditTbl.setObjectName(QStringLiteral("DSEditTbl"));
    // Bound once here; FormCreate later changes only the dataset behind DSEditTbl, and the
    // navigator follows that change.
    cxGrid1Navigator->setDataSource(&DSEditTbl);

    // The views must exist first, because the level below and the popup both take views from
    // views_.
    createViews();
    createPopup();
    // The level starts with the design's view, the countries, bound to nothing, so
    // a window of no known kind shows an empty grid.
    cxGrid1Level1 = cxGrid1->addLevel(QString(), 0, views_[ListKindCountries].get());
    cxGrid1->setLevelTabsVisible(false);

    using platform::ui::guardedSlot;
    connect(cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    // Guarded, so a failure to open the list is reported and the window still appears.
    platform::ui::guarded([this] { FormCreate(); });
}

TUniFrmForListTbl::~TUniFrmForListTbl() = default;

// An unknown kind gets an empty caption instead of an out-of-range lookup in specOf.
QString TUniFrmForListTbl::captionOfKind(int kind)
{
    return isKind(kind) ? QString::fromUtf8(specOf(kind).caption) : QString();
}

// views_ is indexed by the kind value itself; an unknown kind gives nullptr.
TableView* TUniFrmForListTbl::viewOfKind(int kind) const
{
    return isKind(kind) ? views_[std::size_t(kind)].get() : nullptr;
}

void TUniFrmForListTbl::createViews()
{
    TFBDataModul& lookup = lookups();
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        const KindSpec& spec = specOf(kind);
        auto* view = new TableView;
        view->setObjectName(QStringLiteral("cxGrid1DBTableView%1").arg(kind));
        // Appending is on for every kind; only EditOnly turns it off again.
        view->setAppending(true);
        switch (spec.rows) {
        case RowEditing::AppendOnly:
            view->setInserting(false);
            view->setDeleting(false);
            break;
        case RowEditing::AppendAndDelete:
            view->setInserting(false);
            view->setDeleting(true);
            view->setDeletingConfirmation(false);
            break;
        // The view keeps its own defaults for inserting, deleting and the delete question.
        case RowEditing::GridDefaults:
            break;
        case RowEditing::EditOnly:
            view->setInserting(false);
            view->setAppending(false);
            view->setDeleting(false);
            break;
        }
        if (!spec.grouping)
            view->setGroupByBoxVisible(false);
        for (const ColumnSpec& c : spec.columns) {
            GridColumn* column =
                view->createColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
            column->setVisible(c.visible);
            column->setEditable(c.editable);
            column->setGroupingAllowed(spec.grouping);
            if (c.lookup != nullptr)
                column->setProperties(lookup.lookupItem(QString::fromLatin1(c.lookup)));
        }
        // views_ takes ownership, so every view lives as long as the window, whichever one the
        // level shows.
        views_[std::size_t(kind)].reset(view);
    }

    TableView& goods = *views_[ListKindWaresExt];
    for (const char* field : {"CODETNVD", "CODECUSTOM", "IDWARES"})
        goods.setSortOrder(goods.columnByFieldName(QString::fromLatin1(field)),
                           platform::grid::SortOrder::Ascending);

    // The properties are parented to the window. CALCTYPE1 stores A, B or C and the column shows
    // the matching text, so a stored "B" reads "розничная цена".
    auto* priceKinds = new platform::grid::ImageComboBoxProperties(this);
    priceKinds->setItems({{QStringLiteral("A"), QStringLiteral("закупочная цена")},
                          {QStringLiteral("B"), QStringLiteral("розничная цена")},
                          {QStringLiteral("C"), QStringLiteral("вне расчета")}});
    views_[ListKindTypePrice]->columnByFieldName(QStringLiteral("CALCTYPE1"))->setProperties(priceKinds);

    // The driver reads the totals of boxes, sum and gross weight as plain figures with
    // two decimals.
    TableView& packingList = *views_[ListKindDetailForDriver];
    // The footer must be visible for the sums below to appear.
    packingList.setFooterVisible(true);
    for (const char* field : {"BOXIES", "SUMM", "WEIGHTBRUTTO"})
        packingList.addFooterSummary(packingList.columnByFieldName(QString::fromLatin1(field)),
                                     platform::grid::SummaryKind::Sum, QStringLiteral(",0.00"));

    // This text is shown in place of rows when the listing has none.
    views_[ListKindShopsAndCategoryofWares]->setNoDataText(QStringLiteral("нет данных"));
    // The manufacturers show the country's drop-down button in every row.
    views_[ListKindFactories]->setEditButtonsAlwaysShown(true);
}

void TUniFrmForListTbl::createPopup()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ECXEL1 = PopupMenu1->addAction(QStringLiteral("Сбросить в ECXEL"));
    ECXEL1->setObjectName(QStringLiteral("ECXEL1"));
    // The mail and print commands are offered and do nothing.
    ECXEL2 = PopupMenu1->addAction(QStringLiteral("Сбросить в EXCEL и отправить по эл. почте"));
    ECXEL2->setObjectName(QStringLiteral("ECXEL2"));
    N1 = PopupMenu1->addAction(QStringLiteral("Напечатать"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(ECXEL1, &QAction::triggered, this, platform::ui::guardedSlot([this] { ECXEL1Click(); }));

    // The menu opens only over the packing-list view, at the clicked point mapped to screen
    // coordinates.
    TableView* packingList = views_[ListKindDetailForDriver].get();
    packingList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(packingList, &QWidget::customContextMenuRequested, PopupMenu1,
            [this, packingList](const QPoint& at) { PopupMenu1->popup(packingList->mapToGlobal(at)); });
}

// Returns the kind's dataset from the module that owns it. Each accessor throws when its module
// has not been created.
Dataset& TUniFrmForListTbl::datasetOfKind(int kind)
{
    switch (kind) {
    case ListKindFactories:
        return claims().UniQryListFactories;
    case ListKindBrends:
        return claims().UniQryListBrends;
    case ListKindCountries:
        return lookups().pFIBDBTblListCountries;
    case ListKindWaresExt:
        return lookups().pFIBDSListWaresExt;
    case ListKindTransport:
        return claims().UniQryListTransport;
    case ListKindSellers:
        return claims().UniQryListSellers;
    case ListKindBujetState:
        return sales().pFIBDSListStateOfBujet;
    case ListKindTypeOfState:
        return sales().pFIBDSListTypeOfState;
    case ListKindDepartment:
        return sales().pFIBDSListDeparment;
    case ListKindObjectofIntellic:
        return claims().UniQryListObjectOfIntellic;
    case ListKindCodeTNVD:
        return claims().UniQryListCodeTNVD;
    case ListKindWaresForCustom:
        return claims().UniQryListWaresForCustom;
    case ListKindTypePrice:
        return lookups().UniQryListTypePrice;
    case ListKindDetailForDriver:
        return claims().UniQrySmallSpecification;
    case ListKindShopsAndCategoryofWares:
        return sales().UniQryShopsAndCategoryOfWares;
    }
    // Reached only for a kind outside the switch.
    throw platform::AppError(QStringLiteral("Неизвестный вид списка"));
}

void TUniFrmForListTbl::fitNavigator(int kind)
{
    const TableView& view = *views_[std::size_t(kind)];
    cxGrid1Navigator->setVisible(kind != ListKindDetailForDriver);
    // The buttons follow the view's settings. An AppendOnly kind has appending on and inserting
    // off, so Insert shows and Delete hides; EditOnly hides both.
    cxGrid1Navigator->button(RecordNavigator::Insert)->setVisible(view.isInserting() || view.isAppending());
    cxGrid1Navigator->button(RecordNavigator::Delete)->setVisible(view.isDeleting());
    // The navigator asks before deleting except for AppendAndDelete kinds, matching those views,
    // which also delete without a question.
    cxGrid1Navigator->setDeleteConfirmation(specOf(kind).rows != RowEditing::AppendAndDelete);
}

// ChoiceDatase is read here, during construction, so the caller must set it before creating the
// window. An unknown kind returns with nothing bound or opened.
void TUniFrmForListTbl::FormCreate()
{
    const int kind = ChoiceDatase;
    if (!isKind(kind))
        return;
    setWindowTitle(captionOfKind(kind));
    TableView* view = views_[std::size_t(kind)].get();
    // Swaps the chosen view into the only level, replacing the unbound starting view.
    cxGrid1Level1->setGridView(view);
    fitNavigator(kind);
    Dataset& dataset = datasetOfKind(kind);
    // The dataset is set before the view is bound, so the view sees the kind's dataset from the
    // start.
    DSEditTbl.setDataset(&dataset);
    view->setDataSource(&DSEditTbl);
    // A list that is already open keeps its rows and its position.
    if (!dataset.isActive())
        dataset.open();
}

// For the manufacturers and the brands, the matching lookup dataset of the lookup module is closed
// and the title is set again. For every kind, DSEditTbl is then detached, so neither the grid nor
// the navigator still reaches the module's dataset.
void TUniFrmForListTbl::FormClose()
{
    const int kind = ChoiceDatase;
    if (kind == ListKindFactories || kind == ListKindBrends) {
        TFBDataModul& lookup = lookups();
        (kind == ListKindFactories ? lookup.pFIBDSLookupFactories : lookup.pFIBDSLookupBrends).close();
        setWindowTitle(captionOfKind(kind));
    }
    DSEditTbl.setDataset(nullptr);
}

void TUniFrmForListTbl::done(int result)
{
    // Leaving the window leaves the row: one still in edit is written first, and
    // one that cannot be written keeps the window open with the row in edit.
    if (!closing_.hasRun() && !platform::ui::guarded([this] {
            // Only an active dataset is checked; with none bound, nothing is written. If the write
            // throws, guarded returns false and done returns early with the window still open.
            if (Dataset* edited = DSEditTbl.dataset(); edited != nullptr && edited->isActive())
                edited->checkBrowseMode();
        }))
        return;
    if (closing_.allowsClose())
        QDialog::done(result);
}

void TUniFrmForListTbl::cxButton1Click()
{
    // close() reaches done through the dialog's reject, so this button goes through the same row
    // check as any other way out.
    close();
}

void TUniFrmForListTbl::ECXEL1Click()
{
    namespace ex = platform::exporting;
    // Suggests the name ClaimDoc followed by today's date as text; cancelling the prompt exports
    // nothing.
    const ex::ExportTarget file = ex::askExportTarget(
        ex::spreadsheetPrompt(QStringLiteral("ClaimDoc") + platform::format::dateToStr(QDate::currentDate())));
    // The export always takes the packing-list view, the only view with this menu.
    if (!file.cancelled())
        ex::exportGridAs(file, *views_[ListKindDetailForDriver], {true, true, true});
}
