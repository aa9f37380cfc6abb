#pragma once

#include "records/editors/FieldEditor.h"
#include "records/editors/FileFieldEditor.h"

#include <QPixmap>

#include <memory>

class QLabel;
class dbFile;

// The editor of a file field (data type 60): shows the stored file the record's field refers
// to as an underlined name, a thumbnail of a picture, or a caption for an empty field and for
// a file whose transfer to the server is not finished. A click opens the file, saves a copy or
// attaches a new one, by the field's options. Attaching stores the file at once and writes its
// identifier into the record's field (the store routines of dbFile), so a save of the record
// writes nothing for the field; the box only shows the result.
//
// The shown file is never null: an empty dbFile (identifier 0) when the field has none. It is
// held shared, so that a download the file waits for keeps it alive.
class ucFileBox : public FieldEditor, public FileFieldEditor
{
    Q_OBJECT

public:
    explicit ucFileBox(QWidget *parent = nullptr);
    ~ucFileBox() override;

    // With getTextValue the shown file's original name, else its identifier ("0" for none).
    QString currentValue(bool getTextValue = false) const override;
    // The picture's right edge when a thumbnail is shown, else 60 right of the name.
    double FieldMenuButtonPosX() const override;
    double FieldMenuButtonPosY() const override;
    // Lays the box out for the field's display type (2 a name link, 4 a thumbnail).
    void initializeItemView(int initAcsRight, int reqDispLoc) override;
    // Takes the room the record form grants: a wider name, or a larger thumbnail area (the
    // shown thumbnail is fitted again without reading a file).
    void AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom) override;
    void Kill() override;

    // ---- FileFieldEditor --------------------------------------------------------------------
    bool isWritable() const override;
    dbColumn *targetColumn() const override { return FieldEditor::targetColumn; }
    int currentRecordID() const override { return m_currentRecordID; }
    dbFile *currentFile() const override { return m_currentFile.get(); }
    int lReservedImgWidth() const override { return m_reservedImgWidth; }
    int lReservedImgHeight() const override { return m_reservedImgHeight; }
    // Tells the record window that its record was written by this box (fieldWrittenToRecord).
    void referenceCommitted() override { emit fieldWrittenToRecord(); }
    // Reads the file row (a missing row leaves the box empty) and shows it.
    void ReloadFileDataFromDB(int lFileID) override;
    void UploadNewFileByUser(const QString &sFilePath) override;
    void CreateNewFolderShortCut(const QString &sFolderPath) override;

    // Attaches the file at the path (with "" the user picks one; the choice is written back):
    // 1 stored and shown, -1 not stored (what was shown stays), 0 no file chosen.
    int attachFile(QString &sFilePath);
    // Attaches a link to the folder (with "" the user picks one): as attachFile.
    int attachFolderLink(QString &sFolderPath);
    // The shown file held shared (a download wait keeps it alive).
    std::shared_ptr<dbFile> sharedFile() const { return m_currentFile; }

    // What the box shows.
    enum class Shown { Empty, Transfer, Link, Thumbnail };
    Shown shown() const { return m_shown; }
    QLabel *fileLabel() const { return lblFileData; }
    QLabel *pictureViewer() const { return picViewer; }

protected:
    bool showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure) override;
    bool showDefaultValue(const QVariant &vIniVal, QString &failure) override;
    void paintAccessState(int state) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int fieldDisplayType() const;
    void ShowUploadState();
    void showLink();
    bool showThumbnail();
    void fitThumbnail();
    void LayoutFileLabel();
    // Sets the label's caption and gives it the caption's size (the label sizes itself).
    void setLabelCaption(const QString &caption);
    void setLabelColour(qint64 colour);
    void HandleBoxClick();
    int storeNewFile(const std::shared_ptr<dbFile> &file);
    bool CheckModified();
    double captionLineHeight() const;

    QLabel *lblFileData = nullptr;
    QLabel *picViewer = nullptr;

    std::shared_ptr<dbFile> m_currentFile;
    int m_currentRecordID = 0;
    int m_reservedImgWidth = 0;
    int m_reservedImgHeight = 0;
    int loadedFileID = 0;
    int displayMode = 2;
    int pictureWidth = 0;
    int pictureHeight = 0;
    QPixmap thumbnailPicture;
    int lastMouseButton = 0;
    Shown m_shown = Shown::Empty;
    double m_labelLeft = 0;
    double m_labelTop = 0;
};
