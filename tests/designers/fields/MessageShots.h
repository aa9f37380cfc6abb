#pragma once

#include "WindowShots.h"

#include "common/PromptInterface.h"
#include "ui/GuiPrompt.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

// Shows the message boxes of a block in the real generic dialog instead of answering them: each
// shown one is saved as a PNG under screenshots/designers/ with the next name queued, its cut
// captions and its text are kept, and the queued button is pressed. Other requests (a file
// choice, a text input) are answered from `answers`. The unattended default is back when the
// object ends.
class MessageShots : public PromptInterface
{
public:
    MessageShots() { setPromptInterface(this); }
    ~MessageShots() override { setPromptInterface(nullptr); }
    MessageShots(const MessageShots &) = delete;
    MessageShots &operator=(const MessageShots &) = delete;

    // The PNG name and the button (cmdOK, cmdYes, ...) of the next message box.
    void next(const QString &name, const QString &button) { m_shots.append({name, button}); }

    PromptAnswer ask(const PromptRequest &request) override
    {
        if (request.kind != PromptKind::MessageBox || m_shots.isEmpty())
            return answers.isEmpty() ? PromptAnswer{} : answers.takeFirst();
        const auto [name, button] = m_shots.takeFirst();
        QvTest::whenModalShown([](QWidget *w) { return w->objectName() == QLatin1String("frmInputBox"); },
                               [this, name, button](QWidget *window) {
                                   QvTest::snap(window, QStringLiteral("designers"), name);
                                   cut << QvTest::cutCaptions(window);
                                   if (const auto *text = window->findChild<QLabel *>(QStringLiteral("lblMessage")))
                                       texts << text->text();
                                   if (auto *press = window->findChild<QPushButton *>(button))
                                       press->click();
                                   else
                                       window->close();
                               });
        // The generic dialog shows itself only while the windowed prompt is the installed one.
        setPromptInterface(&m_gui);
        const PromptAnswer answer = m_gui.ask(request);
        setPromptInterface(this);
        return answer;
    }

    QList<PromptAnswer> answers;   // for the requests that are no message box
    QStringList cut;               // the cut captions of every shown message
    QStringList texts;             // the shown messages' texts, in order

private:
    GuiPrompt m_gui;
    QList<std::pair<QString, QString>> m_shots;
};
