#include "records/lists/ucDataTable.h"

#include "data/model/dataStore.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "schema/dbTable.h"

#include <QLabel>

ucDataTable::ucDataTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucDataTable"));
    uctDataGrid = new ucDataGrid(this);
    uctDataGrid->setObjectName(QStringLiteral("uctDataGrid"));
}

ucDataTable::~ucDataTable() = default;

ScriptCatalog *ucDataTable::targetTable() const
{
    return m_targetTable ? m_targetTable->scriptCatalog() : nullptr;
}

QList<std::shared_ptr<dataStore>> ucDataTable::GetSearchQueryData(QString &sRetErrorDesc) const
{
    sRetErrorDesc.clear();
    return {};
}

QString ucDataTable::GetSelectedFilterDescription() const
{
    return QString();
}

FlexGrid *ucDataTable::gridControl() const
{
    return uctDataGrid->refGridControl;
}

QLabel *ucDataTable::labelObject() const
{
    return uctDataGrid->labelObject();
}

int ucDataTable::rowCount(int reqScope) const
{
    return uctDataGrid->rowCount(reqScope);
}

void ucDataTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    uctDataGrid->setGeometry(rect());
}
