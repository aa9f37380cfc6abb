#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Puts a message to the user through the generic dialog and returns its InputBoxResult code
// (0 when the box itself failed). msgType: 1 warning, 2 critical, 3 question, other information.
// buttonSet: 0 OK; 1 OK, Cancel; 2 Yes, No; 3 Yes, No, Cancel; 4 Retry, Cancel; 5 the custom
// captions given (one to four). defaultButton is the result code of the default button.
// bReqFullSound plays the notification sound of the message type first.
int ShowMessageBox(const QString &sMessage, int msgType = 0, int buttonSet = 0,
                   const QString &sFormTitle = QString(), int defaultButton = 0,
                   bool centerScreen = false, bool bReqFullSound = false,
                   const QStringList &customButtons = QStringList());

// Plays the sound of a message kind (msgType mod 4); installed by the windowed program.
void setMessageSoundHook(std::function<void(int kind)> hook);
