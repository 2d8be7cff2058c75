#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <QTreeView>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

namespace platform::dataset {
class DataSource;
}

namespace platform::grid {

class DataSourceRecords;
class TreeList;

// The Qt model of a tree list: one node per record, linked by key and parent fields.
class TreeListModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TreeListModel(TreeList* tree);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QModelIndex indexOfNode(int node, int column = 0) const;
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void nodeChanged(int node);

private:
    TreeList* tree_;
};

// A tree list bound to a dataset: every record is a node under the record whose key
// equals its parent field; records whose parent is the root value are the top nodes.
// Nodes keep the dataset's order. Focusing a node makes its record the dataset's current
// one, and the dataset's moves focus the node.
//
// As a check tree every node has a check box, and each node's children form a check group:
// checking a node checks all its children, unchecking clears them, and an expanded node
// whose children are checked in part shows the partial state. A node inside a collapsed
// branch cannot stay checked: collapsing a branch unchecks what it hides, and a checked
// node that is expanded shows its children checked. nodeCheckChanged tells of every node
// whose state changed.
class TreeList : public QWidget
{
    Q_OBJECT
public:
    explicit TreeList(QWidget* parent = nullptr);
    ~TreeList() override;

    void setDataSource(dataset::DataSource* source);
    void setKeyFieldName(const QString& name);
    void setParentFieldName(const QString& name);
    void setRootValue(const QVariant& value);

    // A column showing a field; a hidden one is not shown but its values stay
    // readable (nodeText) for code.
    void createColumn(const QString& fieldName, const QString& caption, bool visible = true);
    int columnCount() const { return int(columns_.size()); }
    QString columnFieldName(int column) const { return columns_[std::size_t(column)].fieldName; }
    QString columnCaption(int column) const { return columns_[std::size_t(column)].caption; }
    bool isColumnVisible(int column) const { return columns_[std::size_t(column)].visible; }

    void setCheckable(bool on);
    bool isCheckable() const { return checkable_; }

    int nodeCount() const { return int(nodes_.size()); }
    // The node of a record, -1 when the record is no node (its parent is missing).
    int nodeOfRecord(int record) const;
    int recordOfNode(int node) const { return nodes_[std::size_t(node)].record; }
    int parentNode(int node) const { return nodes_[std::size_t(node)].parent; }
    const std::vector<int>& childNodes(int node) const { return nodes_[std::size_t(node)].children; }
    const std::vector<int>& topNodes() const { return top_; }
    QString nodeText(int node, int column = 0) const;

    int focusedRecord() const;
    void setFocusedRecord(int record);

    void setExpanded(int node, bool expanded);
    bool isExpanded(int node) const;
    void expandAll();
    void collapseAll();
    // A node is visible when every node above it is expanded.
    bool isNodeVisible(int node) const;

    Qt::CheckState checkState(int node) const { return nodes_[std::size_t(node)].check; }
    // Sets a node's check and that of its subtree, as a click does; a node that is not
    // visible is left unchecked. The expanded nodes above follow their children.
    void setChecked(int node, bool checked);
    void checkAllVisible();
    void uncheckAll();
    // The checked nodes in tree order (depth first, as the tree shows them); partly checked
    // nodes are not among them.
    std::vector<int> checkedNodes() const;

    QTreeView* treeView() const { return view_; }

signals:
    void focusedNodeChanged(int record);
    void nodeCheckChanged(int node);

private:
    friend class TreeListModel;
    struct Node
    {
        int record = -1;
        int parent = -1;
        int row = 0;
        std::vector<int> children;
        Qt::CheckState check = Qt::Unchecked;
    };
    struct Column
    {
        QString fieldName;
        QString caption;
        bool visible = true;
    };

    void rebuild();
    void appendInTreeOrder(int node, std::vector<int>& out) const;
    void assignCheck(int node, Qt::CheckState state);
    void checkSubtree(int node, bool checked);
    void uncheckSubtree(int node);
    Qt::CheckState stateOfChildren(int node) const;
    void updateAncestors(int node);
    void onExpanded(int node);
    void onCollapsed(int node);

    std::unique_ptr<DataSourceRecords> records_;
    QString keyField_;
    QString parentField_;
    QVariant rootValue_;
    std::vector<Column> columns_;
    bool checkable_ = false;
    std::vector<Node> nodes_;
    std::vector<int> top_;
    std::vector<int> nodeOfRecord_;
    TreeListModel* model_;
    QTreeView* view_;
    bool syncing_ = false;
};

} // namespace platform::grid
