/*
 * Asks for a user name and password, tries them against the current database and leaves the
 * outcome in loginResult. The first showing leads through showEvent to firstActivation, which may
 * fill in the remembered name and try the remembered password at once; the OK button takes the
 * same path through TryLoginWith. A refused attempt keeps the window open for another, a
 * successful one stores the login and accepts. Waiting and prompting can let the window close or
 * vanish, so the code checks that it still exists before going on.
 */
#include "app/frmLogin.h"

#include "app/RememberedLogin.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/MousePointer.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "system/Environment.h"
#include "system/ShellServices.h"
#include "templates/SystemSchema.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

enum : int {
    procLoad = 61401,
    procTryLogin = 61402,
    procHelp = 61404
};

// The window's outer size in twips, less its border and caption: the inside the controls use.
constexpr int formWidth = 4740 - 120;
// Gives 3015 twips. fitToButtons derives the margin under the buttons from it: 3015 - (2520 + 375)
// = 120 twips.
constexpr int formHeight = 3525 - 510;
// How long a refusal is held back before its message appears.
constexpr int refusalPauseMs = 300;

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

QLabel *addLabel(QWidget *form, const char *name, const QString &text, const QRect &place)
{
    auto *label = ShownText::newLabel(text, form);
    label->setObjectName(QLatin1String(name));
    label->setFont(arial(9, true));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(place);
    return label;
}

QPushButton *addButton(QWidget *form, const char *name, const QString &caption, const QRect &place)
{
    auto *button = new QPushButton(caption, form);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    return button;
}

} // namespace

frmLogin::frmLogin(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    TraceProcedure(procLoad);
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setFixedSize(TwipsToPixels(formWidth), TwipsToPixels(formHeight));

    m_lblFormHeader = ShownText::newLabel(QStringLiteral("USER LOGIN"), this);
    m_lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    m_lblFormHeader->setFont(arial(11.25, true));
    m_lblFormHeader->setAlignment(Qt::AlignCenter);
    SurfaceColours::paintText(m_lblFormHeader, QColor(202, 64, 16));
    m_lblFormHeader->adjustSize();
    // Centred by the label's own width, so it must follow adjustSize.
    m_lblFormHeader->move((width() - m_lblFormHeader->width()) / 2, TwipsToPixels(360));

    // The labels end a little before the boxes they name.
    addLabel(this, "Label1", QStringLiteral("User Name:"), twips(600, 1020, 1350, 345));
    addLabel(this, "Label2", QStringLiteral("Password:"), twips(600, 1620, 1350, 345));

    m_cmbUname = new QComboBox(this);
    m_cmbUname->setObjectName(QStringLiteral("cmbUname"));
    m_cmbUname->setEditable(true);
    // Without this, pressing Enter on a typed name would add it to the list as if it were a user.
    m_cmbUname->setInsertPolicy(QComboBox::NoInsert);
    m_cmbUname->setFont(arial(9, false));
    m_cmbUname->setGeometry(twips(2040, 1020, 1695, 345));
    // Offers active users only, with the ID as item data. The box is editable, so another name can
    // still be typed, and TryLogin decides on it.
    for (dbUser *user : allUsersByID().items()) {
        if (user && user->isActive)
            m_cmbUname->addItem(user->loginName, user->ID);
    }
    // A combo box selects the first item added to it; clearing both index and text keeps the
    // window from proposing that user.
    m_cmbUname->setCurrentIndex(-1);
    m_cmbUname->setEditText(QString());

    m_txtPass = new QLineEdit(this);
    m_txtPass->setObjectName(QStringLiteral("txtPass"));
    m_txtPass->setFont(arial(9, false));
    m_txtPass->setEchoMode(QLineEdit::Password);
    m_txtPass->setGeometry(twips(2040, 1620, 1695, 345));

    m_cmdOk = addButton(this, "cmdOk", QStringLiteral("&OK"), twips(1103, 2520, 1095, 375));
    m_cmdOk->setDefault(true);
    m_cmdExit = addButton(this, "cmdExit", QStringLiteral("&CANCEL"), twips(2543, 2520, 1095, 375));
    m_cmdHelp = addButton(this, "cmdHelp", QString(), QRect());
    AddQuickTipButton(this, m_cmdHelp, false);
    // Needs both buttons created and placed, since it starts from their row.
    fitToButtons();

    // The empty string tells TryLoginWith to take the password from the box.
    connect(m_cmdOk, &QPushButton::clicked, this, [this] { TryLoginWith(QString()); });
    connect(m_cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, &frmLogin::openHelp);
    m_cmbUname->lineEdit()->installEventFilter(this);
    m_txtPass->installEventFilter(this);
    setTabOrder(m_cmbUname, m_txtPass);
    setTabOrder(m_txtPass, m_cmdOk);
    setTabOrder(m_cmdOk, m_cmdExit);
}

frmLogin::~frmLogin() = default;

void frmLogin::fitToButtons()
{
    // Under a large font the buttons grow to their captions, and the window (the same margins
    // kept) around them.
    const QRect row = FitButtonRowToCaptions({m_cmdOk, m_cmdExit});
    // QRect::bottom() is the last row inside the rectangle, hence the further - 1. At 15 twips to
    // the pixel: 201 - 192 - 1 = 8 pixels.
    const int foot = TwipsToPixels(formHeight) - TwipsToPixels(QRect(0, 2520, 0, 375)).bottom() - 1;
    const int side = TwipsToPixels(600);
    // The larger shortfall of the two side margins, or 0 if the row fits. With a width of 308 and
    // a margin of 40, a row covering pixels 30 to 289 lacks 10 on the left and 22 on the right, so
    // overflow is 22.
    const int overflow = std::max({0, side - row.left(), row.right() + 1 + side - width()});
    if (overflow > 0) {
        // Direct children only, because nested widgets move with their parents. Shifting by
        // overflow and widening by twice as much keeps the contents centred.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->move(child->pos() + QPoint(overflow, 0));
    }
    // The height can grow but not shrink below the designed one.
    setFixedSize(width() + 2 * overflow, qMax(height(), row.bottom() + 1 + foot));
}

void frmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window that is hidden and shown again gets another show event; the remembered login must
    // not be tried a second time.
    if (m_activatedOnce)
        return;
    m_activatedOnce = true;
    // After the window is on the screen, as an activation comes after the show.
    QPointer<frmLogin> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->firstActivation();
    });
}

void frmLogin::firstActivation()
{
    // The window may have been closed, or the application may be ending, between the show and this
    // call.
    if (!isVisible() || !bAppRunning())
        return;
    const EnvironmentValues &env = environmentValues();
    // Without a remembered name, a remembered password is not looked at either.
    if (!env.RememberUID) {
        m_cmbUname->setFocus();
        return;
    }
    m_cmbUname->setEditText(RememberedUserName(builtInAdminLoginName()));
    if (env.RememberPass) {
        // A keyring that stays locked gives no password to try: the user types it.
        if (const std::optional<QString> remembered = RememberedPassword()) {
            // Returns without setting the focus, since TryLoginWith does that itself after a
            // refusal.
            TryLoginWith(*remembered);
            return;
        }
    }
    if (isEnabled())
        m_txtPass->setFocus();
}

void frmLogin::TryLoginWith(const QString &password)
{
    TraceProcedure(procTryLogin);
    const QString used = password.isEmpty() ? m_txtPass->text() : password;
    const QString userName = m_cmbUname->currentText();
    // Marks an attempt in progress, so that done() does not take it for a window closed without
    // one.
    loginResult = -1;
    PushPopMousePointer(11);
    // Only 1 counts as success; any other value is kept in loginResult and handled as a refusal.
    loginResult = currentDatabase().TryLogin(userName, used);
    if (loginResult == 1) {
        PushPopMousePointer(-1);
        RememberLogin(userName, used);
        accept();
        return;
    }
    // Members may be touched after the wait and after the prompt only if this pointer is still
    // set.
    QPointer<frmLogin> self(this);
    currentClock().wait(refusalPauseMs);
    // Comes before the check for an early return, so the pointer pushed above is taken back even
    // if the window has gone.
    PushPopMousePointer(-1);
    if (!self || !isVisible() || !bAppRunning())
        return;
    // Beside the window, so that the name and password it refers to stay in sight.
    PromptRequest refusal;
    refusal.message = QStringLiteral("Invalid username or password!");
    refusal.title = QStringLiteral("Login failed");
    refusal.msgType = 2;
    refusal.defaultButton = ibrOk;
    refusal.besideActiveWindow = true;
    promptInterface().ask(refusal);
    if (!self || !isVisible() || !bAppRunning())
        return;
    m_txtPass->setFocus();
    // For a password read from the box this selects the whole of it, so typing replaces it.
    m_txtPass->setSelection(0, int(used.size()));
    repaint();
}

// Accepting and rejecting both end here. A result still 0 becomes -2, while the 1 of a successful
// login stays. This happens before QDialog::done, which emits the signals whose receivers may read
// loginResult.
void frmLogin::done(int result)
{
    if (loginResult == 0)
        loginResult = -2;
    QDialog::done(result);
}

void frmLogin::openHelp()
{
    TraceProcedure(procHelp);
    OpenHelpTopic(this, QStringLiteral("login"));
}

// Handles F1 when the key reaches the dialog itself. For the filtered text boxes eventFilter opens
// the help and consumes the key, so it does not open twice.
void frmLogin::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        openHelp();
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // The filter runs before the box has handled the focus event, so the selection is put off
        // to the next pass of the event loop. With the box as context, the call is dropped if the
        // box is destroyed first.
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    } else if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        openHelp();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
