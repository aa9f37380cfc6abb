/*
 * Describes the preferences dialog as plain data: tree nodes, icon names and the group boxes of
 * each page. The key joins them: TreeNodes gives a node its key and FramesOfPage turns that key
 * into frames, so a new page needs an entry in both, and its frames in AllFrames.
 */
#include "users/PreferencePages.h"

namespace PreferencePages {

QList<PreferenceNode> TreeNodes(bool allowSysSettings)
{
    QList<PreferenceNode> nodes;
    // This only leaves the nodes out; FramesOfPage still answers for their keys.
    if (allowSysSettings) {
        nodes << PreferenceNode{QStringLiteral("System Preferences"), systemGroupKey, -1, 2};
        // The order of this list is the order in the tree, not that of the keys: page 8 stands
        // before page 4.
        const QList<std::pair<QString, int>> pages = {
            {QStringLiteral("Display"), 1},         {QStringLiteral("Date & Time"), 2},
            {QStringLiteral("Data Conversion"), 3}, {QStringLiteral("Barcode Reader"), 8},
            {QStringLiteral("Performance"), 4},     {QStringLiteral("Backup & Recovery"), 6},
            {QStringLiteral("Privacy"), 7}};
        for (const auto &[text, key] : pages)
            nodes << PreferenceNode{text, key, systemGroupKey, 3};
    }
    nodes << PreferenceNode{QStringLiteral("My Preferences"), personalGroupKey, -1, 2};
    nodes << PreferenceNode{QStringLiteral("Appearance"), 21, personalGroupKey, 4};
    nodes << PreferenceNode{QStringLiteral("Behavior"), 22, personalGroupKey, 4};
    nodes << PreferenceNode{QStringLiteral("Startup"), 23, personalGroupKey, 4};
    return nodes;
}

QStringList TreeIcons()
{
    // Nodes count icons from 1, so icon 3 is the third name, "viewglobal", at list index 2.
    return {QStringLiteral("folderoff"), QStringLiteral("folderon"), QStringLiteral("viewglobal"),
            QStringLiteral("viewprivate")};
}

QList<PageFrame> FramesOfPage(int key)
{
    switch (key) {
    case 1: return {{QStringLiteral("fraAppearance")}};
    case 2: return {{QStringLiteral("fraDateTime")}};
    // The first frame takes the default top of 270 twips; the second is placed below it at 2650.
    case 3: return {{QStringLiteral("fraCopyFormat")}, {QStringLiteral("fraTextRep"), 2650}};
    case 4: return {{QStringLiteral("fraPerformance")}};
    case 6: return {{QStringLiteral("fraBackup")}};
    case 7: return {{QStringLiteral("fraPrivacy")}};
    case 8: return {{QStringLiteral("fraBarcode")}};
    case 21: return {{QStringLiteral("fraMyPrefFont")}, {QStringLiteral("fraMyPrefColor"), 2100}};
    case 22: return {{QStringLiteral("fraMyPrefBehavior")}};
    case 23: return {{QStringLiteral("fraMyPrefStartup")}};
    default: return {};
    }
}

QStringList AllFrames()
{
    // fraMessenger appears only here, as no key in FramesOfPage leads to it.
    return {QStringLiteral("fraAppearance"),     QStringLiteral("fraDateTime"),      QStringLiteral("fraCopyFormat"),
            QStringLiteral("fraTextRep"),        QStringLiteral("fraPerformance"),   QStringLiteral("fraMessenger"),
            QStringLiteral("fraBackup"),         QStringLiteral("fraPrivacy"),       QStringLiteral("fraBarcode"),
            QStringLiteral("fraMyPrefFont"),     QStringLiteral("fraMyPrefColor"),   QStringLiteral("fraMyPrefBehavior"),
            QStringLiteral("fraMyPrefStartup")};
}

} // namespace PreferencePages
