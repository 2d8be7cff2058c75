/*
 * Edits the lookup data module's list of goods level names in one grid with a navigator; a spin
 * edit holds a level from 1 to 4 and publishes it in the global KorvelGlobalVar::TempVar.
 * FormCreate opens the list and seeds TempVar; each text change of the spin edit updates TempVar
 * when the text is a level, and leaving the edit with any other text shows a message and restores
 * a valid value. Closing goes through a CloseGuard built with FormClose, which posts and closes
 * the list and rereads the open level lookups of both data modules.
 */
#include "tools/UniListLevelsForWares.h"

#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "kit/PageWidgets.h"
#include "kit/WindowFrame.h"
#include "platform/grid/grid.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "tools/AssortmentModules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using PageWidgets::named;
using PageWidgets::u;
using platform::grid::TableView;
using namespace AssortmentModules;

namespace {

// The level the spin edit's text names, if it names one.
std::optional<int> levelOf(const QString& text)
{
    // Trims, then parses, accepting 1 through 4 only: "3 " gives 3, while "0", "5", "" or "x" give
    // no level.
    bool ok = false;
    const int level = text.trimmed().toInt(&ok);
    if (!ok || level < 1 || level > 4)
        return std::nullopt;
    return level;
}

// Reads a list again when it was open: the next look at it sees the new rows.
void reread(platform::dataset::Dataset& list)
{
    // A closed list is left closed, so no lookup is opened just for this.
    if (!list.isActive())
        return;
    list.close();
    list.open();
}

} // namespace

TUniListLevelForWares::TUniListLevelForWares(QWidget* owner) : QDialog(owner)
{
    TFBDataModul& lookup = lookups();
    setObjectName(QStringLiteral("UniListLevelForWares"));
    setWindowTitle(u("Перечень наименований уровней товара"));

    TableView& view = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    view.createColumn(QStringLiteral("IDLEVEL"))->setVisible(false);
    view.createColumn(QStringLiteral("TYPELEVEL"), u("Уровень вложения"));
    view.createColumn(QStringLiteral("NAME"), u("Наименование"));
    view.setEditing(true);
    view.setAppending(true);
    view.setDataSource(&lookup.DSListLevelsForWares);
    view.setColumnAutoWidth(true);
    cxGrid1 = named(new platform::grid::Grid, "cxGrid1");
    // One untitled level with its tabs hidden: the grid shows this single view.
    cxGrid1->addLevel(QString(), 0, &view);
    cxGrid1->setLevelTabsVisible(false);
    cxGrid1Navigator = named(new platform::grid::RecordNavigator, "cxGrid1Navigator");
    cxGrid1Navigator->setDataSource(&lookup.DSListLevelsForWares);

    cxLabel1 = named(new QLabel(u("Уровень вложения")), "cxLabel1");
    cxSpinEdit1 = named(new QSpinBox, "cxSpinEdit1");
    // The range matches levelOf, so arrows and wheel never leave 1 to 4.
    cxSpinEdit1->setRange(1, 4);
    cxSpinEdit1->setValue(1);
    cxButton1 = named(new QPushButton(u("Выйти")), "cxButton1");
    WindowFrame::stack(this, nullptr, cxGrid1, WindowFrame::row({cxLabel1, cxSpinEdit1}, {cxButton1}))
        ->insertWidget(0, cxGrid1Navigator);
    resize(600, 450);

    using platform::ui::guardedSlot;
    // textChanged fires on each keystroke, so TempVar follows typing; editingFinished checks the
    // text once the edit is left.
    connect(cxSpinEdit1, &QSpinBox::textChanged, this, guardedSlot([this] { cxSpinEdit1PropertiesChange(); }));
    connect(cxSpinEdit1, &QSpinBox::editingFinished, this, guardedSlot([this] { cxSpinEdit1Exit(); }));
    connect(cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    platform::ui::guarded([this] { FormCreate(); });
}

TUniListLevelForWares::~TUniListLevelForWares()
{
    cxGrid1DBTableView1->setDataSource(nullptr);
    cxGrid1Navigator->setDataSource(nullptr);
}

void TUniListLevelForWares::FormCreate()
{
    lookups().pFIBDSListLevelsForWares.open();
    // TempVar starts as the spin edit's initial value, 1.
    KorvelGlobalVar::TempVar = cxSpinEdit1->value();
}

void TUniListLevelForWares::cxSpinEdit1PropertiesChange()
{
    // E.g. typing "3" sets TempVar to 3; an empty text while typing leaves TempVar as it was.
    if (const std::optional<int> level = levelOf(cxSpinEdit1->text()))
        KorvelGlobalVar::TempVar = *level;
}

void TUniListLevelForWares::cxSpinEdit1Exit()
{
    // A valid text needs nothing more; TempVar already holds it.
    if (levelOf(cxSpinEdit1->text()))
        return;
    platform::ui::showMessage(u("Уровень вложения задается числом от 1 до 4"));
    // Signals are blocked so resetting the value does not fire the change handlers again.
    const QSignalBlocker quiet(cxSpinEdit1);
    // TempVar is a global not bounded here, so a value outside 1 to 4 falls back to 1.
    cxSpinEdit1->setValue(KorvelGlobalVar::TempVar >= 1 && KorvelGlobalVar::TempVar <= 4 ? KorvelGlobalVar::TempVar : 1);
    // The inner line edit gets the number explicitly, so it shows e.g. 2 instead of the rejected
    // text.
    cxSpinEdit1->findChild<QLineEdit*>()->setText(QString::number(cxSpinEdit1->value()));
}

void TUniListLevelForWares::FormClose()
{
    TFBDataModul& lookup = lookups();
    platform::dataset::Dataset& levels = lookup.pFIBDSListLevelsForWares;
    // A row still in edit is posted before closing, so it is written, not dropped.
    postPending(levels);
    levels.close();
    // The grids' level columns read these lists; the new values belong there now.
    reread(lookup.UniQrylevelOfWares);
    // The selection module may be absent; then only the lookup module's list is reread. The casts
    // give the four lists one element type for the loop.
    if (UniDMSelecData != nullptr)
        for (platform::dataset::Dataset* list : {static_cast<platform::dataset::Dataset*>(&UniDMSelecData->pFIBDSLookupWlevel1),
                                                 static_cast<platform::dataset::Dataset*>(&UniDMSelecData->pFIBDSLookupWlevel2),
                                                 static_cast<platform::dataset::Dataset*>(&UniDMSelecData->pFIBDSLookupWlevel3),
                                                 static_cast<platform::dataset::Dataset*>(&UniDMSelecData->UniQryLookupWLevel4)})
            reread(*list);
}

void TUniListLevelForWares::done(int result)
{
    // The base done runs only when closing_ allows it; the guard was built with FormClose as its
    // action.
    if (closing_.allowsClose())
        QDialog::done(result);
}

void TUniListLevelForWares::cxButton1Click()
{
    // close() ends in reject and so in done, so this button passes the same guard as any other way
    // of closing.
    close();
}
