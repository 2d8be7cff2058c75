// The component pack's replaced texts where the user meets them. Each window or menu is
// opened as a user opens it, and the texts it shows are read off the screen: the
// widgets' own texts, the texts their painting draws, their tool tips, and the boxes
// and file dialogs they bring up. The table below names, for every replaced string,
// the place it is shown in, or why no window of the program shows it.
#include "platform/filter/filteroperator.h"
#include "platform/dataset/datasource.h"
#include "platform/grid/chartview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/widget/filterbuilderdialog.h"
#include "platform/pivot/widget/pivotfilterpopup.h"
#include "platform/ui/localizer.h"
#include "support/responder.h"
#include "tests/platform/pivot/widget/pivotgridfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>

namespace {

using namespace pivotwidgettest;
using platform::grid::TableView;

// The places a text is shown in, each opened by one scene below.
enum class Place
{
    // Marks a text that no window of the program shows; the entry's noWindowBecause then gives the
    // reason.
    None,
    GridGroupByBox,     // a grid with its group-by box shown
    GridFilterPopup,    // a column's filter button
    GridCustomFilter,   // "(Настройка...)" of that pop-up: the custom filter dialog, on a date column
    CrossTab,           // the cross-tab: its headers, totals, empty areas and prefilter bar
    CrossTabEmpty,      // a cross-tab over no records
    CrossTabFilterPopup, // a field's filter button on the cross-tab
    FilterBuilder,      // "ПреФильт..." of the prefilter bar: the filter builder on a date field
    Chart,              // a chart view's tool box and its value hints
};

// One entry of kPackTexts: a replaced string's id and the place the test opens to find it.
struct PackText
{
    const char* id;
    Place place;
    // Set exactly when place is Place::None; TheTableNamesEveryReplacementOnce checks this pairing
    // for every entry.
    const char* noWindowBecause; // for Place::None
};

// A reason shared by all the chart customization form's strings.
constexpr const char* kChartForm =
    "the pack's chart customization form; the program's \"Выбрать график\" offers the series as a menu";

// Every replacement that names a pack string, in the order they are made.
const PackText kPackTexts[] = {
    {"scxQuarterFormat", Place::None,
     "the pack's own date-quarter grouping; the program's quarter fields name their quarters \"1-й квартал\" "
     "through their own display texts"},
    {"scxGrandTotal", Place::CrossTab, nullptr},
    {"scxNoDataToDisplay", Place::CrossTabEmpty, nullptr},
    {"scxDropFilterFields", Place::CrossTab, nullptr},
    {"scxGroupTotal", Place::CrossTab, nullptr},
    {"scxGridChartToolBoxCustomizeButtonCaption", Place::Chart, nullptr},
    {"scxGridChartCustomizationFormSeriesPageCaption", Place::None, kChartForm},
    {"scxGridChartCustomizationFormOptionsPageCaption", Place::None, kChartForm},
    {"scxGridChartBarDiagramDisplayText", Place::Chart, nullptr},
    {"scxGridChartColumnDiagramDisplayText", Place::Chart, nullptr},
    {"scxGridChartLineDiagramDisplayText", Place::Chart, nullptr},
    {"scxGridGroupByBoxCaption", Place::GridGroupByBox, nullptr},
    {"scxGridChartCategoriesDisplayText", Place::None,
     "the tool box's data-level selector of a chart with several data groups; no chart of the program has it"},
    {"scxGridChartToolBoxDataLevels", Place::None,
     "the tool box's data-level selector of a chart with several data groups; no chart of the program has it"},
    {"scxGridChartToolBoxDataLevelSelectValue", Place::None,
     "the tool box's data-level selector of a chart with several data groups; no chart of the program has it"},
    {"scxGridChartCustomizationFormDataGroupsPageCaption", Place::None, kChartForm},
    {"scxGridChartCustomizationFormNoSortedSeries", Place::None, kChartForm},
    {"scxGridChartValueHintFormat", Place::Chart, nullptr},
    {"scxGridChartPercentValueTickMarkLabelFormat", Place::None,
     "the value axis of the pack's 100 % stacked diagrams; the program's charts offer none"},
    {"scxGridChartNoneDiagramDisplayText", Place::Chart, nullptr},
    {"scxGridChartAreaDiagramDisplayText", Place::Chart, nullptr},
    {"scxGridChartPieDiagramDisplayText", Place::Chart, nullptr},
    {"scxGridChartCustomizationFormSortBySeries", Place::None, kChartForm},
    {"scxGridChartLegend", Place::None, kChartForm},
    {"scxGridChartLegendKeyBorder", Place::None, kChartForm},
    {"scxGridChartPosition", Place::None, kChartForm},
    {"scxGridChartPositionDefault", Place::None, kChartForm},
    {"scxGridChartPositionNone", Place::None, kChartForm},
    {"scxGridChartPositionLeft", Place::None, kChartForm},
    {"scxGridChartPositionTop", Place::None, kChartForm},
    {"scxGridChartPositionRight", Place::None, kChartForm},
    {"scxGridChartPositionBottom", Place::None, kChartForm},
    {"scxGridChartAlignment", Place::None, kChartForm},
    {"scxGridChartAlignmentDefault", Place::None, kChartForm},
    {"scxGridChartAlignmentStart", Place::None, kChartForm},
    {"scxGridChartAlignmentCenter", Place::None, kChartForm},
    {"scxGridChartAlignmentEnd", Place::None, kChartForm},
    {"scxGridChartOrientation", Place::None, kChartForm},
    {"scxGridChartOrientationDefault", Place::None, kChartForm},
    {"scxGridChartOrientationHorizontal", Place::None, kChartForm},
    {"scxGridChartOrientationVertical", Place::None, kChartForm},
    {"scxGridChartBorder", Place::None, kChartForm},
    {"scxGridChartTitle", Place::None, kChartForm},
    {"scxGridChartToolBox", Place::None, kChartForm},
    {"scxGridChartDiagramSelector", Place::None, kChartForm},
    {"scxGridChartOther", Place::None, kChartForm},
    {"scxGridChartValueHints", Place::None, kChartForm},
    {"scxPrefilterIsEmpty", Place::CrossTab, nullptr},
    {"scxPrefilterCustomizeButtonCaption", Place::CrossTab, nullptr},
    {"scxShowPrefilterDialog", Place::CrossTab, nullptr},
    {"cxSFilterBoolOperatorAnd", Place::FilterBuilder, nullptr},
    {"cxSFilterBoolOperatorOr", Place::FilterBuilder, nullptr},
    {"cxSFilterBoolOperatorNotAnd", Place::FilterBuilder, nullptr},
    {"cxSFilterBoolOperatorNotOr", Place::FilterBuilder, nullptr},
    {"cxSFilterRootButtonCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterAddCondition", Place::FilterBuilder, nullptr},
    {"cxSFilterAddGroup", Place::FilterBuilder, nullptr},
    {"cxSFilterRemoveRow", Place::FilterBuilder, nullptr},
    {"cxSFilterClearAll", Place::FilterBuilder, nullptr},
    {"cxSFilterFooterAddCondition", Place::FilterBuilder, nullptr},
    {"cxSFilterGroupCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterRootGroupCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterControlNullString", Place::FilterBuilder, nullptr},
    {"cxSFilterErrorBuilding", Place::FilterBuilder, nullptr},
    {"cxSFilterDialogCaption", Place::GridCustomFilter, nullptr},
    {"cxSFilterDialogInvalidValue", Place::GridCustomFilter, nullptr},
    {"cxSFilterDialogUse", Place::GridCustomFilter, nullptr},
    {"cxSFilterDialogSingleCharacter", Place::GridCustomFilter, nullptr},
    {"cxSFilterDialogCharactersSeries", Place::GridCustomFilter, nullptr},
    {"cxSFilterDialogOperationAnd", Place::GridCustomFilter, nullptr},
    {"cxSFilterDialogOperationOr", Place::GridCustomFilter, nullptr},
    {"cxSFilterDialogRows", Place::GridCustomFilter, nullptr},
    {"cxSFilterControlDialogCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterControlDialogNewFile", Place::FilterBuilder, nullptr},
    {"cxSFilterControlDialogOpenDialogCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterControlDialogSaveDialogCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterControlDialogActionSaveCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterControlDialogActionOpenCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterControlDialogActionApplyCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterControlDialogActionOkCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterControlDialogActionCancelCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterControlDialogFileExt", Place::FilterBuilder, nullptr},
    {"cxSFilterControlDialogFileFilter", Place::FilterBuilder, nullptr},
    {"scxPivotGridShowAll", Place::CrossTabFilterPopup, nullptr},
    {"scxPivotGridOk", Place::CrossTabFilterPopup, nullptr},
    {"scxPivotGridCancel", Place::CrossTabFilterPopup, nullptr},
    {"cxSFilterOperatorEqual", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNotEqual", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorLess", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorLessEqual", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorGreater", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorGreaterEqual", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorLike", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNotLike", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorBetween", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNotBetween", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorInList", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNotInList", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorYesterday", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorToday", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorTomorrow", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorLast7Days", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorLastWeek", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorLast14Days", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorLastTwoWeeks", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorLast30Days", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorLastMonth", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorLastYear", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorPast", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorThisWeek", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorThisMonth", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorThisYear", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNext7Days", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNextWeek", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNext14Days", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNextTwoWeeks", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNext30Days", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNextMonth", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorNextYear", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorFuture", Place::GridCustomFilter, nullptr},
    {"cxSFilterAndCaption", Place::GridCustomFilter, nullptr},
    {"cxSFilterOrCaption", Place::None,
     "the filter text of the pack's grid filter panel, which the program's grids do not show; the prefilter "
     "bar joins conditions with the builder's \"И\" and \"ИЛИ\""},
    {"cxSFilterNotCaption", Place::FilterBuilder, nullptr},
    {"cxSFilterBlankCaption", Place::None,
     "the filter text of the pack's grid filter panel, which the program's grids do not show; the prefilter "
     "bar names a blank test by its operator, \"пусто\""},
    {"cxSFilterOperatorIsNull", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorIsNotNull", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorBeginsWith", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorDoesNotBeginWith", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorEndsWith", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorDoesNotEndWith", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorContains", Place::GridCustomFilter, nullptr},
    {"cxSFilterOperatorDoesNotContain", Place::GridCustomFilter, nullptr},
    {"cxSFilterBoxAllCaption", Place::GridFilterPopup, nullptr},
    {"cxSFilterBoxCustomCaption", Place::GridFilterPopup, nullptr},
    {"cxSFilterBoxBlanksCaption", Place::GridFilterPopup, nullptr},
    {"cxSFilterBoxNonBlanksCaption", Place::GridFilterPopup, nullptr},
};

// Converts UTF-8 literals, such as the Cyrillic names below, to QString.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A paint device that keeps the texts drawn on it and nothing else.
class TextRecorder : public QPaintDevice
{
public:
    // The size sets the width and height reported by metric(), which QPainter uses as the device's
    // extent when a widget renders into it.
    explicit TextRecorder(QSize size) : size_(size) {}
    // paintEngine() is const in QPaintDevice, so the engine is a mutable member that can record
    // texts from within that const call.
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QStringList& texts() const { return engine_.texts; }

protected:
    // Reports a 96 dpi, 32-bit device of the given pixel size. Millimetres are pixels × 254 / 960,
    // that is pixels / 96 inches × 25.4; for example, 960 pixels give 254 mm.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        // For the scaled ratio Qt expects the ratio times devicePixelRatioFScale(); with a ratio
        // of 1 that is the scale itself.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        // Any other metric reports 0.
        default: return 0;
        }
    }

private:
    // Declaring all features keeps QPainter from emulating any of them through other primitives.
    // Only drawTextItem keeps anything; every other drawing call is discarded.
    struct Engine : QPaintEngine
    {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Each text item drawn adds its characters as one entry, so a widget's painted caption
        // arrives as it was drawn.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    QSize size_;
    mutable Engine engine_;
};

// What a window shows: the texts its widgets hold and the texts their painting draws.
QStringList shownTexts(QWidget* window)
{
    // Gathers the property texts of the window and its visible descendants first, then the texts
    // its painting draws.
    QStringList out;
    // Only visible actions with text count, since hidden menu entries are not what a user sees.
    const auto addActions = [&](const QList<QAction*>& actions) {
        for (const QAction* a : actions) {
            if (a->isVisible() && !a->text().isEmpty())
                out << a->text();
        }
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren returns descendants only, so the window itself is prepended to be read too.
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // isVisibleTo(window) skips children hidden somewhere below the window; the window itself
        // is always read.
        if (!w->isVisibleTo(window) && w != window)
            continue;
        // Only top-level widgets contribute a title: the window and any child windows parented to
        // it.
        if (w->isWindow())
            out << w->windowTitle();
        out << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            out << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            out << button->text() << button->toolTip();
        // A tool button's drop-down menu is not open, so its actions are read directly.
        if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->menu())
            addActions(tool->menu()->actions());
        if (auto* group = qobject_cast<QGroupBox*>(w))
            out << group->title();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            out << edit->text() << edit->placeholderText();
        // Every combo item counts, not only the current one, because the user sees all of them
        // when the list opens.
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
        }
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
        }
        if (auto* menu = qobject_cast<QMenu*>(w))
            addActions(menu->actions());
    }
    // Rendering into the recorder captures texts that only paint code draws and no widget property
    // holds.
    TextRecorder recorder(window->size());
    window->render(&recorder);
    out << recorder.texts();
    // Widgets with no title, tool tip or text add empty strings; these are dropped here.
    out.removeAll(QString());
    return out;
}

// The tool tip a hover at `pos` of `widget` brings up.
QString toolTipAt(QWidget* widget, const QPoint& pos)
{
    // A ToolTip help event at pos, carrying the matching global position, makes the widget respond
    // as it would to a hover. QToolTip::text() then reads the tip on display.
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
    return QToolTip::text();
}

// A text as the user reads it: no accelerator marks.
QString asRead(QString text)
{
    // Removes every '&', so a text matches whether or not it carries a mnemonic mark.
    return text.remove(QLatin1Char('&'));
}

// A grid of goods lines with a date column, in memory.
struct GoodsGrid
{
    // Builds two records; the second has QDate(), an invalid date, in the date column.
    GoodsGrid()
    {
        using namespace platform::dataset;
        lines.addField({.name = "NAME", .type = DataType::String, .displayLabel = "Товар"});
        lines.addField({.name = "DAY", .type = DataType::Date, .displayLabel = "Дата"});
        lines.addField({.name = "QTY", .type = DataType::Double, .displayLabel = "Кол."});
        lines.openEmpty();
        for (const auto& [name, day] : {std::pair{"Чай", QDate(2024, 3, 1)}, {"Кофе", QDate()}}) {
            lines.append();
            lines.field(0).setValue(q(name));
            lines.field(1).setAsDate(day);
            lines.field(2).setValue(1.5);
            lines.post();
        }
        view.setDataSource(&source);
        view.createColumnsForAllFields();
        // The group-by box and the filter buttons must be visible for their captions and pop-ups
        // to be read.
        view.setGroupByBoxVisible(true);
        view.setFilterButtonsVisible(true);
        view.resize(900, 300);
        // Showing the view and processing events lays it out, so header sections and button
        // rectangles have real positions before any click.
        view.show();
        QApplication::processEvents();
    }

    // Clicks the filter button of a column's header.
    void clickFilterButton(const char* field)
    {
        // The view's horizontal header is cast to the grid's ColumnHeader, which gives a section's
        // filter button rectangle. The click goes to the header's viewport, where sections are
        // drawn.
        auto* header = static_cast<platform::grid::ColumnHeader*>(view.tableWidget()->horizontalHeader());
        // The section is the column's index in the view, looked up by field name.
        const int section = view.indexOf(view.columnByFieldName(QString::fromLatin1(field)));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->filterButtonRect(section).center());
    }

    platform::dataset::Dataset lines;
    platform::dataset::DataSource source{&lines};
    TableView view;
};

// Opens every place as a user does and gathers what each one shows.
std::map<Place, QStringList> visitEveryPlace(const QTemporaryDir& folder)
{
    // Each block builds its widgets, reads them and destroys them before the next place is opened,
    // so no window's texts leak into another place.
    std::map<Place, QStringList> seen;
    // Handlers registered with onWindow run when a dialog of that name opens. messageTexts and
    // shown give what message boxes and file dialogs displayed, and clear resets them between
    // scenes.
    support::Responder responder;

    {
        GoodsGrid g;
        seen[Place::GridGroupByBox] = shownTexts(&g.view);
        g.clickFilterButton("DAY");
        auto* popup = g.view.findChild<platform::grid::FilterPopup*>();
        // EXPECT is used because the function returns a map and ASSERT needs a void function. If
        // the pop-up is missing, the texts gathered so far are returned, and every later place
        // stays empty, so its entries fail.
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr)
            return seen;
        seen[Place::GridFilterPopup] = shownTexts(popup);
        // The pop-up is closed before any later click opens a fresh one, so findChild finds only
        // one.
        popup->close();
        QApplication::processEvents();
        // "(Настройка...)" of a column's pop-up: the dialog, with `act` run in it.
        const auto customFilter = [&](const char* field, const std::function<void(QDialog&)>& act) {
            g.clickFilterButton(field);
            auto* shown = g.view.findChild<platform::grid::FilterPopup*>();
            // ASSERT inside a lambda that returns void leaves only the lambda, and the next field
            // is still tried.
            ASSERT_NE(shown, nullptr) << field;
            responder.onWindow(QStringLiteral("gridCustomFilterDialog"), [&](QDialog& dialog) {
                act(dialog);
                dialog.reject();
            });
            // The entry is chosen by its replaced text, exactly as platform::ui::text gives it for
            // the pack id.
            shown->choose(platform::ui::text("cxSFilterBoxCustomCaption"));
            QApplication::processEvents();
        };
        // Operators are found by their int value, which is stored as item data in the combo named
        // filterOperator1.
        const auto chooseOperator = [](QDialog& dialog, platform::filter::Operator op) {
            auto* box = dialog.findChild<QComboBox*>(QStringLiteral("filterOperator1"));
            box->setCurrentIndex(box->findData(int(op)));
        };
        QStringList& custom = seen[Place::GridCustomFilter];
        // A date column offers the periods; "между" shows its "и".
        customFilter("DAY", [&](QDialog& dialog) {
            // Choosing Between makes the dialog show a second value with its joining word before
            // the texts are read.
            chooseOperator(dialog, platform::filter::Operator::Between);
            custom << shownTexts(&dialog);
        });
        // A text column explains the LIKE wildcards.
        customFilter("NAME", [&](QDialog& dialog) { custom << shownTexts(&dialog); });
        // On a number column, a value that is no number is refused with a box.
        customFilter("QTY", [&](QDialog& dialog) {
            chooseOperator(dialog, platform::filter::Operator::Equal);
            // Puts a value that is not a number into the number column's value box; clicking OK
            // then brings up the refusal box, which the responder records.
            dialog.findChild<QComboBox*>(QStringLiteral("filterValue1"))->setEditText(QStringLiteral("много"));
            dialog.findChild<QPushButton*>(QStringLiteral("filterOk"))->click();
        });
        // Texts of the message boxes from all three dialogs are added once the scenes are over.
        seen[Place::GridCustomFilter] << responder.messageTexts();
        // Clearing the responder keeps these messages out of the cross-tab scenes below.
        responder.clear();
    }

    {
        GridFixture f;
        // The prefilter bar is forced on, so its texts and its customize button are present even
        // though no prefilter is set.
        f.grid.setPrefilterBarMode(PrefilterBarMode::Always);
        // The group field moves into the row area at position 1, nesting it under the first row
        // field.
        f.group->moveTo(PivotArea::Row, 1);
        f.grid.resize(1200, 600);
        QApplication::processEvents();
        QStringList& crossTab = seen[Place::CrossTab];
        crossTab = shownTexts(&f.grid);
        // The prefilter button is taken to lie 30 pixels from the right and 8 from the bottom of
        // the viewport. Both the tool tip and the builder scene depend on that spot.
        const QPoint prefilterButton(f.viewport()->width() - 30, f.viewport()->height() - 8);
        crossTab << toolTipAt(f.viewport(), prefilterButton);

        // Clicks the shop field's filter button. The pop-up's texts are read only if it actually
        // opened, otherwise that place stays empty and its entries fail.
        click(f.viewport(), f.grid.filterButtonRect(*f.shop).center());
        if (PivotFilterPopup* popup = f.grid.filterPopup())
            seen[Place::CrossTabFilterPopup] = shownTexts(popup);

        // The builder: its rows, menus and file dialogs.
        f.month->moveTo(PivotArea::Filter, 0);
        // A minimal file with only a [Base] section is written before the builder opens, to be
        // loaded through openButton below.
        const QString foreign = folder.filePath(QStringLiteral("чужой.flt"));
        QFile file(foreign);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Base]\n");
        file.close();
        // This runs once the click on the prefilter button below opens the builder. Its first read
        // sees the builder empty, before any row is added.
        responder.onWindow(QStringLiteral("FilterBuilderDialog"), [&](QDialog& dialog) {
            auto& builder = static_cast<FilterBuilderDialog&>(dialog);
            // Empty, it invites the first condition.
            seen[Place::FilterBuilder] << shownTexts(&dialog);
            // A group and a Between condition under the root bring up group captions, boolean
            // operators and the condition's value texts.
            QTreeWidgetItem* group = builder.addGroup(builder.rootItem());
            QTreeWidgetItem* condition = builder.addCondition(builder.rootItem());
            builder.setOperator(condition, platform::filter::Operator::Between);
            QStringList& texts = seen[Place::FilterBuilder];
            texts << shownTexts(&dialog);
            // The tool buttons' menus on the root, the group and the condition are not open, so
            // their actions are read directly.
            for (QTreeWidgetItem* item : {builder.rootItem(), group, condition}) {
                for (auto* menuButton : builder.treeWidget()->itemWidget(item, 0)->findChildren<QToolButton*>())
                    if (menuButton->menu())
                        for (QAction* a : menuButton->menu()->actions())
                            texts << a->text();
            }
            // answerPath gives the path the next file dialog returns. Save runs first with a new
            // file, then open with the file written above.
            responder.answerPath(folder.filePath(QStringLiteral("мой.flt")));
            builder.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
            responder.answerPath(foreign);
            builder.findChild<QPushButton*>(QStringLiteral("openButton"))->click();
            // Rejecting the builder ends the dialog, so the click below can return.
            builder.reject();
        });
        click(f.viewport(), prefilterButton);
        QStringList& builderTexts = seen[Place::FilterBuilder];
        // Collects the text, caption, and file dialog title, name, filter and default extension of
        // every window the responder saw while the builder ran.
        for (const support::Shown& shown : responder.shown()) {
            builderTexts << shown.text << shown.caption << shown.file.title << shown.file.fileName
                         << shown.file.filter << shown.file.defaultExt;
        }
        responder.clear();
    }

    {
        // With no records, the cross-tab shows its empty state.
        GridFixture empty(std::vector<SalesRecord>{});
        seen[Place::CrossTabEmpty] = shownTexts(&empty.grid);
    }

    {
        platform::grid::ChartView chart;
        // One category and one series with one value are enough for the tool box and one value
        // hint.
        chart.setCategories({q("Март")});
        platform::grid::ChartSeries* series = chart.createSeries(QString());
        series->setCaption(q("Продажи"));
        series->setValues({1250.5});
        chart.resize(600, 400);
        chart.show();
        QApplication::processEvents();
        seen[Place::Chart] = shownTexts(&chart);
        // The hint for series 0, point 0 is taken from the chart directly rather than by hovering.
        seen[Place::Chart] << chart.valueHint(0, 0);
    }
    return seen;
}

// Whether the texts hold the pack's text: a format's "%s" and "%d" stand for any text
// and any number.
bool shows(const QStringList& texts, const QString& packText)
{
    // The pack text is compared as read, without '&'.
    const QString wanted = asRead(packText);
    // Without a '%', the pack text only has to appear inside some shown text. "0%" is also matched
    // this way even though it contains '%'.
    if (!wanted.contains(QLatin1Char('%')) || wanted == QStringLiteral("0%")) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return asRead(t).contains(wanted); });
    }
    // Builds an anchored regular expression. Each %s becomes .+, each %d becomes \d+, and the text
    // between them is escaped, so other codes such as %f must appear literally. For example, "%s:
    // %d" matches "Сумма: 12" but not "Сумма: x".
    QString pattern;
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(wanted); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pattern += QRegularExpression::escape(wanted.mid(from, m.capturedStart() - from));
        pattern += m.captured() == QStringLiteral("%d") ? QStringLiteral("\\d+") : QStringLiteral(".+");
        from = m.capturedEnd();
    }
    pattern += QRegularExpression::escape(wanted.mid(from));
    const QRegularExpression format(QLatin1Char('^') + pattern + QLatin1Char('$'));
    // Here a shown text must match whole, from start to end, unlike the substring test above.
    return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return format.match(asRead(t)).hasMatch(); });
}

} // namespace

TEST(PackTexts, TheTableNamesEveryReplacementOnce)
{
    // insert returns false for an id already present, which flags a duplicate entry.
    std::set<std::string> inTable;
    for (const PackText& t : kPackTexts) {
        EXPECT_TRUE(inTable.insert(t.id).second) << t.id;
        // A reason is required exactly for the Place::None entries, and only for them.
        EXPECT_EQ(t.place == Place::None, t.noWindowBecause != nullptr) << t.id;
    }
    std::set<std::string> replaced;
    for (const platform::ui::StringReplacement& r : platform::ui::stringReplacements())
        replaced.insert(r.id);
    // The four shell list names are replacements too but have no table entries, so they are
    // removed before the comparison.
    for (const char* shell : {platform::ui::kShellListName, platform::ui::kShellListSize,
                              platform::ui::kShellListType, platform::ui::kShellListModified})
        replaced.erase(shell);
    // The sets are compared both ways: a table entry with no replacement fails, and so does a
    // replacement missing from the table.
    EXPECT_EQ(inTable, replaced);
}

TEST(PackTexts, EveryTextIsShownWhereItBelongs)
{
    QTemporaryDir folder;
    // Every place is visited once up front; each entry then only looks up the texts of its place.
    const std::map<Place, QStringList> seen = visitEveryPlace(folder);
    int onScreen = 0;
    for (const PackText& t : kPackTexts) {
        if (t.place == Place::None)
            continue;
        const auto found = seen.find(t.place);
        // A place that was never reached, for example when visitEveryPlace stops early, yields no
        // texts, so each of its entries fails.
        const QStringList texts = found == seen.end() ? QStringList() : found->second;
        // The expected text is the replaced string as the program gives it, so the table needs no
        // literal copies.
        const QString text = platform::ui::text(t.id);
        EXPECT_TRUE(shows(texts, text)) << t.id << " \"" << text.toStdString() << "\" not among: "
                                        << texts.join(QStringLiteral(" | ")).toStdString();
        onScreen += shows(texts, text) ? 1 : 0;
    }
    // The count is printed to stdout as a summary; each miss is already reported by the EXPECT
    // above with the texts it was compared against.
    std::cout << "pack texts shown: " << onScreen << " of " << std::size(kPackTexts) << '\n';
}
