#pragma once

// The fixture of the pages "Остатки в разрезе дат" and "Документы в разрезе дат": the
// program logged in on a copy of the fixture with the page shown, the fixture's period
// and tea, and the user's data buffer written and read back over a connection of its own.

#include "platform/grid/grid.h"
#include "tests/data/bufferdata.h"
#include "tests/workspace/programfixture.h"

#include <QApplication>
#include <QTabWidget>
#include <ostream>
#include <set>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace detailtabs {

constexpr int kTea = 9;
constexpr int kTeaGroup = 221;
// The period of the fixture's settings.
inline const QDate kBegin(2024, 2, 19);
inline const QDate kEnd(2024, 3, 3);

inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The date a parameter holds.
inline QDate dateOf(const platform::db::Param& param)
{
    platform::db::Param known(QStringLiteral("known"));
    known.setDate(kBegin);
    return kBegin.addDays(static_cast<qint64>(param.iscDate()) - known.iscDate());
}

class DetailTabTest : public support::ProgramTest
{
protected:
    // Logs in with no goods group chosen and shows the page of the sheet.
    void showPage(const char* sheet)
    {
        ChoiceWaresGroupId = 0;
        start();
        login();
        auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
        pages->setCurrentWidget(child(sheet));
        window->resize(1280, 720);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override { ChoiceWaresGroupId = 0; }

    // Clicks the page's "Выбрать данные", which must show no message.
    void select(const char* button)
    {
        responder.clear();
        support::click(window, QString::fromLatin1(button));
        ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    }
    void buffer(int kind, int id)
    {
        run(QStringLiteral("insert into BUFFERDATA values (%1, %2, %3); commit;")
                .arg(KorvelGlobalVar::UserId)
                .arg(kind)
                .arg(id));
    }
    // The user's set of a kind, each id once.
    std::set<int> bufferOf(int kind)
    {
        const QList<int> ids = support::bufferSet(db, KorvelGlobalVar::UserId, kind);
        return std::set<int>(ids.begin(), ids.end());
    }
    QString userId() const { return QString::number(KorvelGlobalVar::UserId); }

    // For the eye, into `dir`: the window at its smallest as "<page>-minimum.png", then
    // at its usual size on the grid's level as "<page>-<levelName>.png".
    void saveScreenshots(const QString& dir, const char* page, platform::grid::Grid& grid, int level,
                         const char* levelName)
    {
        const QString prefix = dir + QLatin1Char('/') + QLatin1String(page);
        window->showNormal();
        window->resize(window->minimumSize());
        QCoreApplication::processEvents();
        window->grab().save(prefix + QStringLiteral("-minimum.png"));
        grid.setActiveLevel(grid.level(level));
        window->resize(1280, 720);
        QCoreApplication::processEvents();
        window->grab().save(prefix + QLatin1Char('-') + QLatin1String(levelName) + QStringLiteral(".png"));
    }
};

} // namespace detailtabs
