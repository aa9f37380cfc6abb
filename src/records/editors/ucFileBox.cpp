/*
 * Shows the file or folder that a record's field refers to and lets the user open it or attach
 * another. Loading a value replaces m_currentFile, and the box then shows one of two child labels:
 * lblFileData with a caption or link, or picViewer with a thumbnail; m_shown remembers which look
 * is on. The labels' mouse events come through eventFilter to HandleBoxClick, which acts on the
 * file or starts attachFile. Both attach routines prepare a dbFile, pass it to storeNewFile and
 * return through ReloadFileDataFromDB, where CheckModified compares the shown ID with
 * loadedFileID. Places and sizes are kept in twips, so initializeItemView must have run before a
 * value is shown.
 */
#include "records/editors/ucFileBox.h"

#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "files/dbFile.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "system/CommonDialogs.h"
#include "system/Environment.h"
#include "ui/ControlFonts.h"
#include "ui/ControlEnvironment.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

namespace {

// The numbers count up from the first one, so a new entry in the middle renumbers the procedures
// after it in the trace.
enum : int {
    procCreate = 16161,
    procCurrentValue,
    procInitializeItemView,
    procShowSaved,
    procShowDefault,
    procReloadFile,
    procShowUploadState,
    procShowThumbnail,
    procLayoutFileLabel,
    procAutoExpand,
    procBoxClick,
    procUploadNewFile,
    procNewFolderLink,
    procCheckModified,
    procKill
};

// The colours of the box's captions, as colour numbers.
constexpr qint64 linkBlue = 14499599;
constexpr qint64 queuedOrange = 33023;
constexpr qint64 progressOrange = 1073407;
constexpr qint64 failedRed = 1065162;

// The smallest side of a shown thumbnail, twips; pictures count 15 twips to a pixel.
constexpr int minThumbnailSide = 300;
// A picture 200 pixels wide counts as 3000 twips. This factor is fixed and separate from the
// screen's own twips per pixel.
constexpr int twipsPerPicturePixel = 15;

// One line of the field's caption above a thumbnail, and the gap below it.
constexpr double captionLine = 240;
constexpr double captionGap = 45;

// The two lists are paired by position: "&" separates the entries and ";" the extensions within
// one. Both must keep the same number of entries, six now, or a name would stand for the wrong
// extensions.
const QString pictureFilterNames = QStringLiteral("Image Files&JPEG&PNG&GIF&BMP&All Files");
const QString pictureFilterExtensions = QStringLiteral("jpg;png;gif;bmp&jpg&png&gif&bmp&*");

} // namespace

// m_currentFile gets an empty dbFile at once, and the loads replace it with another object rather
// than clear it, so the other methods read it without a null test.
ucFileBox::ucFileBox(QWidget *parent) : FieldEditor(parent), m_currentFile(std::make_shared<dbFile>())
{
    TraceProcedure(procCreate);
    setObjectName(QStringLiteral("ucFileBox"));
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setMouseTracking(true);
    // The box takes its turn in the form's focus order, as the other editors do.
    setFocusPolicy(Qt::TabFocus);

    lblFileData = ShownText::newLabel(this);
    lblFileData->setObjectName(QStringLiteral("lblFileData"));
    lblFileData->setMouseTracking(true);
    // A label would otherwise receive its own mouse events; the filter brings moves and releases
    // on both labels to eventFilter.
    lblFileData->installEventFilter(this);
    lblFileData->hide();
    picViewer = ShownText::newLabel(this);
    picViewer->setObjectName(QStringLiteral("picViewer"));
    // The pixmap is stretched to the label's size, so fitThumbnail keeps the proportions by sizing
    // the label, not by scaling the picture.
    picViewer->setScaledContents(true);
    picViewer->setMouseTracking(true);
    picViewer->installEventFilter(this);
    picViewer->hide();

    QCursor hand(Qt::PointingHandCursor);
    // The system's pointing hand stays in use when the image store may not be prepared yet or has
    // no such picture.
    if (ControlsMayPrepare()) {
        const QPixmap picture = imgIconStore16px().image(QStringLiteral("hand"));
        if (!picture.isNull())
            hand = QCursor(picture, 0, 0);
    }
    lblFileData->setCursor(hand);
    picViewer->setCursor(hand);
}

ucFileBox::~ucFileBox() = default;

// Type 4 is the picture display; without a column the field counts as type 2. displayMode starts
// from this value but can drop to 2 for one file, so the layout asks this method instead.
int ucFileBox::fieldDisplayType() const
{
    return FieldEditor::targetColumn ? FieldEditor::targetColumn->displayType : 2;
}

double ucFileBox::captionLineHeight() const
{
    return captionLine;
}

// ---- the contract ----------------------------------------------------------------------------

QString ucFileBox::currentValue(bool getTextValue) const
{
    TraceProcedure(procCurrentValue);
    return getTextValue ? m_currentFile->originalFileName : QString::number(m_currentFile->ID);
}

bool ucFileBox::isWritable() const
{
    return FieldEditor::isWritable();
}

double ucFileBox::FieldMenuButtonPosX() const
{
    // isHidden tells whether the viewer itself was hidden. isVisible would also be false while the
    // surrounding form is not shown yet, and the button would be placed by the label.
    if (!picViewer->isHidden()) {
        const QRectF picture = twipsGeometry(picViewer);
        return picture.left() + picture.width();
    }
    const QRectF label = twipsGeometry(lblFileData);
    return label.left() + label.width() + 60;
}

double ucFileBox::FieldMenuButtonPosY() const
{
    // The label keeps its geometry while hidden and shares the picture's top edge in a picture
    // field, so its top serves both looks.
    return twipsGeometry(lblFileData).top();
}

void ucFileBox::initializeItemView(int initAcsRight, int reqDispLoc)
{
    TraceProcedure(procInitializeItemView);
    Q_UNUSED(reqDispLoc)
    lblCaption->hide();
    // The font comes before any caption, because setLabelCaption sizes the label from its size
    // hint.
    ApplyUserDataFont(lblFileData, 4, 0);
    QFont font = lblFileData->font();
    font.setUnderline(true);
    lblFileData->setFont(font);
    giveInputBackground(lblFileData);
    setLabelColour(linkBlue);
    accessRight = initAcsRight;
    displayMode = fieldDisplayType();
    if (fieldDisplayType() == 4) {
        // The picture starts below the caption line and the gap, at 240 + 45 = 285 twips. A
        // placement 2000 twips high leaves 1715 for the thumbnail.
        const double top = captionLineHeight() + captionGap;
        m_reservedImgWidth = int(placementWidth());
        m_reservedImgHeight = int(placementHeight() - top);
        placeTwips(picViewer, 0, top, m_reservedImgWidth, m_reservedImgHeight);
        m_labelLeft = 0;
        m_labelTop = top;
    } else {
        // The label starts where the control part of the placement starts: a width of 5000 with a
        // control width of 3500 gives 1500.
        m_labelLeft = placementWidth() - placementControlWidth();
        m_labelTop = 75;
    }
    setLabelCaption(QString());
}

void ucFileBox::Kill()
{
    TraceProcedure(procKill);
    FieldEditor::Kill();
    // The member and the label share the pixmap's data, so both have to let go before the
    // picture's memory is freed.
    thumbnailPicture = QPixmap();
    picViewer->clear();
}

// ---- loading ---------------------------------------------------------------------------------

bool ucFileBox::showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure)
{
    TraceProcedure(procShowSaved);
    Q_UNUSED(failure)
    m_currentFile = std::make_shared<dbFile>();
    SetAccessState(qDataSetDisp.currentRowActStatus());
    m_currentRecordID = qDataSetOrig.currentRowID();
    bool numeric = false;
    // Text that is no number, an empty one included, counts as 0, and an ID of 0 or less means no
    // file. The ID comes from the original data set, the access state from the display set.
    const int stored = qDataSetOrig.columnValueByID(FieldEditor::targetColumn->ID).trimmed().toInt(&numeric);
    loadedFileID = numeric ? stored : 0;
    if (loadedFileID <= 0)
        ShowUploadState();
    else
        ReloadFileDataFromDB(loadedFileID);
    return true;
}

bool ucFileBox::showDefaultValue(const QVariant &vIniVal, QString &failure)
{
    TraceProcedure(procShowDefault);
    Q_UNUSED(vIniVal)
    Q_UNUSED(failure)
    setLabelCaption(QString());
    // The initial value is ignored: a new record starts without a file. The record ID of 0 makes
    // HandleBoxClick ask for a save before it attaches anything.
    loadedFileID = 0;
    m_currentRecordID = 0;
    m_currentFile = std::make_shared<dbFile>();
    SetAccessState(rasActive);
    ShowUploadState();
    return true;
}

// ---- showing a file --------------------------------------------------------------------------

void ucFileBox::ReloadFileDataFromDB(int lFileID)
{
    TraceProcedure(procReloadFile);
    // A new object is filled instead of the old one, since HandleBoxClick may still hold the old
    // file while an action on it runs.
    auto file = std::make_shared<dbFile>();
    if (lFileID > 0)
        file->LoadPropertiesFromDB(lFileID);
    m_currentFile = file;
    // Runs before the early return below, so that the modified flag also follows a file whose
    // upload is not finished.
    CheckModified();
    // Only status 3 goes on to a link or thumbnail; any other status is shown as a caption by
    // ShowUploadState.
    if (file->uploadStatus != 3) {
        ShowUploadState();
        return;
    }
    setLabelColour(linkBlue);
    lblFileData->setToolTip(QString());
    setLabelCaption(file->originalFileName);
    // The order of the tests matters: showThumbnail runs only for a file in display mode 4, and
    // when it succeeds it has already set the whole look. When it fails, the file falls back to
    // display mode 2 and a link.
    if (file->IsFolder() || displayMode != 4 || !showThumbnail()) {
        if (!file->IsFolder() && displayMode == 4)
            displayMode = 2;
        showLink();
    }
    // Comes last because paintAccessState depends on m_shown, and its grey for a discarded record
    // must not be overwritten by the link colour set above.
    SetAccessState(recActState);
}

// Each failing test returns before the labels or the picture members are touched, so the caller
// can still show the link.
bool ucFileBox::showThumbnail()
{
    TraceProcedure(procShowThumbnail);
    dbFile &file = *m_currentFile;
    if (!file.IsImageFile())
        return false;
    const QString preview = file.cachePath(QStringLiteral(".ccp"));
    if (preview.isEmpty())
        return false;
    if (!QFileInfo::exists(preview)) {
        // The preview is made only when the cache has none, at the reserved size in pixels: 3000
        // twips at 15 twips a pixel ask for 200. The lower limit of 1 prevents a division by zero.
        const int twipsPerPixel = qMax(1, environmentValues().twipsPerPixel);
        file.CreatePreviewCache(int(std::lround(double(m_reservedImgWidth) / twipsPerPixel)),
                                int(std::lround(double(m_reservedImgHeight) / twipsPerPixel)), QString());
        // Looks for the file again, since making the preview may not have produced one.
        if (!QFileInfo::exists(preview))
            return false;
    }
    const QImage image(preview);
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return false;
    pictureWidth = image.width() * twipsPerPicturePixel;
    pictureHeight = image.height() * twipsPerPicturePixel;
    thumbnailPicture = QPixmap::fromImage(image);
    fitThumbnail();
    picViewer->show();
    lblFileData->hide();
    m_shown = Shown::Thumbnail;
    return true;
}

// The thumbnail's size in the reserved area: each side at least 300 twips (never beyond the
// area), then the picture's proportions kept.
void ucFileBox::fitThumbnail()
{
    // A side of zero would lead to a division by zero in the ratios below; the viewer then stays
    // as it is.
    if (pictureWidth <= 0 || pictureHeight <= 0 || m_reservedImgWidth <= 0 || m_reservedImgHeight <= 0)
        return;
    double width = qMin<double>(m_reservedImgWidth, qMax(pictureWidth, minThumbnailSide));
    double height = qMin<double>(m_reservedImgHeight, qMax(pictureHeight, minThumbnailSide));
    // Comparing the ratios finds the side that limits the picture, so the other, derived side
    // cannot leave the area. In an area of 3000 by 1500, a picture of 150 by 600 twips first
    // becomes 300 by 600; its ratio of 0.25 is below the area's 2, so the width ends as 0.25 * 600
    // = 150. The minimum side therefore gives way to the proportions.
    const double boxRatio = double(m_reservedImgWidth) / m_reservedImgHeight;
    const double pictureRatio = double(pictureWidth) / pictureHeight;
    if (boxRatio >= pictureRatio)
        width = pictureRatio * height;
    else
        height = width / pictureRatio;
    const QRectF place = twipsGeometry(picViewer);
    placeTwips(picViewer, place.left(), place.top(), width, height);
    picViewer->setPixmap(thumbnailPicture);
}

void ucFileBox::showLink()
{
    picViewer->hide();
    lblFileData->show();
    m_shown = Shown::Link;
    LayoutFileLabel();
}

void ucFileBox::ShowUploadState()
{
    TraceProcedure(procShowUploadState);
    picViewer->hide();
    lblFileData->show();
    // Removes the size or failure reason that an earlier file left behind.
    lblFileData->setToolTip(QString());
    // Asks for the field's type and not displayMode, which may have dropped to 2 for an earlier
    // file; the wording for an empty picture field must not change with it.
    const bool picture = fieldDisplayType() == 4;
    switch (m_currentFile->uploadStatus) {
    case 0:
        setLabelCaption(picture ? QStringLiteral("New Image") : QStringLiteral("New File"));
        lblFileData->setToolTip(picture ? QStringLiteral("Click to attach new image")
                                        : QStringLiteral("Click to attach new file"));
        setLabelColour(linkBlue);
        m_shown = Shown::Empty;
        break;
    case 1:
        setLabelCaption(QStringLiteral("Upload In Queue"));
        setLabelColour(queuedOrange);
        m_shown = Shown::Transfer;
        break;
    case 2:
        setLabelCaption(QStringLiteral("Upload In Progress"));
        setLabelColour(progressOrange);
        m_shown = Shown::Transfer;
        break;
    case 8: {
        setLabelCaption(QStringLiteral("Upload Failed!"));
        setLabelColour(failedRed);
        // Why, where this computer knows it.
        const QString reason = m_currentFile->uploadFailureReason();
        if (!reason.isEmpty())
            lblFileData->setToolTip(ShownText::toolTip(QStringLiteral("Upload Failed: ") + reason));
        m_shown = Shown::Transfer;
        break;
    }
    default:
        m_shown = Shown::Transfer;
        break;
    }
    SetAccessState(recActState);
}

void ucFileBox::paintAccessState(int state)
{
    // The empty caption offers an attachment: only a writable box shows it.
    if (m_shown == Shown::Empty)
        lblFileData->setVisible(isWritable());
    // Other states leave the colour that the current look has set.
    if (state == rasDiscarded)
        setLabelColour(EditorColours::grey);
}

void ucFileBox::LayoutFileLabel()
{
    TraceProcedure(procLayoutFileLabel);
    const dbFile &file = *m_currentFile;
    // The room to the right of the label's left edge, less a margin of 75. A box 300 pixels wide
    // at 15 twips a pixel with the label at 1500 leaves 4500 - 1575 = 2925 twips.
    const double available = std::floor(width() * double(screenTwipsPerPixel) - (m_labelLeft + 75));
    const QString size = FormatFileSize(file.originalFileSize);
    // Measures the caption as shown but clips the full file name, so callers put the full name
    // into the label first. The tool tip gives what the caption lacks: the full path for a folder,
    // name and size for a clipped file, otherwise the size alone.
    if (GetTextWidth(lblFileData->text(), lblFileData->font()) > available) {
        setLabelCaption(ClipTextToWidth(file.originalFileName, available, lblFileData->font(), QStringLiteral("..")));
        lblFileData->setToolTip(ShownText::toolTip(
            file.IsFolder() ? file.originalFullPath : QStringLiteral("%1 (%2)").arg(file.originalFileName, size)));
    } else {
        lblFileData->setToolTip(ShownText::toolTip(file.IsFolder() ? file.originalFullPath : size));
    }
}

void ucFileBox::setLabelCaption(const QString &caption)
{
    lblFileData->setText(caption);
    // The label is fitted to its text, so only the text itself takes clicks, and the field menu
    // button, placed from the label's right edge, follows the caption's length.
    const QSize hint = lblFileData->sizeHint();
    placeTwips(lblFileData, m_labelLeft, m_labelTop, hint.width() * double(screenTwipsPerPixel),
               hint.height() * double(screenTwipsPerPixel));
}

void ucFileBox::setLabelColour(qint64 colour)
{
    setPaletteColour(lblFileData, QPalette::WindowText, colour);
}

void ucFileBox::AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom)
{
    TraceProcedure(procAutoExpand);
    if (fieldDisplayType() == 4) {
        if (vExpRight) {
            // Growth is added to the placement's own size, not to the present one, so repeated
            // calls do not add up: with a width of 3000, a growth of 500 and later of 800 gives
            // 3500 and then 3800.
            m_reservedImgWidth = int(placementWidth() + *vExpRight);
            const QRectF place = twipsGeometry(picViewer);
            placeTwips(picViewer, place.left(), place.top(), qMax(m_reservedImgWidth, minThumbnailSide), place.height());
        }
        if (vExpBottom) {
            m_reservedImgHeight = int(placementHeight() - captionLineHeight() - captionGap + *vExpBottom);
            const QRectF place = twipsGeometry(picViewer);
            placeTwips(picViewer, place.left(), place.top(), place.width(), qMax(m_reservedImgHeight, minThumbnailSide));
        }
        // The lines above set the viewer to the reserved area; a shown picture must get its
        // proportions back.
        if (m_shown == Shown::Thumbnail)
            fitThumbnail();
        return;
    }
    if (!vExpRight)
        return;
    if (m_shown == Shown::Link) {
        // The full name goes back in first: a caption clipped earlier would fit the wider box and
        // stay clipped.
        setLabelCaption(m_currentFile->originalFileName);
        LayoutFileLabel();
    }
}

// ---- the mouse -------------------------------------------------------------------------------

bool ucFileBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblFileData || watched == picViewer) {
        switch (event->type()) {
        case QEvent::MouseMove:
            emit ShowFieldMenuButton();
            break;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The button is kept as 1 for left, 2 for right and 4 for any other; HandleBoxClick
            // acts on 1 only.
            lastMouseButton = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
            // The position is relative to the watched label, so a press that is dragged off the
            // label and released outside it does nothing.
            if (static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint()))
                HandleBoxClick();
            return true;
        }
        default:
            break;
        }
    }
    return FieldEditor::eventFilter(watched, event);
}

void ucFileBox::mouseMoveEvent(QMouseEvent *event)
{
    unsetCursor();
    FieldEditor::mouseMoveEvent(event);
}

void ucFileBox::HandleBoxClick()
{
    TraceProcedure(procBoxClick);
    if (lastMouseButton != 1)
        return;
    // The file acted on stays alive while a download it waits for runs.
    const std::shared_ptr<dbFile> file = m_currentFile;
    // Without a file the click attaches one. The record needs an ID first, because the stored file
    // is tied to the record; the empty path makes attachFile ask for a file.
    if (file->ID <= 0) {
        if (m_currentRecordID <= 0) {
            ShowMessageBox(QStringLiteral("New records should be saved first to accept file attachments!"), 1, 0,
                           QStringLiteral("Attach New Image"));
            return;
        }
        QString path;
        attachFile(path);
        return;
    }
    // A folder is opened whatever click action the field has.
    if (file->IsFolder()) {
        file->ExecuteFile(nullptr, 2);
        return;
    }
    // Action 1 runs the file, 2 and 3 save it to disk. Any other value, like a missing column,
    // leaves the click without effect.
    switch (FieldEditor::targetColumn ? FieldEditor::targetColumn->optClickAction : 0) {
    case 1:
        file->ExecuteFile(nullptr, file->storeMode == 2 ? 1 : 2);
        break;
    case 2:
        file->SaveToDisk(2, nullptr);
        break;
    case 3:
        file->SaveToDisk(3, nullptr);
        break;
    default:
        break;
    }
}

// ---- attaching -------------------------------------------------------------------------------

void ucFileBox::UploadNewFileByUser(const QString &sFilePath)
{
    // attachFile writes the path chosen in the dialog back into its argument, so it gets a copy.
    // An empty path opens that dialog.
    QString path = sFilePath;
    attachFile(path);
}

void ucFileBox::CreateNewFolderShortCut(const QString &sFolderPath)
{
    QString path = sFolderPath;
    attachFolderLink(path);
}

// Returns 0 when there is no column or no path was chosen, otherwise the result of storeNewFile: 1
// for a stored file, -1 for a failure.
int ucFileBox::attachFile(QString &sFilePath)
{
    TraceProcedure(procUploadNewFile);
    dbColumn *field = FieldEditor::targetColumn;
    if (!field)
        return 0;
    if (sFilePath.isEmpty()) {
        const dbFile &shown = *m_currentFile;
        const QString start = shown.ID > 0 ? shown.originalFullPath : QString();
        const QString name = shown.ID > 0 ? shown.originalFileName : QString();
        const bool picture = field->displayType == 4;
        sFilePath = ShowFileDialog(1, picture ? pictureFilterNames : QString(),
                                   picture ? pictureFilterExtensions : QString(), 1, start, name);
    }
    if (sFilePath.isEmpty())
        return 0;
    auto file = std::make_shared<dbFile>();
    file->dataSubFolder = currentDatabase().GetCurrentDataSubFolderName();
    // The data file gets a new code as its name, so two attachments with the same original name
    // stay apart; the original name is kept for display.
    file->dataFileName = NewUniqueCode(32);
    file->originalFullPath = sFilePath;
    file->originalFileName = GetPathLastPart(sFilePath);
    file->isShared = field->optAddToGallery;
    file->storeMode = field->optStoreMode;
    // A folder link or a failed thumbnail may have left displayMode at 2; without this, a new
    // picture would appear as a link only.
    displayMode = field->displayType;
    return storeNewFile(file);
}

int ucFileBox::attachFolderLink(QString &sFolderPath)
{
    TraceProcedure(procNewFolderLink);
    dbColumn *field = FieldEditor::targetColumn;
    if (!field)
        return 0;
    if (sFolderPath.isEmpty())
        sFolderPath = BrowseForFolder(QString());
    if (sFolderPath.isEmpty())
        return 0;
    auto file = std::make_shared<dbFile>();
    file->originalFullPath = sFolderPath;
    file->originalFileName = GetPathLastPart(sFolderPath);
    file->isShared = field->optAddToGallery;
    // A folder is stored as a link in mode 4 whatever store mode the field has, and it has no
    // thumbnail, hence display mode 2.
    file->storeMode = 4;
    displayMode = 2;
    return storeNewFile(file);
}

// Stores the prepared file by its mode for this box's record; the store routine writes the
// reference and removes the field's previous file when it is not in the gallery.
int ucFileBox::storeNewFile(const std::shared_ptr<dbFile> &file)
{
    dbColumn *field = FieldEditor::targetColumn;
    int status = 0;
    switch (file->storeMode) {
    case 1:
    case 4:
        status = file->storeAsLink(5, this);
        break;
    case 2:
        status = file->storeOnLocalStorage(5, this, false);
        break;
    case 3:
        // Returns before anything is stored, so the field keeps the file it shows.
        if (!dbFile::FitsDatabase(file->originalFullPath))
            return -1;
        status = file->storeOnDB(5, this, field->optSaveLowResImage);
        break;
    default:
        break;
    }
    // Both signs of success are required; an unknown store mode leaves status at 0 and ends in -1.
    // The reload reads the stored file back by its new ID, and as loadedFileID still names the
    // former one, CheckModified sees the difference.
    if (file->ID > 0 && status == 1) {
        m_currentFile = std::make_shared<dbFile>();
        ReloadFileDataFromDB(file->ID);
        return 1;
    }
    return -1;
}

bool ucFileBox::CheckModified()
{
    TraceProcedure(procCheckModified);
    // A load shows what the record holds: it changes no modified flag.
    if (!valueLoaded())
        return isModified;
    // With 12 loaded, showing file 15 sets the flag and showing 12 again clears it. dataChange is
    // emitted only when the flag flips, so going on from 15 to 16 sends no second signal.
    const bool modified = m_currentFile->ID != loadedFileID;
    if (modified != isModified) {
        isModified = modified;
        emit dataChange();
    }
    return modified;
}
