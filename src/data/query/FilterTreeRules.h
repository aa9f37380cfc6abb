#pragma once

#include <QHash>
#include <QList>
#include <QMap>

// One item of a filter tree as the filter editor holds it: a container joins its members with
// AND (logic 1) or OR (2); a condition keeps the logic value it was loaded with (0 when new).
struct FilterTreeNode {
    int itemIndex = 0;
    int parentIndex = 0;   // the container's item index; 0 for the root
    bool isContainer = false;
    int logic = 0;
};

// Where the filter editor draws an item and its connector bar, in twips of the viewport.
struct FilterTreePlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;      // a condition's row height belongs to the row (0 here)
    int lineLeft = 0;
    int lineTop = 0;
    int lineWidth = 450;
    int lineHeight = 30;
    bool lineVisible = false;  // the root has no connector
};

// Which insert, invert and delete commands the filter editor offers.
struct FilterTreeButtons {
    bool insertOperator = false;
    bool insertCondition = false;
    bool invert = false;
    bool deleteBranch = false;
};

// The rules of a view's filter tree in the filter editor: one root; containers with members
// ordered by item index; inserting a condition or wrapping one in a container, inverting,
// deleting a branch, cleaning up, and the layout of the rows. Item indices are 16-bit numbers
// from 1, handed out from the highest one used and never reused (so a stored tree may have
// gaps), until the tree is emptied or the counter reaches the largest number, when the tree is
// numbered 1 to n first. Widget-free: the editor keeps one row a item under its index.
class FilterTreeRules
{
public:
    static constexpr int largestIndex = 32767;
    static constexpr int rowHeight = 600;
    static constexpr int indent = 900;
    static constexpr int margin = 120;
    static constexpr int containerWidth = 750;

    // Empties the tree and sets the counter to 0.
    void reset();
    // Loads stored items: the first root (by item index) and the items reachable from it
    // through containers are kept; the others (further roots, members of missing containers or
    // of conditions, repeated or out-of-range numbers, rings) are left out and returned. The
    // counter continues from the highest number loaded.
    QList<int> load(const QList<FilterTreeNode> &stored);

    bool isEmpty() const { return m_items.isEmpty(); }
    bool contains(int index) const { return m_items.contains(index); }
    FilterTreeNode node(int index) const { return m_items.value(index); }
    QList<FilterTreeNode> nodes() const { return m_items.values(); }   // by item index
    int count() const { return int(m_items.size()); }
    int lastItemIndex() const { return m_lastItemIndex; }
    // The first item whose parent is 0; 0 when the tree is empty.
    int root() const;
    // The members of an item, by item index.
    QList<int> members(int index) const;
    int depth(int index) const;

    // Numbers the items 1 to n in index order when the counter has reached largestIndex (the
    // map old -> new of every item; empty when nothing was renumbered).
    QHash<int, int> makeRoom();
    // A new empty condition as a member of the container (0: the root of an empty tree); its
    // index, 0 when refused. `renumbered` receives what makeRoom did first.
    int insertCondition(int parentIndex, QHash<int, int> *renumbered = nullptr);
    // Puts a new container in the condition's place, with the condition as its first member:
    // AND at the root, else the opposite of the condition's container. Its index, 0 when refused.
    // The editor then inserts the second member with insertCondition.
    int insertOperator(int conditionIndex, QHash<int, int> *renumbered = nullptr);
    // Flips AND and OR of every container.
    void invert();
    // Removes the item with everything below it, then each container left without members up to
    // the root; an emptied tree starts numbering from 1 again. The removed indices.
    QList<int> deleteBranch(int index);
    // Lifts the single member of a container into its place and merges a container into its
    // container of the same logic, until none is left; containers without members stay. The
    // removed containers.
    QList<int> cleanUp();
    // cleanUp, also removing containers without members, until the tree is one that the
    // stored-filter repair leaves as it is (every container with two members or more).
    QList<int> cleanUpForSave();

    // Item placements for a viewport of that width: conditions on rows 600 apart from 120, in
    // depth-first order, members by index; each level indented 900; a container a bar 750 wide
    // over the rows of its conditions.
    QHash<int, FilterTreePlacement> layout(int clientWidth) const;
    // The command states for the selected item (0: none); invert keeps its state without one.
    FilterTreeButtons buttons(int selectedIndex, bool invertEnabled) const;

private:
    int layoutItem(int index, int depth, int clientWidth, int &row, QHash<int, FilterTreePlacement> &out,
                   QList<int> &open) const;
    int nextIndex(QHash<int, int> *renumbered);
    bool liftOne(QList<int> &removed);
    bool mergeOne(QList<int> &removed);
    bool removeOneEmpty(QList<int> &removed);

    QMap<int, FilterTreeNode> m_items;
    int m_lastItemIndex = 0;
};
