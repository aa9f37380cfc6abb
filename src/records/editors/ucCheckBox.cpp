/*
 * Shows a stored whole number as a tick and turns the tick back into "1" or "0". Both load paths
 * put their number in loadedValue and show it through showValue. That number is then the baseline
 * for CheckModified and the state a refused click returns to. User clicks arrive in boxClicked,
 * which relies on the base class's load flags and access right being set by then.
 */
#include "records/editors/ucCheckBox.h"

#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "schema/dbColumn.h"
#include "ui/ControlFonts.h"
#include "values/DisplayText.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// The numbers run on from 14121 by position, so procClick is 14126; a name inserted in the middle
// shifts all those after it.
enum : int {
    procCreate = 14121,
    procCurrentValue,
    procInitializeItemView,
    procShowSaved,
    procShowDefault,
    procClick,
    procCheckModified,
    procSetAccessState,
    procKeyPress
};

// The box as designed: 225 wide, 255 high, at top 75.
constexpr double boxTop = 75;
constexpr double boxWidth = 225;
constexpr double boxHeight = 255;
// The field-menu button stands this far right of the box.
constexpr double menuButtonGap = 150;

} // namespace

ucCheckBox::ucCheckBox(QWidget *parent)
    : FieldEditor(parent)
{
    TraceProcedure(procCreate);
    setObjectName(QStringLiteral("ucCheckBox"));
    chcData = new QCheckBox(this);
    chcData->setObjectName(QStringLiteral("chcData"));
    // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter would
    // miss plain hovering.
    chcData->setMouseTracking(true);
    chcData->installEventFilter(this);
    placeTwips(chcData, 1200, 120, 375, boxHeight);
    placeTwips(lblCaption, 120, 120, 900, 240);
    // clicked is not emitted by setChecked, so loading a value never enters boxClicked.
    connect(chcData, &QCheckBox::clicked, this, &ucCheckBox::boxClicked);
}

QString ucCheckBox::currentValue(bool getTextValue) const
{
    TraceProcedure(procCurrentValue);
    const QString value = chcData->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return getTextValue ? FormatSpecialValue(value, 25) : value;
}

// With the box's left edge at 1200 the result is 1200 + 225 + 150 = 1575.
double ucCheckBox::FieldMenuButtonPosX() const
{
    const QRectF box = twipsGeometry(chcData);
    return box.left() + box.width() + menuButtonGap;
}

void ucCheckBox::initializeItemView(int initAcsRight, int dispLoc)
{
    TraceProcedure(procInitializeItemView);
    Q_UNUSED(dispLoc)
    lblCaption->hide();
    ApplyUserDataFont(chcData, 4, 0);
    giveInputBackground(chcData);
    giveInputBackground(this);
    accessRight = initAcsRight;
    placeTwips(chcData, captionWidth(), boxTop, boxWidth, boxHeight);
}

void ucCheckBox::showValue(int value)
{
    const QSignalBlocker blocker(chcData);
    // Only 1 ticks the box; any other number shows it empty.
    chcData->setChecked(value == 1);
}

bool ucCheckBox::showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure)
{
    TraceProcedure(procShowSaved);
    Q_UNUSED(qDataSetOrig)
    Q_UNUSED(failure)
    loadedValue = LeadingWholeNumber(qDataSetDisp.columnValueByID(targetColumn->ID));
    showValue(loadedValue);
    return true;
}

bool ucCheckBox::showDefaultValue(const QVariant &vIniVal, QString &failure)
{
    TraceProcedure(procShowDefault);
    Q_UNUSED(failure)
    loadedValue = LeadingWholeNumber(vIniVal.toString());
    showValue(loadedValue);
    return true;
}

void ucCheckBox::boxClicked()
{
    TraceProcedure(procClick);
    if (bLoadFailed) {
        // Nothing was loaded to change: the tick goes back and nothing is raised.
        showValue(loadedValue);
        return;
    }
    if (!bLoaded)
        return;
    // Qt has already flipped the tick when clicked arrives, so a refused click must be reversed
    // here. The signal and the check below still run, on the restored tick.
    if (!isWritable())
        showValue(loadedValue);
    emit dataChange();
    CheckModified();
}

bool ucCheckBox::CheckModified()
{
    TraceProcedure(procCheckModified);
    const int shown = chcData->isChecked() ? 1 : 0;
    // Compared with the loaded number, not the previous click: loaded 1, a first click gives 0 and
    // counts as modified, a second gives 1 and does not.
    return takeModifiedFlag(shown != loadedValue);
}

void ucCheckBox::paintAccessState(int state)
{
    TraceProcedure(procSetAccessState);
    switch (state) {
    case rasDeactivated:
    case rasDiscarded:
        chcData->setEnabled(false);
        break;
    case rasActive:
    // A write-protected box stays enabled, so it still receives clicks, and boxClicked has to undo
    // them.
    case rasWriteProtected:
        chcData->setEnabled(true);
        break;
    default:
        break;
    }
}

bool ucCheckBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chcData) {
        if (event->type() == QEvent::MouseMove) {
            emit ShowFieldMenuButton();
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                TraceProcedure(procKeyPress);
                emit moveToNextControl();
                // Consumes Enter, so neither the box nor the base class handles it as well.
                return true;
            }
        }
    }
    return FieldEditor::eventFilter(watched, event);
}
