/*
 * Keeps a filter's conditions and containers as a flat map from index to node, where each node
 * names its parent and the root has parent 0. load takes in stored nodes and drops those that do
 * not hang together; the editing calls then add, wrap, invert or delete nodes, and the clean-up
 * passes remove containers that no longer group anything. Indexes are handed out by a running
 * counter, and when it reaches its limit the whole tree is renumbered, so a caller holding indexes
 * has to apply the returned map. layout and buttons derive what the editor shows from the same
 * map.
 */
#include "data/query/FilterTreeRules.h"

#include <QSet>

#include <algorithm>
#include <functional>

void FilterTreeRules::reset()
{
    m_items.clear();
    m_lastItemIndex = 0;
}

QList<int> FilterTreeRules::load(const QList<FilterTreeNode> &stored)
{
    reset();
    QMap<int, FilterTreeNode> byIndex;
    QList<int> leftOut;
    for (const FilterTreeNode &item : stored) {
        // Of several items with one index the first is kept. A later one is reported by that same
        // index, so an index in the result can also be present in the tree.
        if (item.itemIndex < 1 || item.itemIndex > largestIndex || byIndex.contains(item.itemIndex)) {
            leftOut.append(item.itemIndex);
            continue;
        }
        byIndex.insert(item.itemIndex, item);
        // Counts items that turn out unreachable below as well, so their indexes are not given out
        // again straight away.
        m_lastItemIndex = std::max(m_lastItemIndex, item.itemIndex);
    }
    int rootIndex = 0;
    for (const FilterTreeNode &item : std::as_const(byIndex)) {
        // The map is ordered by index, so the lowest item without a parent becomes the root;
        // others without a parent end up in the result.
        if (item.parentIndex == 0) {
            rootIndex = item.itemIndex;
            break;
        }
    }
    // Everything reachable from the root through containers, each item once.
    if (rootIndex > 0) {
        QList<int> pending = {rootIndex};
        while (!pending.isEmpty()) {
            const int index = pending.takeFirst();
            // Takes an item once, which also ends the walk when parents form a circle.
            if (m_items.contains(index))
                continue;
            const FilterTreeNode item = byIndex.value(index);
            m_items.insert(index, item);
            // Items naming a condition as their parent are not followed and are reported as left
            // out.
            if (!item.isContainer)
                continue;
            for (const FilterTreeNode &member : std::as_const(byIndex)) {
                if (member.parentIndex == index && member.itemIndex != rootIndex)
                    pending.append(member.itemIndex);
            }
        }
    }
    for (const FilterTreeNode &item : std::as_const(byIndex)) {
        if (!m_items.contains(item.itemIndex))
            leftOut.append(item.itemIndex);
    }
    return leftOut;
}

int FilterTreeRules::root() const
{
    for (const FilterTreeNode &item : m_items) {
        if (item.parentIndex == 0)
            return item.itemIndex;
    }
    return 0;
}

// Searches the whole map by parent, so members come in ascending index order; that order also sets
// the rows in layoutItem.
QList<int> FilterTreeRules::members(int index) const
{
    QList<int> found;
    if (index <= 0)
        return found;
    for (const FilterTreeNode &item : m_items) {
        if (item.parentIndex == index && item.itemIndex != index)
            found.append(item.itemIndex);
    }
    return found;
}

int FilterTreeRules::depth(int index) const
{
    int d = 0;
    QSet<int> seen;
    // Counts the steps up to the root: for condition 3 in container 2 in root 1 the result is 2.
    // The set of visited items stops the climb if parents form a circle.
    for (int at = index; m_items.contains(at) && m_items.value(at).parentIndex > 0 && !seen.contains(at); ++d) {
        seen.insert(at);
        at = m_items.value(at).parentIndex;
    }
    return d;
}

// Renumbers the tree from 1 without gaps once the counter has reached largestIndex, keeping the
// order. Items 2, 5 and 9 become 1, 2 and 3, and a parent of 9 becomes 3. An empty result means
// that nothing moved.
QHash<int, int> FilterTreeRules::makeRoom()
{
    QHash<int, int> moved;
    if (m_lastItemIndex < largestIndex)
        return moved;
    int next = 0;
    // The full map is built before any item is rewritten, because a parent can have a higher index
    // than its member, as after insertOperator.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        moved.insert(it.key(), ++next);
    QMap<int, FilterTreeNode> renumbered;
    for (FilterTreeNode item : std::as_const(m_items)) {
        item.itemIndex = moved.value(item.itemIndex);
        item.parentIndex = item.parentIndex > 0 ? moved.value(item.parentIndex) : 0;
        renumbered.insert(item.itemIndex, item);
    }
    m_items = renumbered;
    m_lastItemIndex = next;
    return moved;
}

int FilterTreeRules::nextIndex(QHash<int, int> *renumbered)
{
    const QHash<int, int> moved = makeRoom();
    if (renumbered)
        *renumbered = moved;
    return ++m_lastItemIndex;
}

int FilterTreeRules::insertCondition(int parentIndex, QHash<int, int> *renumbered)
{
    if (renumbered)
        renumbered->clear();
    // A condition goes into a container, or becomes the root of an empty tree.
    if (parentIndex > 0 ? !(m_items.contains(parentIndex) && m_items.value(parentIndex).isContainer) : !isEmpty())
        return 0;
    const int index = nextIndex(renumbered);
    // The caller named the parent by its old index, so it is translated after a renumbering.
    if (renumbered && parentIndex > 0)
        parentIndex = renumbered->value(parentIndex, parentIndex);
    m_items.insert(index, FilterTreeNode{index, parentIndex, false, 0});
    return index;
}

// Puts a new container between a condition and its parent. Condition 2 in container 1 with logic 1
// gives container 3 with parent 1 and logic 2, and condition 2 moves under 3. Returns 0 for an
// unknown index or a container.
int FilterTreeRules::insertOperator(int conditionIndex, QHash<int, int> *renumbered)
{
    if (renumbered)
        renumbered->clear();
    if (!m_items.contains(conditionIndex) || m_items.value(conditionIndex).isContainer)
        return 0;
    const int index = nextIndex(renumbered);
    if (renumbered)
        conditionIndex = renumbered->value(conditionIndex, conditionIndex);
    FilterTreeNode &condition = m_items[conditionIndex];
    // The logic differs from the parent's, since mergeOne would dissolve a container of equal
    // logic. A new root starts with 1.
    int logic = 1;
    if (condition.parentIndex > 0)
        logic = m_items.value(condition.parentIndex).logic == 1 ? 2 : 1;
    m_items.insert(index, FilterTreeNode{index, condition.parentIndex, true, logic});
    m_items[conditionIndex].parentIndex = index;
    return index;
}

// Swaps logic 1 and 2 in the containers; the conditions stay as they are. Containers that differed
// from their parent still differ, so this creates nothing for mergeOne to do.
void FilterTreeRules::invert()
{
    for (FilterTreeNode &item : m_items) {
        if (!item.isContainer)
            continue;
        if (item.logic == 1)
            item.logic = 2;
        else if (item.logic == 2)
            item.logic = 1;
    }
}

QList<int> FilterTreeRules::deleteBranch(int index)
{
    QList<int> removed;
    if (!m_items.contains(index))
        return removed;
    // Read before the removal, as the node is gone afterwards.
    int parent = m_items.value(index).parentIndex;
    // The branch: members are looked up while their container is still there.
    std::function<void(int)> removeWithMembers = [&](int at) {
        const QList<int> below = members(at);
        m_items.remove(at);
        for (int member : below)
            removeWithMembers(member);
        // Added after its members, so the result lists the lowest items first. Deleting condition
        // 3, alone in container 2, itself alone in root 1, returns 3, 2, 1.
        removed.append(at);
    };
    removeWithMembers(index);
    // A container left without members goes too, and so on upwards.
    while (parent > 0 && m_items.contains(parent) && members(parent).isEmpty()) {
        const int above = m_items.value(parent).parentIndex;
        m_items.remove(parent);
        removed.append(parent);
        parent = above;
    }
    if (m_items.isEmpty())
        m_lastItemIndex = 0;
    return removed;
}

// Replaces one container that has a single member by that member, which becomes the root if the
// container was. It returns after one change because the removal ends the validity of the loop's
// position; cleanUp calls it until it finds nothing.
bool FilterTreeRules::liftOne(QList<int> &removed)
{
    for (const FilterTreeNode &item : std::as_const(m_items)) {
        if (!item.isContainer)
            continue;
        const QList<int> below = members(item.itemIndex);
        if (below.size() != 1)
            continue;
        m_items[below.first()].parentIndex = item.parentIndex;
        removed.append(item.itemIndex);
        m_items.remove(item.itemIndex);
        return true;
    }
    return false;
}

// Dissolves one container whose logic equals its parent's, handing its members to the parent. The
// grouping it expressed is the same without it.
bool FilterTreeRules::mergeOne(QList<int> &removed)
{
    for (const FilterTreeNode &item : std::as_const(m_items)) {
        if (!item.isContainer || item.parentIndex <= 0 || !m_items.contains(item.parentIndex))
            continue;
        if (item.logic != m_items.value(item.parentIndex).logic)
            continue;
        for (int member : members(item.itemIndex))
            m_items[member].parentIndex = item.parentIndex;
        removed.append(item.itemIndex);
        m_items.remove(item.itemIndex);
        return true;
    }
    return false;
}

bool FilterTreeRules::removeOneEmpty(QList<int> &removed)
{
    for (const FilterTreeNode &item : std::as_const(m_items)) {
        if (item.isContainer && members(item.itemIndex).isEmpty()) {
            removed.append(item.itemIndex);
            m_items.remove(item.itemIndex);
            return true;
        }
    }
    return false;
}

QList<int> FilterTreeRules::cleanUp()
{
    QList<int> removed;
    // Lifting comes first because it can bring containers of equal logic together: logic 1 over a
    // single-member 2 over 1 leaves two neighbours for mergeOne. Each step removes an item, so
    // both loops end.
    while (liftOne(removed)) {
    }
    while (mergeOne(removed)) {
    }
    return removed;
}

QList<int> FilterTreeRules::cleanUpForSave()
{
    QList<int> removed;
    // Removing an empty container can leave its parent with one member, so the passes repeat until
    // a round removes nothing. Root 1 with empty container 2 of other logic and condition 3 loses
    // 2 in the first round and 1 in the second, leaving 3 as the root.
    for (;;) {
        const qsizetype before = removed.size();
        removed += cleanUp();
        while (removeOneEmpty(removed)) {
        }
        if (removed.size() == before)
            break;
    }
    if (m_items.isEmpty())
        m_lastItemIndex = 0;
    return removed;
}

// Places an item and what lies below it, returning the number of condition rows it covers. row is
// shared by the whole walk and advances at conditions alone, so a container starts at the row of
// its first member.
int FilterTreeRules::layoutItem(int index, int depth, int clientWidth, int &row,
                                QHash<int, FilterTreePlacement> &out, QList<int> &open) const
{
    // Guards against circles and against placing an item twice.
    if (open.contains(index) || out.contains(index))
        return 0;
    open.append(index);
    const FilterTreeNode item = m_items.value(index);
    const int firstRow = row;
    int count = 0;
    for (int member : members(index))
        count += layoutItem(member, depth + 1, clientWidth, row, out, open);
    FilterTreePlacement p;
    p.left = depth * indent + margin;
    if (item.isContainer) {
        p.top = firstRow * rowHeight + margin;
        p.width = containerWidth;
        // Known only after the members are placed: two conditions make a container two rows high,
        // and an empty one has height 0.
        p.height = count * rowHeight;
        p.lineTop = p.top + p.height / 2 - 15;
    } else {
        p.top = row * rowHeight + margin;
        p.width = clientWidth - p.left - 200;
        p.lineTop = p.top + rowHeight / 2 - 15;
        ++count;
        ++row;
    }
    p.lineLeft = p.left - 300;
    // The root has no parent to be joined to.
    p.lineVisible = depth > 0;
    out.insert(index, p);
    open.removeAll(index);
    return count;
}

QHash<int, FilterTreePlacement> FilterTreeRules::layout(int clientWidth) const
{
    QHash<int, FilterTreePlacement> placements;
    const int top = root();
    if (top == 0)
        return placements;
    int row = 0;
    QList<int> open;
    layoutItem(top, 0, clientWidth, row, placements, open);
    return placements;
}

FilterTreeButtons FilterTreeRules::buttons(int selectedIndex, bool invertEnabled) const
{
    FilterTreeButtons b;
    // The insert buttons follow the checks in insertOperator and insertCondition: a condition can
    // be wrapped, a container can take a condition. With nothing valid selected, a condition can
    // be inserted just into an empty tree, and invertEnabled decides about inverting.
    if (selectedIndex != 0 && m_items.contains(selectedIndex)) {
        const bool container = m_items.value(selectedIndex).isContainer;
        b.insertOperator = !container;
        b.insertCondition = container;
        b.invert = true;
        b.deleteBranch = true;
    } else {
        b.insertCondition = isEmpty();
        b.invert = invertEnabled;
    }
    return b;
}
