// The combined-data and category analysis windows at the size they open with and on
// a whole screen of 1366 x 768: every filter field of the cross-tab lies inside the
// grid and its drop-down opens with a click on its button. With
// KORVEL_SCREENSHOT_DIR each window is kept as a picture (under xvfb-run with
// QT_QPA_PLATFORM=xcb, with the drop-down).
#include "platform/pivot/widget/pivotfilterpopup.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "tests/tools/metricwindow.h"
#include "tools/TavranoComplexData.h"
#include "tools/UniCategoryStrim.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <functional>
#include <memory>

namespace {

using namespace metricwindow;

class MetricWindowOnScreen : public MetricWindowTest
{
protected:
    void SetUp() override
    {
        // The screen comes from the test's platform configuration (or the display).
        ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
        startLoggedIn();
    }
};

TEST_F(MetricWindowOnScreen, EveryFilterFieldIsInViewAndItsDropDownOpens)
{
    struct Window
    {
        const char* name;
        std::function<std::unique_ptr<MonthlyRecordsWindow>(QWidget*)> make;
    } windows[] = {
        {"complex-data", [](QWidget* owner) { return std::make_unique<TfrmTavranoComplexData>(owner); }},
        {"category", [](QWidget* owner) { return std::make_unique<TUniformCategory>(owner); }},
    };
    const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
    for (const Window& kind : windows) {
        std::unique_ptr<MonthlyRecordsWindow> w = kind.make(window);
        const QSize opening = w->size();
        for (const QSize size : {opening, QSize(1366, 768)}) {
            const std::string at = std::string(kind.name) + " at " + std::to_string(size.width());
            w->setGeometry(QRect(QPoint(0, 0), size));
            w->show();
            QCoreApplication::processEvents();
            pv::PivotGrid* grid = w->cxDBPivotGrid1;
            std::vector<pv::PivotField*> fields = w->engine().areaFields(pv::PivotArea::Filter);
            std::erase_if(fields, [](const pv::PivotField* f) { return f->hidden(); });
            ASSERT_GT(fields.size(), 5u) << at;
            const QRect shown = grid->viewport()->rect();
            for (const pv::PivotField* field : fields)
                EXPECT_TRUE(shown.contains(grid->fieldHeaderRect(*field)))
                    << at << ' ' << field->caption().toStdString();
            // A user's click on the last field's drop-down button.
            const QPointF button = grid->filterButtonRect(*fields.back()).center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, button, grid->viewport()->mapToGlobal(button), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(grid->viewport(), &event);
            }
            QCoreApplication::processEvents();
            ASSERT_NE(grid->filterPopup(), nullptr) << at;
            EXPECT_TRUE(grid->filterPopup()->isVisible()) << at;
            if (!dir.isEmpty()) {
                const QPixmap picture = QGuiApplication::platformName() == QLatin1String("xcb")
                                            ? w->screen()->grabWindow(0)
                                            : w->grab();
                picture.save(dir +
                             QStringLiteral("/%1-%2.png").arg(QLatin1String(kind.name)).arg(size.width()));
            }
            grid->filterPopup()->hide();
        }
        w->close();
    }
}

} // namespace
