// The list editor on a copy of the fixture with the three data modules that hold its
// lists: each kind's caption, view and dataset, edits written through the dataset and
// read back by another attachment, what each kind lets the user add and delete, the
// closing that refreshes the lookups, the packing list's export and the menu items
// of the main window that open it.
#include "analysis/UniWorkingForListTbl.h"
#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "data/UniDataOfClaim.h"
#include "platform/format/datetext.h"
#include "platform/grid/grid.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"
#include "tests/workspace/programfixture.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTableView>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

// Lets GoogleTest print a failing QString comparison as quoted text. It sits outside the anonymous
// namespace because argument-dependent lookup for QString searches the global namespace, not the
// anonymous one.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::grid::RecordNavigator;
using platform::grid::TableView;

// Decodes the UTF-8 Cyrillic literals of this file, so captions, cell texts and messages compare
// equal to what the widgets return.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Each test gets a fresh copy of the fixture database and freshly made data modules. The lookup
// and sales modules always exist; the claims module is made only by tests that call makeClaims.
class ListEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Done before any data module is constructed, so the modules made below are created with
        // the shared state already pointing at the test database.
        support::pointSharedStateAt(db);
        KorvelGlobalVar::ARole = QStringLiteral("KORVEL_ANALYST");
        lookups = std::make_unique<TFBDataModul>();
        // The module is owned by the fixture's unique_ptr, but the editor window reaches it
        // through this global, as EachKindUsesTheListOfItsDataModule shows with the lookup lists.
        FBDataModul = lookups.get();
        // As at login: the first open connects the lookup module and loads its lists.
        lookups->UniQryListTypePriceInit.open();
        sales = std::make_unique<TuniFDataModul>();
        uniFDataModul = sales.get();
        // ChoiceDatase is the kind the next editor window reads when it is constructed. 0 matches
        // no kind, so a window made without choosing one shows no rows (see
        // AnUnknownKindShowsTheDesignCaptionAndNoRows).
        ChoiceDatase = 0;
    }
    void TearDown() override
    {
        // The claims module goes first. Resetting an empty pointer does nothing, for tests that
        // never made one.
        claims.reset();
        // uniFDataModul and FBDataModul are cleared before their modules are freed, so these
        // globals do not point at freed modules.
        uniFDataModul = nullptr;
        sales.reset();
        FBDataModul = nullptr;
        lookups.reset();
        ChoiceDatase = 0;
    }

    // Kinds whose list lives in the claims module (1, 2, 5, 6, 10, 11, 12 and 14) need this to be
    // called before their window is made. Without it they show the error that
    // AClaimsKindWithoutTheClaimsModuleShowsTheError expects.
    TFBDMClaim& makeClaims()
    {
        claims = std::make_unique<TFBDMClaim>();
        FBDMClaim = claims.get();
        return *claims;
    }

    // The window of a kind, shown (not modally) as the opener leaves it.
    std::unique_ptr<TUniFrmForListTbl> shown(int kind)
    {
        // Set before construction because the window binds its dataset in the constructor;
        // changing it afterwards has no effect on an existing window.
        ChoiceDatase = kind;
        auto window = std::make_unique<TUniFrmForListTbl>();
        window->resize(900, 400);
        window->show();
        // Lets the show and layout events run, so visibility, geometry and row counts are settled
        // before the test reads them.
        QApplication::processEvents();
        return window;
    }

    // What another attachment reads: the list's writes must be committed.
    QVariant stored(const QString& sql) const
    {
        // A separate connection from the one the modules use, so a value the list wrote but did
        // not commit would not be seen here. The connection is closed before the value is
        // returned.
        auto connection = db.connection();
        QVariant value = support::queryValue(*connection, sql);
        connection->close();
        return value;
    }

    // Captions in column order, skipping hidden columns, so the result compares directly with
    // KindCase::columns.
    static QStringList visibleCaptions(const TableView& view)
    {
        QStringList captions;
        for (int c = 0; c < view.columnCount(); ++c)
            if (view.column(c)->isVisible())
                captions << view.column(c)->caption();
        return captions;
    }
    // Field names rather than captions, because the hidden columns are the key fields listed in
    // KindCase::hidden.
    static QStringList hiddenFields(const TableView& view)
    {
        QStringList fields;
        for (int c = 0; c < view.columnCount(); ++c)
            if (!view.column(c)->isVisible())
                fields << view.column(c)->fieldName();
        return fields;
    }

    // Types a value into a column of the focused row, as the user's editor does.
    static void setCell(TableView& view, const char* field, const QVariant& value)
    {
        // Writes into the focused row through the column found by field name; nothing is posted
        // until post() is called or the row is left.
        view.setFocusedCellValue(view.columnByFieldName(QString::fromLatin1(field)), value);
    }
    // A new country typed into the countries' view, not yet posted.
    static void appendKazakhstan(TableView& view)
    {
        // Leaves the new row in edit; each caller decides whether it is posted, cancelled or
        // written by leaving the window.
        view.appendRecord();
        setCell(view, "ANAME", q("Казахстан"));
        setCell(view, "CODEINUNIT", QStringLiteral("398"));
    }
    static void press(TableView& view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Focus first, so the key event goes to the table widget as a user's keystroke would.
        // processEvents then lets any posting or appending that the key starts finish before the
        // caller checks.
        view.focusView();
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(view.tableWidget(), &event);
        QApplication::processEvents();
    }

    // Temporary program folder; the export tests write into its path and read the result back from
    // it.
    support::ProgramFolder folder;
    support::TestDatabase db;
    std::unique_ptr<TFBDataModul> lookups;
    std::unique_ptr<TuniFDataModul> sales;
    std::unique_ptr<TFBDMClaim> claims;
};

// One row per list kind, giving the caption, the column layout and the editing permissions that
// the window must set for that kind.
struct KindCase
{
    int kind;
    const char* caption;
    std::vector<const char*> columns; // visible captions in order
    std::vector<const char*> hidden;  // fields of the hidden columns
    // Run through stored(); the view's row count must equal its result.
    const char* count;                // the rows the list holds in the database
    // appends, inserts and deletes are compared with the view's isAppending, isInserting and
    // isDeleting. Only appends and deletes also drive the navigator's Insert and Delete buttons.
    bool appends;
    bool inserts;
    bool deletes;
    bool navigator;
};

// Built once on first call. Kind 13 is the only kind with appends false, kind 14 the only one
// without a navigator, and kinds 4, 11 and 14 hide no column.
const std::vector<KindCase>& kindCases()
{
    // Kind 14's count uses invoice 101 and counts distinct tariff codes of wares with a positive
    // pack. The short specification is therefore expected to hold one row per such code, and only
    // when its IDINVOICE parameter is 101.
    static const std::vector<KindCase> cases = {
        {1,
         "Список производителей продукции",
         {"Нименование производителя", "Страна производителя"},
         {"ID"},
         "select count(*) from VC_LISTMUNUFACTORIES",
         true,
         false,
         false,
         true},
        {2,
         "Список имеющихся брендов",
         {"Наименование"},
         {"ID"},
         "select count(*) from VC_LIST_BRAND",
         true,
         false,
         false,
         true},
        {3,
         "Список стран",
         {"Наименование", "Цифровой код страны"},
         {"ID"},
         "select count(*) from LISTCOUNTRIES",
         true,
         false,
         false,
         true},
        {4,
         "Список товаров расширенный",
         {"Товар", "Код ТНВЭД", "Код поставщика", "Бренд", "Изготовитель", "Количество в упаковке",
          "Вес нетто коробки", "Вес брутто коробки", "Кол. коробок в палетте", "Описание"},
         {},
         "select count(*) from LISTWARES_EXT",
         true,
         true,
         true,
         true},
        {5,
         "Список транспортных компаний",
         {"Название", "Описание"},
         {"ID"},
         "select count(*) from LISTTRANSPORTCOMPANY",
         true,
         false,
         false,
         true},
        {6,
         "Список поставщиков продукции",
         {"Наименование поставщика", "Мин. сумма закупа", "Сумма поставки на год", "Период поставки (дни)"},
         {"ID"},
         "select count(*) from LISTCLIENTSELLERS",
         true,
         false,
         false,
         true},
        {7,
         "Список статей бюджета",
         {"Наименование статьи", "Тип статьи"},
         {"ID"},
         "select count(*) from ZATRATSTATE",
         true,
         false,
         true,
         true},
        {8,
         "Список типоа статей бюджета",
         {"Наименование"},
         {"ID"},
         "select count(*) from ZATRATYTYPE",
         true,
         false,
         true,
         true},
        {9,
         "Список отделов компании",
         {"Название подраделения", "Код подразделения"},
         {"ID"},
         "select count(*) from LISTDEPARTMENT",
         true,
         false,
         true,
         true},
        {10,
         "Список объектов интелликтуальной собственности",
         {"Код интеллект. собств.", "Собственник интелл."},
         {"ID"},
         "select count(*) from LISTINTELICCLIENT",
         true,
         true,
         true,
         true},
        {11,
         "Список используемых кодов ТНВЭД",
         {"Код ТН ВЭД", "Описание", "Пошлина"},
         {},
         "select count(*) from LISTCODETNVED",
         true,
         true,
         true,
         true},
        {12,
         "Уточненный товарный список для таможни",
         {"Наименование товара в поставке", "Товарный код в поставке", "Мин. количество для прайса"},
         {"IDWARES"},
         "select count(*) from VC_LISTWARESFORCUSTOM",
         true,
         true,
         true,
         true},
        {13,
         "Список типов цен используемых в 1С",
         {"Наименование типа цены", "Расчетный параметр", "Описание"},
         {"ID", "IDVAL"},
         "select count(*) from LISTTYPEPRICE",
         false,
         false,
         false,
         true},
        {14,
         "Спецификация для водителя - сокращенная",
         {"Наименование товара", "Код. ТН ВЭД", "Вес нетто", "Вес брутто", "Сумма", "Кол. коробок"},
         {},
         "select count(distinct le.codetnvd) from vc_claim_wares vc inner join listwares_ext le on "
         "le.idwares = vc.idwares inner join listcodetnved lc on lc.codetn = le.codetnvd "
         "where vc.id = 101 and le.packwares > 0",
         true,
         true,
         true,
         false},
        {15,
         "Листинг товарных категорий выбранный",
         {"Торговая точка", "Товарная категория", "Занимаемая площадь"},
         {},
         "select count(*) from PLACEANDWARESSQUARE",
         true,
         false,
         true,
         true},
    };
    return cases;
}

TEST_F(ListEditor, EachKindShowsItsCaptionViewAndOpenDataset)
{
    TFBDMClaim& claimModule = makeClaims();
    // Set before the loop so kind 14's query selects the same invoice that its count SQL counts.
    claimModule.UniQrySmallSpecification.paramByName(QStringLiteral("IDINVOICE")).setInt32(101);
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.kind);
        // The window is destroyed at the end of each iteration, so every kind is checked on a
        // newly constructed window.
        auto window = shown(c.kind);
        EXPECT_EQ(window->windowTitle(), q(c.caption));
        TableView* view = window->viewOfKind(c.kind);
        ASSERT_NE(view, nullptr);
        // The grid level must show the view that belongs to the chosen kind, not just hold it.
        EXPECT_EQ(window->cxGrid1Level1->gridView(), view);
        EXPECT_TRUE(view->isVisible());
        QStringList captions;
        for (const char* caption : c.columns)
            captions << q(caption);
        EXPECT_EQ(visibleCaptions(*view), captions);
        QStringList hidden;
        for (const char* field : c.hidden)
            hidden << QString::fromLatin1(field);
        EXPECT_EQ(hiddenFields(*view), hidden);

        platform::dataset::Dataset* dataset = window->DSEditTbl.dataset();
        ASSERT_NE(dataset, nullptr);
        EXPECT_TRUE(dataset->isActive());
        // The dataset was opened by the window or was already open; either way every stored row
        // must reach the view.
        EXPECT_EQ(view->rowCount(), stored(QString::fromLatin1(c.count)).toInt());

        EXPECT_EQ(view->isAppending(), c.appends);
        EXPECT_EQ(view->isInserting(), c.inserts);
        EXPECT_EQ(view->isDeleting(), c.deletes);
        // Only the manufacturers show their editors' buttons in every row.
        EXPECT_EQ(view->editButtonsAlwaysShown(), c.kind == ListKindFactories);
        EXPECT_EQ(window->cxGrid1Navigator->isVisible(), c.navigator);
        // The buttons are checked only when the navigator is shown. Insert follows appends and
        // Delete follows deletes; inserts has no button of its own.
        if (c.navigator) {
            EXPECT_EQ(window->cxGrid1Navigator->button(RecordNavigator::Insert)->isVisible(), c.appends);
            EXPECT_EQ(window->cxGrid1Navigator->button(RecordNavigator::Delete)->isVisible(), c.deletes);
        }
        // The closing button is the same for every kind.
        EXPECT_EQ(support::textOf(window.get(), QStringLiteral("cxButton1")), q("Выход"));
    }
}

// The manufacturers' country column draws its drop-down button in every row;
// the name column, which has no list, draws none.
TEST_F(ListEditor, TheManufacturersShowTheCountryButtonInEveryRow)
{
    makeClaims();
    auto window = shown(ListKindFactories);
    TableView* view = window->viewOfKind(ListKindFactories);
    // The first and last rows are compared below, so at least two rows are needed for them to be
    // different rows.
    ASSERT_GE(view->rowCount(), 2);
    window->resize(900, 500);
    QApplication::processEvents();
    QTableView* table = view->tableWidget();
    // Grabs the pixels of one cell from the table's viewport, located by the column of the field
    // and the row index.
    const auto cellPicture = [&](const char* field, int row) {
        const int column = view->indexOf(view->columnByFieldName(QString::fromLatin1(field)));
        const QRect rect = table->visualRect(table->model()->index(row, column));
        return table->viewport()->grab(rect).toImage();
    };
    // For each row: with the buttons shown the country cell has one picture. Hiding them must
    // change that cell but leave the name cell as it was, and showing them again must restore the
    // first picture exactly.
    for (int row : {0, view->rowCount() - 1}) {
        const QImage shown = cellPicture("ANAMECOUNTRY", row);
        const QImage name = cellPicture("ANAME", row);
        view->setEditButtonsAlwaysShown(false);
        QApplication::processEvents();
        EXPECT_NE(cellPicture("ANAMECOUNTRY", row), shown) << row;
        EXPECT_EQ(cellPicture("ANAME", row), name) << row;
        view->setEditButtonsAlwaysShown(true);
        QApplication::processEvents();
        EXPECT_EQ(cellPicture("ANAMECOUNTRY", row), shown) << row;
    }
}

// Each window is built on the stack without being shown, because the dataset is chosen in the
// constructor. The expected pointers tie each kind to one of the three modules.
TEST_F(ListEditor, EachKindUsesTheListOfItsDataModule)
{
    TFBDMClaim& c = makeClaims();
    const std::vector<std::pair<int, platform::dataset::Dataset*>> expected = {
        {1, &c.UniQryListFactories},
        {2, &c.UniQryListBrends},
        {3, &lookups->pFIBDBTblListCountries},
        {4, &lookups->pFIBDSListWaresExt},
        {5, &c.UniQryListTransport},
        {6, &c.UniQryListSellers},
        {7, &sales->pFIBDSListStateOfBujet},
        {8, &sales->pFIBDSListTypeOfState},
        {9, &sales->pFIBDSListDeparment},
        {10, &c.UniQryListObjectOfIntellic},
        {11, &c.UniQryListCodeTNVD},
        {12, &c.UniQryListWaresForCustom},
        {13, &lookups->UniQryListTypePrice},
        {14, &c.UniQrySmallSpecification},
        {15, &sales->UniQryShopsAndCategoryOfWares},
    };
    for (const auto& [kind, dataset] : expected) {
        SCOPED_TRACE(kind);
        ChoiceDatase = kind;
        // Destroyed at the end of the iteration, before ChoiceDatase changes for the next kind.
        TUniFrmForListTbl window;
        EXPECT_EQ(window.DSEditTbl.dataset(), dataset);
    }
}

TEST_F(ListEditor, LookupColumnsShowNamesAndTheChoiceColumnItsTexts)
{
    makeClaims();
    auto factories = shown(ListKindFactories);
    TableView& view = *factories->viewOfKind(ListKindFactories);
    QStringList countries;
    // The country column holds a key (AnAppendedCountry and NewManufacturers write numbers into
    // it), but its display text must be the country's name.
    for (int r = 0; r < view.rowCount(); ++r)
        countries << view.rowDisplayText(r, QStringLiteral("ANAMECOUNTRY"));
    // Sorted so only the set of names is checked, not the order in which the list returns its
    // rows.
    countries.sort();
    EXPECT_EQ(countries, (QStringList{q("Индия"), q("Россия")}));
    // The factories window is freed before the price types are opened, so only one editor exists
    // at a time.
    factories.reset();

    auto prices = shown(ListKindTypePrice);
    TableView& priceView = *prices->viewOfKind(ListKindTypePrice);
    QStringList kinds;
    for (int r = 0; r < priceView.rowCount(); ++r)
        kinds << priceView.rowDisplayText(r, QStringLiteral("NAME")) + QLatin1Char('=') +
                     priceView.rowDisplayText(r, QStringLiteral("CALCTYPE1"));
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{q("Закупочная цена (EUR)=закупочная цена"),
                                  q("Закупочная цена (руб.)=закупочная цена"), q("Оптовая цена=вне расчета"),
                                  q("Розничная цена=розничная цена")}));
}

TEST_F(ListEditor, TheExtendedGoodsListIsSortedByCustomsCodeThenSupplierCodeThenGoods)
{
    // No claims module is made: kind 4 is served by the lookup module.
    auto window = shown(ListKindWaresExt);
    TableView& view = *window->viewOfKind(ListKindWaresExt);
    // The sort columns are returned in priority order, so index 0 is the primary key of the sort.
    std::vector<platform::grid::GridColumn*> sorted = view.sortColumns();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0]->fieldName(), QStringLiteral("CODETNVD"));
    EXPECT_EQ(sorted[1]->fieldName(), QStringLiteral("CODECUSTOM"));
    EXPECT_EQ(sorted[2]->fieldName(), QStringLiteral("IDWARES"));
    for (auto* column : sorted)
        EXPECT_EQ(column->sortOrder(), platform::grid::SortOrder::Ascending);
    // IDWARES is a sort key but cannot be edited in the grid.
    EXPECT_FALSE(view.columnByFieldName(QStringLiteral("IDWARES"))->isEditable());
    // Only the primary key is checked row by row, because the later keys only order rows with
    // equal customs codes. The comparison is of QString display texts, so it is lexicographic.
    for (int r = 1; r < view.rowCount(); ++r)
        EXPECT_LE(view.rowDisplayText(r - 1, QStringLiteral("CODETNVD")),
                  view.rowDisplayText(r, QStringLiteral("CODETNVD")));
}

TEST_F(ListEditor, TheGoodsManufacturerIsNamedAndWrittenBack)
{
    auto window = shown(ListKindWaresExt);
    TableView& view = *window->viewOfKind(ListKindWaresExt);
    int row = -1;
    // The loop keeps the last match; IDWARES is expected to occur once.
    for (int r = 0; r < view.rowCount(); ++r)
        if (view.rowValue(r, QStringLiteral("IDWARES")).toInt() == 5)
            row = r;
    ASSERT_GE(row, 0);
    view.setFocusedRowIndex(row);
    // Manufacturer and brand are written as keys. The manufacturer's display text must then
    // resolve key 2 through its lookup.
    setCell(view, "IDMUNUFACTORY", 2);
    setCell(view, "BREND", 2);
    view.post();
    // The row index is read again after post because the list is sorted, and the posted row may
    // now sit at another index.
    row = view.focusedRowIndex();
    EXPECT_EQ(view.rowDisplayText(row, QStringLiteral("IDMUNUFACTORY")), QStringLiteral("Ahmad Tea Ltd"));
    EXPECT_EQ(
        stored(QStringLiteral("select IDMUNUFACTORY || '/' || BREND from LISTWARES_EXT where IDWARES = 5"))
            .toString(),
        QStringLiteral("2/2"));
}

TEST_F(ListEditor, AnAppendedCountryIsWrittenWithAGeneratedKey)
{
    auto window = shown(ListKindCountries);
    TableView& view = *window->viewOfKind(ListKindCountries);
    appendKazakhstan(view);
    view.post();
    // The key is read from the dataset after the post, which is where the generated value appears.
    // It must be above 3 because the fixture starts with three countries, as
    // CountriesCanBeAppendedButNotDeleted counts.
    const int id = lookups->pFIBDBTblListCountries.fieldByName(QStringLiteral("ID")).asInteger();
    EXPECT_GT(id, 3);
    EXPECT_EQ(
        stored(QStringLiteral("select ANAME || '/' || CODEINUNIT from LISTCOUNTRIES where ID = %1").arg(id))
            .toString(),
        q("Казахстан/398"));
}

TEST_F(ListEditor, AnEditedSupplierIsWrittenByTheClaimsModule)
{
    // Kind 6 lives in the claims module, so this test shows that module writes the edit through.
    makeClaims();
    auto window = shown(ListKindSellers);
    TableView& view = *window->viewOfKind(ListKindSellers);
    int row = -1;
    for (int r = 0; r < view.rowCount(); ++r)
        if (view.rowValue(r, QStringLiteral("ID")).toInt() == 11)
            row = r;
    ASSERT_GE(row, 0);
    view.setFocusedRowIndex(row);
    setCell(view, "PERIODDAYS", 3);
    view.post();
    EXPECT_EQ(stored(QStringLiteral("select PERIODDAYS from LISTCLIENTSELLERS where ID = 11")).toInt(), 3);
}

TEST_F(ListEditor, ABudgetItemTypeIsAddedAndDeletedWithoutAQuestion)
{
    auto window = shown(ListKindTypeOfState);
    TableView& view = *window->viewOfKind(ListKindTypeOfState);
    view.appendRecord();
    setCell(view, "NAME", q("Разовые"));
    view.post();
    // The generated key of the posted row, used both to check the insert and to find the row to
    // delete.
    const int id = sales->pFIBDSListTypeOfState.fieldByName(QStringLiteral("ID")).asInteger();
    EXPECT_EQ(stored(QStringLiteral("select NAME from ZATRATYTYPE where ID = %1").arg(id)).toString(),
              q("Разовые"));

    // Ctrl+Delete, as the user deletes: no question (the responder would fail on one).
    support::Responder responder;
    // Focuses the view on the dataset's current record, which is the posted row wherever the view
    // placed it.
    view.setFocusedRowIndex(view.rowOfRecord(sales->pFIBDSListTypeOfState.currentRow()));
    press(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(stored(QStringLiteral("select count(*) from ZATRATYTYPE where ID = %1").arg(id)).toInt(), 0);
    // The fixture's two budget item types remain once the added one is gone.
    EXPECT_EQ(view.rowCount(), 2);
}

TEST_F(ListEditor, PriceTypesOfferNoWayToAddOrDelete)
{
    auto window = shown(ListKindTypePrice);
    TableView& view = *window->viewOfKind(ListKindTypePrice);
    // Row 3 is the last of the four price types, where a Down key would append for a list that
    // allows it.
    ASSERT_EQ(view.rowCount(), 4);
    view.setFocusedRowIndex(3);
    // Insert, Down on the last row and Ctrl+Delete are the three keyboard ways to add or remove a
    // row; none may change the list or start an edit.
    press(view, Qt::Key_Insert);
    press(view, Qt::Key_Down);
    press(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(view.rowCount(), 4);
    EXPECT_FALSE(lookups->UniQryListTypePrice.isEditing());
    EXPECT_FALSE(window->cxGrid1Navigator->button(RecordNavigator::Insert)->isVisible());
    EXPECT_FALSE(window->cxGrid1Navigator->button(RecordNavigator::Delete)->isVisible());
    EXPECT_EQ(stored(QStringLiteral("select count(*) from LISTTYPEPRICE")).toInt(), 4);
}

TEST_F(ListEditor, AnEditedPriceTypeIsWritten)
{
    auto window = shown(ListKindTypePrice);
    TableView& view = *window->viewOfKind(ListKindTypePrice);
    int row = -1;
    // Found by key rather than by position because the list's order is not fixed by the test.
    for (int r = 0; r < view.rowCount(); ++r)
        if (view.rowValue(r, QStringLiteral("ID")).toInt() == 4)
            row = r;
    ASSERT_GE(row, 0);
    view.setFocusedRowIndex(row);
    setCell(view, "DESCRIPTION", q("Цена для оптовых покупателей"));
    // The choice column stores a code; LookupColumnsShowNamesAndTheChoiceColumnItsTexts checks the
    // texts shown for such codes.
    setCell(view, "CALCTYPE1", QStringLiteral("B"));
    view.post();
    EXPECT_EQ(stored(QStringLiteral("select CALCTYPE1 || '/' || DESCRIPTION from LISTTYPEPRICE where ID = 4"))
                  .toString(),
              q("B/Цена для оптовых покупателей"));
}

TEST_F(ListEditor, ARowThatCannotBeWrittenIsShownAndStaysInEdit)
{
    TFBDMClaim& claimModule = makeClaims();
    auto window = shown(ListKindCodeTNVD);
    TableView& view = *window->viewOfKind(ListKindCodeTNVD);
    // Kind 11 comes from the claims module, which is made above.
    view.appendRecord();
    // The tariff code is the key: a code the list holds already cannot be stored twice.
    setCell(view, "CODETN", QStringLiteral("0902300000"));
    setCell(view, "ANAME", q("Чай черный байховый"));
    support::Responder responder;
    // Leaving the row posts it, as the user does with the arrow key.
    press(view, Qt::Key_Up);
    // Exactly one message: the failed write is reported once, not on each retry.
    ASSERT_EQ(responder.messageTexts().size(), 1);
    // The dataset stays in edit, so the typed values are not lost after the failure.
    EXPECT_TRUE(claimModule.UniQryListCodeTNVD.isEditing());
    EXPECT_EQ(
        stored(QStringLiteral("select count(*) from LISTCODETNVED where CODETN = '0902300000'")).toInt(), 1);
    // Drops the unwritten row before the window is destroyed.
    view.cancel();
}

TEST_F(ListEditor, CountriesCanBeAppendedButNotDeleted)
{
    auto window = shown(ListKindCountries);
    TableView& view = *window->viewOfKind(ListKindCountries);
    // The last row is focused so that the Down key below is on the last row.
    view.setFocusedRowIndex(view.rowCount() - 1);
    // Ctrl+Delete and Insert are both refused for countries; the count stays at the fixture's
    // three.
    press(view, Qt::Key_Delete, Qt::ControlModifier);
    press(view, Qt::Key_Insert);
    EXPECT_EQ(view.rowCount(), 3);
    // The down arrow on the last row appends one.
    press(view, Qt::Key_Down);
    EXPECT_EQ(view.rowCount(), 4);
    // Discards the appended empty row so nothing is written when the window closes.
    view.cancel();
}

TEST_F(ListEditor, NewManufacturersReachTheLookupAfterClosing)
{
    TFBDMClaim& claimModule = makeClaims();
    // The lookup is taken from the lookup module by name; it holds the manufacturers that other
    // editors resolve keys with.
    LookupItem* lookup =
        lookups->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxListFactories"));
    ASSERT_NE(lookup, nullptr);
    auto window = shown(ListKindFactories);
    TableView& view = *window->viewOfKind(ListKindFactories);
    view.appendRecord();
    setCell(view, "ANAME", q("ООО \"Чайная фабрика\""));
    // The country is written as its key.
    setCell(view, "ANAMECOUNTRY", 3);
    view.post();
    const int id = claimModule.UniQryListFactories.fieldByName(QStringLiteral("ID")).asInteger();
    EXPECT_EQ(
        stored(QStringLiteral("select ANAME from VC_LISTMUNUFACTORIES where ID = %1").arg(id)).toString(),
        q("ООО \"Чайная фабрика\""));
    // The lookup still holds its snapshot while the window is open.
    EXPECT_EQ(lookup->resolve(id), QString());

    // Closing by the button unbinds the list from the window and closes the manufacturers' lookup
    // dataset. That is what makes the new row visible to the lookup afterwards.
    support::click(window.get(), QStringLiteral("cxButton1"));
    EXPECT_FALSE(window->isVisible());
    // The caption stays after closing; only the binding is cleared.
    EXPECT_EQ(window->windowTitle(), q("Список производителей продукции"));
    EXPECT_EQ(window->DSEditTbl.dataset(), nullptr);
    // The edited list stays open; the lookup reads the list again when next asked.
    EXPECT_TRUE(claimModule.UniQryListFactories.isActive());
    EXPECT_FALSE(lookups->pFIBDSLookupFactories.isActive());
    // resolve works on a closed lookup dataset and now finds the new row, so the lookup reopened
    // and read the list again.
    EXPECT_EQ(lookup->resolve(id), q("ООО \"Чайная фабрика\""));
}

// "Выход" with a typed row not yet posted leaves the row, so it is written; a row
// that cannot be written is shown and keeps the window open with the row in edit.
TEST_F(ListEditor, LeavingWritesTheRowStillInEdit)
{
    {
        // Scoped so this window is destroyed before the second part opens the tariff codes.
        auto window = shown(ListKindCountries);
        TableView& view = *window->viewOfKind(ListKindCountries);
        appendKazakhstan(view);
        // The button is clicked while the appended row is still in edit; the click must post it
        // before the window closes.
        support::click(window.get(), QStringLiteral("cxButton1"));
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(stored(q("select CODEINUNIT from LISTCOUNTRIES where ANAME = 'Казахстан'")).toString(),
                  QStringLiteral("398"));
    }
    TFBDMClaim& claimModule = makeClaims();
    auto window = shown(ListKindCodeTNVD);
    TableView& view = *window->viewOfKind(ListKindCodeTNVD);
    view.appendRecord();
    setCell(view, "CODETN", QStringLiteral("0902300000"));
    setCell(view, "ANAME", q("Чай черный байховый"));
    support::Responder responder;
    // The same duplicate tariff code as in ARowThatCannotBeWrittenIsShownAndStaysInEdit, now
    // written by leaving the window.
    support::click(window.get(), QStringLiteral("cxButton1"));
    EXPECT_EQ(responder.messageTexts().size(), 1);
    // A failed write keeps the window open and the list bound, so the user can correct the row.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(claimModule.UniQryListCodeTNVD.isEditing());
    EXPECT_EQ(window->DSEditTbl.dataset(), &claimModule.UniQryListCodeTNVD);
    // Drops the row so the window can be destroyed without the failing row.
    view.cancel();
}

TEST_F(ListEditor, ClosingOtherKindsLeavesTheLookupsOpen)
{
    auto window = shown(ListKindCountries);
    // The lookups are open before closing, so the checks below show that closing left them open
    // rather than never opening them.
    ASSERT_TRUE(lookups->pFIBDSLookupFactories.isActive());
    // close() is used instead of the button. For kinds other than manufacturers and brands the
    // lookups are left untouched.
    window->close();
    EXPECT_TRUE(lookups->pFIBDSLookupFactories.isActive());
    EXPECT_TRUE(lookups->pFIBDSLookupBrends.isActive());
    EXPECT_EQ(window->DSEditTbl.dataset(), nullptr);
    // The countries list itself also stays open after the window unbinds it.
    EXPECT_TRUE(lookups->pFIBDBTblListCountries.isActive());
}

TEST_F(ListEditor, ClosingTheBrandsDropsTheBrandLookup)
{
    makeClaims();
    auto window = shown(ListKindBrends);
    window->close();
    // Closing the brands refreshes only the brand lookup; the manufacturers' lookup stays open.
    EXPECT_FALSE(lookups->pFIBDSLookupBrends.isActive());
    EXPECT_TRUE(lookups->pFIBDSLookupFactories.isActive());
}

TEST_F(ListEditor, AnUnknownKindShowsTheDesignCaptionAndNoRows)
{
    // 0, 16 and -1 lie outside the kinds 1 to 15 of kindCases.
    for (int kind : {0, 16, -1}) {
        SCOPED_TRACE(kind);
        auto window = shown(kind);
        // The window keeps the caption it was designed with, since no kind replaced it.
        EXPECT_EQ(window->windowTitle(), q("Список стран"));
        EXPECT_EQ(window->DSEditTbl.dataset(), nullptr);
        // A view still exists in the grid level even though no dataset is bound, so the window can
        // be shown and closed normally.
        auto* view = qobject_cast<TableView*>(window->cxGrid1Level1->gridView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->rowCount(), 0);
        window->close();
    }
}

TEST_F(ListEditor, AnOpenTransportListKeepsItsPosition)
{
    TFBDMClaim& claimModule = makeClaims();
    // The claims module opened the transport companies when it was made.
    ASSERT_TRUE(claimModule.UniQryListTransport.isActive());
    // Moves to a non-initial position, so a reopen or a move to the first row would be detected.
    claimModule.UniQryListTransport.last();
    const int position = claimModule.UniQryListTransport.currentRow();
    auto window = shown(ListKindTransport);
    // Showing the transport list must not reopen a dataset that is already open, since reopening
    // would move the current row.
    EXPECT_EQ(claimModule.UniQryListTransport.currentRow(), position);
}

TEST_F(ListEditor, AClaimsKindWithoutTheClaimsModuleShowsTheError)
{
    // Created before the window so it catches the message the constructor or show produces.
    support::Responder responder;
    // No claims module is made here, although kind 2 belongs to it.
    auto window = shown(ListKindBrends);
    EXPECT_EQ(responder.messageTexts(), (QStringList{q("Модуль заявок не создан")}));
    EXPECT_EQ(window->DSEditTbl.dataset(), nullptr);
    window->close();
}

TEST_F(ListEditor, TheDriversShortListExportsToTheConfirmedNameWithTheXlsxExtension)
{
    TFBDMClaim& claimModule = makeClaims();
    // The invoice parameter must be set before the window opens the short specification.
    claimModule.UniQrySmallSpecification.paramByName(QStringLiteral("IDINVOICE")).setInt32(101);
    auto window = shown(ListKindDetailForDriver);
    TableView& view = *window->viewOfKind(ListKindDetailForDriver);
    ASSERT_GT(view.rowCount(), 0);
    // Three footer items, summing the boxes, the sum and the gross weight, as listed in summed
    // below.
    EXPECT_EQ(view.footerItems().size(), 3u);
    // The footer sums of boxes, sum and gross weight read as numbers with two decimals.
    const char* summed[] = {"BOXIES", "SUMM", "WEIGHTBRUTTO"};
    for (int item = 0; item < 3; ++item) {
        double total = 0;
        for (int r = 0; r < view.rowCount(); ++r)
            total += view.rowValue(r, QString::fromLatin1(summed[item])).toDouble();
        EXPECT_NEAR(view.footerValue(item).toDouble(), total, 1e-9) << summed[item];
        // The footer text must be digits, optionally grouped by no-break spaces, then a decimal
        // comma and exactly two decimals, with an optional minus sign.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?[0-9\\x{00A0}]+,[0-9]{2}$"))
                        .match(view.footerText(item))
                        .hasMatch())
            << view.footerText(item).toStdString();
    }

    support::Responder responder;
    // The default file name is built from today's date in the program's date format, so the
    // expected name is built the same way.
    const QString today = platform::format::dateToStr(QDate::currentDate());
    // The prompt's name confirmed in the test's folder: its last dot part is the year,
    // not an extension, and stays.
    const QString confirmed = folder.path() + QStringLiteral("/ClaimDoc") + today;
    // The path the responder will answer the save dialog with, in place of a user choosing it.
    responder.answerPath(confirmed);
    // Triggering the export action must show exactly one prompt, the save dialog checked below.
    support::trigger(window->ECXEL1);
    ASSERT_EQ(responder.shown().size(), 1u);
    const support::Shown& prompt = responder.shown().front();
    EXPECT_EQ(prompt.file.title, q("Запомнить файл эксел"));
    EXPECT_EQ(prompt.file.fileName, QStringLiteral("ClaimDoc") + today);
    EXPECT_EQ(prompt.file.filter, q("Файлы эксел|*.xlsx"));
    // The default extension differs from the filter's xlsx; the written file still ends with
    // .xlsx, as checked next.
    EXPECT_EQ(prompt.file.defaultExt, QStringLiteral("xls"));

    // The confirmed name had no extension, so the export added .xlsx to it.
    const QString written = folder.path() + QStringLiteral("/ClaimDoc") + today + QStringLiteral(".xlsx");
    ASSERT_TRUE(QFile::exists(written)) << written.toStdString();
    QProcess reader;
    // The workbook is read by Python's openpyxl. The script prints the sheet's row count, then the
    // first row's values joined with '|'.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print(ws.max_row)\n"
                                 "print('|'.join(str(c.value) for c in ws[1]))\n"),
                  written});
    ASSERT_TRUE(reader.waitForFinished());
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Fewer than two lines means the reader failed; its error output is shown with the failure.
    ASSERT_GE(lines.size(), 2) << reader.readAllStandardError().toStdString();
    // Header, the rows and the footer.
    EXPECT_EQ(lines[0].toInt(), view.rowCount() + 2);
    // The header row carries the captions of the view's columns in their order.
    EXPECT_EQ(lines[1], q("Наименование товара|Код. ТН ВЭД|Вес нетто|Вес брутто|Сумма|Кол. коробок"));
}

TEST_F(ListEditor, ACancelledExportWritesNothing)
{
    TFBDMClaim& claimModule = makeClaims();
    claimModule.UniQrySmallSpecification.paramByName(QStringLiteral("IDINVOICE")).setInt32(101);
    auto window = shown(ListKindDetailForDriver);
    support::Responder responder;
    // The save dialog will be cancelled, so no file name is confirmed.
    responder.cancelDialog();
    support::trigger(window->ECXEL1);
    // The program folder holds no files, so nothing was written anywhere in it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

// The main window's items of "Справочники" that open the editor, in the program as
// it runs after login.
class ListEditorMenu : public support::ProgramTest
{
protected:
    // Triggers the item and reads the editor it opens; the editor is then closed by "Выход".
    struct Opened
    {
        // Defaults of 0 and -1 remain when the menu item opened no editor, so such a case fails
        // the comparisons.
        int kind = 0;
        QString caption;
        QObject* owner = nullptr;
        TFBDMClaim* claims = nullptr;
        QObject* claimsOwner = nullptr;
        int rows = -1;
    };
    // Registers a handler that runs while the editor is shown as a modal dialog. It records the
    // chosen kind, the caption, the owner, the claims module and its owner, and the row count at
    // that moment. Then it clicks cxButton1 so the dialog ends and triggerMenu returns.
    Opened open(const QStringList& path)
    {
        Opened seen;
        // The lambda captures seen by reference; this is valid because the handler runs inside
        // triggerMenu, before seen is returned.
        responder.onWindow(QStringLiteral("TUniFrmForListTbl"), [&](QDialog& dialog) {
            auto& editor = static_cast<TUniFrmForListTbl&>(dialog);
            seen.kind = ChoiceDatase;
            seen.caption = editor.windowTitle();
            seen.owner = editor.parent();
            // FBDMClaim is read while the editor is open, because for the suppliers the claims
            // module exists only for the life of the dialog.
            seen.claims = FBDMClaim;
            seen.claimsOwner = FBDMClaim != nullptr ? FBDMClaim->parent() : nullptr;
            seen.rows = editor.viewOfKind(ChoiceDatase)->rowCount();
            support::click(&editor, QStringLiteral("cxButton1"));
        });
        support::triggerMenu(window, path);
        return seen;
    }
};

TEST_F(ListEditorMenu, ReferenceItemsOpenTheirKindOwnedByTheMainWindow)
{
    start();
    login();
    struct Item
    {
        // Three slots; two-level paths leave the third as a null pointer, which the loop below
        // skips.
        const char* path[3];
        int kind;
        const char* caption;
        const char* count;
    };
    // Four items, each with its expected kind, caption and count query.
    const Item items[] = {
        {{"Справочники", "Страны"}, ListKindCountries, "Список стран", "select count(*) from LISTCOUNTRIES"},
        {{"Справочники", "Типы цен"},
         ListKindTypePrice,
         "Список типов цен используемых в 1С",
         "select count(*) from LISTTYPEPRICE"},
        {{"Справочники", "Товарный список доп. свойства"},
         ListKindWaresExt,
         "Список товаров расширенный",
         "select count(*) from LISTWARES_EXT"},
        {{"Справочники", "Категории и товары", "Расчетные категории товаров"},
         ListKindShopsAndCategoryofWares,
         "Листинг товарных категорий выбранный",
         "select count(*) from PLACEANDWARESSQUARE"},
    };
    for (const Item& item : items) {
        QStringList path;
        for (const char* part : item.path)
            if (part != nullptr)
                path << q(part);
        // The category item sits four levels deep, one more than the array holds, so its last part
        // is appended here.
        if (item.kind == ListKindShopsAndCategoryofWares)
            path << q("Категории и магазины");
        SCOPED_TRACE(path.join(QStringLiteral(" / ")).toStdString());
        const Opened seen = open(path);
        EXPECT_EQ(seen.kind, item.kind);
        EXPECT_EQ(seen.caption, q(item.caption));
        EXPECT_EQ(seen.owner, window.data());
        // None of these kinds needs the claims module, so the menu does not create one for them.
        EXPECT_EQ(seen.claims, nullptr);
        auto connection = db.connection();
        // The row count read inside the dialog must match the table in the database.
        EXPECT_EQ(seen.rows, support::queryValue(*connection, QString::fromLatin1(item.count)).toInt());
        connection->close();
    }
    // Every editor opened by the menu was freed after closing, not left as a child of the main
    // window.
    EXPECT_TRUE(window->findChildren<TUniFrmForListTbl*>().isEmpty());
}

TEST_F(ListEditorMenu, SuppliersComeWithAClaimsModuleOfTheirOwnThatIsFreedAfterwards)
{
    start();
    login();
    // The suppliers' list lives in the claims module, so this item must create that module before
    // opening the editor.
    const Opened seen = open({q("Справочники"), q("Контагенты")});
    EXPECT_EQ(seen.kind, ListKindSellers);
    EXPECT_EQ(seen.caption, q("Список поставщиков продукции"));
    ASSERT_NE(seen.claims, nullptr);
    // While the editor was open, the claims module was owned by the main window.
    EXPECT_EQ(seen.claimsOwner, window.data());
    EXPECT_EQ(seen.rows, 3);
    // Afterwards the global is cleared and no claims module remains under the main window, so it
    // was freed with the editor.
    EXPECT_EQ(FBDMClaim, nullptr);
    EXPECT_TRUE(window->findChildren<TFBDMClaim*>().isEmpty());
    EXPECT_TRUE(window->findChildren<TUniFrmForListTbl*>().isEmpty());
}

} // namespace
