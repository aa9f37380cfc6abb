#pragma once

#include "ReportFixture.h"

// The report fixture (KT_Projects, KT_Tasks, KT_Tags with their relationships, computed fields,
// option lists, data menus and menu views) with what a template carries besides:
//   - KT_Tasks.KC_State defaults to "Open";
//   - KT_Tags relates to itself (many to many: "Related Tags" / "Related From");
//   - the shared view "Active Projects" of KT_Projects: shown Name, Phase, Lead, Tasks and Tags,
//     sorted by Phase and then Name descending, filtered (AND) on Phase = Design, Lead = Ann
//     Archer, Lead = current user and, through Tasks, State = Done;
//   - a view of KT_Tasks for a data menu that no longer exists, and a personal view of Bob;
//   - on the KT_Projects record form a label and a tab name holding <&>" and line breaks;
//   - the label sheet "Task Labels" of KT_Tasks (margins 2.1 cm) with a field item, and the
//     freeform report "Project List" of KT_Projects with a tabular data section (grid of Name
//     and Budget), a sub-record section of the "Tasks" menu and a report header; the report
//     "Tag Sheet" of KT_Tags.
class TemplateFixture : public ReportFixture
{
public:
    bool build(const QString &engine, const QString &dataRoot);

    int tasksID = 0;
    int tagsID = 0;
    int activeViewID = 0;
    int staleMenuViewID = 0;
    int bobViewID = 0;
    int labelID = 0;
    int labelSheetID = 0;
    int projectListID = 0;
    int tagSheetID = 0;
    int relatedTagsID = 0;
    int relatedFromID = 0;

    static const QString labelText;   // the record-form label's text
    static const QString tabName;     // the tab name of the Name placement
};
