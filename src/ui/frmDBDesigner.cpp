/*
 * Builds a fixed-size modal window and turns its three buttons into calls to TemplateGallery, to
 * the opener's callbacks or to a scheduled command. The constructor creates the controls first and
 * then fills the list from the templates folder. From then on m_entries and the rows of
 * lvAllTemplates run in parallel, and both the description and the gallery installation find their
 * entry by row index. A successful route ends in accept(), starting from scratch ends in reject(),
 * and a refused or empty choice leaves the window open. The static open() runs it all and blocks
 * until the window closes.
 */
#include "ui/frmDBDesigner.h"

#include "common/MessageBox.h"
#include "common/PopupCommand.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "system/ShellServices.h"
#include "templates/xmlService.h"
#include "ui/ImageStore.h"
#include "ui/ManagementDialogParts.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"

#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Trace numbers, one for each traced method. The two install methods pass theirs to TracedRun as
// well, so the trace and the guarded run name the same procedure.
enum : int {
    procFormLoad = 30181,
    procListTemplates = 30182,
    procShowDescription = 30183,
    procInstallFromGallery = 30184,
    procInstallFromFile = 30185,
    procStartFromScratch = 30186,
    procHelp = 30187
};

// Sizes and positions here are in twips, 1440 to the inch. At 96 dpi 15 twips make a pixel, so the
// height 8970 comes to 598 pixels.
constexpr int formWidth = 8750;
constexpr int formHeight = 8970;
constexpr int scheduledCreateCatalog = 15;

// The line break used in the label texts. Labels and the description box get a plain \n in its
// place.
const QString crlf = QStringLiteral("\r\n");

// Takes twips relative to the control's parent, so a control inside a frame counts from that
// frame's corner and not from the window's.
void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// The replacement works on a copy because QString::replace changes the string in place. The label
// wraps inside the fixed rectangle and does not grow, so a longer text needs a larger height from
// the caller. It is returned so that the caller can name it.
QLabel *infoLabel(const QString &text, QWidget *parent, int left, int top, int width, int height)
{
    auto *label = ShownText::newLabel(QString(text).replace(crlf, QStringLiteral("\n")), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(label, left, top, width, height);
    return label;
}

// Sizes itself to its text, so it takes a position and no width. The bold font has to be set
// before adjustSize(), or the width would be measured for the narrower normal font and the text
// could be cut off.
QLabel *boldLabel(const QString &text, QWidget *parent, int left, int top)
{
    auto *label = ShownText::newLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->adjustSize();
    label->move(TwipsToPixels(left), TwipsToPixels(top));
    return label;
}

// Auto-default is switched off because a QDialog otherwise lets Enter press one of its push
// buttons, which here could start an installation from the list.
QPushButton *button(const QString &caption, const QString &name, QWidget *parent, int left, int top, int width,
                    int height)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    place(b, left, top, width, height);
    return b;
}

QGroupBox *frame(const QString &caption, const QString &name, QWidget *parent, int left, int top, int width, int height)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    place(box, left, top, width, height);
    return box;
}

} // namespace

frmDBDesigner::frmDBDesigner(Callbacks callbacks, QWidget *owner, const QString &templatesFolder)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_callbacks(std::move(callbacks)), m_folder(templatesFolder)
{
    TraceProcedure(procFormLoad);
    setObjectName(QStringLiteral("frmDBDesigner"));
    setWindowTitle(QStringLiteral("Install Application Template"));
    setModal(true);
    // The font is set before buildWindow() because child controls inherit it and some labels there
    // fix their size from it with adjustSize().
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    buildWindow();
    setFixedSize(TwipsToPixels(formWidth), TwipsToPixels(formHeight));
    AddQuickTipButton(this, cmdHelp, false);
    ApplyControlToolTips(this);
    ListAvailableTemplates();
}

// Lays out three frames below each other. Each top is the previous top plus its height plus a gap
// of 255: 1080 + 3975 + 255 = 5310, then 5310 + 1635 + 255 = 7200. The last frame ends at 8835,
// within formHeight, so making one frame taller means moving those below it and the form height
// too. The signals are connected last, when the controls their handlers use exist.
void frmDBDesigner::buildWindow()
{
    imgHeader = ShownText::newLabel(this);
    imgHeader->setObjectName(QStringLiteral("imgHeader"));
    place(imgHeader, 240, 180, 600, 600);
    if (imgIconStore32px().contains(QStringLiteral("palette")))
        imgHeader->setPixmap(imgIconStore32px().image(QStringLiteral("palette")));
    imgHeader->setAlignment(Qt::AlignCenter);

    lblFormHeader = CreateFormHeader(this, QStringLiteral("Design Your Database..."), 15);
    lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    lblFormHeader->adjustSize();
    lblFormHeader->move(TwipsToPixels(1080), TwipsToPixels(330));

    cmdHelp = button(QString(), QStringLiteral("cmdHelp"), this, 7920, 0, 615, 555);
    ConnectHelp(this, cmdHelp, [this] { cmdHelp_Click(); });

    QGroupBox *gallery = frame(QStringLiteral("Option 1: Install application template from gallery "),
                               QStringLiteral("GroupBox3"), this, 150, 1080, 8235, 3975);
    infoLabel(QStringLiteral("Select any of the ready-to-use applications from the list below and add to the selection box. ")
                  + crlf
                  + QStringLiteral("Once applications are installed, you may immediately start using them or choose to "
                                   "customize them further to your ")
                  + QStringLiteral("needs.") + crlf
                  + QStringLiteral("You may reopen this window from database menu to install more applications anytime "
                                   "you wish."),
              gallery, 150, 450, 7965, 1170)
        ->setObjectName(QStringLiteral("lblInfo1"));
    boldLabel(QStringLiteral("Select Template:"), gallery, 210, 1680);
    lvAllTemplates = new QTreeWidget(gallery);
    lvAllTemplates->setObjectName(QStringLiteral("lvAllTemplates"));
    lvAllTemplates->setRootIsDecorated(false);
    lvAllTemplates->setColumnCount(1);
    lvAllTemplates->setHeaderLabels({QStringLiteral("Available Templates")});
    lvAllTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    place(lvAllTemplates, 180, 1920, 3360, 1800);
    lvAllTemplates->setColumnWidth(0, TwipsToPixels(3360 - 270));
    boldLabel(QStringLiteral("Template Description:"), gallery, 3930, 1680);
    txtDesc = new QPlainTextEdit(gallery);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setReadOnly(true);
    place(txtDesc, 3960, 1920, 4035, 1305);
    cmdInstallFromGallery = button(QStringLiteral("Install Selected Template"), QStringLiteral("cmdInstallFromGallery"),
                                   gallery, 3930, 3450, 2505, 375);

    QGroupBox *file = frame(QStringLiteral("Option 2: Install application template from file "),
                            QStringLiteral("GroupBox2"), this, 150, 5310, 8235, 1635);
    infoLabel(QStringLiteral("If you have an existing application template file, you may select that file here."), file,
              150, 480, 7965, 495)
        ->setObjectName(QStringLiteral("lblInfo2"));
    cmdInstallFromFile = button(QStringLiteral("Select Template File..."), QStringLiteral("cmdInstallFromFile"), file, 180,
                                1050, 2505, 375);
    if (imgIconStore16px().contains(QStringLiteral("folderon")))
        cmdInstallFromFile->setIcon(QIcon(imgIconStore16px().image(QStringLiteral("folderon"))));

    QGroupBox *scratch = frame(QStringLiteral("Option 3: Start from scratch "), QStringLiteral("GroupBox1"), this, 150,
                               7200, 8235, 1635);
    infoLabel(QStringLiteral("You may optionally click 'Start From Scratch' button if you do not wish to install ")
                  + QStringLiteral("a template now and prefere to build your database with a fresh start."),
              scratch, 150, 480, 7965, 495)
        ->setObjectName(QStringLiteral("lblInfo3"));
    cmdStartFromScratch = button(QStringLiteral("Start From Scratch..."), QStringLiteral("cmdStartFromScratch"), scratch,
                                 150, 1080, 2385, 375);

    // Both signals are needed. Moving with the arrow keys raises no itemClicked, while a
    // Ctrl+click that deselects the current row leaves the current item unchanged.
    connect(lvAllTemplates, &QTreeWidget::itemClicked, this, [this] { ShowTemplateDescription(); });
    connect(lvAllTemplates, &QTreeWidget::currentItemChanged, this, [this] { ShowTemplateDescription(); });
    connect(cmdInstallFromGallery, &QPushButton::clicked, this, [this] { installFromGallery(); });
    connect(cmdInstallFromFile, &QPushButton::clicked, this, [this] { installFromFile(); });
    connect(cmdStartFromScratch, &QPushButton::clicked, this, [this] { startFromScratch(); });
}

// Rows are appended in the order of m_entries and the list is not sorted, so row n belongs to
// m_entries.at(n). Sorting or filtering the widget would break this and install the wrong
// template.
void frmDBDesigner::ListAvailableTemplates()
{
    TraceProcedure(procListTemplates);
    lvAllTemplates->clear();
    m_entries = TemplateGallery::ListAvailableTemplates(m_folder);
    for (const TemplateGallery::Entry &entry : std::as_const(m_entries)) {
        auto *row = new QTreeWidgetItem(lvAllTemplates, {entry.text});
        row->setData(0, Qt::UserRole, entry.fileName);
    }
    // Nothing is selected until the user picks a row.
    lvAllTemplates->setCurrentItem(nullptr);
    lvAllTemplates->clearSelection();
}

// Reads the selection instead of a signal argument, so it can run at any time, even while the list
// is being filled. With no selection, a row outside m_entries or an entry without a service, the
// box is emptied and no old description stays behind.
void frmDBDesigner::ShowTemplateDescription()
{
    TraceProcedure(procShowDescription);
    const QList<QTreeWidgetItem *> selected = lvAllTemplates->selectedItems();
    const int row = selected.isEmpty() ? -1 : lvAllTemplates->indexOfTopLevelItem(selected.first());
    if (row < 0 || row >= m_entries.size() || !m_entries.at(row).service) {
        txtDesc->clear();
        return;
    }
    txtDesc->setPlainText(TemplateGallery::ShowTemplateDescription(*m_entries.at(row).service)
                              .replace(crlf, QStringLiteral("\n")));
}

void frmDBDesigner::installFromGallery()
{
    TraceProcedure(procInstallFromGallery);
    TracedRun(procInstallFromGallery, [this] {
        const QList<QTreeWidgetItem *> selected = lvAllTemplates->selectedItems();
        const int row = selected.isEmpty() ? -1 : lvAllTemplates->indexOfTopLevelItem(selected.first());
        if (row < 0 || row >= m_entries.size()) {
            ShowMessageBox(QStringLiteral("Please select the application template you want to install! "), 1, 0,
                           QStringLiteral("Select Template"));
            return;
        }
        // A copy, so the installation does not depend on m_entries staying unchanged while it
        // runs.
        const TemplateGallery::Entry entry = m_entries.at(row);
        const TemplateGallery::Outcome outcome =
            TemplateGallery::InstallSelectedTemplate(m_folder, entry.fileName, entry.text);
        // Refused keeps the window open for another choice. Every other outcome refreshes the main
        // window first and then closes, so the opener gets control back after the refresh.
        if (outcome == TemplateGallery::Refused)
            return;
        if (m_callbacks.refreshMainWindow)
            m_callbacks.refreshMainWindow();
        accept();
    });
}

void frmDBDesigner::installFromFile()
{
    TraceProcedure(procInstallFromFile);
    TracedRun(procInstallFromFile, [this] {
        // The callback may be unset, and calling an empty std::function would throw. A result
        // other than 1 leaves the window open.
        if (m_callbacks.installFromFile && m_callbacks.installFromFile() == 1)
            accept();
    });
}

void frmDBDesigner::startFromScratch()
{
    TraceProcedure(procStartFromScratch);
    // The window is closed before the command is scheduled. reject() does not destroy the window,
    // which lives on in open() until exec() returns, so the next line still runs normally.
    reject();
    SchedulePopupCommand(scheduledCreateCatalog);
}

void frmDBDesigner::cmdHelp_Click()
{
    TraceProcedure(procHelp);
    OpenHelpTopic(this, QStringLiteral("dbtemplates"));
}

// The window lives on the stack and is gone when this returns. The values are empty whichever way
// it was closed, so the opener learns of an installation through the callbacks.
DialogRegistry::Values frmDBDesigner::open(const Callbacks &callbacks, QWidget *owner)
{
    frmDBDesigner window(callbacks, owner);
    window.exec();
    return DialogRegistry::Values();
}
