#pragma once

#include <QDialog>
#include <QList>
#include <QVariant>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// One row of a choice: the text shown and the value handed back when it is chosen.
struct InputChoice {
    QString text;
    QVariant key;
};

// The control a record picker embeds in place of its filter and list: the widget, and the
// record it has chosen (0 or less: none yet).
struct RecordPickerEditor {
    QWidget *widget = nullptr;
    std::function<int()> chosenRecordID;
};

// The one generic modal dialog: message box, text or password entry, single choice,
// option-list choice, record picker and date-format entry. Prepare it with at most one
// setCustomButtons, optionally displayDescription, exactly one initializeFor..., then Fire.
// Fire returns an InputBoxResult code; the value entered or chosen comes back in returnValue.
//
// When the installed prompt interface is not the windowed one (a scripted responder in tests,
// the unattended default in a program without windows), Fire hands the prepared request to it
// instead of showing the dialog.
class frmInputBox : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { None, MessageBox, TextInput, SingleSelect, OptionList, RecordPicker, DateFormat };

    // Rows of a mode filled by the data layer: option items or values of a field (key: the
    // row's identifier), records of a catalog (key: the record's identifier), suggested date
    // patterns (key: the pattern). The context is the field or catalog the caller passed.
    using DataSource = std::function<QList<InputChoice>(const QVariant &context)>;
    // Display text of a value: a row of an option list or a record, or for the date-format
    // mode the sample date (1 April 2002, as a QDate) formatted in the pattern given as context.
    using Formatter = std::function<QString(const QVariant &value, const QVariant &context)>;

    static void setOptionListHooks(DataSource source, Formatter formatter);
    static void setRecordPickerHooks(DataSource source, Formatter formatter);
    // Makes the record picker's control for the catalog or field (a dbTable*, a dbColumn* or a
    // catalog identifier), inputBoxWidth twips wide, as a child of parent. The record floor
    // installs its guided editor; without one the picker offers the hook rows in a list.
    using RecordPickerEditorMaker =
        std::function<RecordPickerEditor(QWidget *parent, const QVariant &dbObject, int inputBoxWidth)>;
    static void setRecordPickerEditorMaker(RecordPickerEditorMaker maker);
    static void setDateFormatHooks(DataSource source, Formatter formatter);

    explicit frmInputBox(QWidget *parent = nullptr);
    ~frmInputBox() override;

    // Captions of the custom buttons 1-4 of the next message box with button set 5
    // (results 7-10); an empty caption hides its button. "&&" shows one "&".
    void setCustomButtons(const QString &sButton1, const QString &sButton2 = QString(),
                          const QString &sButton3 = QString(), const QString &sButton4 = QString());
    // A description shown above the input of the next dialog.
    void displayDescription(const QString &text);

    // msgType 1 warning, 2 critical, 3 question, other information. buttonSet 0 OK,
    // 1 OK Cancel, 2 Yes No, 3 Yes No Cancel, 4 Retry Cancel, 5 custom. defaultButton is the
    // result code of the default button (0 none; 0 with set 0 means OK). A non-empty sConfirm
    // adds a check box whose state comes back in returnValue after every button.
    void initializeForMessageBox(const QString &sMessage, const QString &sFormTitle, int msgType,
                                 int buttonSet, int defaultButton = 0, const QString &sConfirm = QString());
    // The initial state of the confirmation check box (unticked by default).
    void setConfirmChecked(bool checked);

    // One line of text: at most maxCharCount characters (0: no limit), a box inputBoxWidth
    // twips wide, the dialog's width scaled by formFactor. Password mode masks with "*" and
    // offers "Show characters".
    void initializeForTextInput(const QString &sFormTitle, const QString &sInputHeader,
                                const QString &sInitialValue, int maxCharCount = 0,
                                int inputBoxWidth = 2500, double formFactor = 1.0,
                                bool bReqPassword = false);
    // The next text input hands its text back as typed, leading and trailing blanks included
    // (the confirmation of a password); other inputs trim it. Set before Fire; Fire clears it.
    void setKeepBlanks(bool keep) { m_keepBlanks = keep; }
    // A drop-down choice among the rows of source; the row whose key equals defaultKey is
    // preselected (none without one). OK hands back the chosen row's key unchanged.
    void initializeForSingleSelect(const QString &sFormTitle, const QString &sInputHeader,
                                   const QList<InputChoice> &source, const QVariant &defaultKey = QVariant(),
                                   int boxWidth = 2500, double formFactor = 1.0);
    // A drop-down choice among the rows the option-list hooks give for the field. OK hands
    // back the chosen row's identifier.
    void initializeForDBOptionList(const QString &sFormTitle, const QString &sInputHeader,
                                   const QVariant &field, int boxWidth = 2500, double formFactor = 1.0);
    // A record picker for the catalog or field: the installed picker control, or a filter and a
    // list over the records the record-picker hooks give (which are also what a prompt answered
    // without the window chooses from). OK does nothing until a record is chosen; it hands back
    // the record's identifier.
    void initializeForDBXrefList(const QString &sFormTitle, const QString &sInputHeader,
                                 const QVariant &dbObject, int inputBoxWidth = 2500, double formFactor = 1.0);
    // Entry of a long date format with a live sample; OK needs a pattern that is not empty.
    void initializeForDateFormatSelect(const QString &sFormTitle = QString(),
                                       const QString &sInputHeader = QString());

    // Shows the prepared dialog modally, centred on the active window (on the screen when
    // centerScreen is set or no window is active), and unloads it. Message mode: 2 OK, 4 Yes,
    // 5 No, 6 Retry, 7-10 custom buttons; input modes: 1 with a value, 0 OK without one;
    // 3 Cancel, Escape or the close box.
    int Fire(QVariant &returnValue, bool centerScreen = false);
    // Fire places the dialog beside the active window instead of over it.
    void setPlacedBesideActiveWindow(bool beside) { m_besideActive = beside; }
    // Where a box of that size goes beside a window within the screen's available area: below
    // it, else above, else right of it, else left of it (each centred on the window), else over
    // it; always kept inside the area.
    static QPoint placedBeside(const QRect &window, const QSize &box, const QRect &area);

    Mode mode() const { return m_mode; }

    void reject() override;

protected:
    // Enter presses the focused button, else the default button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void resetLayout();
    void prepareFrame(const QString &title);
    QPushButton *addButton(const QString &caption, int code, const QString &objectName);
    void addOkCancel();
    void buttonPressed(int code);
    bool confirmInput();
    void fillChoiceCombo(const QList<InputChoice> &rows, const QVariant &defaultKey);
    void fillRecordList();
    void refreshDateSample();
    int fireThroughPrompt(QVariant &returnValue, bool centerScreen);
    void placeDialog(bool centerScreen);
    void applyWidth(int contentPixels, double formFactor);

    Mode m_mode = Mode::None;
    int m_result = 3;
    QVariant m_value;
    QStringList m_customCaptions;
    QString m_description;

    // What was prepared, for a prompt interface that answers instead of the window.
    QString m_title;
    QString m_text;
    int m_msgType = 0;
    int m_buttonSet = 0;
    int m_defaultButton = 0;
    QString m_confirm;
    bool m_confirmChecked = false;
    bool m_besideActive = false;
    QString m_initialText;
    int m_maxChars = 0;
    bool m_password = false;
    bool m_keepBlanks = false;
    QList<InputChoice> m_choices;
    QVariant m_defaultKey;
    QVariant m_context;

    QVBoxLayout *m_layout = nullptr;
    QBoxLayout *m_buttonRow = nullptr;
    QCheckBox *m_chkConfirm = nullptr;
    QLineEdit *m_txtInput = nullptr;
    QComboBox *m_cboChoice = nullptr;
    QListWidget *m_lstRecords = nullptr;
    RecordPickerEditor m_picker;
    QLineEdit *m_txtFilter = nullptr;
    QLabel *m_lblSample = nullptr;
    QPushButton *m_cmdOK = nullptr;
};
