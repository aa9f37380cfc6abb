#include "ui/WindowHelpers.h"

#include "common/Trace.h"
#include "ui/ControlEnvironment.h"
#include "ui/ImageStore.h"
#include "ui/ucQuickTip.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

enum : int { procAddQuickTipButton = 3180, procPropagateMouseMoveOutside = 3181 };

constexpr int twipsPerPixel = 15;

} // namespace

void AddQuickTipButton(QWidget *form, QAbstractButton *helpButton, bool bQuickTip)
{
    TraceProcedure(procAddQuickTipButton);
    if (!form || !helpButton) {
        TraceProcedure(-procAddQuickTipButton, 91, __LINE__, QStringLiteral("No form or help button."));
        return;
    }
    if (auto *push = qobject_cast<QPushButton *>(helpButton))
        push->setFlat(true);
    else if (auto *tool = qobject_cast<QToolButton *>(helpButton))
        tool->setAutoRaise(true);
    helpButton->setText(QString());
    helpButton->setFocusPolicy(Qt::NoFocus);
    if (bQuickTip) {
        helpButton->setToolTip(controlEnvironment().prefMouseSensQuickTips
                                   ? QString()
                                   : QStringLiteral("Click for quick tip about this window"));
    } else {
        helpButton->setToolTip(QStringLiteral("Open Online Help"));
    }
    // A form whose size the user can change has a wider border.
    const bool sizable = form->minimumSize() != form->maximumSize();
    const int formWidth = form->width() * twipsPerPixel;
    const int left = formWidth - 600 - (sizable ? 200 : 100);
    helpButton->setGeometry(qRound(left / double(twipsPerPixel)), qRound(30 / double(twipsPerPixel)),
                            qRound(600 / double(twipsPerPixel)), qRound(555 / double(twipsPerPixel)));
    helpButton->raise();
    if (helpButton->icon().isNull()) {
        const QPixmap picture = imgIconStore32px().image(QStringLiteral("question-left"));
        helpButton->setIcon(picture.isNull() ? form->style()->standardIcon(QStyle::SP_TitleBarContextHelpButton)
                                             : QIcon(picture));
        helpButton->setIconSize(QSize(32, 32));
    }
    helpButton->setVisible(true);
}

void PropagateMouseMoveOutside(QWidget *form)
{
    TraceProcedure(procPropagateMouseMoveOutside);
    if (!form)
        return;
    for (ucQuickTip *balloon : form->findChildren<ucQuickTip *>())
        balloon->ProcessMouseMoveOutside();
}
