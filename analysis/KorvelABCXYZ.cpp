/*
 * Runs the two-criteria ABC/XYZ classification. The constructor maps the form's controls, builds a
 * three-field count cross-tab over the selection module's result dataset, and connects every
 * control before FormCreate sets the defaults. The share boxes write into the ABC and XYZ globals
 * through two Shares bundles, so their handlers need abc_ and xyz_ set first. "Расчет" fills the
 * query's parameters from those globals and records in ABCXYZResultObject which object kind the
 * result belongs to. The drill-down and the ABCANDWARES update both go by that record, not by the
 * radio group's current item.
 */
#include "analysis/KorvelABCXYZ.h"

#include "analysis/KorvelDetailForCrossCell.h"
#include "data/DataBuffer.h"
#include "data/ScriptRun.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/dataset/field.h"
#include "platform/export/getfilename.h"
#include "platform/export/pivotexport.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/componentprinter.h"
#include "platform/print/gridprint.h"
#include "platform/ui/activation.h"
#include "platform/ui/apperror.h"
#include "platform/ui/editvaluecombo.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "ui_KorvelABCXYZ.h"

#include <QButtonGroup>
#include <QMenu>
#include <QRadioButton>

namespace {

using platform::pivot::PivotArea;
using platform::pivot::SummaryType;

// A sum of shares above this is refused.
constexpr int kAllShares = 100;
// The drill-down's origin for a cell of this window.
constexpr int kFromAbcAnalysis = 3;
// Statements of one ABC update script before its commit.
constexpr int kUpdateBatch = 500;

// The text that each dependent share box is reset to.
const QString kZero = QStringLiteral("0");

// The names of the object kinds as "Объект анализа" lists them, by kind.
QString kindName(int kind)
{
    static const QStringList names = {QStringLiteral("Покупатели"), QStringLiteral("Поставщики"),
                                      QStringLiteral("Фирмы"), QStringLiteral("Товарные позиции"),
                                      QStringLiteral("Торговые точки")};
    // Kinds 1 to 5 map to the list by position, so 4 gives "Товарные позиции"; any other kind is
    // shown as its number.
    return kind >= 1 && kind <= names.size() ? names[kind - 1] : QString::number(kind);
}

// A share box's text as a whole number; anything else is refused before any share changes.
int shareValue(const platform::ui::EditValueComboBox& box)
{
    bool ok = false;
    // Surrounding blanks are allowed, so " 30 " reads as 30, while "30%" or an empty box throws.
    const int value = box.editValue().trimmed().toInt(&ok);
    if (!ok)
        throw platform::AppError(QStringLiteral("«%1» не является целым числом").arg(box.editValue()));
    return value;
}

QButtonGroup* radioGroup(QWidget* box, int items)
{
    auto* group = new QButtonGroup(box);
    group->setObjectName(box->objectName());
    // Buttons are looked up by the box's name plus "Item1" to "ItemN" and get ids 1..N. itemValue
    // and setItemValue use these ids as the 1-based item.
    for (int i = 1; i <= items; ++i)
        group->addButton(box->findChild<QRadioButton*>(box->objectName() + QStringLiteral("Item%1").arg(i)),
                         i);
    return group;
}

} // namespace

QStringList ABCANDWARESUpdateScripts(platform::dataset::Dataset& result)
{
    QStringList scripts;
    QStringList lines;
    const platform::dataset::Field& object = result.fieldByName(QStringLiteral("OUTOBJECT"));
    const platform::dataset::Field& abc = result.fieldByName(QStringLiteral("OUTABC"));
    int counter = 0;
    // The walk leaves the dataset's cursor at its end.
    for (result.first(); !result.eof(); result.next()) {
        QString typeAbc = abc.asString();
        // Doubling each quote keeps a class text such as O'K inside its literal, as 'O''K'.
        typeAbc.replace(QLatin1Char('\''), QStringLiteral("''"));
        lines << QStringLiteral("update or insert into ABCANDWARES values (%1,'%2',0);")
                     .arg(object.asInteger())
                     .arg(typeAbc);
        // With 1200 rows the result is three scripts: two of 500 statements ending in "commit;",
        // and a last one of 200 ending in "Commit;". With exactly 500 rows the last script holds
        // only "Commit;".
        if (++counter == kUpdateBatch) {
            lines << QStringLiteral("commit;");
            scripts << lines.join(QLatin1Char('\n'));
            lines.clear();
            counter = 0;
        }
    }
    lines << QStringLiteral("Commit;");
    scripts << lines.join(QLatin1Char('\n'));
    return scripts;
}

TfrmABCXYZ::TfrmABCXYZ(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TfrmABCXYZ>())
{
    ui->setupUi(this);
    cxPageControl1 = ui->cxPageControl1;
    // Seven criteria for each class and five object kinds, one button per item of the form.
    cxRadioGroup1 = radioGroup(ui->cxRadioGroup1, 7);
    cxRadioGroup2 = radioGroup(ui->cxRadioGroup2, 7);
    cxRadioGroup3 = radioGroup(ui->cxRadioGroup3, 5);
    cxComboBox1 = ui->cxComboBox1;
    cxComboBox2 = ui->cxComboBox2;
    cxComboBox3 = ui->cxComboBox3;
    cxComboBox4 = ui->cxComboBox4;
    cxComboBox5 = ui->cxComboBox5;
    cxComboBox6 = ui->cxComboBox6;
    cxDateBegin = ui->cxDateBegin;
    cxDateEnd = ui->cxDateEnd;
    cxCBoxABC = ui->cxCBoxABC;
    cxButton1 = ui->cxButton1;
    cxButton2 = ui->cxButton2;
    cxButton3 = ui->cxButton3;
    cxButton4 = ui->cxButton4;
    cxDBPivotGrid1 = ui->cxDBPivotGrid1;
    // The boxes start empty: the first value set is a change.
    for (platform::ui::EditValueComboBox* box :
         {cxComboBox1, cxComboBox2, cxComboBox3, cxComboBox4, cxComboBox5, cxComboBox6})
        box->setEditText(QString());
    // Enter commits a share box's value; it presses no button.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The bundles must be in place before connectControls and FormCreate, because every share
    // handler writes through them.
    abc_ = {&ABC1, &ABC2, &ABC3, cxComboBox1, cxComboBox2, cxComboBox3};
    xyz_ = {&XYZ1, &XYZ2, &XYZ3, cxComboBox4, cxComboBox5, cxComboBox6};
    // createPivot throws when the selection module is missing, so construction fails before any
    // control is connected.
    createPivot();
    connectControls();
    platform::ui::onActivated(this, [this] { FormActivate(); });
    // FormCreate runs after connectControls so that its values pass through the handlers and fill
    // the globals.
    FormCreate();
}

TfrmABCXYZ::~TfrmABCXYZ()
{
    // A source already destroyed along with its parent leaves the QPointer null, and deleting null
    // does nothing.
    delete source_.data();
}

void TfrmABCXYZ::createPivot()
{
    // Fields and options are all changed inside one update bracket.
    engine_.beginUpdate();
    const auto add = [this](const char* name, const char* caption, const char* column, PivotArea area,
                            std::uint8_t allowed) {
        platform::pivot::PivotField& field =
            engine_.addField(QString::fromUtf8(caption), QString::fromLatin1(column), area, 0);
        field.setName(QString::fromLatin1(name));
        field.setAllowedAreas(allowed);
        // Each field counts, so a data cell shows how many objects fall in that pair of ABC and
        // XYZ classes.
        field.setSummaryType(SummaryType::Count);
        field.setShowTotals(false);
        return &field;
    };
    cxDBPivotGrid1OUTABC =
        add("cxDBPivotGrid1OUTABC", "ABC", "OUTABC", PivotArea::Column, platform::pivot::AllowColumn);
    cxDBPivotGrid1OUTXYZ =
        add("cxDBPivotGrid1OUTXYZ", "XYZ", "OUTXYZ", PivotArea::Row, platform::pivot::AllowRow);
    cxDBPivotGrid1OUTOBJECT =
        add("cxDBPivotGrid1OUTOBJECT", "Объект", "OUTOBJECT", PivotArea::Data, platform::pivot::AllowData);
    // Totals are off both per group and overall, leaving only the bare matrix of counts.
    platform::pivot::PivotOptions options = engine_.options();
    options.columnTotals = false;
    options.rowTotals = false;
    options.columnGrandTotals = false;
    options.rowGrandTotals = false;
    engine_.setOptions(options);
    engine_.endUpdate();
    cxDBPivotGrid1->setEngine(&engine_);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    J1 = PopupMenu1->addAction(QStringLiteral("Обновление списка товаров с ABC"));
    J1->setObjectName(QStringLiteral("J1"));
    cxDBPivotGrid1->setPopupMenu(PopupMenu1);

    if (UniDMSelecData == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных выборок не создан"));
    // The source binds the module's result dataset to the engine; it is parented to the window and
    // deleted explicitly in the destructor.
    source_ =
        new platform::pivot::DatasetPivotSource(*UniDMSelecData->DSSelectABCXYZ.dataset(), engine_, this);
}

void TfrmABCXYZ::connectControls()
{
    using platform::ui::EditValueComboBox;
    using platform::ui::guardedSlot;
    // Every connection made through this helper runs its handler inside guardedSlot.
    const auto on = [this](auto* sender, auto signal, void (TfrmABCXYZ::*handler)()) {
        connect(sender, signal, this, guardedSlot([this, handler] { (this->*handler)(); }));
    };
    on(cxRadioGroup1, &QButtonGroup::idToggled, &TfrmABCXYZ::cxRadioGroup1PropertiesChange);
    on(cxRadioGroup2, &QButtonGroup::idToggled, &TfrmABCXYZ::cxRadioGroup2PropertiesChange);
    on(cxRadioGroup3, &QButtonGroup::idToggled, &TfrmABCXYZ::cxRadioGroup3PropertiesChange);
    on(cxComboBox1, &EditValueComboBox::editValueChanged, &TfrmABCXYZ::cxComboBox1PropertiesEditValueChanged);
    on(cxComboBox2, &EditValueComboBox::editValueChanged, &TfrmABCXYZ::cxComboBox2PropertiesEditValueChanged);
    on(cxComboBox3, &EditValueComboBox::editValueChanged, &TfrmABCXYZ::cxComboBox3PropertiesEditValueChanged);
    on(cxComboBox4, &EditValueComboBox::editValueChanged, &TfrmABCXYZ::cxComboBox4PropertiesEditValueChanged);
    on(cxComboBox5, &EditValueComboBox::editValueChanged, &TfrmABCXYZ::cxComboBox5PropertiesEditValueChanged);
    on(cxComboBox6, &EditValueComboBox::editValueChanged, &TfrmABCXYZ::cxComboBox6PropertiesEditValueChanged);
    on(cxCBoxABC, &QCheckBox::toggled, &TfrmABCXYZ::cxCheckBox1PropertiesChange);
    // "Выход" ends the dialog with result 1, and this is the one connection made outside
    // guardedSlot.
    connect(cxButton1, &QPushButton::clicked, this, [this] { done(1); });
    on(cxButton2, &QPushButton::clicked, &TfrmABCXYZ::cxButton2Click);
    on(cxButton3, &QPushButton::clicked, &TfrmABCXYZ::cxButton3Click);
    on(cxButton4, &QPushButton::clicked, &TfrmABCXYZ::cxButton4Click);
    on(cxDBPivotGrid1, &platform::pivot::PivotGrid::doubleClicked, &TfrmABCXYZ::cxDBPivotGrid1DblClick);
    on(J1, &QAction::triggered, &TfrmABCXYZ::J1Click);
}

int TfrmABCXYZ::itemValue(const QButtonGroup& group)
{
    // checkedId is -1 when no button is checked, and that case is reported as 0.
    return group.checkedId() > 0 ? group.checkedId() : 0;
}

void TfrmABCXYZ::setItemValue(QButtonGroup& group, int value)
{
    // A value with no matching button leaves the group's checked item as it was.
    if (QAbstractButton* button = group.button(value))
        button->setChecked(true);
}

void TfrmABCXYZ::FormCreate()
{
    // Each box's handler runs as for a user's change, so A first resets B and C,
    // whose own values then follow.
    cxComboBox1->setEditValue(QStringLiteral("20"));
    // Resulting shares: A=20 zeroes B and C; B=30 gives 20+30=50; C=50 gives exactly 100. That sum
    // is accepted, since only a sum above 100 is refused. The XYZ boxes repeat the same steps.
    cxComboBox2->setEditValue(QStringLiteral("30"));
    cxComboBox3->setEditValue(QStringLiteral("50"));
    cxComboBox4->setEditValue(QStringLiteral("20"));
    cxComboBox5->setEditValue(QStringLiteral("30"));
    cxComboBox6->setEditValue(QStringLiteral("50"));
    setItemValue(*cxRadioGroup1, 2);
    setItemValue(*cxRadioGroup2, 4);
    // The object kind starts as goods.
    setItemValue(*cxRadioGroup3, DataBuffer::Goods);
    choiceABC = itemValue(*cxRadioGroup1);
    choiceXYZ = itemValue(*cxRadioGroup2);
    choiceOBJECT = itemValue(*cxRadioGroup3);
    cxDateBegin->setValue(QDate::currentDate());
    cxDateEnd->setValue(QDate::currentDate());
    cxCBoxABC->setChecked(false);
    // choiceBUFFER is also set directly, in case unchecking the box emits no toggle.
    choiceBUFFER = 0;
}

void TfrmABCXYZ::FormActivate()
{
    // The drill-down names the objects by the shared kind. The sales cross-tab's
    // drill-down records stay bound to the sales cross-tab: this window's cells
    // reach the drill-down window through their own records.
    KorvelGlobalVar::ObjectForABC = itemValue(*cxRadioGroup3);
}

void TfrmABCXYZ::cxRadioGroup1PropertiesChange()
{
    choiceABC = itemValue(*cxRadioGroup1);
}

void TfrmABCXYZ::cxRadioGroup2PropertiesChange()
{
    choiceXYZ = itemValue(*cxRadioGroup2);
}

void TfrmABCXYZ::cxRadioGroup3PropertiesChange()
{
    choiceOBJECT = itemValue(*cxRadioGroup3);
    // The shared kind follows the radio group at once, not only when the window is activated.
    KorvelGlobalVar::ObjectForABC = choiceOBJECT;
}

void TfrmABCXYZ::firstShareChanged(const Shares& shares)
{
    *shares.first = shareValue(*shares.firstBox);
    // A new first share invalidates the split, so the other two start over from "0".
    shares.secondBox->setEditValue(kZero);
    shares.thirdBox->setEditValue(kZero);
}

void TfrmABCXYZ::secondShareChanged(const Shares& shares)
{
    *shares.second = shareValue(*shares.secondBox);
    // For example, A=20 with B typed as 90 gives 110, so B's box goes back to "0".
    if (*shares.first + *shares.second > kAllShares) {
        platform::ui::showMessage(QStringLiteral("Недопустимое значение!!!"));
        shares.secondBox->setEditValue(kZero);
    }
    // C is reset whether or not B was accepted, so C is always entered after B.
    shares.thirdBox->setEditValue(kZero);
}

void TfrmABCXYZ::thirdShareChanged(const Shares& shares)
{
    *shares.third = shareValue(*shares.thirdBox);
    // With A=20 and B=30, a C of 60 gives 110 and is reset to "0", while a C of 50 is accepted.
    if (*shares.first + *shares.second + *shares.third > kAllShares) {
        platform::ui::showMessage(QStringLiteral("Недопустимое значение!!!"));
        shares.thirdBox->setEditValue(kZero);
    }
}

void TfrmABCXYZ::cxComboBox1PropertiesEditValueChanged()
{
    // Boxes 1 to 3 edit the ABC shares and boxes 4 to 6 the XYZ shares, both through the same
    // three routines.
    firstShareChanged(abc_);
}

void TfrmABCXYZ::cxComboBox2PropertiesEditValueChanged()
{
    secondShareChanged(abc_);
}

void TfrmABCXYZ::cxComboBox3PropertiesEditValueChanged()
{
    thirdShareChanged(abc_);
}

void TfrmABCXYZ::cxComboBox4PropertiesEditValueChanged()
{
    firstShareChanged(xyz_);
}

void TfrmABCXYZ::cxComboBox5PropertiesEditValueChanged()
{
    secondShareChanged(xyz_);
}

void TfrmABCXYZ::cxComboBox6PropertiesEditValueChanged()
{
    thirdShareChanged(xyz_);
}

void TfrmABCXYZ::cxCheckBox1PropertiesChange()
{
    // This value reaches the query as the vbuffer parameter.
    choiceBUFFER = cxCBoxABC->isChecked() ? 1 : 0;
}

void TfrmABCXYZ::cxButton4Click()
{
    // The choices are read again so the query gets exactly what the controls show at this moment.
    choiceOBJECT = itemValue(*cxRadioGroup3);
    choiceABC = itemValue(*cxRadioGroup1);
    choiceXYZ = itemValue(*cxRadioGroup2);
    platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
    platform::dataset::Query& result = UniDMSelecData->pFIBDSSelectABCXYZ;
    result.close();
    // Cleared before opening, so if the query fails no kind is recorded and neither the update nor
    // the drill-down takes the old result as current.
    ABCXYZResultObject = 0;
    const auto set = [&result](const char* name, int value) {
        // Every parameter except the two dates is set as a 32-bit integer.
        result.paramByName(QString::fromLatin1(name)).setInt32(value);
    };
    set("inobject", choiceOBJECT);
    set("inabstype", choiceABC);
    set("inxyztype", choiceXYZ);
    set("ina", ABC1);
    set("inb", ABC2);
    set("inc", ABC3);
    set("inx", XYZ1);
    set("iny", XYZ2);
    set("inz", XYZ3);
    set("vbuffer", choiceBUFFER);
    result.paramByName(QStringLiteral("indate1")).setDate(cxDateBegin->value());
    result.paramByName(QStringLiteral("indate2")).setDate(cxDateEnd->value());
    result.open();
    // Recorded only once open has returned without throwing.
    ABCXYZResultObject = choiceOBJECT;
}

void TfrmABCXYZ::cxDBPivotGrid1DblClick()
{
    const platform::pivot::PivotHitTest hit = cxDBPivotGrid1->hitTest();
    // Clicks on headers or empty space do nothing.
    if (!hit.HitAtDataCell())
        return;
    KorvelGlobalVar::AFormFromView = kFromAbcAnalysis;
    // The cell's objects are of the kind they were calculated for, whatever the
    // radio group shows now.
    if (ABCXYZResultObject != 0)
        KorvelGlobalVar::ObjectForABC = ABCXYZResultObject;
    // Opens the drill-down window for the cell that was hit.
    cxShowDrillDownDataSource(hit.crossCell);
}

void TfrmABCXYZ::J1Click()
{
    platform::dataset::Query& result = UniDMSelecData->pFIBDSSelectABCXYZ;
    // The kind stays 0 until a calculation has opened, and a closed result has no rows to write.
    if (!result.isActive() || ABCXYZResultObject == 0) {
        platform::ui::showMessage(QStringLiteral(
            "Расчет ABC/XYZ еще не выполнен: список товаров с ABC не изменен. Нажмите «Расчет» и "
            "повторите обновление."));
        return;
    }
    // ABCANDWARES holds goods only, so a result calculated for any other kind is refused.
    if (ABCXYZResultObject != DataBuffer::Goods) {
        platform::ui::showMessage(
            QStringLiteral("Список товаров с ABC хранит классы товаров, а последний расчет выполнен для "
                           "объекта «%1»: список не изменен. Выберите объект «%2», нажмите «Расчет» и "
                           "повторите обновление.")
                .arg(kindName(ABCXYZResultObject), kindName(DataBuffer::Goods)));
        return;
    }
    platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
    // Each batch runs as its own script, with its lines split back out of the joined text.
    for (const QString& script : ABCANDWARESUpdateScripts(result))
        ScriptRun::run(UniDMSelecData->pFIBScripterUpdate, script.split(QLatin1Char('\n')));
}

void TfrmABCXYZ::cxButton2Click()
{
    namespace ex = platform::exporting;
    const ex::ExportTarget file = ex::askExportTarget(ex::mainWindowPrompt(QStringLiteral("FilesaveXLS"), 1));
    // A cancelled file choice exports nothing.
    if (!file.cancelled())
        ex::exportPivotAs(file, *cxDBPivotGrid1, true, true);
}

void TfrmABCXYZ::cxButton3Click()
{
    platform::print::ComponentPrinter printer(QStringLiteral("dxComponentPrinterABCXYZ"));
    platform::print::addViewLink(printer, cxDBPivotGrid1);
    // Previews the printer's first link, which is the cross-tab added just above.
    printer.preview(1, this);
}
