/*
 * Builds and runs a modal dialog that edits one reminder in place. Open() hands over the dbAlarm,
 * and the first show loads it: the lists are filled, the reminder is copied into the controls, and
 * a refresh decides which of them are shown, enabled or locked. Later changes in the controls run
 * the same refresh, with bRefreshing keeping its own changes from starting it again. Dates are not
 * read back from their boxes: m_eventDateTime and m_remindOnDateTime hold them, and the calendar
 * writes there. Saving gathers the controls into a Rules::Form and leaves the decision to
 * Rules::Save().
 */
#include "mainwindow/frmDBAlarmSettings.h"

#include "common/MessageBox.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/model/dbDatabase.h"
#include "notify/MessageRows.h"
#include "notify/ReminderSettingsRules.h"
#include "notify/dbAlarm.h"
#include "records/editors/LockableComboBox.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Numbers handed to TraceProcedure() and TracedRun() to mark the running step; opening the
// calendar and picking a day share procCalendar.
enum : int { procLoad = 26131, procSaveClick = 26132, procRefresh = 26133, procCalendar = 26134 };

using Rules = ReminderSettingsRules;

// Data type numbers, compared with the alarm's dataType() and passed to GetFormattedDateTime() to
// choose what is shown.
constexpr int typeDate = 20, typeTime = 21, typeDateTime = 22;
// The status and recurrence numbers are compared with the item data of their combo boxes, so they
// must agree with what Rules::statusEntries() and Rules::recurrenceEntries() supply.
constexpr int statusActive = 1;
constexpr int recurNone = 0, recurWeekly = 6;

// Places in twips inside the window (7875 wide outside, less its border).
constexpr int insideWidth = 7875 - 120;
// Taken off the outside height in LoadForm(), because setFixedSize() sets the area without the
// window frame.
constexpr int captionHeight = 510;
// Captions end at 1800 and boxes begin at 1920, which leaves 120 twips between them.
constexpr int labelRight = 1800;
constexpr int boxLeft = 1920;
// Top edges of the rows. From status to recurrence the step is 480 twips, so a box 345 high leaves
// 135 free before the next row.
constexpr int rowStatus = 1320, rowEvent = 1800, rowRemindTo = 2280, rowRemind = 2760, rowRemindAt = 3240,
              rowRecurrence = 3720, rowWeekDays = 4170, rowMessageLabel = 4620, messageTop = 4890;
constexpr int rowHeight = 345;
constexpr int calendarWidth = 3600, calendarHeight = 2700;

QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QRect twips(int left, int top, int width, int height)
{
    return TwipsToPixels(QRect(left, top, width, height));
}

// Replaces the list's entries, keeping each number as item data. Clearing and adding change the
// current index and so emit change signals; callers fill while bRefreshing is set.
void fill(QComboBox *list, const QList<Rules::Entry> &entries)
{
    list->clear();
    for (const Rules::Entry &entry : entries)
        list->addItem(entry.text, entry.data);
}

// Selects the first entry whose item data is the value; false (and no selection) when none is.
bool selectData(QComboBox *list, int value)
{
    return SelectListItemsByKey(list, value);
}

} // namespace

// Creates the controls and their connections only. targetAlarm is not assigned until after
// construction, so whatever depends on the reminder waits for LoadForm().
frmDBAlarmSettings::frmDBAlarmSettings(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDBAlarmSettings"));
    setWindowTitle(QStringLiteral("Reminder"));
    setFont(arial(9, false));

    m_lblFormHeader = ShownText::newLabel(this);
    m_lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    m_lblFormHeader->setFont(arial(12, true));
    SurfaceColours::paintText(m_lblFormHeader, ColourFromNumber(14499599));
    m_lblFormHeader->move(TwipsToPixels(240), TwipsToPixels(150));
    m_imgTopInfo = ShownText::newLabel(this);
    m_imgTopInfo->setObjectName(QStringLiteral("imgTopInfo"));
    m_lblTopInfo = ShownText::newLabel(this);
    m_lblTopInfo->setObjectName(QStringLiteral("lblTopInfo"));
    m_lblTopInfo->setWordWrap(true);
    m_lblTopInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_lblStatus = addLabel(QStringLiteral("Status:"), rowStatus);
    m_lblEventOn = addLabel(QStringLiteral("Event On:"), rowEvent);
    m_lblRemindTo = addLabel(QStringLiteral("Remind To:"), rowRemindTo);
    m_lblRemind = addLabel(QStringLiteral("Remind:"), rowRemind);
    m_lblRemindAt = addLabel(QStringLiteral("Remind At:"), rowRemindAt);
    m_lblRecurrence = addLabel(QStringLiteral("Recurrence:"), rowRecurrence);
    m_lblMessage = ShownText::newLabel(QStringLiteral("Reminder Message:"), this);
    m_lblMessage->setObjectName(QStringLiteral("lblRemMessage"));
    m_lblMessage->setGeometry(twips(240, rowMessageLabel, 3000, 255));

    // Makes a combo box watched by eventFilter(), so that focus moving into it closes the
    // calendar. A typed one accepts free text, and NoInsert keeps that text from being added to
    // its list on Enter.
    const auto list = [this](const char *name, bool typed = false) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setEditable(typed);
        if (typed)
            box->setInsertPolicy(QComboBox::NoInsert);
        box->installEventFilter(this);
        return box;
    };
    // Like the plain list, but of the class with setLocked(): the status is locked for a new
    // reminder, the mode for a recurring one.
    const auto lockable = [this](const char *name) {
        auto *box = new LockableComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->installEventFilter(this);
        return box;
    };
    const auto dateBox = [this](const char *name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        // The stored dates come from the calendar or from the reminder, never from typing.
        box->setReadOnly(true);
        box->installEventFilter(this);
        return box;
    };

    m_cmbRemindStatus = lockable("cmbRemindStatus");
    m_cmbRemindStatus->setGeometry(twips(boxLeft, rowStatus, 1800, rowHeight));
    m_txtEventOn = dateBox("txtEventOn");
    m_txtEventOn->setGeometry(twips(boxLeft, rowEvent, 1500, rowHeight));
    // Gets its place in LoadForm(), because its width depends on the 12-hour or 24-hour display;
    // the same holds for the remind-at box.
    m_cmbEventAt = list("cmbEventAt", true);
    m_lblEventDateTime = ShownText::newLabel(this);
    m_lblEventDateTime->setObjectName(QStringLiteral("lblEventDateTime"));
    // Lies in the row of the event date and time boxes. RefreshReminderControls() shows either
    // this label or those boxes, depending on alrIsCustom.
    m_lblEventDateTime->setGeometry(twips(boxLeft, rowEvent + 30, insideWidth - boxLeft - 240, 285));
    m_cmbRemindTo = list("cmbRemindTo");
    m_cmbRemindTo->setGeometry(twips(boxLeft, rowRemindTo, 2880, rowHeight));
    m_cmbRemCalcMode = lockable("cmbRemCalcMode");
    m_cmbRemCalcMode->setGeometry(twips(boxLeft, rowRemind, 1100, rowHeight));
    m_txtRemBeforeVal = new QLineEdit(this);
    m_txtRemBeforeVal->setObjectName(QStringLiteral("txtRemBeforeVal"));
    m_txtRemBeforeVal->setGeometry(twips(3120, rowRemind, 700, rowHeight));
    m_txtRemBeforeVal->installEventFilter(this);
    m_cmbRemBeforeUnit = list("cmbRemBeforeUnit");
    m_cmbRemBeforeUnit->setGeometry(twips(3900, rowRemind, 1100, rowHeight));
    // The remind-on date shares the lead time's place: the two are never shown together.
    m_txtRemindOn = dateBox("txtRemindOn");
    m_txtRemindOn->setGeometry(twips(3120, rowRemind, 1500, rowHeight));
    m_cmbRemindAt = list("cmbRemindAt", true);
    m_cmbRemRecur = list("cmbRemRecur");
    m_cmbRemRecur->setGeometry(twips(boxLeft, rowRecurrence, 1300, rowHeight));
    m_lblRecurTip = ShownText::newLabel(this);
    m_lblRecurTip->setObjectName(QStringLiteral("lblRecurTip"));
    m_lblRecurTip->setGeometry(twips(3330, rowRecurrence + 45, insideWidth - 3330 - 120, 255));
    // Monday to Saturday, then Sunday; box i is day i counted from Sunday.
    const char *const captions[7] = {"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};
    // Day 1 (Sunday) goes to column 6, at 1920 + 6 * 800 = 6720 twips; day 2 (Monday) goes to
    // column 0, at 1920. The array index is day - 1, so Sunday is m_weekDays[0].
    for (int day = 1; day <= 7; ++day) {
        auto *box = new QCheckBox(QString::fromLatin1(captions[day - 1]), this);
        box->setObjectName(QStringLiteral("chcRemWeekDays%1").arg(day));
        const int column = day == 1 ? 6 : day - 2;
        box->setGeometry(twips(boxLeft + column * 800, rowWeekDays, 780, 300));
        box->installEventFilter(this);
        m_weekDays[day - 1] = box;
    }
    m_txtRemMessage = new QPlainTextEdit(this);
    m_txtRemMessage->setObjectName(QStringLiteral("txtRemMessage"));
    m_txtRemMessage->setGeometry(twips(240, messageTop, insideWidth - 480, 1100));
    m_txtRemMessage->installEventFilter(this);

    m_cmdSave = new QPushButton(this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdSave->resize(TwipsToPixels(1215), TwipsToPixels(375));
    // Lets Enter in the single-line boxes save the reminder.
    m_cmdSave->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->resize(TwipsToPixels(1215), TwipsToPixels(375));

    // Shadow and border are plain child frames that ShowCalendar() places behind the calendar. The
    // calendar gets no event filter, so focus moving into it does not close it.
    m_cmdShadow = new QFrame(this);
    m_cmdShadow->setObjectName(QStringLiteral("cmdShadow"));
    m_cmdShadow->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 70);"));
    m_cmdBorder = new QFrame(this);
    m_cmdBorder->setObjectName(QStringLiteral("cmdBorder"));
    m_cmdBorder->setFrameShape(QFrame::Box);
    m_cmdBorder->setStyleSheet(QStringLiteral("QFrame#cmdBorder { background-color: white; border: 1px solid #808080; }"));
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("mCalendar"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->resize(TwipsToPixels(calendarWidth), TwipsToPixels(calendarHeight));
    m_calendar->setFirstDayOfWeek(Qt::Monday);

    // Shared by the controls whose value decides what else is usable. The flag test stops the
    // recursion that would follow when RefreshReminderControls() itself changes the mode box.
    const auto refresh = [this] {
        if (!bRefreshing)
            TracedRun(procRefresh, [this] { RefreshReminderControls(); });
    };
    connect(m_cmbRemindStatus, &QComboBox::currentIndexChanged, this, refresh);
    connect(m_cmbRemCalcMode, &QComboBox::currentIndexChanged, this, refresh);
    connect(m_cmbRemBeforeUnit, &QComboBox::currentIndexChanged, this, refresh);
    connect(m_cmbRemRecur, &QComboBox::currentIndexChanged, this, refresh);
    connect(m_txtRemBeforeVal, &QLineEdit::textChanged, this, refresh);
    // Both calendar signals lead to the same handler. Should a second one follow for the same
    // pick, it finds m_calendarFor null and does nothing.
    connect(m_calendar, &QCalendarWidget::clicked, this,
            [this](const QDate &date) { TracedRun(procCalendar, [&] { pickCalendarDate(date); }); });
    connect(m_calendar, &QCalendarWidget::activated, this,
            [this](const QDate &date) { TracedRun(procCalendar, [&] { pickCalendarDate(date); }); });
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { TracedRun(procSaveClick, [this] { cmdSave_Click(); }); });
    // Cancelling runs through reject() into done(), just as accept() does after saving, so both
    // reload the alarms.
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmDBAlarmSettings::~frmDBAlarmSettings() = default;

QLabel *frmDBAlarmSettings::addLabel(const QString &text, int top)
{
    // The label is as high as a box and centred vertically, which puts its text level with the
    // control in the same row.
    auto *label = ShownText::newLabel(text, this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(twips(120, top, labelRight - 120, rowHeight));
    return label;
}

// Returns empty values in either case: the result of the edit is in the dbAlarm itself, which the
// caller shares through the pointer. The dialog holds its own share while it runs.
DialogRegistry::Values frmDBAlarmSettings::Open(QWidget *owner, bool modal, const DialogRegistry::Values &handed)
{
    Q_UNUSED(modal)
    const auto alarm = DialogRegistry::value<std::shared_ptr<dbAlarm>>(handed, QStringLiteral("targetAlarm"));
    if (!alarm)
        return {};
    frmDBAlarmSettings dialog(owner);
    dialog.targetAlarm = alarm;
    // Shows the dialog, which triggers LoadForm(), and returns only once it is closed; targetAlarm
    // must therefore be set before this call.
    dialog.exec();
    return {};
}

void frmDBAlarmSettings::showEvent(QShowEvent *event)
{
    // Loads once, however often the dialog is shown. It runs before the base handler, which
    // positions the dialog over its parent and needs the final size for that.
    if (!m_loaded) {
        m_loaded = true;
        TracedRun(procLoad, [this] { LoadForm(); });
    }
    QDialog::showEvent(event);
}

// ---- loading ------------------------------------------------------------------------------

void frmDBAlarmSettings::LoadForm()
{
    TraceProcedure(procLoad);
    if (!targetAlarm)
        return;
    // Stays set while lists are filled and values selected, since those steps emit change signals
    // while the controls are only half loaded.
    bRefreshing = true;
    dbAlarm &alarm = *targetAlarm;
    const bool create = alarm.ID < 1;
    const bool custom = alarm.alrIsCustom;
    // Kept apart from the reminder because saving edits that object in place, and Rules::Save() is
    // also given the status the dialog opened with.
    m_oldStatus = alarm.alrStatus;

    m_lblFormHeader->setText(Rules::headerText(create));
    m_lblFormHeader->adjustSize();
    // The label's height comes in pixels and is turned into twips here, because twips() converts
    // the whole position back afterwards.
    const int iconTop = 150 + m_lblFormHeader->height() * screenTwipsPerPixel + 250;
    m_imgTopInfo->setPixmap(imgIconStore16px().contains(QStringLiteral("info"))
                                ? imgIconStore16px().image(QStringLiteral("info"))
                                : QPixmap(QStringLiteral(":/icons/16/info.png")));
    m_imgTopInfo->setGeometry(twips(240, iconTop, 300, 300));
    m_lblTopInfo->setGeometry(twips(240 + 360, iconTop, insideWidth - 800, 450));
    m_lblTopInfo->setText(DisplayedLineBreaks(Rules::infoLine(create, custom, alarm.alrStatus)));
    m_cmdSave->setText(Rules::saveCaption(create));
    // A new reminder cannot have its status changed by the user.
    m_cmbRemindStatus->setLocked(create);
    m_calendar->hide();
    m_cmdBorder->hide();
    m_cmdShadow->hide();
    // Each raise() puts a widget on top of the others, so this order leaves the shadow lowest, the
    // border above it and the calendar in front.
    m_cmdShadow->raise();
    m_cmdBorder->raise();
    m_calendar->raise();

    // "Me" first, then every other account, inactive ones too.
    m_cmbRemindTo->clear();
    for (const dbUser *user : allUsersByID().items()) {
        if (user->ID != currentUser().ID)
            m_cmbRemindTo->addItem(user->realName, user->ID);
    }
    // Inserted at index 0 after the loop, which has left the current user out, so the own account
    // appears once.
    m_cmbRemindTo->insertItem(0, QStringLiteral("Me"), currentUser().ID);

    // The positions matter: index 0 is "before" and index 1 is "on", and loading, refreshing and
    // saving test the index rather than the text.
    m_cmbRemCalcMode->clear();
    m_cmbRemCalcMode->addItems({QStringLiteral("before"), QStringLiteral("on")});
    fill(m_cmbRemBeforeUnit, Rules::unitEntries(alarm.dataType()));
    const bool twelveHour = dateSettings().timeDisplayFormat12Hour;
    const int listWidth = Rules::timeListWidth(twelveHour);
    fill(m_cmbEventAt, Rules::timeEntries(twelveHour));
    fill(m_cmbRemindAt, Rules::timeEntries(twelveHour));
    m_cmbEventAt->setGeometry(twips(3540, rowEvent, listWidth, rowHeight));
    m_cmbRemindAt->setGeometry(twips(boxLeft, rowRemindAt, listWidth, rowHeight));
    fill(m_cmbRemRecur, Rules::recurrenceEntries());

    // A field reminder's event is its field's value; it has no message of its own.
    const int outsideHeight = custom ? messageTop + 1100 + 1250 : messageTop + 1300;
    m_lblMessage->setVisible(custom);
    m_txtRemMessage->setVisible(custom);
    // A custom reminder needs 4890 + 1100 + 1250 = 7240 twips outside and 6730 inside; a field
    // reminder needs 6190 and 5680, as it has no message box.
    const int insideHeight = outsideHeight - captionHeight;
    setFixedSize(TwipsToPixels(insideWidth), TwipsToPixels(insideHeight));
    // With 6730 inside, the buttons start at 6205, clear of the message box that ends at 5990.
    CenterButtonRow(insideWidth, insideHeight - 375 - 150, {m_cmdSave, m_cmdCancel});

    // Values come first, because the refresh reads the status, recurrence, mode and lead time from
    // the controls. It also clears bRefreshing itself when it ends.
    LoadReminderValues();
    RefreshReminderControls();
    bRefreshing = false;
}

// Copies the reminder into controls whose lists LoadForm() has already filled, except the status
// list, which is filled here. It relies on targetAlarm being set.
void frmDBAlarmSettings::LoadReminderValues()
{
    dbAlarm &alarm = *targetAlarm;
    const bool create = alarm.ID < 1;
    fill(m_cmbRemindStatus, Rules::statusEntries(create, alarm.alrStatus));
    selectData(m_cmbRemindStatus, alarm.alrStatus);
    // A reminder for all users (0) has no entry and opens with no recipient chosen.
    selectData(m_cmbRemindTo, alarm.alrUserID);

    m_eventDateTime = alarm.GetCurrentEventDateTime();
    // Reset to an empty value first, so that nothing is carried over if the fire time cannot be
    // read below.
    m_remindOnDateTime = dateData();
    m_remindOnDateTime.setDataType(typeDateTime);
    if (alarm.alrIsCustom) {
        m_txtEventOn->setText(m_eventDateTime.GetFormattedDateTime(1, typeDate));
        // A time that is not among the list entries is put into the edit field as text instead.
        if (!selectData(m_cmbEventAt, Rules::timeOfDayOf(alarm.alrEventDateTime)))
            m_cmbEventAt->setEditText(m_eventDateTime.GetFormattedDateTime(1, typeTime));
        m_txtRemMessage->setPlainText(DisplayedLineBreaks(alarm.alrDescription));
    } else {
        // A date field shows its date alone; any other type, a plain time included, is shown as
        // date and time.
        const int fieldType = alarm.dataType() == typeDate ? typeDate : typeDateTime;
        m_lblEventDateTime->setText(m_eventDateTime.GetFormattedDateTime(3, fieldType));
    }

    m_txtRemBeforeVal->setText(QString::number(alarm.alrBeforeVal));
    // The unit decides the mode: one found in the list means "before", while an unknown one means
    // "on" and leaves the first unit selected for a later switch.
    if (selectData(m_cmbRemBeforeUnit, alarm.alrBeforeUnit)) {
        m_cmbRemCalcMode->setCurrentIndex(0);
    } else {
        m_cmbRemBeforeUnit->setCurrentIndex(0);
        m_cmbRemCalcMode->setCurrentIndex(1);
    }

    // The remind-at box shows the time of day of the fire time.
    if (m_remindOnDateTime.SetDateTimeFromDB(alarm.alrFireDateTime, typeDateTime))
        m_txtRemindOn->setText(m_remindOnDateTime.GetFormattedDateTime(1, typeDate));
    else
        m_txtRemindOn->clear();
    // The same fallback as for the event time: select the matching entry, or else show the time as
    // text.
    if (!selectData(m_cmbRemindAt, Rules::timeOfDayOf(alarm.alrFireDateTime)))
        m_cmbRemindAt->setEditText(m_remindOnDateTime.GetFormattedDateTime(1, typeTime));

    // An unknown recurrence falls back to the first entry.
    if (!selectData(m_cmbRemRecur, alarm.alrRecurPeriod))
        m_cmbRemRecur->setCurrentIndex(0);
    // alrRecurDays holds one character per day, Sunday first: "0101000" ticks boxes 2 and 4,
    // Monday and Wednesday. For other recurrences the refresh clears the boxes.
    if (alarm.alrRecurPeriod == recurWeekly) {
        for (int day = 1; day <= 7; ++day)
            m_weekDays[day - 1]->setChecked(alarm.alrRecurDays.mid(day - 1, 1) == QLatin1String("1"));
    }
}

// Derives the state of the controls from the status, recurrence, mode and lead time. It runs after
// loading, after a change in one of the connected controls and after a date is picked.
void frmDBAlarmSettings::RefreshReminderControls()
{
    TraceProcedure(procRefresh);
    if (!targetAlarm)
        return;
    bRefreshing = true;
    const dbAlarm &alarm = *targetAlarm;
    const bool custom = alarm.alrIsCustom;
    const bool active = m_cmbRemindStatus->currentData().toInt() == statusActive;

    // For a field reminder this caption stays enabled even when the status is not active, unlike
    // the other captions below.
    m_lblEventOn->setEnabled(!custom || active);
    m_txtEventOn->setEnabled(active);
    m_cmbEventAt->setEnabled(active);
    m_txtEventOn->setVisible(custom);
    m_cmbEventAt->setVisible(custom);
    m_lblEventDateTime->setVisible(!custom);

    m_lblRemindTo->setEnabled(active);
    m_cmbRemindTo->setEnabled(active);
    m_cmbRemCalcMode->setEnabled(active);

    // A recurring reminder always fires a lead time before each occurrence.
    const int recurrence = m_cmbRemRecur->currentData().toInt();
    // Recurrence forces "before" and locks it, and this must happen before modeOn is read below.
    // Going back to no recurrence unlocks the box but leaves "before" selected.
    if (recurrence != recurNone) {
        m_cmbRemCalcMode->setCurrentIndex(0);
        m_cmbRemCalcMode->setLocked(true);
    } else {
        m_cmbRemCalcMode->setLocked(false);
    }
    const bool modeOn = m_cmbRemCalcMode->currentIndex() == 1;
    m_txtRemBeforeVal->setVisible(!modeOn);
    m_cmbRemBeforeUnit->setVisible(!modeOn);
    m_txtRemindOn->setVisible(modeOn);
    for (QWidget *control : {static_cast<QWidget *>(m_lblRemind), static_cast<QWidget *>(m_txtRemBeforeVal),
                             static_cast<QWidget *>(m_cmbRemBeforeUnit), static_cast<QWidget *>(m_txtRemindOn)})
        control->setEnabled(active);

    // Depends on the mode settled above and on the lead time as typed. cmdSave_Click() later reads
    // the outcome from the box's enabled state.
    const bool remindAt = Rules::remindAtEnabled(active, modeOn, alarm.dataType(), m_txtRemBeforeVal->text(),
                                                 m_cmbRemBeforeUnit->currentData().toInt());
    m_lblRemindAt->setEnabled(remindAt);
    m_cmbRemindAt->setEnabled(remindAt);

    m_lblRecurrence->setEnabled(active);
    m_cmbRemRecur->setEnabled(active);
    m_lblRecurTip->setEnabled(active);
    // The hint is built from the event date, which is one reason why picking a date ends with a
    // refresh.
    m_lblRecurTip->setText(Rules::recurHint(recurrence, m_eventDateTime));

    const bool weekly = recurrence == recurWeekly;
    // Leaving weekly unticks the days, so hidden ticks cannot reach the saved form; switching back
    // to weekly starts with none chosen.
    for (QCheckBox *box : m_weekDays) {
        box->setVisible(weekly);
        box->setEnabled(weekly && active);
        if (!weekly)
            box->setChecked(false);
    }
    m_lblMessage->setEnabled(custom && active);
    m_txtRemMessage->setEnabled(custom && active);
    bRefreshing = false;
}

// ---- the calendar -------------------------------------------------------------------------

void frmDBAlarmSettings::ShowCalendar(QLineEdit *dateBox)
{
    TraceProcedure(procCalendar);
    // Remembered so that pickCalendarDate() knows which date to write, as both boxes share one
    // calendar.
    m_calendarFor = dateBox;
    const dateData &value = dateBox == m_txtEventOn ? m_eventDateTime : m_remindOnDateTime;
    const QDate date(value.dtYear, value.dtMonth, value.dtDay);
    // Opens on the box's present date, or on today when the stored parts form no valid date.
    m_calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    // Below the box; above it where the window ends too soon.
    int top = dateBox->geometry().bottom() + 1 + TwipsToPixels(30);
    // When placed above the box, the calendar is held at 0 at the least, so its top edge stays
    // inside the window.
    if (top + m_calendar->height() > height())
        top = qMax(0, dateBox->y() - TwipsToPixels(30) - m_calendar->height());
    m_calendar->move(dateBox->x(), top);
    const int edge = TwipsToPixels(15);
    // One edge wider on the left and right and one lower at the bottom, so the border shows on
    // those three sides of the calendar.
    m_cmdBorder->setGeometry(m_calendar->x() - edge, m_calendar->y(), m_calendar->width() + 2 * edge,
                             m_calendar->height() + edge);
    const int shadow = TwipsToPixels(60);
    m_cmdShadow->setGeometry(m_calendar->geometry().translated(shadow, shadow));
    m_cmdShadow->show();
    m_cmdBorder->show();
    m_calendar->show();
    // Raised again on each opening, lowest first, to keep the three above the dialog's other
    // controls in the right order.
    m_cmdShadow->raise();
    m_cmdBorder->raise();
    m_calendar->raise();
}

void frmDBAlarmSettings::HideCalendar()
{
    // Leaves m_calendarFor as it is; the next ShowCalendar() overwrites it and a completed pick
    // clears it.
    m_calendar->hide();
    m_cmdBorder->hide();
    m_cmdShadow->hide();
}

void frmDBAlarmSettings::pickCalendarDate(const QDate &date)
{
    if (!m_calendarFor || !date.isValid())
        return;
    const bool event = m_calendarFor == m_txtEventOn;
    // A reference to the stored value, so only its year, month and day change and a time of day
    // already in it is kept.
    dateData &value = event ? m_eventDateTime : m_remindOnDateTime;
    value.dtYear = date.year();
    value.dtMonth = date.month();
    value.dtDay = date.day();
    m_calendarFor->setText(value.GetFormattedDateTime(1, typeDate));
    HideCalendar();
    (event ? m_cmbEventAt : m_cmbRemindAt)->setFocus();
    // Cleared only after the box has received its text, and it ends this pick: further calendar
    // signals are ignored until a date box opens the calendar again.
    m_calendarFor = nullptr;
    RefreshReminderControls();
}

bool frmDBAlarmSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches focus and passes the event on. Focus in a date box opens the calendar under it;
    // focus in any other watched control closes it.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_txtEventOn || watched == m_txtRemindOn)
            ShowCalendar(static_cast<QLineEdit *>(watched));
        else
            HideCalendar();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- saving and closing -------------------------------------------------------------------

void frmDBAlarmSettings::cmdSave_Click()
{
    TraceProcedure(procSaveClick);
    if (!targetAlarm)
        return;
    // Texts are handed over as typed, without checks here. The two dates go to Rules::Save() from
    // the members, not from their boxes.
    Rules::Form form;
    form.status = m_cmbRemindStatus->currentData().toInt();
    // With no recipient selected, -1 is passed, which keeps this case apart from 0, the number for
    // all users.
    form.recipient = m_cmbRemindTo->currentIndex() >= 0 ? m_cmbRemindTo->currentData().toInt() : -1;
    form.eventAtText = m_cmbEventAt->currentText();
    form.message = m_txtRemMessage->toPlainText();
    form.modeOn = m_cmbRemCalcMode->currentIndex() == 1;
    form.leadText = m_txtRemBeforeVal->text();
    form.unit = m_cmbRemBeforeUnit->currentData().toInt();
    form.remindAtEnabled = m_cmbRemindAt->isEnabled();
    form.remindAtText = m_cmbRemindAt->currentText();
    form.recurrence = m_cmbRemRecur->currentData().toInt();
    for (int day = 0; day < 7; ++day)
        form.weekDays[day] = m_weekDays[day]->isChecked();
    // The outcome says separately whether to show a message, where to put the focus and whether to
    // close, so a message alone does not keep the dialog open.
    const Rules::Outcome outcome =
        Rules::Save(form, *targetAlarm, m_eventDateTime, m_remindOnDateTime, m_oldStatus);
    if (!outcome.message.isEmpty()) {
        ShowMessageBox(outcome.message, 2, 0, outcome.title, 2);
        if (outcome.focus == Rules::FocusEventAt)
            m_cmbEventAt->setFocus();
        else if (outcome.focus == Rules::FocusRemindAt)
            m_cmbRemindAt->setFocus();
    }
    if (outcome.closes)
        accept();
}

void frmDBAlarmSettings::done(int result)
{
    // The base call hides the dialog and sets the result. The flag then limits the reload to the
    // first close, even if done() is called again.
    QDialog::done(result);
    if (m_closed)
        return;
    m_closed = true;
    // What was saved takes effect at once; unsaved edits of queued reminders are dropped.
    currentDatabase().ReloadUserAlarms(false);
}
