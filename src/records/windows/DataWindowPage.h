#pragma once

#include "script/ScriptRecordWindow.h"

#include <QFrame>

class ucDataWindow;

// A page of the record form: a tab page holding field editors, captions and drawings, or the
// page of a data menu's related list. Editors find the record window their expressions read
// through it (the window's own catalog member names a model catalog, an expression needs its
// script view).
class DataWindowPage : public QFrame, public ScriptRecordWindow
{
    Q_OBJECT

public:
    DataWindowPage(ucDataWindow *window, QWidget *parent);

    ucDataWindow *dataWindow() const { return m_window; }

    // ---- ScriptRecordWindow: the record of the window ---------------------------------------
    ScriptCatalog *targetTable() const override;
    int targetRowID() const override;
    int currentTask() const override;
    bool GetPanelItemValue(ScriptField *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const override;

private:
    ucDataWindow *m_window;
};
