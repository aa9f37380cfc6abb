/*
 * Drives field editors through the life a record window gives them and answers what expressions
 * ask about the record. addEditor fills m_editors, which the other methods walk: placeAll lays the
 * editors out, a load sets task and row before it fills them, and valuesAtSave and recordModified
 * read them back. Column and placement must be set on an editor before anything else here uses it,
 * and killAll ends its life.
 */
#include "EditorTestHost.h"

#include "data/model/dbDataSet.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/FieldEditorRegistry.h"
#include "records/editors/ucTextGuided.h"
#include "records/editors/ucTextSimple.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "script/ScriptField.h"
#include "ui/TwipsConversion.h"

#include <QLabel>

EditorTestHost::EditorTestHost(dbTable *catalog, QWidget *parent)
    : QWidget(parent),
      m_catalog(catalog)
{
    setAutoFillBackground(true);
}

EditorTestHost::~EditorTestHost()
{
    // The editors get their Kill before they are deleted; QWidget's destructor would simply delete
    // child widgets.
    killAll();
}

FieldEditor *EditorTestHost::addEditor(dbColumn *field, dbDesObject *placement, int accessRight)
{
    RecordFormItem *item = fieldEditorRegistry().makeEditorFor(*field, this);
    auto *editor = dynamic_cast<FieldEditor *>(item);
    if (!editor) {
        // An item that is no FieldEditor is deleted through its widget; a null item leaves nothing
        // to delete.
        if (item)
            delete item->formWidget();
        return nullptr;
    }
    editor->targetColumn = field;
    editor->designObject = placement;
    editor->initializeItemView(accessRight, 1);
    editor->setVisible(true);
    m_editors << editor;
    return editor;
}

FieldEditor *EditorTestHost::editorOf(const dbColumn *field) const
{
    for (FieldEditor *editor : m_editors)
        if (editor->targetColumn == field)
            return editor;
    return nullptr;
}

void EditorTestHost::placeAll()
{
    int right = 0;
    int bottom = 0;
    for (FieldEditor *editor : m_editors) {
        const dbDesObject *p = editor->designObject;
        // The room the record window gives: a guided editor's list below it, a date's calendar.
        double width = p->totWidth + 375;
        double height = p->totHeight;
        const int type = editor->targetColumn->dataType;
        if (dynamic_cast<ucTextGuided *>(editor)) {
            height += 1500;
        } else if (type == 20 || type == 22) {
            // A control narrower than 2550 is widened to it: totWidth 3200 with controlWidth 2000
            // gives 1200 + 2550 + 375 = 4125. From 2550 up the result equals the usual totWidth +
            // 375.
            width = p->totWidth - p->controlWidth + qMax(p->controlWidth, 2550) + 375;
            height = qMax<double>(height, 2775);
        }
        editor->setGeometry(TwipsToPixels(p->posX), TwipsToPixels(p->posY), TwipsToPixels(width),
                            TwipsToPixels(height));
        // The window's column label: the title and ":", ending 75 left of the value control.
        auto *label = new QLabel(editor->targetColumn->getTitleName() + QStringLiteral(":"), this);
        label->adjustSize();
        // The label's width is right only after adjustSize. With totWidth 4800 and controlWidth
        // 3000 its right edge lands 1725 twips from the editor's left.
        label->move(editor->x() + TwipsToPixels(p->totWidth - p->controlWidth - 75) - label->width(),
                    editor->y() + TwipsToPixels(75));
        label->show();
        right = qMax(right, editor->geometry().right());
        bottom = qMax(bottom, editor->geometry().bottom());
    }
    resize(right + 10, bottom + 10);
}

void EditorTestHost::expand(FieldEditor *editor, std::optional<double> right, std::optional<double> bottom)
{
    const int dw = right ? TwipsToPixels(*right) : 0;
    const int dh = bottom ? TwipsToPixels(*bottom) : 0;
    // The editor already has its new size when AutoExpand runs; a missing amount counts as 0 for
    // the size but is passed on as missing.
    editor->resize(editor->width() + dw, editor->height() + dh);
    editor->AutoExpand(right, bottom);
}

void EditorTestHost::loadExisting(dbDataSet &disp, dbDataSet &orig)
{
    m_task = 6;
    m_rowID = disp.currentRowID();
    for (FieldEditor *editor : m_editors)
        editor->LoadSavedValue(disp, orig);
    // A second pass, because a formula reads other fields through this window: nField("Qty") * 2
    // needs Qty loaded even if its editor comes later in the list.
    for (FieldEditor *editor : m_editors)
        if (auto *text = dynamic_cast<ucTextSimple *>(editor); text && editor->targetColumn->dataType == 16)
            text->RefreshMathField();
}

void EditorTestHost::loadNew()
{
    m_task = 4;
    m_rowID = 0;
    for (FieldEditor *editor : m_editors)
        editor->LoadDefaultValue(editor->targetColumn->defaultValue);
    for (FieldEditor *editor : m_editors)
        if (auto *text = dynamic_cast<ucTextSimple *>(editor); text && editor->targetColumn->dataType == 16)
            text->RefreshMathField();
}

QHash<int, QPair<QString, QString>> EditorTestHost::valuesAtSave() const
{
    QHash<int, QPair<QString, QString>> values;
    for (const FieldEditor *editor : m_editors)
        if (editor->targetColumn->displayType == 2)
            values.insert(editor->targetColumn->ID, {editor->currentValue(), editor->currentValue(true)});
    return values;
}

bool EditorTestHost::recordModified() const
{
    for (const FieldEditor *editor : m_editors)
        if (editor->targetColumn->displayType == 2 && editor->isWritable() && editor->isModified)
            return true;
    return false;
}

int EditorTestHost::rebind()
{
    // A -4 leaves the later editors unrefreshed; other results do not stop the loop.
    for (FieldEditor *editor : m_editors)
        if (editor->RefreshModuleObjects() == -4)
            return -4;
    return 1;
}

void EditorTestHost::killAll()
{
    for (FieldEditor *editor : m_editors) {
        editor->Kill();
        delete editor;
    }
    // With the list empty a second call does nothing, such as the destructor's after an explicit
    // killAll.
    m_editors.clear();
}

ScriptCatalog *EditorTestHost::targetTable() const
{
    return m_catalog ? m_catalog->scriptCatalog() : nullptr;
}

bool EditorTestHost::GetPanelItemValue(ScriptField *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const
{
    for (const FieldEditor *editor : m_editors) {
        if (editor->targetColumn && reqColumn && editor->targetColumn->ID == reqColumn->ID()) {
            sCurDBValue = editor->currentValue();
            sCurTextValue = editor->currentValue(true);
            return true;
        }
    }
    // Without an editor for the field both readings are its default value, and false tells the
    // caller so; a null field gives empty strings.
    sCurDBValue = reqColumn ? reqColumn->defaultValue() : QString();
    sCurTextValue = sCurDBValue;
    return false;
}
