// The category analysis window on a copy of the fixture: its opening from the main
// window, the layout it starts with, the loader with and without the comparable period
// a year back, the measures of its cells worked out by hand, the count of goods items
// over interleaved records, the spreadsheet export read back by openpyxl and the print
// preview.
#include "data/KorvelFBData.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "support/splitloads.h"
#include "platform/print/printpreviewdialog.h"
#include "platform/ui/datefield.h"
#include "tests/tools/metricwindow.h"
#include "tools/UniCategoryStrim.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <memory>
#include <set>

namespace {

using namespace metricwindow;
using pv::PivotArea;
using pv::PivotField;
using pv::PivotValue;

class Category : public MetricWindowTest
{
protected:
    void SetUp() override
    {
        startLoggedIn();
        w = std::make_unique<TUniformCategory>(window);
    }
    void TearDown() override { w.reset(); }

    PivotField& f(const char* name) const
    {
        PivotField* found = w->field(name);
        if (found == nullptr)
            throw std::runtime_error(std::string("no field ") + name);
        return *found;
    }
    platform::dataset::Query& query() const { return FBDataModul->UniQryComplexDataCtg; }
    void open(QDate from, QDate to)
    {
        w->cxDateBegin->setValue(from);
        w->cxDateEnd->setValue(to);
        support::click(w.get(), QStringLiteral("cxBtnOpen"));
        ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    }
    QString text(const char* field, const PivotValue& value) const
    {
        return w->engine().formatValue(f(field), value);
    }
    std::set<int> years() const
    {
        std::set<int> found;
        for (int r = 0; r < query().recordCount(); ++r)
            found.insert(query().fieldByName(QStringLiteral("OUTYEAR")).valueAt(r).toInt());
        return found;
    }

    std::unique_ptr<TUniformCategory> w;
};

TEST_F(Category, OpensWithTheWorkingPeriodTheFieldsAndTheInitialLayout)
{
    EXPECT_EQ(w->windowTitle(), q("Категорийный анализ"));
    EXPECT_EQ(w->cxDateBegin->value(), QDate(2024, 2, 19));
    EXPECT_EQ(w->cxDateEnd->value(), QDate(2024, 3, 3));
    EXPECT_FALSE(w->cxCheckLastPeriod->isChecked());
    const pv::PivotEngine& e = w->engine();
    ASSERT_EQ(e.fieldCount(), 40);
    EXPECT_EQ(captions(e.areaFields(PivotArea::Row)), QStringList{q("Первая группа")});
    EXPECT_EQ(captions(e.areaFields(PivotArea::Column)), QStringList{q("Месяц")});
    EXPECT_EQ(captions(e.areaFields(PivotArea::Data)),
              QStringList({q("Реализация"), q("Средний остаток в руб."), q("Наценка"), q("Оборот дни"), q("ROI")}));
    // No column totals, the prefilter bar always.
    EXPECT_FALSE(e.options().columnTotals);
    EXPECT_FALSE(e.options().columnGrandTotals);
    EXPECT_TRUE(e.options().rowGrandTotals);
    EXPECT_EQ(w->cxDBPivotGrid1->prefilterBarMode(), pv::PrefilterBarMode::Always);
    EXPECT_EQ(w->cxDBPivotGrid1->rowGrandTotalWidth(), 1520);
    // The goods-id field is hidden; the goods-name field of the same caption is shown.
    EXPECT_FALSE(f("cxDBPivotGrid1OUTWARES").visible());
    EXPECT_TRUE(f("OUTNAMEWARES").visible());
    EXPECT_EQ(w->CurrentField(), &f("cxDBPivotGrid1OUTWARES"));
    // "Маржа на месяц" stays in the filter area.
    EXPECT_FALSE(f("cxDBPivotGrid1MarjaPerMonth").isAreaAllowed(PivotArea::Data));
    EXPECT_TRUE(f("cxDBPivotGrid1Field1CountItems").isAreaAllowed(PivotArea::Data));
    EXPECT_EQ(f("cxDBPivotGrid1OUTSUMR").displayFormat(), QStringLiteral("###,###,###,##0.00"));
    QStringList sortBy;
    for (int i = 0; i < w->sortPanel->cbxSortByField->count(); ++i)
        sortBy << w->sortPanel->cbxSortByField->itemText(i);
    EXPECT_EQ(sortBy, QStringList({q("Пусто"), q("Реализация"), q("Оборот дни"), q("Доля в реализации"), q("ROI")}));
    EXPECT_EQ(w->sortPanel->cbxSortField->count(), 5);
}

TEST_F(Category, TheLoaderAsksForTheComparablePeriodThroughItsThirdParameter)
{
    const QString select =
        QStringLiteral("select sk.* from CHOICE_DATA_FS4MCTG(:indate1, :indate2, :INCHOICEWARESGROUP) sk ");
    for (const bool lastPeriod : {false, true}) {
        for (const bool inBuffer : {false, true}) {
            SCOPED_TRACE(testing::Message() << "year back " << lastPeriod << ", buffer " << inBuffer);
            buffer({1});
            w->cxCheckLastPeriod->setChecked(lastPeriod);
            w->cxCheckBoxChoiceBuffer->setChecked(inBuffer);
            open(QDate(2024, 2, 19), QDate(2024, 3, 3));
            QStringList expected{select};
            if (inBuffer)
                expected << QStringLiteral(" inner join BUFFERDATA bf on bf.AID=sk.OUTWARES where bf.AOBJECT=4 "
                                           "and bf.userid=%1")
                                .arg(KorvelGlobalVar::UserId);
            EXPECT_EQ(query().sql().lines(), expected);
            EXPECT_EQ(dateOf(query().paramByName(QStringLiteral("INDATE1"))), QDate(2024, 2, 19));
            EXPECT_EQ(dateOf(query().paramByName(QStringLiteral("INDATE2"))), QDate(2024, 3, 3));
            EXPECT_EQ(query().paramByName(QStringLiteral("INCHOICEWARESGROUP")).intValue(), lastPeriod ? 1 : 0);
            // The year back holds milk at shop 1 alone, which is in the buffer.
            EXPECT_EQ(years(), lastPeriod ? std::set<int>({2023, 2024}) : std::set<int>({2024}));
        }
    }
}

// A split load gives the single statement's records, the suppliers of the whole
// period's end and its year back included.
TEST_F(Category, SplitLoadsGiveTheSingleStatementsRecordsAndEscapeKeepsWhatTheWindowShowed)
{
    const support::ForcedSplit forced;
    for (const bool lastPeriod : {false, true}) {
        w->cxCheckLastPeriod->setChecked(lastPeriod);
        open(QDate(2023, 12, 15), QDate(2024, 3, 31));
        ASSERT_GT(query().recordCount(), 0);
        EXPECT_TRUE(support::sameRecords(support::sortedRecords(query()), support::singleStatementRecords(query())));
    }
    const std::vector<QString> before = support::sortedRecords(query());
    w->cxDateBegin->setValue(QDate(2024, 1, 1));
    QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    support::click(w.get(), QStringLiteral("cxBtnOpen"));
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    EXPECT_EQ(support::sortedRecords(query()), before);
}

TEST_F(Category, TheMeasuresOfItsCellsWorkedOutByHand)
{
    buffer({98, 99});
    w->cxCheckBoxChoiceBuffer->setChecked(true);
    open(QDate(2024, 1, 1), QDate(2024, 2, 29));
    // Both months in one column: the goods items over January and February.
    f("cxDBPivotGrid1OUTMONTH").moveTo(PivotArea::Filter, 0);
    const pv::PivotEngine& e = w->engine();
    // Goods 99 is food, goods 98 tea.
    EXPECT_EQ(groupTexts(e.rowRoot()), QStringList({q("Бакалея"), q("Продукты питания")}));
    const pv::PivotGroupItem* food = group(e.rowRoot(), PivotValue::text(q("Продукты питания")));
    const pv::PivotGroupItem* tea = group(e.rowRoot(), PivotValue::text(q("Бакалея")));
    ASSERT_NE(food, nullptr);
    ASSERT_NE(tea, nullptr);

    // D 59, C 180, R 280, S0 6000, S 5905, T 5810.
    struct Case
    {
        const char* field;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"cxDBPivotGrid1OUTSUMR", 280, "280,00"},
        {"cxDBPivotGrid1AverageOst", 100, "100,00"},
        {"cxDBPivotGrid1Marja", 100.0 * 100 / 180, "56"},
        {"cxDBPivotGrid1OborotTime", 5810.0 / 180, "32,28"},
        {"cxDBPivotGrid1DochodDivOststok", 100.0 * 59 * 100 / 5905, "99,92"},
    };
    for (const Case& c : cases) {
        const PivotValue v = cell(e, &f(c.field), food);
        EXPECT_NEAR(v.toReal(), c.value, 1e-9) << c.field;
        EXPECT_EQ(text(c.field, v), q(c.text)) << c.field;
    }
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1OborotTime"), food).toReal(), 32.2778, 5e-5);
    // Tea sold nothing: turnover in days and ROI have no divisor.
    EXPECT_EQ(text("cxDBPivotGrid1OborotTime", cell(e, &f("cxDBPivotGrid1OborotTime"), tea)), q("-1,00"));
    EXPECT_EQ(text("cxDBPivotGrid1DochodDivOststok", cell(e, &f("cxDBPivotGrid1DochodDivOststok"), tea)),
              q("-1,00"));
    // The grand total from its own records: T = 36000 - 190 - 1000 over C 180.
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1OborotTime")).toReal(), 34810.0 / 180, 1e-9);
}

TEST_F(Category, TheSkuCountTakesEveryGoodsItemOnceOverInterleavedRecords)
{
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    f("cxDBPivotGrid1Field1CountItems").moveTo(PivotArea::Data, 5);
    f("cxDBPivotGrid1FieldOUTFIRSTGROUP").moveTo(PivotArea::Filter, 0);
    f("cxDBPivotGrid1FieldOUTPLACE").moveTo(PivotArea::Row, 0);
    const pv::PivotEngine& e = w->engine();
    const pv::PivotGroupItem* february = group(e.columnRoot(), PivotValue::integer(2));
    ASSERT_NE(february, nullptr);
    // The warehouse received all ten goods items on 19.02.
    const pv::PivotGroupItem* warehouse = group(e.rowRoot(), PivotValue::text(q("Центральный склад")));
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(cell(e, &f("cxDBPivotGrid1Field1CountItems"), warehouse, february), PivotValue::integer(10));
    // The total over the places runs through each place's records in turn, so the same
    // goods items come back place after place: the ten of the fixture and the two
    // added at shops 1 and 2, each once.
    EXPECT_EQ(cell(e, &f("cxDBPivotGrid1Field1CountItems"), nullptr, february), PivotValue::integer(12));
    // Milk alone, at every place that has it: one goods item.
    f("OUTNAMEWARES").setFilterValues({PivotValue::text(q("Молоко 3,2% 1 л"))});
    EXPECT_EQ(cell(e, &f("cxDBPivotGrid1Field1CountItems"), nullptr, february), PivotValue::integer(1));
}

TEST_F(Category, ExcelWritesTheCrossTabAsAWorkbook)
{
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    const QString folder = db.folder();
    responder.answerPath(folder + QStringLiteral("/category.xls"));
    support::trigger(w->Excel1);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].file.fileName, QStringLiteral("FilesaveExcel"));
    EXPECT_EQ(responder.shown()[0].file.filterIndex, 1);
    EXPECT_TRUE(responder.shown()[0].file.filter.isEmpty());
    const QJsonArray rows = readXlsx(folder + QStringLiteral("/category.xlsx"));
    EXPECT_TRUE(holds(rows, q("Продукты питания")));
    EXPECT_TRUE(holds(rows, q("Бакалея")));
    EXPECT_TRUE(holds(rows, q("Февраль")));
    EXPECT_TRUE(holds(rows, q("Оборот дни")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/category.xls")));

    QFile::remove(folder + QStringLiteral("/category.xlsx"));
    responder.cancelDialog();
    support::trigger(w->Excel1);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/category.xlsx")));
}

TEST_F(Category, PrintPreviewsTheCrossTabLink)
{
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    platform::print::ComponentPrinter& printer = w->dxComponentPrinterCrossAnal;
    ASSERT_EQ(printer.linkCount(), 15);
    for (int link = 2; link <= 15; ++link)
        EXPECT_FALSE(printer.link(link).hasSource()) << link;
    int pages = 0;
    responder.onWindow(QStringLiteral("PrintPreview"), [&](QDialog& preview) {
        if (auto* dialog = qobject_cast<platform::print::PrintPreviewDialog*>(&preview))
            pages = dialog->pageCount();
        preview.reject();
    });
    support::trigger(w->N1);
    EXPECT_EQ(printer.currentLinkNumber(), 1);
    EXPECT_GE(pages, 1);
    const QString pdf = db.folder() + QStringLiteral("/category.pdf");
    ASSERT_GE(printer.printToPdf(1, pdf), 1);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(q("Продукты питания"))) << printed.left(600).toStdString();
}

TEST_F(Category, TheMenuItemOpensTheWindowWithoutTheEarlierLoad)
{
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    ASSERT_TRUE(query().isActive());
    w.reset();
    bool opened = false;
    responder.onWindow(QStringLiteral("TUniformCategory"), [&](QDialog& dialog) {
        auto& category = static_cast<TUniformCategory&>(dialog);
        opened = true;
        EXPECT_EQ(category.parentWidget(), window.data());
        EXPECT_EQ(category.cxDateBegin->value(), QDate(2024, 2, 19));
        EXPECT_FALSE(FBDataModul->UniQryComplexDataCtg.isActive());
        support::click(&category, QStringLiteral("cxButton1"));
    });
    support::triggerMenu(window, {q("Доп. функции"), q("Категорийный анализ 01")});
    EXPECT_TRUE(opened);
    EXPECT_TRUE(window->findChildren<TUniformCategory*>().isEmpty());
}

// Every control of the panels lies wholly inside the window at its opening size, with
// the period loaded. The picture can be kept for a look (KORVEL_SCREENSHOT_DIR), e.g.
// under xvfb-run with QT_QPA_PLATFORM=xcb.
TEST_F(Category, ThePanelsFitTheWindowAfterALoad)
{
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    w->show();
    QCoreApplication::processEvents();
    for (const char* name : {"cxDateBegin", "cxDateEnd", "cxCheckBoxChoiceBuffer",
                             "cxCheckLastPeriod", "cxBtnOpen", "cxButton1", "cbxSortField",
                             "cbxSortByField", "speTopCount", "cbxTopValuesShowOthers"}) {
        const auto* control = w->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        const QRect area(control->mapTo(w.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(w->rect().contains(area)) << name;
    }
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty())
        w->grab().save(dir + QStringLiteral("/category-fixture.png"));
}

} // namespace
