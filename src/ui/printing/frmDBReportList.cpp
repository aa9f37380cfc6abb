/*
 * Shows the custom report templates in a sortable list and runs the actions on the selected one.
 * The constructor only builds and connects the controls; the list is read on the first exec(),
 * when the opener has set the public values. Each row carries its template's identifier as hidden
 * data, and the actions work from that identifier. An action that may have changed the database
 * ends in ReloadTemplateList(), which restores the selection and the state of the buttons.
 */
#include "ui/printing/frmDBReportList.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbDatabase.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "system/ShellServices.h"
#include "ui/CollatedTreeItem.h"
#include "ui/WindowHelpers.h"
#include "ui/ListWindowParts.h"
#include "ui/WindowsColour.h"
#include "ui/printing/ReportDesignerOpener.h"
#include "ui/printing/ReportDialogLayout.h"
#include "ui/printing/frmDBReportProperties.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace ReportDialogLayout;

namespace {

enum {
    procFormLoad = 23401,
    procReloadTemplateList = 23402,
    procDesignReport = 23403,
    procDeleteReport = 23404,
};

constexpr int formWidth = 7740;
constexpr int formHeight = 4950;
constexpr int clientWidth = formWidth - 120;
constexpr int clientHeight = formHeight - 570;
constexpr int selectedRowColour = 16760972;
constexpr int rowColour = 16777215;
// Separates the fields of a row from GetReportTemplates(): 0 the identifier, 1 the name, 2 the
// type and 3 the catalog's identifier.
const QChar fieldSeparator(27);

} // namespace

frmDBReportList::frmDBReportList(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDBReportList"));
    setWindowTitle(QStringLiteral("Report Templates"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(TwipsToPixels(clientWidth), TwipsToPixels(clientHeight));

    lblFormHeader = header(this, QStringLiteral("Custom Report Templates"), 150, 150, 5400);
    lvReports = place(new QTreeWidget(this), "lvReports", 150, 600, 5500, 3600);
    lvReports->setColumnCount(3);
    lvReports->setHeaderLabels({QStringLiteral("Report Name"), QStringLiteral("Catalog"), QStringLiteral("Type")});
    lvReports->setRootIsDecorated(false);
    lvReports->setUniformRowHeights(true);
    lvReports->setAllColumnsShowFocus(true);
    lvReports->setSelectionMode(QAbstractItemView::SingleSelection);
    lvReports->setColumnWidth(0, TwipsToPixels(2700));
    lvReports->setColumnWidth(1, TwipsToPixels(1400));
    lvReports->setColumnWidth(2, TwipsToPixels(950));
    lvReports->header()->setSectionsClickable(true);
    lvReports->header()->setSortIndicatorShown(true);
    lvReports->header()->setSortIndicator(0, Qt::AscendingOrder);
    // The selected row shows in its own colour, focused or not.
    QPalette palette = lvReports->palette();
    palette.setColor(QPalette::Highlight, ColourFromNumber(selectedRowColour));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, ColourFromNumber(selectedRowColour));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    lvReports->setPalette(palette);

    const int buttonLeft = 5850;
    const int buttonWidth = 1620;
    cmdReportProperties = place(new QPushButton(QStringLiteral("Properties..."), this), "cmdReportProperties",
                                buttonLeft, 600, buttonWidth, buttonHeight);
    cmdDesignReport = place(new QPushButton(QStringLiteral("Design..."), this), "cmdDesignReport", buttonLeft, 1080,
                            buttonWidth, buttonHeight);
    cmdCreateNewReport = place(new QPushButton(QStringLiteral("Create New..."), this), "cmdCreateNewReport", buttonLeft,
                               1560, buttonWidth, buttonHeight);
    cmdDeleteReport = place(new QPushButton(QStringLiteral("Delete Template!"), this), "cmdDeleteReport", buttonLeft,
                            2040, buttonWidth, buttonHeight);
    // The bottom edge lines up with that of the list: 600 + 3600 = 4200, less the button's own
    // height.
    cmdExit = place(new QPushButton(QStringLiteral("&Exit"), this), "cmdExit", buttonLeft, 4200 - buttonHeight,
                    buttonWidth, buttonHeight);
    cmdHelp = place(new QPushButton(this), "cmdHelp", 0, 0, 600, 555);
    cmdReportProperties->setToolTip(QStringLiteral("Edit the page settings of the selected template"));
    cmdDesignReport->setToolTip(QStringLiteral("Design the pages of the selected template"));
    cmdCreateNewReport->setToolTip(QStringLiteral("Create a new custom report template"));
    cmdDeleteReport->setToolTip(QStringLiteral("Delete the selected template"));

    connect(lvReports, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshTemplateButtons(); });
    // The button's enabled state follows the selection, so it also decides whether a double click
    // may open the properties.
    connect(lvReports, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (cmdReportProperties->isEnabled())
            propertiesClicked();
    });
    connect(lvReports->header(), &QHeaderView::sectionClicked, this, [this](int column) { headerClicked(column); });
    connect(cmdReportProperties, &QPushButton::clicked, this, [this] { propertiesClicked(); });
    connect(cmdDesignReport, &QPushButton::clicked, this, [this] { designClicked(); });
    connect(cmdCreateNewReport, &QPushButton::clicked, this, [this] { createClicked(); });
    connect(cmdDeleteReport, &QPushButton::clicked, this, [this] { deleteClicked(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { OpenHelpTopic(this, QStringLiteral("customreports")); });
}

// The values the opener sets after construction are not known before this point, so placing the
// window and reading the list wait until here. A further exec() on the same object shows the
// window as it was left, without another read.
int frmDBReportList::exec()
{
    if (!m_opened) {
        TraceProcedure(procFormLoad);
        m_opened = true;
        AddQuickTipButton(this, cmdHelp, false);
        ApplyControlToolTips(this);
        if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
            move(main->frameGeometry().topLeft() + QPoint(TwipsToPixels(1500), TwipsToPixels(800)));
        ReloadTemplateList();
    }
    return QDialog::exec();
}

void frmDBReportList::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1)
        OpenHelpTopic(this, QStringLiteral("customreports"));
    QDialog::keyReleaseEvent(event);
}

// Returns 0 for no selection. The identifier sits in the UserRole data of column 0, so sorting the
// rows does not affect it.
int frmDBReportList::selectedTemplateID() const
{
    const QList<QTreeWidgetItem *> selected = lvReports->selectedItems();
    return selected.isEmpty() ? 0 : selected.first()->data(0, Qt::UserRole).toInt();
}

// Rebuilds the rows from the database, sorts them as the user last chose and selects the wanted
// template by identifier, since the old items are gone after clear().
void frmDBReportList::ReloadTemplateList()
{
    TraceProcedure(procReloadTemplateList);
    // Read before clear(), which takes the selection away with the rows.
    const int remembered = selectedTemplateID();
    const QStringList rows = currentDatabase().GetReportTemplates(nullptr);
    // Clearing and selecting would emit itemSelectionChanged and refresh the buttons over a
    // half-built list; the refresh is done once, by hand, at the end.
    const QSignalBlocker quiet(lvReports);
    lvReports->clear();
    for (const QString &text : rows) {
        // The value() calls below yield an empty string for a field that is absent, so a short row
        // gives identifier 0 or blank texts instead of an index error.
        const QStringList fields = text.split(fieldSeparator);
        auto *row = new CollatedTreeItem(lvReports);
        row->setData(0, Qt::UserRole, fields.value(0).toInt());
        row->setText(0, fields.value(1));
        // A catalog that is gone shows no name; the row can still be deleted.
        const dbTable *catalog = allTablesByID().value(fields.value(3).trimmed());
        row->setText(1, catalog ? catalog->localTitleName : QString());
        row->setText(2, fields.value(2) == QLatin1String("0") ? QStringLiteral("Freeform") : QStringLiteral("Label"));
    }
    lvReports->sortItems(m_sortColumn, m_sortOrder);
    lvReports->header()->setSortIndicator(m_sortColumn, m_sortOrder);
    // The first read has no selection and takes selectedReportID. If template 12 is selected
    // later, 12 is wanted instead; once 12 has been deleted no row matches and nothing is
    // selected.
    const int wanted = remembered ? remembered : selectedReportID;
    for (int i = 0; i < lvReports->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lvReports->topLevelItem(i);
        const bool match = wanted != 0 && row->data(0, Qt::UserRole).toInt() == wanted;
        row->setSelected(match);
        // Makes the row current for the keyboard; NoUpdate leaves the selection set just above
        // alone.
        if (match)
            lvReports->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    }
    RefreshTemplateButtons();
}

void frmDBReportList::RefreshTemplateButtons()
{
    const bool selected = !lvReports->selectedItems().isEmpty();
    cmdReportProperties->setEnabled(selected);
    // Designing also needs an installed opener; an empty one converts to false.
    cmdDesignReport->setEnabled(selected && bool(reportDesignerOpener()));
    cmdDeleteReport->setEnabled(selected);
    if (!selected)
        return;
    // All rows are painted again because the one selected before has to lose its colour.
    for (int i = 0; i < lvReports->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lvReports->topLevelItem(i);
        PaintListRow(row, ListRowFill(row->isSelected(), selectedRowColour, rowColour));
    }
}

void frmDBReportList::headerClicked(int column)
{
    const int clicked = column + 1;
    // The list opens sorted by the name, so 0 counts as column 1: a first click on the name header
    // (clicked 1, last 1) reverses to descending, while a first click on Catalog (clicked 2) sorts
    // it ascending.
    const int last = lastSortColumn == 0 ? 1 : lastSortColumn;
    if (clicked == last)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        m_sortOrder = Qt::AscendingOrder;
    m_sortColumn = column;
    lastSortColumn = clicked;
    lvReports->sortItems(m_sortColumn, m_sortOrder);
    lvReports->header()->setSortIndicator(m_sortColumn, m_sortOrder);
}

void frmDBReportList::propertiesClicked()
{
    const int templateID = selectedTemplateID();
    if (templateID == 0)
        return;
    {
        // The inner block ends the dialog's life before the list is read again.
        frmDBReportProperties properties(this);
        properties.currentTask = 6;
        properties.targetReportID = templateID;
        properties.exec();
    }
    ReloadTemplateList();
}

void frmDBReportList::designClicked()
{
    TraceProcedure(procDesignReport);
    const int templateID = selectedTemplateID();
    // The button is disabled without an opener, but calling an empty std::function would throw, so
    // it is tested again.
    if (templateID == 0 || !reportDesignerOpener())
        return;
    reportDesignerOpener()(templateID, this);
    ReloadTemplateList();
}

void frmDBReportList::createClicked()
{
    {
        frmDBReportProperties properties(this);
        properties.currentTask = 4;
        properties.targetReportID = 0;
        // Only proposes a catalog in the new dialog; the user can choose another there.
        properties.lNewReportSourceTableID = targetTableID;
        properties.exec();
    }
    ReloadTemplateList();
}

void frmDBReportList::deleteClicked()
{
    TraceProcedure(procDeleteReport);
    const QList<QTreeWidgetItem *> selected = lvReports->selectedItems();
    if (selected.isEmpty())
        return;
    const int templateID = selected.first()->data(0, Qt::UserRole).toInt();
    const QString name = selected.first()->text(0);
    dbReportTemplate &current = currentReportTemplate();
    // The delete works on the shared template object, so the selected template has to be loaded
    // into it first. If that fails, for example because the row has gone meanwhile, reading the
    // list again brings it up to date.
    if (current.LoadReportTemplateFromDB(templateID) != statusDone) {
        ShowMessageBox(QStringLiteral("Could not load selected report template"), 2, 0, QStringLiteral("Error"));
        ReloadTemplateList();
        return;
    }
    const int answer = ShowMessageBox(QStringLiteral("Custom report template \"") + name
                                          + QStringLiteral("\" will be deleted!\r\nProceed?"),
                                      1, 1, QStringLiteral("Delete Report Template"), ibrCancel);
    if (answer != ibrOk)
        return;
    // The template goes whole or not at all.
    int result = statusUnexpected;
    {
        // The block closes the transaction before a message box can wait for the user. A failed
        // commit replaces the result, so it is reported like a failed delete.
        TransactionScope transaction;
        result = current.DeleteReportTemplateFromDB();
        if (result == statusDone)
            result = transaction.commit();
        else
            transaction.rollback();
    }
    if (result != statusDone)
        ShowMessageBox(QStringLiteral("Could not remove selected report template"), 2, 0, QStringLiteral("Error"));
    ReloadTemplateList();
}
