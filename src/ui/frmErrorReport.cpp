/*
 * Turns an error-report request into a modal dialog and its outcome into a PromptAnswer. The
 * constructor builds all controls from the request, and Fire() then centres the window, runs it
 * and collects the answer. The two paths out meet in m_result: a button stores its own code before
 * accepting, while reject() stores the code for ignoring.
 */
#include "ui/frmErrorReport.h"

#include "common/Trace.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

enum : int { procErrorReportFire = 3120 };

} // namespace

frmErrorReport::frmErrorReport(const PromptRequest &request, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmErrorReport"));
    setModal(true);
    setWindowTitle(ShownText::title(request.title.isEmpty() ? QStringLiteral("Error") : request.title));
    auto *layout = new QVBoxLayout(this);

    auto *headerRow = new QHBoxLayout;
    auto *icon = ShownText::newLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    headerRow->addWidget(icon);
    auto *message =
        ShownText::newLabel(request.message.isEmpty() ? QStringLiteral("Application Error") : request.message, this);
    message->setObjectName(QStringLiteral("lblMessage"));
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    headerRow->addWidget(message, 1);
    layout->addLayout(headerRow);

    // A context that is no map gives an empty map, and a missing key gives an empty text. The row
    // is still shown then, with nothing beside its caption.
    const QVariantMap details = request.context.toMap();
    auto *form = new QFormLayout;
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("error"), QStringLiteral("Error:")}, {QStringLiteral("proc"), QStringLiteral("Proc:")},
        {QStringLiteral("line"), QStringLiteral("Line:")}, {QStringLiteral("desc"), QStringLiteral("Desc:")},
        {QStringLiteral("version"), QStringLiteral("Version:")}, {QStringLiteral("os"), QStringLiteral("OS:")}};
    for (const auto &row : rows) {
        auto *value = ShownText::newLabel(details.value(row.first).toString(), this);
        value->setObjectName(QStringLiteral("lbl_") + row.first);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(row.second, value);
    }
    auto *stack = new QPlainTextEdit(details.value(QStringLiteral("stack")).toString(), this);
    stack->setObjectName(QStringLiteral("txtStack"));
    stack->setReadOnly(true);
    stack->setMinimumSize(420, 120);
    form->addRow(QStringLiteral("Stack:"), stack);
    layout->addLayout(form);

    if (!request.checkBoxText.isEmpty()) {
        m_chkReport = new QCheckBox(request.checkBoxText, this);
        m_chkReport->setObjectName(QStringLiteral("chkConfirm"));
        m_chkReport->setChecked(request.checkBoxValue);
        layout->addWidget(m_chkReport);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Custom captions count only as a pair: with one or none both defaults are used, and beyond
    // two the rest are ignored. The doubled ampersand is Qt's way to show a single one.
    const QStringList captions = request.customButtons.size() >= 2
        ? request.customButtons
        : QStringList{QStringLiteral("Ignore Error && Continue"), QStringLiteral("Terminate Application")};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(captions.at(i), this);
        button->setObjectName(QStringLiteral("cmdCustom%1").arg(i + 1));
        // The style's own width leaves the caption touching the frame; keep a margin beside it.
        QString shown = captions.at(i);
        // Measures the caption as it appears: "Ignore Error && Continue" is drawn with one
        // ampersand, so the second must not add to the width.
        shown.replace(QLatin1String("&&"), QLatin1String("&"));
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(shown) + 2 * TwipsToPixels(180));
        // Otherwise the button that has the focus would become the default one, and Enter would no
        // longer stay with the choice of the request.
        button->setAutoDefault(false);
        // The codes are counted up from ibrCustom1, so ibrCustom2 must be the next value. A
        // default other than ibrCustom1 selects the second button.
        const int code = ibrCustom1 + i;
        const int defaultCode = request.defaultButton == ibrCustom1 ? int(ibrCustom1) : int(ibrCustom2);
        button->setDefault(code == defaultCode);
        if (code == defaultCode)
            button->setFocus();
        // The code is captured by value, since the loop has ended when the click arrives. It is
        // stored before accept(), which lets exec() return in Fire().
        connect(button, &QPushButton::clicked, this, [this, code] {
            m_result = code;
            accept();
        });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
}

PromptAnswer frmErrorReport::Fire()
{
    TraceProcedure(procErrorReportFire);
    // The size must be settled first, because the centring below uses width and height.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // A wait cursor may be in force when the error occurs; the arrow covers it while the user
    // decides. The restore after exec() must stay paired with this call.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    exec();
    QApplication::restoreOverrideCursor();
    PromptAnswer answer;
    answer.result = m_result;
    // Without a check box text in the request there is no box, and the answer is unchecked.
    answer.checked = m_chkReport && m_chkReport->isChecked();
    return answer;
}

// Escape and the close box of the title bar both arrive here, whereas the two buttons go through
// accept() and keep their own code.
void frmErrorReport::reject()
{
    // Closing the window leaves the decision to go on with the user: the error is ignored.
    m_result = ibrCustom1;
    QDialog::reject();
}
