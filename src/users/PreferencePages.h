#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The page tree of the preferences dialog: its nodes with their keys (the page numbers of the
// code table PreferencePage), the pictures of the tree and the group boxes each page shows.

// One node of the tree. Keys 0 and 20 are the two group nodes, which show no page.
struct PreferenceNode {
    QString text;
    int key = 0;
    int parentKey = -1;     // -1: a top-level node
    int icon = 0;           // 1 "folderoff", 2 "folderon", 3 "viewglobal", 4 "viewprivate"
};

// A group box a page shows, at the top given in twips inside the page area (the standard top
// 270 unless another is named).
struct PageFrame {
    QString frame;
    int top = 270;
};

namespace PreferencePages {

enum : int { systemGroupKey = 0, personalGroupKey = 20 };

// The nodes in tree order: the system group with its seven pages only for a user who may
// change system settings, then "My Preferences" with its three pages. Every group is expanded.
QList<PreferenceNode> TreeNodes(bool allowSysSettings);

// The pictures of the tree's icon list under the numbers 1 to 4, from the 16-pixel store.
QStringList TreeIcons();

// The group boxes of the page with that key, in the order they are placed; none for the group
// nodes and for keys that have no node (5, the messenger settings, among them).
QList<PageFrame> FramesOfPage(int key);

// Every page group box of the dialog (those without a node included), in page order.
QStringList AllFrames();

} // namespace PreferencePages
