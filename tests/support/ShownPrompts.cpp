/*
 * Lets the real dialog open for each request, takes a picture of it and presses a button in it.
 * Shots are numbered by request: the second one under the name "save" is "save-2".
 */
#include "ShownPrompts.h"

#include "WindowShots.h"

#include <QDialog>
#include <QPushButton>

ShownPrompts::ShownPrompts(const QString &area, const QString &name, Press press)
    : m_area(area), m_name(name), m_press(std::move(press))
{
    setPromptInterface(this);
}

ShownPrompts::~ShownPrompts()
{
    setPromptInterface(nullptr);
}

PromptAnswer ShownPrompts::ask(const PromptRequest &request)
{
    m_asked << request;
    const QString shot = m_name + QLatin1Char('-') + QString::number(m_asked.size());
    // Arranged before the prompt opens, since GuiPrompt::ask returns only after the dialog has
    // closed.
    QvTest::whenModal([this, request, shot](QDialog *window) {
        QvTest::snap(window, m_area, shot);
        const QString button = m_press ? m_press(window, request) : QStringLiteral("cmdOK");
        // A missing or hidden button rejects the dialog, so the test cannot hang on it.
        if (auto *pressed = window->findChild<QPushButton *>(button); pressed && pressed->isVisible())
            pressed->click();
        else
            window->reject();
    });
    return GuiPrompt::ask(request);
}
