#pragma once

#include "records/editors/FieldEditor.h"
#include "values/dateData.h"

#include <QDate>
#include <QPointer>

class QCalendarWidget;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// The editor of Date, Time and DateTime fields on a record form. While it does not have the
// focus its edit box shows the value in the placement's display format; with the focus it shows
// the edit form, a fixed pattern of digits (DateEditMask) typed position by position: the box
// never inserts a typed character, pastes, cuts or undoes by itself. A value whose digits form no
// date or time stays in the edit form in red. A writable Date or DateTime editor opens a month
// calendar below the box while it has the focus, over the record window in its full size and
// kept in sight; it opens on the box's value and follows a date as it is typed. The calendar
// takes no keyboard focus (only its year box, for a year typed there), so a pick leaves the
// focus in the box; a press outside it closes it without reaching what lies under the pointer,
// and so does loading a record (after a save). The bell button beside the box of a field with reminders opens
// the field's reminder of the record in the registered window "frmDBAlarmSettings", creating
// one from the field's reminder options when there is none; an unsaved record is saved first
// through the command controller (RecordListController::SaveActiveDW).
//
// currentValue: "-1" for no value, "0" for digits that form no valid date or time, else the
// stored digits of the field's type.
class ucDateBox : public FieldEditor
{
    Q_OBJECT

public:
    explicit ucDateBox(QWidget *parent = nullptr);
    ~ucDateBox() override;

    QString currentValue(bool getTextValue = false) const override;
    // Digits typed that form no date or time of the field's type ("31.02.2024"): a save refuses
    // them rather than store no value.
    bool valueRefused() const override;
    QWidget *dataControl() const override;
    // The bell's right edge while the bell shows, else the edit box's.
    double FieldMenuButtonPosX() const override;
    // Lays the editor out on a record form (reqDispLoc 1); displayColumn is not used.
    void initializeItemView(int initAcsRight, int reqDispLoc) override;
    void initializeItemView(int initAcsRight, int reqDispLoc, dbColumn *displayColumn);
    // Widens the edit box to the growth plus the placement's controlWidth less 375 (at least
    // 150); the bell follows. Growth downwards is ignored.
    void AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom) override;
    void Kill() override;

    // The edit form's pattern for the field's type, fixed at initialisation.
    QString editMask() const { return m_editMask; }
    bool isEditing() const { return m_isEditing; }
    const dateData &value() const { return dateValue; }

    QLineEdit *editBox() const { return txtDateData; }
    QPushButton *bellButton() const { return cmdAlarmConfig; }
    QCalendarWidget *calendar() const { return mCalendar; }
    QFrame *calendarFrame() const { return shCalendarBorder.data(); }
    // The picture the bell shows: "bell" or "bell-disabled".
    QString bellPicture() const { return m_bellPicture; }
    // The edit box's look: framed (states 0 and 1) or flat.
    bool appearanceFlag() const { return m_appearanceFlag; }
    qint64 textColour() const { return m_textColour; }

    // A day picked in the calendar (the calendar's click reaches it).
    void mCalendar_DateClick(const QDate &picked);
    // The bell button's click.
    void cmdAlarmConfig_Click();

protected:
    bool showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure) override;
    bool showDefaultValue(const QVariant &vIniVal, QString &failure) override;
    void loadEnded() override;
    void paintAccessState(int state) override;
    void lockValueControl(bool locked) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // ---- value and text ----
    void RenderDateText();
    void ParseDateText();
    bool ShowDateValidity();
    void SyncCalendar();
    void CheckModified();
    void textChanged();
    void writeDisplayText(const QString &text);
    void gotFocus();
    void lostFocus();
    bool twelveHour() const;
    int fieldType() const;
    bool hasBell() const;
    bool showsCalendarType() const;

    // ---- masked keys ----
    // The key-down procedure: true when the key passes on to the edit box.
    bool keyDown(int code, bool ctrl);
    // The procedure from its writability test on, for a key handled as another key.
    bool runKey(int code);
    void writeEditText(const QString &text, int selStart, int selLength);
    // The edit form is what the keys change from here on (the box may show the display form).
    void beginEditing();
    void selectPosition(int position, int length);
    int selectionStart() const;
    bool selectionCoversText() const;
    void copyDisplayText();
    static int keyCodeOf(const QKeyEvent *event);

    // ---- calendar and bell ----
    void showCalendar(bool shown);
    // True for the calendar's frame and everything in it, its month menu included.
    bool calendarHolds(const QObject *object) const;
    // The keys go to the edit box again (from the calendar's year box).
    void returnFocusFromCalendar();
    // The application's events while the calendar shows: true for a press it takes.
    bool calendarPressFilter(QObject *watched, QEvent *event);
    void runBell(int pass);
    void openNewReminder();
    void setBellPicture(const QString &name);
    void setTextColour(qint64 colour);
    void setEditBack(qint64 colour);
    void placeEditTop(double top);
    void placeBell();
    void placeCalendar();
    void updateClickMask();

    QLineEdit *txtDateData = nullptr;
    QPushButton *cmdAlarmConfig = nullptr;
    QCalendarWidget *mCalendar = nullptr;
    QPointer<QFrame> shCalendarBorder;
    bool m_focusReturning = false;
    QObject *m_outsidePresses = nullptr;

    dateData dateValue;
    QString storedText;
    int recordID = 0;
    QString m_editMask;
    bool m_isEditing = false;
    int displayLoc = 0;

    QString m_bellPicture;
    bool m_appearanceFlag = true;
    qint64 m_textColour = 0;
    qint64 m_backColour = 16777215;
};
