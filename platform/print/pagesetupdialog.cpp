/*
 * A form that shows one page set-up in controls and reads it back. The constructor fills each
 * control from the given set-up. pageSetup() starts from a copy of that set-up and overwrites the
 * shown fields, so the fields the form has no control for (font family, font size, header text)
 * pass through unchanged. The caller takes pageSetup() only after the dialog is accepted. Each
 * control's object name matches the set-up field it edits.
 */
#include "platform/print/pagesetupdialog.h"

#include "platform/ui/localizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform::print {

namespace {

// The papers offered, with the names a Russian page dialog gives them.
struct Paper
{
    QPageSize::PageSizeId id;
    const char* caption;
};

// Each entry's id is stored as its combo item's data. The constructor finds the current paper
// through it, and pageSetup() reads it back.
constexpr Paper kPapers[] = {
    {QPageSize::A4, "A4 (210 × 297 мм)"},           {QPageSize::A3, "A3 (297 × 420 мм)"},
    {QPageSize::A5, "A5 (148 × 210 мм)"},           {QPageSize::Letter, "Letter (215,9 × 279,4 мм)"},
    {QPageSize::Legal, "Legal (215,9 × 355,6 мм)"},
};

// Used for the window title, which takes its text from the page set-up command's text id. Text
// without a trailing "..." is returned as it is.
QString withoutEllipsis(QString text)
{
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& setup, QWidget* owner) : QDialog(owner), original_(setup)
{
    setObjectName(QStringLiteral("PageSetup"));
    setWindowTitle(withoutEllipsis(ui::text("sdxPreviewPageSetup")));
    auto* form = new QFormLayout;

    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("paper"));
    for (const Paper& paper : kPapers)
        paper_->addItem(QString::fromUtf8(paper.caption), int(paper.id));
    // findData returns -1 when the set-up's paper is not among kPapers. The fallback then appends
    // it under Qt's own page size name as the last item and selects it.
    int index = paper_->findData(int(setup.paper));
    if (index < 0) {
        // A paper set in code that the list does not offer stays as it is.
        paper_->addItem(QPageSize(setup.paper).name(), int(setup.paper));
        index = paper_->count() - 1;
    }
    paper_->setCurrentIndex(index);
    form->addRow(QStringLiteral("Бумага"), paper_);

    portrait_ = new QRadioButton(ui::text("sdxPreviewPortrait"), this);
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_ = new QRadioButton(ui::text("sdxPreviewLandscape"), this);
    landscape_->setObjectName(QStringLiteral("landscape"));
    (setup.orientation == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    form->addRow(QStringLiteral("Ориентация"), orientation);

    // All six lengths use the same kind of spin box and are placed in the form below in the same
    // order.
    left_ = addLength(QStringLiteral("marginLeft"), setup.marginLeft);
    top_ = addLength(QStringLiteral("marginTop"), setup.marginTop);
    right_ = addLength(QStringLiteral("marginRight"), setup.marginRight);
    bottom_ = addLength(QStringLiteral("marginBottom"), setup.marginBottom);
    header_ = addLength(QStringLiteral("headerHeight"), setup.headerHeight);
    footer_ = addLength(QStringLiteral("footerHeight"), setup.footerHeight);
    form->addRow(QStringLiteral("Левое поле, мм"), left_);
    form->addRow(QStringLiteral("Верхнее поле, мм"), top_);
    form->addRow(QStringLiteral("Правое поле, мм"), right_);
    form->addRow(QStringLiteral("Нижнее поле, мм"), bottom_);
    form->addRow(QStringLiteral("Верхний колонтитул, мм"), header_);
    form->addRow(QStringLiteral("Нижний колонтитул, мм"), footer_);

    // The check boxes are laid out below the form rather than inside it, in the order of the loop
    // further down.
    auto addCheck = [this](const QString& name, const QString& caption, bool checked) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        box->setChecked(checked);
        return box;
    };
    fitToWidth_ = addCheck(QStringLiteral("fitToPageWidth"),
                           QStringLiteral("Подогнать столбцы по ширине страницы"), setup.fitToPageWidth);
    shrinkToWidth_ = addCheck(QStringLiteral("shrinkToPageWidth"),
                              QStringLiteral("Уменьшить до ширины страницы"), setup.shrinkToPageWidth);
    shading_ = addCheck(QStringLiteral("shading"), QStringLiteral("Печатать заливку"), setup.shading);
    pageNumbers_ =
        addCheck(QStringLiteral("pageNumbers"), QStringLiteral("Номера страниц"), setup.pageNumbers);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QCheckBox* box : {fitToWidth_, shrinkToWidth_, shading_, pageNumbers_})
        layout->addWidget(box);
    layout->addWidget(buttons);
}

// Every length box accepts 0 to 100 mm with two decimals, in half-millimetre steps. The spin box
// clamps a value outside that range when it is set, so a set-up with a larger margin comes back as
// 100. The Russian locale makes the box show and accept a comma as the decimal separator.
QDoubleSpinBox* PageSetupDialog::addLength(const QString& name, double value)
{
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(name);
    box->setRange(0, 100);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    box->setValue(value);
    return box;
}

PageSetup PageSetupDialog::pageSetup() const
{
    PageSetup setup = original_;
    // The combo data holds the page size id as an int, so it is cast back here.
    setup.paper = QPageSize::PageSizeId(paper_->currentData().toInt());
    // Orientation is read from the landscape button alone: an unchecked landscape button means
    // portrait.
    setup.orientation = landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    setup.marginLeft = left_->value();
    setup.marginTop = top_->value();
    setup.marginRight = right_->value();
    setup.marginBottom = bottom_->value();
    setup.headerHeight = header_->value();
    setup.footerHeight = footer_->value();
    setup.fitToPageWidth = fitToWidth_->isChecked();
    setup.shrinkToPageWidth = shrinkToWidth_->isChecked();
    setup.shading = shading_->isChecked();
    setup.pageNumbers = pageNumbers_->isChecked();
    return setup;
}

} // namespace platform::print
