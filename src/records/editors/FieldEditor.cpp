/*
 * Carries out the steps the field editors share: loading a value, deciding whether it may be
 * changed, painting the caption and placing parts. Both loads clear the flags, let the subclass
 * show its value, and then either lock the editor through failLoad or paint the state, run
 * loadEnded and set bLoaded last. Record state, access right and load failure meet in
 * SetAccessState, which locks the value control by what isWritable answers.
 */
#include "records/editors/FieldEditor.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/SurfaceColours.h"
#include "ui/WindowsColour.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QLabel>
#include <QRegion>

namespace {

// The numbers run on from 14101 to 14109 for procPlace, so an entry added in the middle shifts the
// trace numbers of those after it.
enum : int {
    procCreate = 14101,
    procIsWritable,
    procRefreshModuleObjects,
    procLoadSavedValue,
    procLoadDefaultValue,
    procSetAccessState,
    procCheckModified,
    procKill,
    procPlace
};

} // namespace

FieldEditor::FieldEditor(QWidget *parent)
    : QWidget(parent)
{
    TraceProcedure(procCreate);
    lblCaption = ShownText::newLabel(QStringLiteral("lblCaption"), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
}

FieldEditor::~FieldEditor() = default;

bool FieldEditor::isWritable() const
{
    TraceProcedure(procIsWritable);
    if (bLoadFailed || !targetColumn)
        return false;
    return recActState == rasActive && accessRight == 2
           && (targetColumn->columnType == 0 || targetColumn->columnType == 1);
}

QLabel *FieldEditor::labelObject() const
{
    return lblCaption;
}

int FieldEditor::RefreshModuleObjects()
{
    TraceProcedure(procRefreshModuleObjects);
    // The || stops at the first failure: when the field cannot be rebound, the placement is not
    // tried.
    if (!rebindToCache(targetColumn, allColumnsByID()) || !rebindToCache(designObject, allDesObjectsByID()))
        return -4;
    return 1;
}

void FieldEditor::AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom)
{
    Q_UNUSED(vExpRight)
    Q_UNUSED(vExpBottom)
}

void FieldEditor::LoadSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig)
{
    TraceProcedure(procLoadSavedValue);
    // Cleared before the subclass fills its controls, so that its change handlers can tell a load
    // from typing.
    bLoaded = false;
    isModified = false;
    // The text doubles as the failure flag. A reason set by showSavedValue is kept over the
    // general one, and it fails the load even if that call returned true.
    QString failure;
    if (!targetColumn)
        failure = QStringLiteral("The editor has no field.");
    else if (qDataSetDisp.recordCount < 1 || qDataSetOrig.recordCount < 1)
        failure = QStringLiteral("The record to show is not in its result.");
    else if (!showSavedValue(qDataSetDisp, qDataSetOrig, failure) && failure.isEmpty())
        failure = QStringLiteral("The value could not be shown.");
    if (!failure.isEmpty()) {
        failLoad(procLoadSavedValue, failure);
        return;
    }
    // Has to come before SetAccessState: isWritable answers false while bLoadFailed is set, so in
    // the other order an editor would stay locked after a good load that follows a failed one.
    bLoadFailed = false;
    SetAccessState(qDataSetDisp.currentRowActStatus());
    loadEnded();
    bLoaded = true;
}

void FieldEditor::LoadDefaultValue(const QVariant &vIniVal)
{
    TraceProcedure(procLoadDefaultValue);
    bLoaded = false;
    isModified = false;
    QString failure;
    if (!targetColumn)
        failure = QStringLiteral("The editor has no field.");
    else if (!showDefaultValue(vIniVal, failure) && failure.isEmpty())
        failure = QStringLiteral("The value could not be shown.");
    if (!failure.isEmpty()) {
        failLoad(procLoadDefaultValue, failure);
        return;
    }
    bLoadFailed = false;
    // A new record has no row to take a state from. Active alone does not unlock the editor; the
    // access right and column kind still count.
    SetAccessState(rasActive);
    loadEnded();
    bLoaded = true;
}

void FieldEditor::failLoad(int procNo, const QString &reason)
{
    // The user could type into an editor that never becomes modified, and the record window
    // would close without asking: the editor stays locked until a load succeeds.
    TraceProcedure(-procNo, 5, __LINE__, reason);
    bLoadFailed = true;
    // The state stays the same; the call is made so that the lock is worked out again, now with
    // bLoadFailed set.
    SetAccessState(recActState);
}

// Only lets go of the pointers and deletes nothing. Afterwards isWritable answers false and the
// placement sizes are 0.
void FieldEditor::Kill()
{
    TraceProcedure(procKill);
    targetColumn = nullptr;
    designObject = nullptr;
}

void FieldEditor::SetAccessState(int state)
{
    TraceProcedure(procSetAccessState);
    recActState = state;
    switch (state) {
    case rasDeactivated:
        lblCaption->setEnabled(false);
        break;
    case rasActive:
    case rasWriteProtected:
        lblCaption->setEnabled(true);
        setPaletteColour(lblCaption, QPalette::WindowText, EditorColours::black);
        break;
    case rasDiscarded:
        lblCaption->setEnabled(true);
        setPaletteColour(lblCaption, QPalette::WindowText, EditorColours::grey);
        break;
    // An unknown state leaves the caption as it was, but is still kept, and since it is not
    // rasActive the value control gets locked.
    default:
        break;
    }
    paintAccessState(state);
    // Comes after the painting so that the lock has the last word if paintAccessState enabled the
    // control.
    lockValueControl(!isWritable());
}

bool FieldEditor::takeModifiedFlag(bool newFlag)
{
    TraceProcedure(procCheckModified);
    if (newFlag != isModified) {
        // Set before the signal, so that a slot reading isModified sees the new flag.
        isModified = newFlag;
        emit stateChange();
    }
    return newFlag;
}

double FieldEditor::captionWidth() const
{
    // With totWidth 4500 and controlWidth 3000 the caption gets 1500 twips, which is 100 pixels.
    return designObject ? double(designObject->totWidth) - designObject->controlWidth : 0.0;
}

double FieldEditor::placementWidth() const
{
    return designObject ? double(designObject->totWidth) : 0.0;
}

double FieldEditor::placementHeight() const
{
    return designObject ? double(designObject->totHeight) : 0.0;
}

int FieldEditor::placementControlWidth() const
{
    return designObject ? designObject->controlWidth : 0;
}

void FieldEditor::placeTwips(QWidget *part, double left, double top, double width, double height)
{
    TraceProcedure(procPlace);
    // The twips are kept because pixels cannot give them back exactly: 100 twips are no whole
    // number of pixels.
    m_twipsGeometry.insert(part, QRectF(left, top, width, height));
    part->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void FieldEditor::moveTwips(QWidget *part, double left, double top)
{
    QRectF rect = m_twipsGeometry.value(part);
    // Without a kept size the current pixels are converted back, so a part 20 pixels wide counts
    // as 300 twips.
    if (rect.isNull())
        rect = QRectF(0, 0, part->width() * screenTwipsPerPixel, part->height() * screenTwipsPerPixel);
    placeTwips(part, left, top, rect.width(), rect.height());
}

void FieldEditor::giveInputBackground(QWidget *part)
{
    SurfaceColours::userColour(currentUser().prefBackColorDataInput).paint(part);
    part->setAutoFillBackground(true);
}

void FieldEditor::setPaletteColour(QWidget *part, QPalette::ColorRole role, qint64 colour)
{
    SurfaceColours::paintText(part, ColourFromNumber(colour), role);
}

void FieldEditor::maskToShownParts(std::initializer_list<QWidget *> parts)
{
    QRegion region;
    for (QWidget *part : parts) {
        // isHidden is asked rather than !isVisible, because a part is also not visible while its
        // window has yet to be shown, and it would then be left out of the mask.
        if (!part->isHidden())
            region += part->geometry();
    }
    // With no shown part the earlier mask stays in place.
    if (!region.isEmpty())
        setMask(region);
}

void FieldEditor::tellTextCut(int maxLength)
{
    // After the edit that cut the text has ended: the message waits in a loop of its own.
    QMetaObject::invokeMethod(
        this,
        [this, maxLength] {
            // Kill may have cleared targetColumn between the queueing and this call, hence the
            // check. Qt drops the queued call if the editor is destroyed first.
            ShowMessageBox(QStringLiteral("The field \"%1\" takes at most %2 characters: the pasted text was cut to fit.")
                               .arg(targetColumn ? targetColumn->colLocalName : QString())
                               .arg(maxLength),
                           1, 0, QStringLiteral("Text Too Long"), ibrOk);
        },
        Qt::QueuedConnection);
}
