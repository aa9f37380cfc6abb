/*
 * Lets the user pick one entry from a drop-down list and reports the identifier kept behind it.
 * initializeItemView places and fills the list; a load then stores the field's identifier in
 * loadedValue and selects the matching entry. A later pick runs through listPicked to
 * CheckModified, which compares the current entry with loadedValue. The bLoaded flag separates the
 * two phases: while it is false, index changes made by code are not taken for edits.
 */
#include "records/editors/ucOptionListBox.h"

#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "records/editors/LockableComboBox.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/ControlFonts.h"
#include "ui/ListSelection.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The numbers run on from 14141, so procKeys is 14151. An entry inserted in the middle shifts the
// trace number of every one after it.
enum : int {
    procCreate = 14141,
    procCurrentValue,
    procInitializeItemView,
    procAutoExpand,
    procFillOptionList,
    procShowSaved,
    procShowDefault,
    procPick,
    procCheckModified,
    procSetAccessState,
    procKeys
};

constexpr double listTop = 15;
constexpr double listHeight = 360;
constexpr double smallestListWidth = 150;
// The label that stands in for the list sits this much lower than the list.
constexpr double protectedLabelDrop = 60;

} // namespace

ucOptionListBox::ucOptionListBox(QWidget *parent)
    : FieldEditor(parent)
{
    TraceProcedure(procCreate);
    setObjectName(QStringLiteral("ucOptionListBox"));
    cmbOptionList = new LockableComboBox(this);
    cmbOptionList->setObjectName(QStringLiteral("cmbOptionList"));
    cmbOptionList->setMouseTracking(true);
    cmbOptionList->installEventFilter(this);
    placeTwips(cmbOptionList, 1140, 120, 1875, listHeight);
    lblProtected = ShownText::newLabel(QStringLiteral("lblProtected"), this);
    lblProtected->setObjectName(QStringLiteral("lblProtected"));
    placeTwips(lblProtected, 1200, 780, 1080, 240);
    lblProtected->hide();
    placeTwips(lblCaption, 120, 180, 900, 240);
    // currentIndexChanged also fires when code moves the index, not just on a pick by the user;
    // listPicked filters on bLoaded for that reason.
    connect(cmbOptionList, &QComboBox::currentIndexChanged, this, &ucOptionListBox::listPicked);
}

QString ucOptionListBox::currentValue(bool getTextValue) const
{
    TraceProcedure(procCurrentValue);
    const int index = cmbOptionList->currentIndex();
    // Index -1 means no choice: the stored form is then "0", the text form an empty string.
    if (index < 0)
        return getTextValue ? QString() : QStringLiteral("0");
    if (getTextValue)
        return cmbOptionList->itemText(index);
    return QString::number(cmbOptionList->itemData(index).toLongLong());
}

double ucOptionListBox::FieldMenuButtonPosX() const
{
    const QRectF list = twipsGeometry(cmbOptionList);
    return list.left() + list.width();
}

QWidget *ucOptionListBox::dataControl() const
{
    return cmbOptionList;
}

void ucOptionListBox::initializeItemView(int initAcsRight, int dispLoc)
{
    TraceProcedure(procInitializeItemView);
    Q_UNUSED(dispLoc)
    moveTwips(lblCaption, 15, 75);
    lblCaption->hide();
    giveInputBackground(lblCaption);
    giveInputBackground(lblProtected);
    giveInputBackground(this);
    ApplyUserDataFont(cmbOptionList, 4, 0);
    // The label takes the list's font, so this has to follow ApplyUserDataFont.
    lblProtected->setFont(cmbOptionList->font());
    accessRight = initAcsRight;
    placeTwips(cmbOptionList, captionWidth(), listTop, qMax<double>(placementControlWidth(), smallestListWidth),
               listHeight);
    FillOptionList();
}

void ucOptionListBox::AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom)
{
    TraceProcedure(procAutoExpand);
    Q_UNUSED(vExpBottom)
    if (!vExpRight)
        return;
    const QRectF list = twipsGeometry(cmbOptionList);
    // The growth is added to the width of the placement, not to the list's present width, so
    // repeated calls do not add up: a placement of 2000 with a growth of 500 gives 2500 however
    // often it is called.
    placeTwips(cmbOptionList, list.left(), list.top(), qMax(placementControlWidth() + *vExpRight, smallestListWidth),
               list.height());
}

void ucOptionListBox::FillOptionList()
{
    TraceProcedure(procFillOptionList);
    // QComboBox moves its current index when it is cleared and when the first item is added. With
    // bLoaded off, listPicked ignores these moves; the old state returns after the index is set to
    // -1.
    const bool wasLoaded = bLoaded;
    bLoaded = false;
    cmbOptionList->clear();
    if (targetColumn && targetColumn->dataType == 30) {
        for (const dataStore *option : targetColumn->clOptionList)
            if (option)
                cmbOptionList->addItem(option->dataValue, option->dataID);
    } else if (targetColumn && targetColumn->dataType == 35) {
        for (const dbUser *user : allUsersByID())
            if (user)
                cmbOptionList->addItem(user->realName, user->ID);
    }
    // A filled list starts without a choice.
    cmbOptionList->setCurrentIndex(-1);
    bLoaded = wasLoaded;
}

void ucOptionListBox::selectIdentifier(int id)
{
    SelectListItemsByKey(cmbOptionList, id);
}

bool ucOptionListBox::showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure)
{
    TraceProcedure(procShowSaved);
    Q_UNUSED(qDataSetDisp)
    Q_UNUSED(failure)
    loadedValue = LeadingWholeNumber(qDataSetOrig.columnValueByID(targetColumn->ID));
    selectIdentifier(loadedValue);
    return true;
}

bool ucOptionListBox::showDefaultValue(const QVariant &vIniVal, QString &failure)
{
    TraceProcedure(procShowDefault);
    Q_UNUSED(failure)
    const int initial = LeadingWholeNumber(vIniVal.toString());
    // A default identifier above 0 wins. Without one, only the owner column of its table gets a
    // value here, the current user's identifier.
    if (initial > 0) {
        loadedValue = initial;
        selectIdentifier(loadedValue);
    } else if (targetColumn->parentTable && targetColumn->parentTable->recOwnerColumn == targetColumn) {
        // A new record shows its creator as its owner.
        loadedValue = currentUserID();
        selectIdentifier(loadedValue);
    }
    return true;
}

void ucOptionListBox::listPicked()
{
    TraceProcedure(procPick);
    if (!bLoaded)
        return;
    emit dataChange();
    CheckModified();
}

// Tells whether the choice differs from the loaded identifier. With 7 loaded, picking 7 again is
// no change, while picking 9 or clearing the choice is one. With 0 loaded, an empty choice counts
// as unchanged.
bool ucOptionListBox::CheckModified()
{
    TraceProcedure(procCheckModified);
    const int index = cmbOptionList->currentIndex();
    const bool modified = index < 0 ? loadedValue > 0
                                    : cmbOptionList->itemData(index).toLongLong() != loadedValue;
    return takeModifiedFlag(modified);
}

void ucOptionListBox::paintAccessState(int state)
{
    TraceProcedure(procSetAccessState);
    // Puts the label where the list stands, with the text chosen at this moment; a later selection
    // does not reach the label until the state is painted again. With the list at top 15 the label
    // lands at 75. adjustSize works in pixels, so its result is converted to twips for placeTwips.
    const auto showLabelInstead = [this](qint64 colour) {
        cmbOptionList->hide();
        const QRectF list = twipsGeometry(cmbOptionList);
        lblProtected->setText(cmbOptionList->currentText());
        lblProtected->adjustSize();
        placeTwips(lblProtected, list.left(), list.top() + protectedLabelDrop,
                   lblProtected->width() * double(screenTwipsPerPixel),
                   lblProtected->height() * double(screenTwipsPerPixel));
        setPaletteColour(lblProtected, QPalette::WindowText, colour);
        lblProtected->setEnabled(true);
        lblProtected->show();
    };
    switch (state) {
    case rasDeactivated:
        cmbOptionList->show();
        cmbOptionList->setEnabled(false);
        lblProtected->hide();
        break;
    case rasActive:
        cmbOptionList->show();
        cmbOptionList->setEnabled(true);
        // An earlier lockValueControl may have locked the list, so becoming active releases it.
        cmbOptionList->setLocked(false);
        lblProtected->hide();
        break;
    case rasWriteProtected:
        showLabelInstead(EditorColours::black);
        break;
    case rasDiscarded:
        showLabelInstead(EditorColours::grey);
        break;
    default:
        break;
    }
}

void ucOptionListBox::lockValueControl(bool locked)
{
    cmbOptionList->setLocked(locked);
}

bool ucOptionListBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmbOptionList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A plain Down key on a closed list opens it. Consuming the key keeps the combo box from
        // stepping to the next entry, which would change the value. With a modifier held or the
        // list open, the key takes its usual course.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && !cmbOptionList->view()->isVisible()) {
            TraceProcedure(procKeys);
            cmbOptionList->showPopup();
            return true;
        }
        // Return and Enter ask for the next control and are consumed, so the combo box does not
        // handle them as well.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            TraceProcedure(procKeys);
            emit moveToNextControl();
            return true;
        }
    }
    return FieldEditor::eventFilter(watched, event);
}
