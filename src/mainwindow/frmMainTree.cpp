// The main window's catalog tree: the catalogs the user may read with their views, opened by a
// mouse release; the context menu goes to the command bar.

#include "mainwindow/frmMain.h"

#include "common/Trace.h"
#include "data/query/dbView.h"
#include "mainwindow/ucToolBar.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/WindowHelpers.h"

#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

enum : int {
    procReloadTreeView = 61111,
    procExecuteTVnode = 61112,
    procOpenTreeNode = 61113,
    procTreeMouseUp = 61114
};

// Each node carries two values in column 0: its key under this role and its icon number under the
// next one. The key identifies the node; the caption is never used for that.
constexpr int keyRole = Qt::UserRole;

// The index is the icon number that addNode and the root store with a node: 1 for the root and
// catalogs, 3 for type 12 views, 4 for type 10 views.
const char *const iconNames[] = {"", "folderoff", "folderontv", "viewglobal", "viewprivate"};

// There is no range check, so number must be a valid index into iconNames, 0 to 4.
QIcon treeIcon(int number)
{
    return QIcon(imgIconStore16px().image(QString::fromLatin1(iconNames[number])));
}

// Constructing the item with a parent appends it as the last child and gives the parent ownership,
// so the order of calls is the order on screen.
QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &caption, int icon)
{
    auto *node = new QTreeWidgetItem(parent, QStringList(caption));
    node->setData(0, keyRole, key);
    node->setData(0, keyRole + 1, icon);
    node->setIcon(0, treeIcon(icon));
    return node;
}

QString nodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, keyRole).toString() : QString();
}

// The whole number at the start of a text ("10/7" gives 10).
int leadingNumber(const QString &text)
{
    // A minus sign counts in first place only. Text without a leading number gives 0, since toInt
    // returns 0 for an empty string, a lone "-" or a number too large for int.
    int end = 0;
    while (end < text.size() && (text.at(end).isDigit() || (end == 0 && text.at(end) == QLatin1Char('-'))))
        ++end;
    return text.left(end).toInt();
}

} // namespace

// Splits a key at its first slash: "10/7" gives type 10 and identifier 7. The root's key "61" has
// no slash and gives type 61 with identifier 0; an empty key gives 0 for both.
void frmMain::GetTVNodeData(const QString &key, int &retObjectType, int &retItemID)
{
    retObjectType = leadingNumber(key);
    const int slash = key.indexOf(QLatin1Char('/'));
    retItemID = slash < 0 ? 0 : leadingNumber(key.mid(slash + 1));
}

void frmMain::GetTVNodeData(const QTreeWidgetItem *reqNode, int &retObjectType, int &retItemID) const
{
    GetTVNodeData(nodeKey(reqNode), retObjectType, retItemID);
}

// Walks the whole tree from the top and returns the first node with an equal key, or null. The
// pointer lasts until the next ReloadTreeView.
QTreeWidgetItem *frmMain::treeNode(const QString &key) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (nodeKey(*it) == key)
            return *it;
    }
    return nullptr;
}

void frmMain::ReloadTreeView()
{
    TraceProcedure(procReloadTreeView);
    // Expanded nodes are remembered by key, not by pointer, because clear() below deletes the
    // items themselves.
    QSet<QString> expanded;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(nodeKey(*it));
    }
    m_tree->clear();
    auto *root = new QTreeWidgetItem(m_tree, QStringList(tr("Catalogs")));
    root->setData(0, keyRole, QStringLiteral("61"));
    root->setData(0, keyRole + 1, 1);
    root->setIcon(0, treeIcon(1));
    ApplyUserDataFont(m_tree, 4, 0);

    // A catalog appears if its table type is 1 or 2, it is marked for display, and one of the two
    // select rights is granted.
    for (dbTable *table : allTablesByID()) {
        if (!table || (table->tableType != 1 && table->tableType != 2) || !table->optDisplayOnDesktop
            || (!table->authSelectAnyUser && !table->authSelectOwner))
            continue;
        QTreeWidgetItem *catalog = addNode(root, QStringLiteral("1/%1").arg(table->ID), table->localTitleName, 1);
        // Collects the shared views that another view of this table refers to through
        // globalViewID. If view 20 has globalViewID 5, view 5 gets no node of its own in the loop
        // below.
        QSet<const dbView *> customised;
        for (const dbView *view : table->dbViewsByID) {
            if (view && view->globalViewID > 0) {
                if (const dbView *shared = GetViewByID(view->globalViewID, false))
                    customised.insert(shared);
            }
        }
        for (const dbView *view : table->dbViewsByID) {
            if (!view)
                continue;
            if (view->vwType == 2)
                addNode(catalog, QStringLiteral("10/%1").arg(view->ID), view->vwName, 4);
            else if (view->vwType == 0 && !customised.contains(view))
                addNode(catalog, QStringLiteral("12/%1").arg(view->ID), view->vwName, 3);
        }
    }
    root->setExpanded(true);
    // Keys that no longer exist after the rebuild are skipped. The root is opened beforehand
    // whatever its earlier state.
    for (const QString &key : std::as_const(expanded)) {
        if (QTreeWidgetItem *node = treeNode(key))
            node->setExpanded(true);
    }
}

void frmMain::tvUnselectAllNodes()
{
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
}

void frmMain::treeMouseUp(Qt::MouseButton button, const QPoint &viewportPos)
{
    TraceProcedure(procTreeMouseUp);
    // The left strip of the tree holds the fold buttons; a release there opens nothing.
    if (viewportPos.x() < 30)
        return;
    QTreeWidgetItem *node = m_tree->itemAt(viewportPos);
    if (!node)
        return;
    if (button == Qt::RightButton)
        m_toolBar->TVShowPopUpMenu(node);
    else
        OpenTreeNodeObject(node);
}

void frmMain::OpenTreeNodeObject(QTreeWidgetItem *node)
{
    TraceProcedure(procOpenTreeNode);
    int type = 0;
    int id = 0;
    GetTVNodeData(node, type, id);
    if (type == 1) {
        // Redrawing is switched off for both widgets here and back on at the end of this branch. A
        // return added in between would leave them frozen.
        SetRedraw(m_tree, false);
        SetRedraw(m_toolBar, false);
        dbTable *table = GetTableByID(id, false);
        if (table) {
            node->setExpanded(true);
            // Folds the other catalogs so that one stays open. The root has type 61 and is left
            // alone.
            for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
                int otherType = 0;
                int otherID = 0;
                GetTVNodeData(*it, otherType, otherID);
                if (otherType == 1 && *it != node)
                    (*it)->setExpanded(false);
            }
            // The user's default view goes first, then the public one, then 0. With a user default
            // of 0 and a public default of 8, view 8 is opened.
            const int view = table->defaultUserViewID > 0 ? table->defaultUserViewID
                             : table->defaultPublicViewID > 0 ? table->defaultPublicViewID
                                                              : 0;
            m_tree->setCurrentItem(node);
            OpenNewDataTable(table, view);
        }
        SetRedraw(m_tree, true);
        SetRedraw(m_toolBar, true);
    } else if (type == 10 || type == 12) {
        const dbView *view = GetViewByID(id, false);
        if (!view)
            return;
        if (dbTable *table = GetTableByID(view->hostTableID, false)) {
            m_tree->setCurrentItem(node);
            OpenNewDataTable(table, view->ID);
        }
    }
}

// Finds the first node of the given type and identifier; identifier 0 accepts the first node of
// that type. The result is 1 when a node was found, even if the task is not 35 and nothing was
// opened, else 0.
int frmMain::ExecuteTVnodeByObject(int reqTask, int reqObjectType, int reqObjectID)
{
    TraceProcedure(procExecuteTVnode);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        int type = 0;
        int id = 0;
        GetTVNodeData(*it, type, id);
        if (type != reqObjectType || (reqObjectID != 0 && id != reqObjectID))
            continue;
        // The function returns right after the opening, so the iterator is not used again should
        // the tree have changed meanwhile.
        if (reqTask == 35)
            OpenTreeNodeObject(*it);
        return 1;
    }
    return 0;
}
