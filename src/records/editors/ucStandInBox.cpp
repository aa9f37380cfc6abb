/*
 * Edits a field's stored value as plain text in a single line. Loads, defaults and reloads all
 * pass through showValue, which keeps the stored form in loadedValue and the readable form in
 * loadedText. Typing runs through textEdited, which compares the box with loadedValue to set the
 * modified flag. The widget is masked to the text box, so whatever places the box must renew the
 * mask.
 */
#include "records/editors/ucStandInBox.h"

#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "schema/dbColumn.h"
#include "ui/ControlFonts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

enum : int {
    procCreate = 14301,
    procCurrentValue,
    procInitializeItemView,
    procShowSaved,
    procShowDefault,
    procTextEdited,
    procAutoExpand,
    procReloadFile
};

// One line of text: 315 twips high, the field-menu button 45 in from the box's right end.
constexpr double boxHeight = 315;
constexpr double menuButtonInset = 285;
// Below the caption of a picture field.
constexpr double pictureBoxTop = 330;

} // namespace

ucStandInBox::ucStandInBox(QWidget *parent) : FieldEditor(parent)
{
    TraceProcedure(procCreate);
    setObjectName(QStringLiteral("ucStandInBox"));
    txtData = new QLineEdit(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setMouseTracking(true);
    txtData->installEventFilter(this);
    // textEdited is emitted for the user's typing only, so a setText by showValue does not count
    // as a change.
    connect(txtData, &QLineEdit::textEdited, this, &ucStandInBox::textEdited);
}

QString ucStandInBox::currentValue(bool getTextValue) const
{
    TraceProcedure(procCurrentValue);
    const QString shown = txtData->text();
    // With "17" loaded and "plan.pdf" as its display text, the text form is "plan.pdf" until the
    // user types something else, say "18", which is then returned as it stands. An empty display
    // text falls back to the stored form.
    if (getTextValue && shown == loadedValue && !loadedText.isEmpty())
        return loadedText;
    return shown;
}

double ucStandInBox::FieldMenuButtonPosX() const
{
    const QRectF box = twipsGeometry(txtData);
    return box.left() + box.width() - menuButtonInset;
}

QWidget *ucStandInBox::dataControl() const
{
    return txtData;
}

void ucStandInBox::initializeItemView(int initAcsRight, int reqDispLoc)
{
    TraceProcedure(procInitializeItemView);
    Q_UNUSED(reqDispLoc)
    lblCaption->hide();
    accessRight = initAcsRight;
    ApplyUserDataFont(txtData, 4, 0);
    giveInputBackground(txtData);
    placeTwips(txtData, boxLeft(), boxTop(), boxWidth(0), boxHeight);
    // The mask and the box's geometry share this widget's coordinates, so the geometry can serve
    // as the mask unchanged.
    setMask(txtData->geometry());
}

// A file shown as a picture carries the window's caption inside its top left corner: the box
// lies below it across the whole placement. Every other field's box lies right of its caption.
bool ucStandInBox::showsPicture() const
{
    return targetColumn && targetColumn->displayType == 4;
}

double ucStandInBox::boxLeft() const
{
    return showsPicture() ? 15 : captionWidth();
}

double ucStandInBox::boxTop() const
{
    return showsPicture() ? pictureBoxTop : 0;
}

double ucStandInBox::boxWidth(double growth) const
{
    // A picture field leaves 15 free on either side: a placement 3000 wide gives a box of 2970
    // starting at 15. The growth is added to this base, so repeated expansions do not add up, and
    // the box never gets narrower than 150.
    const double width = showsPicture() ? placementWidth() - 30 : placementControlWidth();
    return qMax(150.0, width + growth);
}

void ucStandInBox::AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom)
{
    TraceProcedure(procAutoExpand);
    Q_UNUSED(vExpBottom)
    if (!vExpRight)
        return;
    placeTwips(txtData, boxLeft(), boxTop(), boxWidth(*vExpRight), boxHeight);
    setMask(txtData->geometry());
}

// Makes the given value the loaded state against which edits are compared. The blocker keeps the
// text box silent meanwhile. The display text becomes the tool tip only where it says more than
// the stored form.
void ucStandInBox::showValue(const QString &stored, const QString &display)
{
    loadedValue = stored;
    loadedText = display;
    const QSignalBlocker blocker(txtData);
    txtData->setText(stored);
    txtData->setToolTip(display == stored ? QString() : display);
}

bool ucStandInBox::showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure)
{
    TraceProcedure(procShowSaved);
    Q_UNUSED(failure)
    showValue(qDataSetOrig.columnValueByID(targetColumn->ID), qDataSetDisp.columnValueByID(targetColumn->ID));
    return true;
}

bool ucStandInBox::showDefaultValue(const QVariant &vIniVal, QString &failure)
{
    TraceProcedure(procShowDefault);
    Q_UNUSED(failure)
    const QString value = vIniVal.toString();
    showValue(value, value);
    return true;
}

void ucStandInBox::textEdited()
{
    TraceProcedure(procTextEdited);
    if (!bLoaded)
        return;
    emit dataChange();
    // Typing the loaded value back in clears the modified flag again.
    takeModifiedFlag(txtData->text() != loadedValue);
}

int ucStandInBox::currentFileID() const
{
    return LeadingWholeNumber(txtData->text());
}

// An identifier of 0 or less empties the box. showValue sends no signal that would update the
// modified flag, so it is cleared here: the new file counts as the loaded value.
void ucStandInBox::ReloadFileDataFromDB(int lFileID)
{
    TraceProcedure(procReloadFile);
    const QString value = lFileID > 0 ? QString::number(lFileID) : QString();
    showValue(value, value);
    takeModifiedFlag(false);
}

void ucStandInBox::paintAccessState(int state)
{
    // A write-protected box stays enabled, so its text can still be selected; blocking the typing
    // is the task of lockValueControl.
    txtData->setEnabled(state == rasActive || state == rasWriteProtected);
}

void ucStandInBox::lockValueControl(bool locked)
{
    txtData->setReadOnly(locked);
}

bool ucStandInBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtData) {
        if (event->type() == QEvent::MouseMove) {
            // Mouse tracking is on, so this fires on moves without a pressed button too. The event
            // is not consumed and still reaches the text box.
            emit ShowFieldMenuButton();
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                emit moveToNextControl();
                return true;
            }
        }
    }
    return FieldEditor::eventFilter(watched, event);
}
