/*
 * A dialog that edits a prefilter tree as a QTreeWidget. Each tree item carries a row widget of a
 * menu button and combo boxes, plus its kind in kKindRole, and the row's widgets are found again
 * by object name. load builds rows from a PrefilterGroup, and readGroup reads the rows back into
 * one; tree() serves the Apply signal and saving. Which operators a row offers depends on its
 * field's value kind. Typed operands become values through operandFromText, using the field's
 * group values. describePrefilter renders a tree as one line of text.
 */
#include "platform/pivot/widget/filterbuilderdialog.h"

#include "platform/pivot/pivotengine.h"
#include "platform/ui/localizer.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace platform::pivot {

namespace {

using filter::Operator;
using filter::Operands;

QString t(const char* id)
{
    return platform::ui::text(id);
}

// "Открыть|Открыть существующий фильтр": the hint after the bar.
QString hintOf(const char* id)
{
    // Takes everything after the first bar; a text without a bar gives an empty hint.
    return t(id).section(QLatin1Char('|'), 1);
}

enum ItemKind
{
    GroupItem = 1,
    ConditionItem = 2,
};
// Holds GroupItem or ConditionItem. readGroup tells groups from conditions by it, so each item
// gets it when created.
constexpr int kKindRole = Qt::UserRole + 1;

// A value outside the four joins falls back to the And text.
const char* joinTextId(PrefilterGroup::Join join)
{
    switch (join) {
    case PrefilterGroup::Join::And: return "cxSFilterBoolOperatorAnd";
    case PrefilterGroup::Join::Or: return "cxSFilterBoolOperatorOr";
    case PrefilterGroup::Join::NotAnd: return "cxSFilterBoolOperatorNotAnd";
    case PrefilterGroup::Join::NotOr: return "cxSFilterBoolOperatorNotOr";
    }
    return "cxSFilterBoolOperatorAnd";
}

// What a field's values are, from the first value that is not empty.
enum class ValueKind
{
    Text,
    Number,
    Date,
};

// Decided by the first non-null group value, with Date and DateTime both counting as dates and
// Boolean as a number. A field with no values, or only nulls, counts as text.
ValueKind kindOf(const PivotField& field)
{
    for (const PivotValue& v : field.GetGroupValueList()) {
        if (v.isNull())
            continue;
        if (v.type() == PivotValue::Type::Date || v.type() == PivotValue::Type::DateTime)
            return ValueKind::Date;
        return v.isNumber() ? ValueKind::Number : ValueKind::Text;
    }
    return ValueKind::Text;
}

// The operators a field of that kind offers: texts no periods, numbers no text
// patterns, dates both comparisons and periods.
std::vector<Operator> operatorsFor(ValueKind kind)
{
    std::vector<Operator> out;
    // Keeps the order of allOperators, which is the order the operator box shows.
    for (Operator op : filter::allOperators()) {
        if (filter::isPeriod(op) && kind != ValueKind::Date)
            continue;
        if (filter::readsText(op) && kind == ValueKind::Number)
            continue;
        out.push_back(op);
    }
    return out;
}

// The dialog of "Открыть..." or "Сохранить как...": filter files only.
platform::ui::FileDialogOptions filterFileDialog(const char* titleId)
{
    platform::ui::FileDialogOptions options;
    options.title = t(titleId);
    options.filter = t("cxSFilterControlDialogFileFilter");
    options.defaultExt = t("cxSFilterControlDialogFileExt");
    return options;
}

// Joins list operands in one box. operandsOf splits on ';' and operandFromText trims each part, so
// the space does not reach the values.
QString listSeparator()
{
    return QStringLiteral("; ");
}

} // namespace

PivotValue operandFromText(const QString& typed, const PivotField& field)
{
    // Empty or blank input gives a null value.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // A text equal to some group value's display text yields that very value, so a pick from the
    // drop-down keeps its exact type.
    for (const PivotValue& v : field.GetGroupValueList())
        if (field.groupValueDisplayText(v) == text)
            return v;
    // Parsing uses the Russian notation whatever the system locale, the same notation the values
    // are displayed in.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    switch (kindOf(field)) {
    case ValueKind::Date:
        if (const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy")); d.isValid())
            return PivotValue::date(d);
        break;
    case ValueKind::Number: {
        bool ok = false;
        // Spaces and no-break spaces are removed before parsing, so "1 234,5" becomes 1234.5 as a
        // Real. Text that does not parse, including a number typed for a text field, falls through
        // to a text value.
        const double number = russian.toDouble(QString(text).remove(QChar(0x00A0)).remove(QLatin1Char(' ')), &ok);
        if (ok)
            return PivotValue::real(number);
        break;
    }
    case ValueKind::Text:
        break;
    }
    return PivotValue::text(text);
}

QString operandText(const PivotValue& value, const PivotField& field)
{
    // Texts are shown as stored. Other values go through the field's display text, which
    // operandFromText matches first, so group values survive a load and a read unchanged.
    if (value.isText())
        return value.textValue();
    return field.groupValueDisplayText(value);
}

FilterBuilderDialog::FilterBuilderDialog(const PivotEngine& engine, const PrefilterGroup& tree, QWidget* parent)
    : QDialog(parent), engine_(engine)
{
    setObjectName(QStringLiteral("FilterBuilderDialog"));
    setWindowTitle(t("cxSFilterControlDialogCaption"));
    auto* layout = new QVBoxLayout(this);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("filterTree"));
    tree_->setColumnCount(1);
    tree_->header()->hide();
    tree_->setRootIsDecorated(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(tree_, 1);

    footer_ = new QLabel(t("cxSFilterFooterAddCondition"), this);
    footer_->setObjectName(QStringLiteral("footer"));
    layout->addWidget(footer_);

    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(t("cxSFilterControlDialogActionOpenCaption"), this);
    open->setObjectName(QStringLiteral("openButton"));
    open->setToolTip(hintOf("cxSFilterControlDialogActionOpenHint"));
    auto* save = new QPushButton(t("cxSFilterControlDialogActionSaveCaption"), this);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setToolTip(hintOf("cxSFilterControlDialogActionSaveHint"));
    // Apply emits the tree as it now stands without closing the dialog.
    connect(open, &QPushButton::clicked, this, [this] { openFilterFile(); });
    connect(save, &QPushButton::clicked, this, [this] { saveFilterFile(); });
    buttons->addWidget(open);
    buttons->addWidget(save);
    buttons->addStretch();
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(t("cxSFilterControlDialogActionOkCaption"));
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    box->button(QDialogButtonBox::Cancel)->setText(t("cxSFilterControlDialogActionCancelCaption"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* apply = box->addButton(t("cxSFilterControlDialogActionApplyCaption"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QStringLiteral("applyButton"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, [this] { emit applied(this->tree()); });
    buttons->addWidget(box);
    layout->addLayout(buttons);

    // The root item and its row must exist before load, because load reaches the join box through
    // the row widget. updateFooter then shows the hint only while the root has no children.
    root_ = new QTreeWidgetItem(tree_);
    root_->setData(0, kKindRole, GroupItem);
    buildGroupRow(root_, true);
    load(root_, tree);
    tree_->expandAll();
    updateFooter();
    resize(720, 360);
}

// The root row's menu offers clearing everything instead of removing the row, so the root cannot
// be removed this way; removeRow refuses it as well. The join box stores each Join as its integer
// data, and readGroup and load rely on that.
void FilterBuilderDialog::buildGroupRow(QTreeWidgetItem* item, bool root)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(2, 1, 2, 1);
    auto* menuButton = new QToolButton(row);
    menuButton->setObjectName(QStringLiteral("rowMenu"));
    menuButton->setText(root ? t("cxSFilterRootButtonCaption") : QStringLiteral("…"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton);
    // Connects with this as context, so the slots are disconnected once the dialog is destroyed.
    const auto action = [&](const char* name, const char* id, auto slot) {
        QAction* a = menu->addAction(t(id));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    action("addCondition", "cxSFilterAddCondition", [this, item] { addCondition(item); });
    action("addGroup", "cxSFilterAddGroup", [this, item] { addGroup(item); });
    if (root)
        action("clearAll", "cxSFilterClearAll", [this] { clearAll(); });
    else
        action("removeRow", "cxSFilterRemoveRow", [this, item] { removeRow(item); });
    menuButton->setMenu(menu);
    h->addWidget(menuButton);
    if (root) {
        auto* caption = new QLabel(t("cxSFilterRootGroupCaption"), row);
        caption->setObjectName(QStringLiteral("rootCaption"));
        h->addWidget(caption);
    }
    auto* join = new QComboBox(row);
    join->setObjectName(QStringLiteral("join"));
    for (auto j : {PrefilterGroup::Join::And, PrefilterGroup::Join::Or, PrefilterGroup::Join::NotAnd,
                   PrefilterGroup::Join::NotOr})
        join->addItem(t(joinTextId(j)), static_cast<int>(j));
    h->addWidget(join);
    h->addWidget(new QLabel(t("cxSFilterGroupCaption"), row));
    h->addStretch();
    tree_->setItemWidget(item, 0, row);
}

// Only fields with a caption are offered, each keyed by prefilterFieldKey. Two value boxes, value0
// and value1, are made with the "and" label between them, and updateOperands shows as many as the
// operator takes. The signals are connected and fillOperators called only after setItemWidget,
// because those slots find their boxes through the item's widget.
void FilterBuilderDialog::buildConditionRow(QTreeWidgetItem* item)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(2, 1, 2, 1);
    auto* menuButton = new QToolButton(row);
    menuButton->setObjectName(QStringLiteral("rowMenu"));
    menuButton->setText(QStringLiteral("…"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton);
    QAction* remove = menu->addAction(t("cxSFilterRemoveRow"));
    remove->setObjectName(QStringLiteral("removeRow"));
    connect(remove, &QAction::triggered, this, [this, item] { removeRow(item); });
    menuButton->setMenu(menu);
    h->addWidget(menuButton);

    auto* field = new QComboBox(row);
    field->setObjectName(QStringLiteral("field"));
    for (int i = 0; i < engine_.fieldCount(); ++i) {
        const PivotField& f = engine_.field(i);
        // The captionless fields carry source columns for computations, not for users.
        if (!f.caption().isEmpty())
            field->addItem(f.caption(), prefilterFieldKey(f));
    }
    h->addWidget(field);
    auto* op = new QComboBox(row);
    op->setObjectName(QStringLiteral("operator"));
    h->addWidget(op);
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            auto* andLabel = new QLabel(t("cxSFilterAndCaption"), row);
            andLabel->setObjectName(QStringLiteral("and"));
            h->addWidget(andLabel);
        }
        auto* value = new QComboBox(row);
        value->setObjectName(QStringLiteral("value%1").arg(i));
        value->setEditable(true);
        value->setInsertPolicy(QComboBox::NoInsert);
        value->setMinimumContentsLength(14);
        value->lineEdit()->setPlaceholderText(t("cxSFilterControlNullString"));
        value->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        h->addWidget(value);
    }
    h->addStretch();
    tree_->setItemWidget(item, 0, row);
    connect(field, &QComboBox::currentIndexChanged, this, [this, item] { fillOperators(item); });
    connect(op, &QComboBox::currentIndexChanged, this, [this, item] { updateOperands(item); });
    fillOperators(item);
}

// Rebuilds the operator list for the field's kind while the box's signals are blocked. It keeps
// the previous operator when the new list has it, and otherwise selects the first. Example:
// switching from a date field with a period operator to a text field falls back to the first
// operator. Since the blocked box sent no signal, updateOperands is called explicitly at the end.
void FilterBuilderDialog::fillOperators(QTreeWidgetItem* condition)
{
    QComboBox* box = operatorBox(condition);
    const std::optional<int> before = box->currentIndex() >= 0 ? std::optional(box->currentData().toInt()) : std::nullopt;
    const PivotField* field = fieldOf(condition);
    const QSignalBlocker quiet(box);
    box->clear();
    for (Operator op : operatorsFor(field ? kindOf(*field) : ValueKind::Text))
        box->addItem(t(filter::textId(op)), static_cast<int>(op));
    const int keep = before ? box->findData(*before) : -1;
    box->setCurrentIndex(keep >= 0 ? keep : 0);
    for (int i = 0; i < 2; ++i)
        fillValues(valueBox(condition, i), field);
    updateOperands(condition);
}

// Reloads the drop-down with the field's non-null display texts, then restores what was typed, so
// changing the field keeps the operand text. Index -1 stops the first entry from replacing it.
void FilterBuilderDialog::fillValues(QComboBox* box, const PivotField* field) const
{
    const QString typed = box->currentText();
    box->clear();
    if (field)
        for (const PivotValue& v : field->GetGroupValueList())
            if (!v.isNull())
                box->addItem(field->groupValueDisplayText(v));
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

void FilterBuilderDialog::updateOperands(QTreeWidgetItem* condition)
{
    // None hides both value boxes, One and List show only the first, and Two shows both with the
    // "and" label.
    QWidget* row = tree_->itemWidget(condition, 0);
    const auto op = static_cast<Operator>(operatorBox(condition)->currentData().toInt());
    const Operands operands = filter::operandsOf(op);
    valueBox(condition, 0)->setVisible(operands != Operands::None);
    row->findChild<QLabel*>(QStringLiteral("and"))->setVisible(operands == Operands::Two);
    valueBox(condition, 1)->setVisible(operands == Operands::Two);
}

QTreeWidgetItem* FilterBuilderDialog::addCondition(QTreeWidgetItem* group)
{
    // New rows are appended at the end of the group and returned, so load can fill them in.
    auto* item = new QTreeWidgetItem(group);
    item->setData(0, kKindRole, ConditionItem);
    buildConditionRow(item);
    group->setExpanded(true);
    updateFooter();
    return item;
}

QTreeWidgetItem* FilterBuilderDialog::addGroup(QTreeWidgetItem* group)
{
    auto* item = new QTreeWidgetItem(group);
    item->setData(0, kKindRole, GroupItem);
    buildGroupRow(item, false);
    group->setExpanded(true);
    updateFooter();
    return item;
}

void FilterBuilderDialog::removeRow(QTreeWidgetItem* item)
{
    // Deleting the tree item removes it and all its children from the tree.
    if (item == root_)
        return;
    delete item;
    updateFooter();
}

void FilterBuilderDialog::clearAll()
{
    // takeChildren detaches every child and qDeleteAll frees them; the root row and its join
    // choice stay.
    qDeleteAll(root_->takeChildren());
    updateFooter();
}

void FilterBuilderDialog::updateFooter()
{
    footer_->setVisible(root_->childCount() == 0);
}

QComboBox* FilterBuilderDialog::joinBox(QTreeWidgetItem* group) const
{
    // Each lookup finds a named child of the item's row widget. It only makes sense for an item of
    // the matching kind, since group rows have no field box and condition rows no join box.
    return tree_->itemWidget(group, 0)->findChild<QComboBox*>(QStringLiteral("join"));
}

QComboBox* FilterBuilderDialog::fieldBox(QTreeWidgetItem* condition) const
{
    return tree_->itemWidget(condition, 0)->findChild<QComboBox*>(QStringLiteral("field"));
}

QComboBox* FilterBuilderDialog::operatorBox(QTreeWidgetItem* condition) const
{
    return tree_->itemWidget(condition, 0)->findChild<QComboBox*>(QStringLiteral("operator"));
}

QComboBox* FilterBuilderDialog::valueBox(QTreeWidgetItem* condition, int operand) const
{
    return tree_->itemWidget(condition, 0)->findChild<QComboBox*>(QStringLiteral("value%1").arg(operand));
}

void FilterBuilderDialog::setOperator(QTreeWidgetItem* condition, filter::Operator op)
{
    QComboBox* box = operatorBox(condition);
    // For an operator the field's kind does not offer, findData gives -1 and the box is left
    // without a selection.
    box->setCurrentIndex(box->findData(static_cast<int>(op)));
}

const PivotField* FilterBuilderDialog::fieldOf(const QTreeWidgetItem* condition) const
{
    // Resolves the chosen key through the engine on each call; the row itself stores only the key.
    return prefilterField(engine_, fieldBox(const_cast<QTreeWidgetItem*>(condition))->currentData().toString());
}

// Without a resolved field, no operands are read. A single operand of a text-reading operator
// keeps the typed text exactly, neither trimmed nor matched against the values. Two always gives
// two values, which are null where a box is blank. List splits the first box on ';' and drops
// blank parts; example: "a; ; b" gives two values.
std::vector<PivotValue> FilterBuilderDialog::operandsOf(const QTreeWidgetItem* condition) const
{
    auto* item = const_cast<QTreeWidgetItem*>(condition);
    const PivotField* field = fieldOf(condition);
    const auto op = static_cast<Operator>(operatorBox(item)->currentData().toInt());
    std::vector<PivotValue> out;
    if (!field)
        return out;
    const auto read = [&](int operand) { return operandFromText(valueBox(item, operand)->currentText(), *field); };
    switch (filter::operandsOf(op)) {
    case Operands::None:
        break;
    case Operands::One:
        out.push_back(filter::readsText(op) ? PivotValue::text(valueBox(item, 0)->currentText())
                                            : read(0));
        break;
    case Operands::Two:
        out = {read(0), read(1)};
        break;
    case Operands::List:
        for (const QString& part : valueBox(item, 0)->currentText().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                out.push_back(operandFromText(part, *field));
        break;
    }
    return out;
}

void FilterBuilderDialog::readGroup(const QTreeWidgetItem* item, PrefilterGroup& out) const
{
    // Walks the rows depth first, in their order on screen, keeping every row as it stands.
    // Dropping unusable conditions is left to toPivotFilter.
    out.join = static_cast<PrefilterGroup::Join>(
        joinBox(const_cast<QTreeWidgetItem*>(item))->currentData().toInt());
    out.items.clear();
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        PrefilterItem entry;
        if (child->data(0, kKindRole).toInt() == GroupItem) {
            entry.group.emplace();
            readGroup(child, *entry.group);
        } else {
            entry.condition.fieldName = fieldBox(const_cast<QTreeWidgetItem*>(child))->currentData().toString();
            entry.condition.condition.op =
                static_cast<Operator>(operatorBox(const_cast<QTreeWidgetItem*>(child))->currentData().toInt());
            entry.condition.condition.operands = operandsOf(child);
        }
        out.items.push_back(std::move(entry));
    }
}

PrefilterGroup FilterBuilderDialog::tree() const
{
    PrefilterGroup out;
    readGroup(root_, out);
    return out;
}

void FilterBuilderDialog::load(QTreeWidgetItem* group, const PrefilterGroup& tree)
{
    QComboBox* join = joinBox(group);
    // Sets the join first, then adds the rows in order, recursing into a nested group through the
    // row just added.
    join->setCurrentIndex(join->findData(static_cast<int>(tree.join)));
    for (const PrefilterItem& entry : tree.items) {
        if (entry.isGroup()) {
            load(addGroup(group), *entry.group);
            continue;
        }
        QTreeWidgetItem* item = addCondition(group);
        QComboBox* field = fieldBox(item);
        // The key is looked up among the offered fields, so a captionless field is dropped too,
        // though prefilterField could resolve it.
        const int at = field->findData(entry.condition.fieldName);
        if (at < 0) {
            // A field this cross-tab lacks (a filter file of another one): left out.
            delete item;
            continue;
        }
        field->setCurrentIndex(at);
        const PivotCondition& c = entry.condition.condition;
        setOperator(item, c.op);
        // Cannot be null here: the key was just found in the field box, and every key there comes
        // from one of the engine's fields.
        const PivotField& f = *fieldOf(item);
        // List operands are joined with "; " into the first box, the form operandsOf splits again.
        if (filter::operandsOf(c.op) == Operands::List) {
            QStringList texts;
            for (const PivotValue& v : c.operands)
                texts << operandText(v, f);
            valueBox(item, 0)->setEditText(texts.join(listSeparator()));
        } else {
            // At most two operands are shown. Extra ones are ignored, and missing ones leave their
            // box blank.
            for (int i = 0; i < std::min<int>(2, static_cast<int>(c.operands.size())); ++i)
                valueBox(item, i)->setEditText(operandText(c.operands[static_cast<std::size_t>(i)], f));
        }
    }
    updateFooter();
}

void FilterBuilderDialog::openFilterFile()
{
    const QString path = platform::ui::promptOpenFile(filterFileDialog("cxSFilterControlDialogOpenDialogCaption"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // A filter is a few kilobytes; anything far larger is no filter file.
    constexpr qint64 kLargestFilterFile = 1 << 20;
    std::optional<PrefilterGroup> read;
    // Unreadable files, files over 1 MiB, and files that fromFilterFile rejects all show the error
    // message. In each such case the current tree is left untouched; only a successful read
    // replaces it.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kLargestFilterFile)
        read = fromFilterFile(file.read(kLargestFilterFile));
    if (!read) {
        platform::ui::showMessage(
            QStringLiteral("%1: %2").arg(t("cxSFilterErrorBuilding"), QDir::toNativeSeparators(path)));
        return;
    }
    clearAll();
    load(root_, *read);
    tree_->expandAll();
}

void FilterBuilderDialog::saveFilterFile()
{
    platform::ui::FileDialogOptions options = filterFileDialog("cxSFilterControlDialogSaveDialogCaption");
    options.fileName = t("cxSFilterControlDialogNewFile");
    const QString path = platform::ui::promptSaveFile(options);
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toFilterFile(tree())) < 0 || !file.commit())
        platform::ui::showMessage(
            QStringLiteral("Не удалось записать файл %1").arg(QDir::toNativeSeparators(path)));
}

namespace {

void describeGroup(const PrefilterGroup& group, const PivotEngine& engine, QStringList& out, bool nested);

QString describeCondition(const PrefilterCondition& c, const PivotEngine& engine)
{
    // A condition on a field the engine lacks gives an empty text and is left out of the
    // description, as toPivotFilter leaves it out of the filter.
    const PivotField* field = prefilterField(engine, c.fieldName);
    if (!field)
        return {};
    // Operands are shown quoted, in the same display text the dialog's value boxes use.
    const auto quoted = [&](const PivotValue& v) { return QLatin1Char('\'') + operandText(v, *field) + QLatin1Char('\''); };
    const PivotCondition& cond = c.condition;
    QString text = QLatin1Char('[') + field->caption() + QStringLiteral("] ") + t(filter::textId(cond.op));
    switch (filter::operandsOf(cond.op)) {
    case Operands::None:
        break;
    case Operands::One:
        if (!cond.operands.empty())
            text += QLatin1Char(' ') + quoted(cond.operands[0]);
        break;
    case Operands::Two:
        // A two-operand operator with any other number of operands shows only the field and the
        // operator.
        if (cond.operands.size() == 2)
            text += QLatin1Char(' ') + quoted(cond.operands[0]) + QLatin1Char(' ') + t("cxSFilterAndCaption") +
                    QLatin1Char(' ') + quoted(cond.operands[1]);
        break;
    case Operands::List: {
        QStringList values;
        for (const PivotValue& v : cond.operands)
            values << quoted(v);
        text += QStringLiteral(" (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        break;
    }
    }
    return text;
}

void describeGroup(const PrefilterGroup& group, const PivotEngine& engine, QStringList& out, bool nested)
{
    // Nested groups with nothing to describe add no part, and a group with no parts adds nothing
    // to out.
    QStringList parts;
    for (const PrefilterItem& item : group.items) {
        if (item.isGroup()) {
            QStringList inner;
            describeGroup(*item.group, engine, inner, true);
            if (!inner.isEmpty())
                parts << inner.join(QString());
        } else if (QString text = describeCondition(item.condition, engine); !text.isEmpty()) {
            parts << text;
        }
    }
    if (parts.isEmpty())
        return;
    using Join = PrefilterGroup::Join;
    const bool any = group.join == Join::Or || group.join == Join::NotOr;
    // NotAnd joins with the And caption and NotOr with the Or caption; the negation is added as a
    // prefix below.
    const QString joiner = QLatin1Char(' ') + t(any ? "cxSFilterBoolOperatorOr" : "cxSFilterBoolOperatorAnd") +
                           QLatin1Char(' ');
    QString joined = parts.join(joiner);
    const bool negated = group.join == Join::NotAnd || group.join == Join::NotOr;
    // A negated group becomes the upper-cased not caption followed by its parts in parentheses. A
    // nested group with two or more parts is parenthesized, while the top level and single parts
    // are not. Example: a root And of condition a and a nested Or of b and c reads "a And (b Or
    // c)", with the captions in place of the words.
    if (negated)
        joined = t("cxSFilterNotCaption").toUpper() + QStringLiteral(" (") + joined + QLatin1Char(')');
    else if (nested && parts.size() > 1)
        joined = QLatin1Char('(') + joined + QLatin1Char(')');
    out << joined;
}

} // namespace

QString describePrefilter(const PrefilterGroup& tree, const PivotEngine& engine)
{
    QStringList out;
    describeGroup(tree, engine, out, false);
    // describeGroup adds at most one entry, so the join only unwraps it; a tree with nothing to
    // describe gives an empty string.
    return out.join(QString());
}

} // namespace platform::pivot
