#pragma once

#include "ui/GuiPrompt.h"

#include <QList>
#include <QString>

#include <functional>

class QDialog;

// The user at the screen for what core code asks: every request is recorded and shown in the
// program's own window (the generic dialog of GuiPrompt), which is saved as a picture under
// build/screenshots/<area>/<name>-<n>.png (n counting from 1) and then answered by `press`: it
// is handed the window and the request and names the button to click ("cmdOK", "cmdCustom1",
// ...); a window without that button is closed. Installs itself while it lives, as the windowed
// program's own prompt (the generic dialog then shows itself).
class ShownPrompts : public GuiPrompt
{
public:
    using Press = std::function<QString(QDialog *window, const PromptRequest &request)>;
    ShownPrompts(const QString &area, const QString &name, Press press);
    ~ShownPrompts() override;
    ShownPrompts(const ShownPrompts &) = delete;
    ShownPrompts &operator=(const ShownPrompts &) = delete;

    PromptAnswer ask(const PromptRequest &request) override;

    const QList<PromptRequest> &asked() const { return m_asked; }

private:
    QString m_area;
    QString m_name;
    Press m_press;
    QList<PromptRequest> m_asked;
};
