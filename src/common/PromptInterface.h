#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Result codes of the generic dialog and of every message box.
enum InputBoxResult {
    ibrBoxFailed = 0,   // also "OK with nothing entered" for the input modes
    ibrOkEmpty = 0,
    ibrOkValue = 1,
    ibrOk = 2,
    ibrCancel = 3,
    ibrYes = 4,
    ibrNo = 5,
    ibrRetry = 6,
    ibrCustom1 = 7,
    ibrCustom2 = 8,
    ibrCustom3 = 9,
    ibrCustom4 = 10
};

// The modes in which core code can put something to the user.
enum class PromptKind {
    MessageBox,     // message with a standard or custom button set
    TextInput,      // one line of text
    PasswordInput,  // one line of masked text
    SingleChoice,   // one of `choices` (context: a description shown above them, when text)
    OptionList,     // one option of a field's option list (context: the field)
    RecordPicker,   // one record of a catalog (context: the catalog)
    DateFormat,     // a date display pattern
    ErrorReport,    // the application error dialog (context: the report details)
    PlatformMessageBox, // a message in the platform's own box, not the generic dialog, for
                        // failures the generic dialog may not survive (message, title,
                        // msgType, buttonSet 0 to 4, defaultButton as for MessageBox)
    FolderChoice,   // a folder (title; defaultText: the folder it starts in); answered with
                    // ibrOkValue and the folder in `text`, or ibrCancel
    FileChoice,     // a file to open or save (context: 1 open, 2 save; choices: the filters as
                    // "Name (*.ext *.ext2)"; defaultChoice: the filter selected; defaultText: the
                    // starting path, folder and file name); answered with ibrOkValue, the
                    // full path in `text` and the filter chosen in `choice` (-1: not told),
                    // or ibrCancel
    ColourChoice,   // a colour (title; context: the starting colour number, blue, green and
                    // red bytes, negative for a system colour); answered with ibrOkValue and
                    // the chosen colour number in `value`, or ibrCancel
    FontChoice      // a font (title; context: a map of the starting "name", "size" in points,
                    // "bold", "italic" and "charset"); answered with ibrOkValue and the chosen
                    // font as such a map in `value`, or ibrCancel
};

// One question or message. Only the members of the request's kind are read.
struct PromptRequest {
    PromptKind kind = PromptKind::MessageBox;
    QString message;
    QString title;
    int msgType = 0;         // 1 warning, 2 critical, 3 question, other: information
    int buttonSet = 0;       // 0 OK, 1 OK/Cancel, 2 Yes/No, 3 Yes/No/Cancel, 4 Retry/Cancel, 5 custom
    int defaultButton = 0;   // the result code of the default button
    int unattendedResult = 0;   // the answer when no user is there to answer (0: the default button)
    QStringList customButtons;  // button set 5: one to four captions
    bool centerScreen = false;
    bool besideActiveWindow = false;  // shown beside the active window, not over it: a message
                                      // about what the user typed into that window
    QString checkBoxText;    // shown when not empty ("Do not show this again")
    bool checkBoxValue = false;
    QString defaultText;     // input modes: the starting text
    bool keepBlanks = false; // text inputs: hand the text back as typed, leading and trailing
                             // blanks included (a password's confirmation)
    int inputBoxWidth = 0;   // text inputs: the width of the entry in twips (0: the standard 2500)
    QStringList choices;     // choice modes
    int defaultChoice = -1;
    QVariant context;        // mode specific data
};

// The user's answer: `result` is an InputBoxResult code.
struct PromptAnswer {
    int result = ibrCancel;
    QString text;
    int choice = -1;
    bool checked = false;
    QVariant value;
};

// Core code asks the user only through this interface. The windowed program installs the
// generic dialog; tests install a scripted responder. Without one, every request gets the
// answer a user who only presses Enter would give, the default button, unless the request
// names another answer for that case (unattendedResult).
class PromptInterface
{
public:
    virtual ~PromptInterface() = default;
    virtual PromptAnswer ask(const PromptRequest &request) = 0;
};

// The installed interface (never null).
PromptInterface &promptInterface();
// Installs an interface (not owned); nullptr restores the unattended default.
void setPromptInterface(PromptInterface *prompt);
