/*
 * Shows the records of a data source as a tree in a QTreeView. rebuild() links each record to the
 * record whose key equals its parent value, or to the top level when that value equals the root
 * value, and stores the result in nodes_ (in record order) and top_. TreeListModel reads those
 * vectors directly and uses a node's index in nodes_ as the QModelIndex internal id, so rebuilds,
 * new columns and the checkable switch all happen inside a model reset. The view's current row and
 * the source's current record follow each other, and syncing_ keeps that from echoing back. Check
 * boxes keep three rules: only a visible node can be checked, collapsing a node unchecks
 * everything under it, and an expanded node shows whether all, none or some of its children are
 * checked.
 */
#include "platform/grid/treelist.h"

#include "platform/grid/datasourcerecords.h"
#include "platform/grid/summary.h"
#include "platform/ui/guard.h"

#include <QHash>
#include <QHeaderView>
#include <QVBoxLayout>
#include <cmath>

namespace platform::grid {

namespace {

// Keys compare as numbers when both are numbers, else as texts.
QString keyText(const QVariant& value)
{
    // An integral number becomes integer text, so 3, 3.0 and a text "3" that numericValue reads as
    // a number all give the key "3". Fractions and non-numbers use toString(), and an invalid
    // value gives the empty text.
    if (const std::optional<double> number = numericValue(value); number && std::floor(*number) == *number)
        return QString::number(qint64(*number));
    return value.isValid() ? value.toString() : QString();
}

} // namespace

TreeListModel::TreeListModel(TreeList* tree) : QAbstractItemModel(tree), tree_(tree) {}

QModelIndex TreeListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    // Child lists and top_ hold node indices. The created index carries the node itself as its
    // internal id, so parent() and data() need no search.
    const std::vector<int>& siblings =
        parent.isValid() ? tree_->nodes_[parent.internalId()].children : tree_->top_;
    if (row >= int(siblings.size()))
        return {};
    return createIndex(row, column, quintptr(siblings[std::size_t(row)]));
}

QModelIndex TreeListModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // A parent of -1 marks a top node, whose parent is the invalid index.
    const int parent = tree_->nodes_[child.internalId()].parent;
    return parent < 0 ? QModelIndex() : indexOfNode(parent);
}

QModelIndex TreeListModel::indexOfNode(int node, int column) const
{
    // row is the node's place among its siblings, set by rebuild().
    return createIndex(tree_->nodes_[std::size_t(node)].row, column, quintptr(node));
}

int TreeListModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, as a tree view expects.
    if (parent.column() > 0)
        return 0;
    return int(parent.isValid() ? tree_->nodes_[parent.internalId()].children.size() : tree_->top_.size());
}

int TreeListModel::columnCount(const QModelIndex&) const
{
    // There is at least one column, so the view has somewhere to show nodes before any
    // createColumn().
    return std::max(1, tree_->columnCount());
}

QVariant TreeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int node = int(index.internalId());
    if (role == Qt::DisplayRole)
        return tree_->nodeText(node, index.column());
    // The check state is given only for column 0 and only while the tree is checkable.
    if (role == Qt::CheckStateRole && tree_->checkable_ && index.column() == 0)
        return int(tree_->nodes_[std::size_t(node)].check);
    return {};
}

bool TreeListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !tree_->checkable_)
        return false;
    // Any value other than Qt::Checked unchecks. setChecked also updates the subtree and the
    // expanded ancestors, and it leaves a node that is out of sight unchecked even when Checked
    // was asked for.
    tree_->setChecked(int(index.internalId()), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TreeListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (tree_->checkable_ && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TreeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < tree_->columnCount())
        return tree_->columns_[std::size_t(section)].caption;
    return {};
}

void TreeListModel::nodeChanged(int node)
{
    const QModelIndex first = indexOfNode(node, 0);
    // The whole row is reported, from the first column to the last.
    emit dataChanged(first, indexOfNode(node, columnCount() - 1));
}

TreeList::TreeList(QWidget* parent)
    : QWidget(parent), model_(new TreeListModel(this)), view_(new QTreeView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_->setObjectName(QStringLiteral("treeNodes"));
    view_->setModel(model_);
    view_->setUniformRowHeights(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(view_);
    // A reset of the model gives the header its sections afresh: the hidden
    // columns are hidden again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        for (int column = 0; column < columnCount(); ++column)
            view_->setColumnHidden(column, !columns_[std::size_t(column)].visible);
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // When syncing_ is set, the change came from the source's current record or from a
                // rebuild, so it is not sent back.
                if (syncing_ || !current.isValid())
                    return;
                const int record = recordOfNode(int(current.internalId()));
                syncing_ = true;
                // While syncing_ is set, the source's currentRecordChanged handler returns at once
                // and does not move the view again.
                ui::guarded([&] { records_->setCurrentRecord(record); });
                syncing_ = false;
                emit focusedNodeChanged(record);
            });
    connect(view_, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { onCollapsed(int(index.internalId())); });
    connect(view_, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { onExpanded(int(index.internalId())); });
}

TreeList::~TreeList()
{
    // The view asks the model while it goes; the columns must still be there.
    delete view_;
    view_ = nullptr;
}

void TreeList::setDataSource(dataset::DataSource* source)
{
    // Replacing the old DataSourceRecords destroys it, and its connections go with it. A null
    // source leaves an empty tree.
    records_ = source ? std::make_unique<DataSourceRecords>(source) : nullptr;
    if (records_) {
        connect(records_.get(), &RecordSource::reset, this, &TreeList::rebuild);
        // A changed key or parent moves nodes: the tree is rebuilt (tree lists are small).
        connect(records_.get(), &RecordSource::valuesChanged, this, &TreeList::rebuild);
        connect(records_.get(), &RecordSource::currentRecordChanged, this, [this](int record) {
            // A move made by the view itself comes back here and is ignored.
            if (syncing_)
                return;
            syncing_ = true;
            setFocusedRecord(record);
            syncing_ = false;
            emit focusedNodeChanged(record);
        });
    }
    rebuild();
}

void TreeList::setKeyFieldName(const QString& name)
{
    keyField_ = name;
    rebuild();
}

void TreeList::setParentFieldName(const QString& name)
{
    parentField_ = name;
    rebuild();
}

void TreeList::setRootValue(const QVariant& value)
{
    rootValue_ = value;
    rebuild();
}

void TreeList::createColumn(const QString& fieldName, const QString& caption, bool visible)
{
    // The reset makes the header take the new column, and the modelReset handler applies the
    // column's visibility.
    model_->beginReset();
    columns_.push_back({fieldName, caption, visible});
    model_->endReset();
}

void TreeList::setCheckable(bool on)
{
    // The reset makes the view ask for flags and check states again.
    model_->beginReset();
    checkable_ = on;
    model_->endReset();
}

void TreeList::rebuild()
{
    model_->beginReset();
    nodes_.clear();
    top_.clear();
    nodeOfRecord_.clear();
    // Without a data source, or with a key or parent field that is empty or unknown, the tree
    // stays empty.
    const int key = records_ && !keyField_.isEmpty() ? records_->fieldIndex(keyField_) : -1;
    const int parent = records_ && !parentField_.isEmpty() ? records_->fieldIndex(parentField_) : -1;
    if (key >= 0 && parent >= 0) {
        const int count = records_->recordCount();
        QHash<QString, int> recordOfKey;
        // Walking backwards lets an earlier record overwrite a later one, so for a duplicated key
        // the first record becomes the parent.
        for (int r = count - 1; r >= 0; --r)
            recordOfKey.insert(keyText(records_->value(r, key)), r);
        const QString root = keyText(rootValue_);
        // Records under the root value or under a record: a node each, in record order.
        std::vector<int> parentRecord(std::size_t(count), -2);
        for (int r = 0; r < count; ++r) {
            const QString p = keyText(records_->value(r, parent));
            if (p == root)
                parentRecord[std::size_t(r)] = -1;
            else if (auto it = recordOfKey.constFind(p); it != recordOfKey.constEnd() && *it != r)
                parentRecord[std::size_t(r)] = *it;
        }
        nodeOfRecord_.assign(std::size_t(count), -1);
        // Only records that reach the root through their parents become nodes.
        std::vector<int> reaches(std::size_t(count), 0); // 0 unknown, 1 yes, -1 no
        for (int r = 0; r < count; ++r) {
            std::vector<int> path;
            int x = r;
            while (x >= 0 && reaches[std::size_t(x)] == 0 && parentRecord[std::size_t(x)] != -2 &&
                   std::find(path.begin(), path.end(), x) == path.end()) {
                path.push_back(x);
                x = parentRecord[std::size_t(x)];
            }
            // The walk ends at -1 (root reached: yes), at a record already judged (its verdict),
            // or at an orphan or a record already on the path (a cycle: no). Take records 0 under
            // the root, 1 under 0, and 2 and 3 as each other's parents. At r=1 the walk stops at
            // 0, already yes, so 1 is yes. At r=2 it walks 2 and 3 and meets 2 again, so both are
            // no.
            const int verdict = x == -1 ? 1 : (x >= 0 && reaches[std::size_t(x)] == 1 ? 1 : -1);
            for (int y : path)
                reaches[std::size_t(y)] = verdict;
        }
        for (int r = 0; r < count; ++r) {
            if (reaches[std::size_t(r)] == 1) {
                // Nodes are created in record order, and nodeOfRecord_ maps each record to its
                // node or keeps -1.
                nodeOfRecord_[std::size_t(r)] = int(nodes_.size());
                nodes_.push_back({r, -1, 0, {}, Qt::Unchecked});
            }
        }
        // Every parent record of a node also reaches the root, so it has a node. Appending in node
        // order keeps siblings in record order and gives each node its row.
        for (Node& node : nodes_) {
            const int p = parentRecord[std::size_t(node.record)];
            const int parentNodeIndex = p >= 0 ? nodeOfRecord_[std::size_t(p)] : -1;
            node.parent = parentNodeIndex;
            std::vector<int>& siblings =
                parentNodeIndex >= 0 ? nodes_[std::size_t(parentNodeIndex)].children : top_;
            node.row = int(siblings.size());
            // nodes_ does not grow in this loop, so the node's address gives its index.
            siblings.push_back(int(&node - nodes_.data()));
        }
    }
    model_->endReset();
    // The current record is focused again after the reset. syncing_ keeps the view's
    // currentChanged handler from writing back or emitting focusedNodeChanged.
    if (records_ && records_->currentRecord() >= 0) {
        syncing_ = true;
        setFocusedRecord(records_->currentRecord());
        syncing_ = false;
    }
}

int TreeList::nodeOfRecord(int record) const
{
    // Gives -1 for records out of range and for records left out of the tree.
    return record >= 0 && record < int(nodeOfRecord_.size()) ? nodeOfRecord_[std::size_t(record)] : -1;
}

QString TreeList::nodeText(int node, int column) const
{
    if (!records_ || column >= columnCount())
        return {};
    const int field = records_->fieldIndex(columns_[std::size_t(column)].fieldName);
    // A column whose field the source does not know shows empty text.
    return field < 0 ? QString() : records_->displayText(recordOfNode(node), field);
}

int TreeList::focusedRecord() const
{
    const QModelIndex current = view_->currentIndex();
    // Gives -1 when no row is current.
    return current.isValid() ? recordOfNode(int(current.internalId())) : -1;
}

void TreeList::setFocusedRecord(int record)
{
    const int node = nodeOfRecord(record);
    if (node < 0)
        return;
    // Expanding the ancestors brings the node into sight. Each expansion that happens reaches
    // onExpanded through the view's expanded signal, so checks spread to the children now shown.
    for (int p = parentNode(node); p >= 0; p = parentNode(p))
        view_->expand(model_->indexOfNode(p));
    view_->setCurrentIndex(model_->indexOfNode(node));
}

void TreeList::setExpanded(int node, bool expanded)
{
    view_->setExpanded(model_->indexOfNode(node), expanded);
}

bool TreeList::isExpanded(int node) const
{
    return view_->isExpanded(model_->indexOfNode(node));
}

void TreeList::expandAll()
{
    // QTreeView expands everything without telling each node: the checks follow here.
    view_->expandAll();
    // onExpanded recurses into expanded children, so starting from the top nodes it reaches every
    // shown node. A checked parent is handled before its children, so checks pass down every
    // level.
    for (int node : top_)
        onExpanded(node);
}

void TreeList::collapseAll()
{
    view_->collapseAll();
    // Every node below the top level is now out of sight and unchecked. Top nodes stay visible,
    // keep a full check and lose a partial one, and they have no ancestors to update.
    for (int node : top_) {
        for (int child : nodes_[std::size_t(node)].children)
            uncheckSubtree(child);
        if (nodes_[std::size_t(node)].check == Qt::PartiallyChecked)
            assignCheck(node, Qt::Unchecked);
    }
}

bool TreeList::isNodeVisible(int node) const
{
    // A node counts as visible when every ancestor is expanded, so top nodes always are; scrolling
    // is not taken into account.
    for (int p = parentNode(node); p >= 0; p = parentNode(p)) {
        if (!isExpanded(p))
            return false;
    }
    return true;
}

void TreeList::setChecked(int node, bool checked)
{
    checkSubtree(node, checked);
    updateAncestors(node);
}

void TreeList::assignCheck(int node, Qt::CheckState state)
{
    Node& n = nodes_[std::size_t(node)];
    // An unchanged state emits nothing, so callers may assign freely.
    if (n.check == state)
        return;
    n.check = state;
    model_->nodeChanged(node);
    emit nodeCheckChanged(node);
}

void TreeList::checkSubtree(int node, bool checked)
{
    // A node out of sight cannot be checked: only what the user can see is chosen.
    assignCheck(node, checked && isNodeVisible(node) ? Qt::Checked : Qt::Unchecked);
    // Children follow whatever the parent got, so under a node out of sight every descendant ends
    // unchecked.
    for (int child : nodes_[std::size_t(node)].children)
        checkSubtree(child, checked);
}

void TreeList::uncheckSubtree(int node)
{
    checkSubtree(node, false);
}

Qt::CheckState TreeList::stateOfChildren(int node) const
{
    // For example, three children with two checked give PartiallyChecked; none checked, or no
    // children at all, give Unchecked.
    int checked = 0;
    for (int child : nodes_[std::size_t(node)].children) {
        const Qt::CheckState state = nodes_[std::size_t(child)].check;
        // One partly checked child makes the parent partly checked without counting the rest.
        if (state == Qt::PartiallyChecked)
            return Qt::PartiallyChecked;
        checked += state == Qt::Checked ? 1 : 0;
    }
    if (checked == 0)
        return Qt::Unchecked;
    return checked == int(nodes_[std::size_t(node)].children.size()) ? Qt::Checked : Qt::PartiallyChecked;
}

void TreeList::updateAncestors(int node)
{
    // An expanded node shows its children's checks: all, none or some. A collapsed one keeps
    // its own check, its hidden children being unchecked.
    for (int p = parentNode(node); p >= 0 && isExpanded(p); p = parentNode(p)) {
        const Qt::CheckState state = stateOfChildren(p);
        // If an ancestor already has this state, those above it were computed from it and need no
        // change, so the walk stops. It also stops at the first collapsed ancestor.
        if (nodes_[std::size_t(p)].check == state)
            break;
        assignCheck(p, state);
    }
}

void TreeList::onExpanded(int node)
{
    // The children of a checked node come into sight checked; a partly checked node has
    // none (they were unchecked when it collapsed).
    if (nodes_[std::size_t(node)].check == Qt::Checked) {
        for (int child : nodes_[std::size_t(node)].children)
            assignCheck(child, Qt::Checked);
    }
    // Children that were already expanded show their own children again, and those take the checks
    // from here on down.
    for (int child : nodes_[std::size_t(node)].children) {
        if (isExpanded(child))
            onExpanded(child);
    }
}

void TreeList::onCollapsed(int node)
{
    for (int child : nodes_[std::size_t(node)].children)
        uncheckSubtree(child);
    // Some of its children were checked: none of them is left, and a node is not checked by
    // half of what it hides.
    if (nodes_[std::size_t(node)].check == Qt::PartiallyChecked)
        assignCheck(node, Qt::Unchecked);
    // The node's own check may have changed, so the expanded ancestors are worked out again.
    updateAncestors(node);
}

void TreeList::checkAllVisible()
{
    // Checking every visible node directly keeps each expanded parent consistent, because all of
    // its children are visible and so checked too.
    for (int node = 0; node < nodeCount(); ++node) {
        if (isNodeVisible(node))
            assignCheck(node, Qt::Checked);
    }
}

void TreeList::uncheckAll()
{
    for (int node = 0; node < nodeCount(); ++node)
        assignCheck(node, Qt::Unchecked);
}

void TreeList::appendInTreeOrder(int node, std::vector<int>& out) const
{
    // Preorder: a node comes before its children, and siblings come in record order. Partly
    // checked nodes are left out.
    if (nodes_[std::size_t(node)].check == Qt::Checked)
        out.push_back(node);
    for (int child : nodes_[std::size_t(node)].children)
        appendInTreeOrder(child, out);
}

std::vector<int> TreeList::checkedNodes() const
{
    std::vector<int> out;
    for (int node : top_)
        appendInTreeOrder(node, out);
    return out;
}

} // namespace platform::grid
