#pragma once

#include "records/editors/FieldEditor.h"

#include <QCursor>

#include <memory>

class LineLengthGuard;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

// The editor of a single value with a guide list below it. It serves
//   - relationship fields of kinds 1, 2 and 4 on a record form (guide mode 1): the user types
//     the beginning of the referenced record's display text and picks the record; the text is
//     coloured by link state, a plain click on the linked text opens the record, and a button
//     beside the box makes a new referenced record in a modal record window;
//   - small text fields that use a guide (mode 2): the field's own values are offered for the
//     part after the last separator ("@" for e-mail fields, else ",");
//   - the record picker of the generic dialog (display location 6), over any catalog by its
//     display field.
// The guide is filled 500 ms after the last key (the delay timer), counted before it is read,
// and not listed at all when more records match than the preference maxGuideItemCount allows.
// currentValue of a relationship is the chosen record's identifier ("0" for none); with
// getTextValue, and for other fields, the trimmed text. A related record's title shows only
// where the user may read it: a stored link whose title he may not read shows no text and is
// kept as it is while he types no text of his own.
class ucTextGuided : public FieldEditor
{
    Q_OBJECT

public:
    // What the guide offers: nothing, records of the referenced catalog, the field's values.
    enum GuideMode : int { guideNone = 0, guideRecords = 1, guideValues = 2 };

    explicit ucTextGuided(QWidget *parent = nullptr);
    ~ucTextGuided() override;

    // True while the record window opened by the new-record button is open.
    bool bWaitingForXData = false;

    QString currentValue(bool getTextValue = false) const override;
    // A relationship whose text names no record (none chosen, no hidden link): saved, the
    // field would lose what the user typed.
    bool valueRefused() const override;
    // A text typed since the guide last looked is resolved now, the list left closed.
    void settleTypedValue() override;
    QWidget *dataControl() const override;
    // The warning sign's right edge while it shows (it then takes the new-record button's
    // place), else 30 left of the new-record button's right edge while that shows, else the text
    // box's right edge.
    double FieldMenuButtonPosX() const override;
    void initializeItemView(int initAcsRight, int reqDispLoc) override;
    // For the record picker (reqDispLoc 6): the editor makes its own field and placement; a
    // Small Text display field makes it a relationship picker over that field's catalog.
    void initializeItemView(int initAcsRight, int reqDispLoc, dbColumn *displayColumn);
    // Widens the text box to controlWidth plus the growth (at least 150); sign and button follow.
    void AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom) override;
    // A record of the referenced catalog made meanwhile: shown and chosen, unless its display
    // text is empty.
    void LoadRequestedXrefData(int targetRecordID);
    // Replaces the whole text as if typed (the field menu's Paste); the guide then resolves it:
    // a relationship links the record whose display text it is. Nothing on a value the user
    // may not change.
    void SetText(const QString &sReqText);
    void Kill() override;

    // The typing delay ran out: the guide is filled for the text as it stands.
    void timerDelay_Timer();

    QLineEdit *textBox() const { return txtSmallText; }
    QListWidget *guideList() const { return lstGuide; }
    QTimer *delayTimer() const { return timerDelay; }
    QPushButton *newRecordButton() const { return cmdNewXrecord; }
    QLabel *warningPicture() const { return imgWarning; }
    int guideMode() const { return m_guideMode; }
    // The chosen record (0 none): the one picked, or a stored link the user sees no title of.
    int chosenRecordID() const { return linkedRecordID(); }
    int linkState() const { return m_linkState; }
    qint64 textColour() const { return m_textColour; }
    bool textUnderlined() const;
    // The pointer over the text: the hand over linked text.
    bool pointerOnLink() const { return bOnLink; }

protected:
    bool showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure) override;
    bool showDefaultValue(const QVariant &vIniVal, QString &failure) override;
    void paintAccessState(int state) override;
    void lockValueControl(bool locked) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ---- the editor (ucTextGuided.cpp) ----
    void layoutParts();
    bool isRelationship() const;
    int linkedRecordID() const;
    // The display text of that referenced record; empty where the user may not read it.
    QString readableTitleOf(int referencedID) const;
    void CheckModified();
    void textChanged();
    void gotFocus();
    void lostFocus();
    void checkDuplicate();
    // The guide looks for the text at once (not after the delay); the list opens only while
    // the text box has the focus.
    void resolveTypedText();
    void showWarningSign(bool shown);
    void mouseMoved(int x);
    void clicked(Qt::KeyboardModifiers modifiers);
    void cmdNewXrecord_Click();
    void setTextColour(qint64 colour);
    void setUnderline(bool underline);
    void updateClickMask();

    // ---- the guide list (ucTextGuidedGuide.cpp) ----
    void RestartGuideDelay(int listMode, bool delayed);
    void FillGuideList(int listMode);
    void AcceptGuideSelection();
    void SetLinkState(int state);
    void showGuideList();
    void hideGuideList();
    void addGuideEntry(const QString &text, int recordID);
    void lstGuide_DblClick(QListWidgetItem *item);
    bool keyDown(QKeyEvent *event);
    void keyUp(QKeyEvent *event);
    QString separator() const;

    QLineEdit *txtSmallText = nullptr;
    LineLengthGuard *m_lengthGuard = nullptr;   // of txtSmallText
    QListWidget *lstGuide = nullptr;
    QTimer *timerDelay = nullptr;
    QPushButton *cmdNewXrecord = nullptr;
    QLabel *imgWarning = nullptr;

    // The field and placement the editor makes for itself as a record picker.
    std::unique_ptr<dbColumn> m_pickerColumn;
    std::unique_ptr<dbDesObject> m_pickerPlacement;

    int recordID = 0;
    int displayLoc = 0;
    QString loadedText;
    int loadedXrefID = 0;
    int xrefID = 0;
    int hiddenXrefID = 0;  // the stored link whose title the user may not read; 0 none
    int m_guideMode = guideNone;
    int m_pendingListMode = 0;  // the delay timer's tag
    bool m_textUnresolved = false;  // a relationship's text changed since the guide last looked
    bool bHasFocus = false;
    bool bOnLink = false;
    bool m_newRecordAllowed = false;  // a user catalog whose records the user may create
    double createdAt = 0;
    int m_linkState = 0;
    qint64 m_textColour = 0;
    qint64 m_backColour = 16777215;
    int m_styleCode = 3;
    bool m_styleFlag = false;
    QCursor m_linkCursor;
};
