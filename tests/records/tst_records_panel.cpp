#include "ContactsFixture.h"
#include "ListTestSession.h"
#include "PeopleFixture.h"
#include "PromptResponder.h"
#include "RecordListHost.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/OneTimeTip.h"
#include "data/model/dataStore.h"
#include "data/query/QueryResultCache.h"
#include "data/query/dbView.h"
#include "records/editors/FieldEditorRegistry.h"
#include "records/editors/SimpleTextBox.h"
#include "records/editors/ucTextSimple.h"
#include "records/lists/DataTableLayout.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/WindowsColour.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

const QString C = QStringLiteral("KT_Contacts");

using QvTest::holdsColour;
using QvTest::nearColour;

// The command controller whose toolbar refresh fails while `failing` is set.
class FailingController : public ListControllerDouble
{
public:
    void RefreshToolbarPermissions() override
    {
        if (failing)
            throw std::runtime_error("the command bar could not be refreshed");
        ++refreshes;
    }
    bool failing = false;
};

// A panel on a host form, shown offscreen, set up for a placement and loaded once.
struct Hosted {
    RecordListHost form;
    ucDataTable *panel = nullptr;

    explicit Hosted(QSize size = QSize(1000, 520))
    {
        form.resize(size);
        panel = new ucDataTable(&form);
        panel->setGeometry(0, 0, size.width(), size.height());
    }
    void page(dbTable *table)
    {
        panel->setTargetTable(table);
        panel->initializeDataTable(7);
        form.show();
        panel->ReloadDataTable(1, 0);
    }
    template <class T = QWidget>
    T *part(const char *name) const
    {
        return panel->findChild<T *>(QLatin1String(name));
    }
    QComboBox *fields() const { return part<QComboBox>("cmbFields"); }
    QComboBox *modes() const { return part<QComboBox>("cmbCompMode"); }
    QComboBox *views() const { return part<QComboBox>("cmbSelectView"); }
    QLineEdit *text() const { return part<QLineEdit>("txtSearch"); }
    QRectF twips(const char *name) const { return panel->twipsGeometry(part(name)); }
    QStringList viewRows() const
    {
        QStringList rows;
        for (int i = 0; i < views()->count(); ++i)
            rows << views()->itemText(i);
        return rows;
    }
    // Chooses the field row showing that text and the comparison code.
    void choose(const QString &fieldText, int code)
    {
        fields()->setCurrentIndex(fields()->findText(fieldText));
        modes()->setCurrentIndex(modes()->findData(code));
    }
    void type(const QString &typed) { text()->setText(typed); }
    void enter()
    {
        text()->setFocus();
        QTest::keyClick(text(), Qt::Key_Return);
    }
};

// Pages of three records while it lives: the pager has somewhere to go, a whole page shows three
// rows.
struct PagesOfThree {
    const int saved = globalConfig().maxRecordsPerPage;
    PagesOfThree() { globalConfig().maxRecordsPerPage = 3; }
    ~PagesOfThree() { globalConfig().maxRecordsPerPage = saved; }
    PagesOfThree(const PagesOfThree &) = delete;
    PagesOfThree &operator=(const PagesOfThree &) = delete;
};

QImage snap(QWidget *widget, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/records");
    QDir().mkpath(folder);
    const QImage image = widget->grab().toImage();
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

// A view of the contacts stored and loaded with the model's next reload.
int makeView(const ContactsFixture &f, const QString &name, int type, int globalViewID, int menuID = 0)
{
    dbView view;
    view.vwName = name;
    view.vwType = type;
    view.userID = type == 2 ? 7 : 0;
    view.globalViewID = globalViewID;
    view.menuID = menuID;
    view.hostTableID = f.catalog(C)->ID;
    const QString nameField = QString::number(f.fieldID(C + QStringLiteral(".KC_Name")));
    if (view.CreateNewView() != 1 || view.UpdateViewProperties(nameField, nameField, QStringLiteral("2000"), QString()) != 1)
        return 0;
    return view.ID;
}

dbView *viewNamed(const QString &name)
{
    for (dbView *view : allViewsByID()) {
        if (view->vwName == name)
            return view;
    }
    return nullptr;
}

} // namespace

// The record-list panel: its placements, the view box, the layout of its tool boxes and the
// quick and advanced search, driven through its real widgets.
class RecordsPanelTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    std::vector<std::unique_ptr<dbDesObject>> m_statsBoxes;


#define BUILD(fixture, engine)                                                                     \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(fixture.build(engine, m_dataRoot));                                                \
    } while (false)

    // A statistics box of the catalog's record-list tool box counting the listed records.
    dbDesObject *addStatsBox(dbTable *table, int id, double posX, double totWidth, bool visible = true)
    {
        auto box = std::make_unique<dbDesObject>();
        box->ID = id;
        box->desObjectType = 33;
        box->displayLocation = 7;
        box->parentTableID = table->ID;
        box->isVisible = visible;
        box->posX = float(posX);
        box->totWidth = float(totWidth);
        box->controlWidth = int(totWidth / 2);
        box->labelText = QStringLiteral("Count");
        box->mathFormula = QStringLiteral("recordCount()");
        table->dbDesignItemsByID.Add(box.get(), QString::number(id));
        m_statsBoxes.push_back(std::move(box));
        return m_statsBoxes.back().get();
    }

    void dropStatsBoxes(dbTable *table)
    {
        for (const auto &box : m_statsBoxes)
            table->dbDesignItemsByID.RemoveByKey(QString::number(box->ID));
        m_statsBoxes.clear();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startListTestSession(m_root, &m_dataRoot));
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        for (const char *icon : {"browse", "xicon14", "xicon14-disabled", "save1", "settings", "dtmenu"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
    }

    // ---- layout arithmetic -------------------------------------------------------------------

    void frameAndGrid_data()
    {
        QTest::addColumn<bool>("anything");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<int>("gridTop");
        QTest::newRow("nothing shown") << false << false << 1 << 651;
        QTest::newRow("simple search") << true << false << 375 << 1025;
        QTest::newRow("advanced row open") << true << true << 900 << 1550;
        QTest::newRow("nothing shown, advanced pressed") << false << true << 1 << 651;
    }

    // The frame's height decides where the grid of a list page starts; a data-menu list puts
    // the frame at the top and a sub-list field gives the whole panel to the grid.
    void frameAndGrid()
    {
        QFETCH(bool, anything);
        QFETCH(bool, advanced);
        QFETCH(int, frameHeight);
        QFETCH(int, gridTop);
        QCOMPARE(DataTableLayout::FrameHeight(anything, advanced), frameHeight);
        const auto page = DataTableLayout::PlacePanel(7, 15000, 9000, frameHeight, 120, 1.0, QRectF());
        QCOMPARE(page.frame, QRectF(120, 650, 14760, frameHeight));
        QCOMPARE(page.grid, QRectF(120, gridTop, 14760, 9000 - gridTop - 120));
        QVERIFY(page.moveHeader);
        QCOMPARE(page.headerLeft, 150.0);
        QCOMPARE(page.headerTop, 200.0);

        const auto menu = DataTableLayout::PlacePanel(2, 15000, 9000, frameHeight, 0, 1.0, QRectF());
        QCOMPARE(menu.frame, QRectF(0, 0, 15000, frameHeight));
        QCOMPARE(menu.grid, QRectF(0, frameHeight, 15000, 9000 - frameHeight));
        QVERIFY(!menu.moveHeader);

        const auto sub = DataTableLayout::PlacePanel(1, 15000, 9000, frameHeight, 120, 1.0, QRectF());
        QVERIFY(!sub.moveFrame);
        QCOMPARE(sub.grid, QRectF(0, 0, 15000, 9000));
    }

    // A panel narrower than twice the grid's left gets a frame 1 wide, one lower than the grid's
    // top a grid 1 high; the scale factor applies to the grid only.
    void smallPanelsAndScale()
    {
        const auto tiny = DataTableLayout::PlacePanel(7, 200, 500, 375, 120, 1.0, QRectF());
        QCOMPARE(tiny.frame.width(), 1.0);
        QCOMPARE(tiny.grid.height(), 1.0);
        const auto scaled = DataTableLayout::PlacePanel(7, 15000, 9000, 375, 120, 1.5, QRectF());
        QCOMPARE(scaled.frame.width(), 14760.0);
        QCOMPARE(scaled.grid.width(), 14760.0 * 1.5);
        QCOMPARE(DataTableLayout::PlacePanel(9, 15000, 9000, 375, 120, 1.0, QRectF(1, 2, 3, 4)).grid, QRectF(1, 2, 3, 4));
    }

    void viewBoxWidth_data()
    {
        QTest::addColumn<double>("widest");
        QTest::addColumn<double>("width");
        QTest::newRow("empty box") << 0.0 << 1500.0;
        QTest::newRow("short names") << 800.0 << 1500.0;
        QTest::newRow("just at the minimum") << 1050.0 << 1500.0;
        QTest::newRow("long name") << 2000.0 << 2450.0;
    }

    void viewBoxWidth()
    {
        QFETCH(double, widest);
        QFETCH(double, width);
        QCOMPARE(DataTableLayout::ViewBoxWidth(widest), width);
    }

    void statsBoxPlaces_data()
    {
        QTest::addColumn<double>("rightPosX");
        QTest::addColumn<double>("rightLimit");
        QTest::addColumn<bool>("rightShown");
        QTest::newRow("right box far right") << -2000.0 << 8000.0 << true;
        QTest::newRow("right box left end on the edge reached") << -2000.0 << 6015.0 << false;
        QTest::newRow("right box just right of 4015") << -2000.0 << 6016.0 << true;
    }

    // Left-anchored boxes stand at their own posX beside the search area; a right-anchored box
    // shows only right of the edge the left ones reached; a box reaching the limit is parked.
    void statsBoxPlaces()
    {
        QFETCH(double, rightPosX);
        QFETCH(double, rightLimit);
        QFETCH(bool, rightShown);
        const QList<DataTableLayout::Item> items = {{1, 0, 1200, true}, {2, rightPosX, 1000, true}, {3, 300, 100, true}};
        const auto places = DataTableLayout::PlaceItems(items, 2500, rightLimit);
        QCOMPARE(places.size(), 3);
        QCOMPARE(places.at(0).designID, 1);
        QVERIFY(!places.at(0).parked);
        QCOMPARE(places.at(0).left, 2515.0);
        QCOMPARE(places.at(0).width, 1500.0);
        QCOMPARE(places.at(1).designID, 3);     // left-anchored ones first, not pushed aside
        QCOMPARE(places.at(1).left, 2815.0);
        QCOMPARE(places.at(2).designID, 2);
        QCOMPARE(!places.at(2).parked, rightShown);
        if (rightShown) {
            QCOMPARE(places.at(2).left, rightLimit + rightPosX);
            QCOMPARE(places.at(2).width, 1300.0);
        }

        // A left box reaching the limit is parked and widens nothing.
        const auto parked = DataTableLayout::PlaceItems({{4, 5000, 1200, true}, {5, -1000, 500, true}}, 2500, 8000);
        QVERIFY(parked.at(0).parked);
        QVERIFY(!parked.at(1).parked);
        QCOMPARE(parked.at(1).left, 7000.0);
        // An item that is no statistics box still takes room but gets no place.
        const auto other = DataTableLayout::PlaceItems({{6, 0, 3000, false}, {7, -2500, 500, true}}, 2500, 8000);
        QCOMPARE(other.size(), 1);
        QVERIFY(other.at(0).parked);
    }

    // ---- placements ---------------------------------------------------------------------------

    // The same catalog with search box, view box and two statistics boxes on a list page, in a
    // data-menu list and as a sub-list field.
    void placementMatrix()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        dbTable *contacts = f.catalog(C);
        contacts->optShowSearchBox = true;
        contacts->optShowViewBox = true;
        addStatsBox(contacts, 40001, 0, 1200);
        addStatsBox(contacts, 70000, -2500, 1000);
        addStatsBox(contacts, 40002, 0, 1200, false);
        ListControllerDouble controller;

        {
            Hosted h(QSize(1000, 520));
            h.page(contacts);
            controller.active = h.panel;
            QVERIFY(h.panel->isLoaded);
            QVERIFY(!h.panel->isWritable());
            QVERIFY(h.part("lblTopHeader")->isVisible());
            QCOMPARE(h.part<QLabel>("lblTopHeader")->text(), contacts->getTitleName(false));
            QVERIFY(h.part("fraToolBoxes")->isVisible());
            QVERIFY(h.text()->isVisible());
            QVERIFY(h.views()->isVisible());
            QCOMPARE(h.twips("fraToolBoxes"), QRectF(120, 650, 15000 - 240, 375));
            QCOMPARE(h.twips("uctDataGrid"), QRectF(120, 1025, 15000 - 240, 7800 - 1025 - 120));
            QCOMPARE(h.panel->FieldMenuButtonPosY(), 1325.0);
            // Two boxes keyed by their design objects' full identifiers; the hidden one is not loaded.
            QCOMPARE(h.panel->statsBoxes().keys(), QList<int>({40001, 70000}));
            QCOMPARE(h.panel->twipsGeometry(h.panel->statsBoxes().value(40001)), QRectF(2515, 30, 1500, 405));
            const QRectF right = h.panel->twipsGeometry(h.panel->statsBoxes().value(70000));
            QCOMPARE(right.width(), 1300.0);
            QCOMPARE(right.top(), 30.0);
            QVERIFY(right.left() > 4015);
            QVERIFY(right.left() + right.width() < h.twips("lblSelectView").left());
            QCOMPARE(h.twips("cmbSelectView").left() + h.twips("cmbSelectView").width(), 14760.0 - 45);
            QCOMPARE(h.panel->palette().color(QPalette::Window), ColourFromNumber(f.ann.prefBackColorDataPanel));
            QVERIFY(h.panel->statsBoxes().value(40001)->textBox()->isVisible());
            // A caption wider than its designed share is not covered by the figure.
            for (ucTextSimple *box : h.panel->statsBoxes())
                QVERIFY(box->labelObject()->geometry().right() < box->textBox()->geometry().left());

            const QImage image = snap(&h.form, QStringLiteral("list-simple"));
            QVERIFY(nearColour(image.pixelColor(3, 3), ColourFromNumber(f.ann.prefBackColorDataPanel)));
            QVERIFY(holdsColour(image, h.part("lblTopHeader")->geometry(), ColourFromNumber(14639161), 60));

            // A changed title shows after a reload; a reload loads the boxes anew.
            contacts->localTitleName = QStringLiteral("Clients");
            h.panel->ReloadDataTable(1, 0);
            QCOMPARE(h.part<QLabel>("lblTopHeader")->text(), QStringLiteral("Clients"));
            QCOMPARE(h.panel->statsBoxes().size(), 2);
            controller.active = nullptr;
        }
        {
            Hosted h(QSize(900, 400));
            h.panel->setTargetMenu(f.staffMenu());
            h.panel->setTargetColumn(f.field(QStringLiteral("KT_Companies.KC_Contacts")));
            h.panel->initializeDataTable(2);
            h.form.show();
            h.panel->setXFilterRecordID(1);
            h.panel->ReloadDataTable(1);
            QCOMPARE(h.panel->listedTable(), contacts);
            QVERIFY(!h.part("lblTopHeader")->isVisible());
            QCOMPARE(h.part<QLabel>("lblTopHeader")->text(), f.staffMenu()->menuName);
            QVERIFY(h.part("fraToolBoxes")->isVisible());
            QCOMPARE(h.twips("fraToolBoxes").top(), 0.0);
            QCOMPARE(h.twips("uctDataGrid"), QRectF(0, 375, 13500, 6000 - 375));
            QCOMPARE(h.panel->palette().color(QPalette::Window), ColourFromNumber(f.ann.prefBackColorDataInput));
            QVERIFY(!h.panel->isWritable());
            QVERIFY(h.panel->rowCount(16) > 0);
            const QImage image = snap(&h.form, QStringLiteral("list-datamenu"));
            QVERIFY(nearColour(image.pixelColor(h.text()->mapTo(&h.form, QPoint(0, 0)) - QPoint(1, 1)),
                         ColourFromNumber(f.ann.prefBackColorDataInput)));
        }
        {
            Hosted h(QSize(700, 300));
            h.panel->setTargetColumn(f.field(QStringLiteral("KT_Companies.KC_Contacts")));
            h.panel->initializeDataTable(1);
            h.form.show();
            h.panel->setXFilterRecordID(1);
            h.panel->ReloadDataTable(1);
            QCOMPARE(h.panel->listedTable(), contacts);
            QVERIFY(!h.part("lblTopHeader")->isVisible());
            QVERIFY(!h.part("fraToolBoxes")->isVisible());
            QVERIFY(!h.part("fraToolBoxes")->isEnabled());
            QCOMPARE(h.twips("uctDataGrid"), QRectF(0, 0, 10500, 4500));
            QCOMPARE(h.part("uctDataGrid")->geometry(), QRect(0, 0, 700, 300));
            QVERIFY(!h.panel->autoFillBackground());
            QVERIFY(!h.panel->isWritable());
            QVERIFY(h.panel->rowCount(16) > 0);
            h.panel->AutoExpand(500.0, std::nullopt);
            QCOMPARE(h.part("uctDataGrid")->geometry(), QRect(0, 0, 700, 300));
            snap(&h.form, QStringLiteral("list-sublist"));
        }
        // The panel is the control of one-to-many and many-to-many fields on a record form.
        RecordFormItem *made = fieldEditorRegistry().makeEditorFor(*f.field(QStringLiteral("KT_Companies.KC_Contacts")), nullptr);
        QVERIFY(dynamic_cast<ucDataTable *>(made));
        delete made->formWidget();
        dropStatsBoxes(contacts);
    }

    // A catalog with neither search box, view box nor statistics boxes: header and grid, the
    // frame 1 twip high.
    void bareListPage()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        dbTable *contacts = f.catalog(C);
        contacts->optShowSearchBox = false;
        contacts->optShowViewBox = false;
        Hosted h;
        h.page(contacts);
        QCOMPARE(h.twips("fraToolBoxes").height(), 1.0);
        QCOMPARE(h.twips("uctDataGrid").top(), 651.0);
        QVERIFY(!h.text()->isVisible());
        QVERIFY(!h.part("cmdSearchCancel")->isVisible());
        QVERIFY(!h.views()->isVisible());
    }

    // ---- the view box --------------------------------------------------------------------------

    void viewChoice()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        const int allID = f.contactsView()->ID;
        QVERIFY(makeView(f, QStringLiteral("Shared two"), 0, 0) > 0);
        QVERIFY(makeView(f, QStringLiteral("My copy"), 2, allID) > 0);
        QVERIFY(makeView(f, QStringLiteral("My own"), 2, 0) > 0);
        QVERIFY(makeView(f, QStringLiteral("Staff view"), 0, 0, f.staffMenu()->ID) > 0);
        QVERIFY(f.reload());
        dbTable *contacts = f.catalog(C);
        contacts->optShowViewBox = true;
        dbView *all = viewNamed(QStringLiteral("All contacts")), *shared = viewNamed(QStringLiteral("Shared two")),
               *copy = viewNamed(QStringLiteral("My copy")), *own = viewNamed(QStringLiteral("My own"));
        QVERIFY(all && shared && copy && own);
        auto defaults = [&](std::initializer_list<dbView *> on) {
            for (dbView *view : {all, shared, copy, own})
                view->isDefault = std::find(on.begin(), on.end(), view) != on.end();
        };

        // A personal copy hides its shared view; the personal default beats the shared one.
        defaults({shared, own});
        {
            Hosted h;
            h.page(contacts);
            QCOMPARE(h.viewRows(), QStringList({"Shared two", "My copy", "My own"}));
            QCOMPARE(h.panel->selectedView(), own);
            QCOMPARE(h.panel->ucGridObject()->currentView, own);
        }
        // The later personal default wins.
        defaults({copy, own, shared});
        {
            Hosted h;
            h.page(contacts);
            QCOMPARE(h.panel->selectedView(), own);
        }
        // Without a personal default the first shared default wins.
        copy->globalViewID = 0;
        defaults({all, shared});
        {
            Hosted h;
            h.page(contacts);
            QCOMPARE(h.viewRows(), QStringList({"All contacts", "Shared two", "My copy", "My own"}));
            QCOMPARE(h.panel->selectedView(), all);

            // A user's pick survives a reload and falls back to the default once deleted.
            h.views()->setCurrentIndex(h.views()->findText(QStringLiteral("My own")));
            QCOMPARE(h.panel->selectedView(), own);
            QCOMPARE(h.panel->ucGridObject()->currentView, own);
            h.panel->ReloadDataTable(1, 0);
            QCOMPARE(h.panel->selectedView(), own);
            contacts->dbViewsByID.RemoveByKey(QString::number(own->ID));
            allViewsByID().RemoveByKey(QString::number(own->ID));
            h.panel->ReloadDataTable(1, 0);
            QCOMPARE(h.panel->selectedView(), all);
            QCOMPARE(h.views()->currentText(), QStringLiteral("All contacts"));
            // A requested view beats the previous choice.
            h.panel->ReloadDataTable(1, shared->ID);
            QCOMPARE(h.panel->selectedView(), shared);

            // The view shown: 0 and no reload.
            const int refreshes = h.form.toolbarRefreshes;
            QCOMPARE(h.panel->SwitchToView(shared->ID), 0);
            QCOMPARE(h.form.toolbarRefreshes, refreshes);
            QCOMPARE(h.panel->SwitchToView(copy->ID), 1);
            QCOMPARE(h.panel->ucGridObject()->currentView, copy);
            QCOMPARE(h.form.toolbarRefreshes, refreshes + 1);
            // A view made after the fill: the box is refilled and shows it.
            const int laterID = makeView(f, QStringLiteral("Later"), 0, 0);
            QVERIFY(laterID > 0);
            auto later = std::make_unique<dbView>();
            later->ID = laterID;
            later->vwName = QStringLiteral("Later");
            later->hostTableID = contacts->ID;
            contacts->dbViewsByID.Add(later.get(), QString::number(laterID));
            allViewsByID().Add(later.get(), QString::number(laterID));
            QCOMPARE(h.panel->SwitchToView(laterID), 1);
            QCOMPARE(h.views()->currentText(), QStringLiteral("Later"));
            QCOMPARE(h.panel->selectedView(), later.get());
            // No view: the box is refilled, the grid reloaded with its choice, and 0.
            QCOMPARE(h.panel->SwitchToView(0), 0);
            QCOMPARE(h.form.toolbarRefreshes, refreshes + 3);
            QCOMPARE(h.panel->selectedView(), later.get());
            // RefreshModuleObjects: 1 while everything exists, -4 once the view shown is gone.
            contacts->dbViewsByID.RemoveByKey(QString::number(laterID));
            allViewsByID().RemoveByKey(QString::number(laterID));
            QCOMPARE(h.panel->SwitchToView(all->ID), 1);
            QCOMPARE(h.panel->RefreshModuleObjects(), 1);
        }
        // Reloading the caches after the view shown was deleted.
        {
            Hosted h;
            h.page(contacts);
            QCOMPARE(h.panel->SwitchToView(shared->ID), 1);
            QVERIFY(CatalogBuilder::run({QStringLiteral("DELETE FROM KS_sysViews WHERE ID = %1").arg(shared->ID)}, nullptr));
            QVERIFY(f.reload());
            QCOMPARE(h.panel->RefreshModuleObjects(), -4);
        }
        // A data menu inheriting the catalog's views lists its own first.
        {
            dbMenu *menu = f.staffMenu();
            menu->optInheritViews = true;
            Hosted h;
            h.panel->setTargetMenu(menu);
            h.panel->setTargetColumn(f.field(QStringLiteral("KT_Companies.KC_Contacts")));
            h.panel->initializeDataTable(2);
            h.form.show();
            h.panel->ReloadDataTable(1);
            // "All contacts" stays hidden behind the personal copy, "Shared two" was deleted.
            QCOMPARE(h.viewRows(), QStringList({"Staff view", "Later", "My copy", "My own"}));
        }
        // A sub-list uses its field's list view; its box holds only "Auto".
        {
            dbColumn *field = f.field(QStringLiteral("KT_Companies.KC_Contacts"));
            field->panelViewID = viewNamed(QStringLiteral("All contacts"))->ID;
            Hosted h;
            h.panel->setTargetColumn(field);
            h.panel->initializeDataTable(1);
            h.form.show();
            h.panel->ReloadDataTable(1);
            QCOMPARE(h.viewRows(), QStringList({"Auto"}));
            QCOMPARE(h.panel->selectedView(), viewNamed(QStringLiteral("All contacts")));
        }
    }

    // A catalog without views: "Auto", an automatic view, and picking "Auto" does nothing.
    void noViewGivesAuto()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted h;
        h.page(f.catalog(QStringLiteral("KT_Calls")));
        QCOMPARE(h.viewRows(), QStringList({"Auto"}));
        QCOMPARE(h.views()->currentData().toInt(), 0);
        QVERIFY(!h.panel->selectedView());
        QVERIFY(h.panel->ucGridObject()->currentView);
        QCOMPARE(h.panel->ucGridObject()->currentView->ID, 0);
        const int refreshes = h.form.toolbarRefreshes;
        h.views()->setCurrentIndex(-1);
        h.views()->setCurrentIndex(0);
        QCOMPARE(h.form.toolbarRefreshes, refreshes);
    }

    void reloadOnContentChange_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<bool>("reloads");
        // The list page of contacts shows Company (many to one -> companies), not Calls or Shared.
        QTest::newRow("page, its catalog") << QStringLiteral("page") << C << true;
        QTest::newRow("page, a catalog a shown field points to") << QStringLiteral("page") << QStringLiteral("KT_Companies") << true;
        QTest::newRow("page, a catalog of an unshown field") << QStringLiteral("page") << QStringLiteral("KT_Calls") << false;
        // Contact 1's calls (one to many, Calls) and the calls shared with contact 3 (many to
        // many, Shared) list calls, whose placed fields show Contact (many to one -> contacts).
        QTest::newRow("calls, its catalog") << QStringLiteral("KC_Calls") << QStringLiteral("KT_Calls") << true;
        QTest::newRow("calls, the contacts") << QStringLiteral("KC_Calls") << C << true;
        QTest::newRow("calls, the companies") << QStringLiteral("KC_Calls") << QStringLiteral("KT_Companies") << false;
        QTest::newRow("shared, its catalog") << QStringLiteral("KC_Shared") << QStringLiteral("KT_Calls") << true;
        QTest::newRow("shared, the companies") << QStringLiteral("KC_Shared") << QStringLiteral("KT_Companies") << false;
    }

    // A list reloads after records of a catalog changed when it lists that catalog or shows a
    // many-to-one field pointing to it, and only then: a sub-list does not reload for a catalog
    // it reaches only through a field it does not show.
    void reloadOnContentChange()
    {
        QFETCH(QString, list);
        QFETCH(QString, changed);
        QFETCH(bool, reloads);
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted h(QSize(900, 300));
        if (list == QLatin1String("page")) {
            h.page(f.catalog(C));
        } else {
            h.panel->setTargetColumn(f.field(C + QLatin1Char('.') + list));
            h.panel->initializeDataTable(1);
            h.panel->setXFilterRecordID(list == QLatin1String("KC_Calls") ? 1 : 3);
            h.form.show();
            h.panel->ReloadDataTable(1, 0);
        }
        FlexGrid *g = h.panel->gridControl();
        QVERIFY(g->Rows() > 1);
        const int first = std::abs(g->RowData(1).toInt());
        // The first record listed goes: a reload shows it gone.
        QVERIFY(CatalogBuilder::run(
            {QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(h.panel->listedTable()->dbName).arg(first)}, nullptr));
        QueryResultCache::clear();
        QCOMPARE(h.panel->RefreshOnContentChange(f.catalog(changed)), reloads ? 1 : 0);
        QCOMPARE(std::abs(g->RowData(1).toInt()) != first, reloads);
    }

    // An error inside the reload leaves the view box answering the user; a released panel's
    // record commands do nothing.
    void reloadErrorAndPlaceholders()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        QVERIFY(makeView(f, QStringLiteral("Shared two"), 0, 0) > 0);
        QVERIFY(f.reload());
        dbTable *contacts = f.catalog(C);
        contacts->optShowViewBox = true;
        FailingController controller;
        Hosted h;
        h.page(contacts);
        controller.failing = true;
        h.panel->ReloadDataTable(1, 0);
        controller.failing = false;
        const int refreshes = h.form.toolbarRefreshes;
        h.views()->setCurrentIndex(h.views()->findText(QStringLiteral("Shared two")));
        QCOMPARE(h.panel->selectedView(), viewNamed(QStringLiteral("Shared two")));
        QCOMPARE(h.form.toolbarRefreshes, refreshes + 1);

        QCOMPARE(h.panel->RefreshOnContentChange(nullptr), 0);

        h.panel->Kill();
        QVERIFY(!h.panel->listedTable());
        QVERIFY(!h.panel->selectedView());
        QVERIFY(h.panel->statsBoxes().isEmpty());
        // A released panel deletes, links and hands over nothing.
        QCOMPARE(h.panel->DeleteSelectedRows(), 0);
        QCOMPARE(h.panel->AddSelectedRowsToXcontent(1, f.field(QStringLiteral("KT_Companies.KC_Contacts"))), 0);
        QCOMPARE(h.panel->RemoveSelectedRowsFromXcontent(1), 0);
        h.panel->GetExportData(15);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts")),
                 QString::number(ContactsFixture::contactCount));
    }

    // ---- search ---------------------------------------------------------------------------------

    // The conditions of "Any Field": text fields by the code, option lists by the options that
    // contain the text, check boxes and unreadable values left out.
    void anyFieldConditions()
    {
        PeopleFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        PromptResponder prompts;
        Hosted h;
        h.page(f.people());
        QCOMPARE(h.fields()->itemText(0), QStringLiteral("Any Field"));
        QVERIFY(h.fields()->findText(QStringLiteral("Name")) > 0);
        QVERIFY(h.fields()->findText(QStringLiteral("Kind")) > 0);
        h.choose(QStringLiteral("Any Field"), 9);
        h.type(QStringLiteral("smith"));
        QString message;
        const auto conditions = h.panel->GetSearchQueryData(message);
        QCOMPARE(conditions.size(), 2);
        QCOMPARE(conditions.at(0)->condColumn, f.field("KC_Name"));
        QCOMPARE(conditions.at(0)->condCompType, 9);
        QCOMPARE(conditions.at(0)->condCompValue.toString(), QStringLiteral("smith"));
        QCOMPARE(conditions.at(1)->condColumn, f.field("KC_Kind"));
        QCOMPARE(conditions.at(1)->condCompType, 1);
        QCOMPARE(conditions.at(1)->condCompValue.toString(), QString::number(f.optionID("Smithson")));
        h.enter();
        QCOMPARE(prompts.asked().size(), 0);
        QVERIFY(h.panel->searchFilterIsActive());
        QCOMPARE(h.panel->GetSelectedFilterDescription(), QStringLiteral("\"Any Field\" contains \"smith\""));
        // John SMITH, Ann Smithson (by name and by kind).
        QCOMPARE(h.panel->rowCount(16), 2);
    }

    void parseMessages_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("integer") << "Count" << 1 << "12" << "12" << "";
        QTest::newRow("integer with letters") << "Count" << 1 << "12a" << "" << "Invalid numeric!";
        QTest::newRow("date") << "Day" << 1 << "03.01.2024" << "20240103" << "";
        QTest::newRow("date unreadable") << "Day" << 1 << "soon" << "" << "Invalid date!";
        QTest::newRow("date period") << "Day" << 49 << "" << "" << "";
        QTest::newRow("date and time without time") << "Moment" << 2 << "03.01.2024" << "20240103000000" << "";
        QTest::newRow("check box") << "Member" << 1 << "True" << "1" << "";
        QTest::newRow("option by name") << "Kind" << 1 << " miller " << "MILLER" << "";
        QTest::newRow("option missing") << "Kind" << 6 << "Jones" << "" << "Option does not exist!";
        QTest::newRow("user by full name") << "Keeper" << 1 << "bob baker" << "8" << "";
        QTest::newRow("user by login") << "Keeper" << 1 << "IKAYA" << "9" << "";
        QTest::newRow("user missing") << "Keeper" << 1 << "nobody" << "" << "Invalid user name!";
    }

    // A chosen field's value in its stored form, or the message saying why it is unreadable.
    void parseMessages()
    {
        QFETCH(QString, field);
        QFETCH(int, code);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(QString, message);
        PeopleFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        if (value == QLatin1String("MILLER"))
            value = QString::number(f.optionID("Miller"));
        Hosted h;
        h.page(f.people());
        h.choose(field, code);
        QCOMPARE(h.modes()->currentData().toInt(), code);
        h.type(typed);
        QString error;
        const auto conditions = h.panel->GetSearchQueryData(error);
        QCOMPARE(conditions.size(), 1);
        QCOMPARE(conditions.at(0)->condCompType, code);
        QCOMPARE(conditions.at(0)->condCompValue.toString(), value);
        QCOMPARE(error, message);
    }

    // Enter with an unreadable value shows the message, selects the text and keeps the list;
    // a text no option contains empties the grid; an empty text clears the search.
    void runningSearches()
    {
        PeopleFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        PromptResponder prompts;
        const PagesOfThree pages;
        Hosted h;
        h.page(f.people());
        QCOMPARE(h.panel->rowCount(16), 3);
        auto *nextPage = h.part<QPushButton>("cmdNextPage");
        QVERIFY(nextPage->isEnabled());

        h.choose(QStringLiteral("Count"), 1);
        h.type(QStringLiteral("12a"));
        h.enter();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().at(0).message, QStringLiteral("Invalid numeric!"));
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Error"));
        QCOMPARE(prompts.asked().at(0).msgType, 2);
        QCOMPARE(h.text()->selectedText(), QStringLiteral("12a"));
        QVERIFY(!h.panel->searchFilterIsActive());
        QCOMPARE(h.panel->rowCount(16), 3);
        QCOMPARE(h.text()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

        // Open the advanced row, choose the option list and a text no option contains.
        QTest::mouseClick(h.part("cmdSearchMode"), Qt::LeftButton);
        QVERIFY(h.panel->advancedSearchOpen());
        h.choose(QStringLiteral("Kind"), 9);
        h.type(QStringLiteral("zzz"));
        QTest::mouseClick(h.part("cmdSearchAdv"), Qt::LeftButton);
        QCOMPARE(h.panel->rowCount(16), 0);
        QVERIFY(h.part("cmdSearchCancel")->isEnabled());
        QCOMPARE(h.part<QPushButton>("cmdSearchCancel")->text(), QStringLiteral("  Clear Results"));
        // The status bar and the pager tell of the empty list, not of the one before.
        QCOMPARE(h.form.lastStatus(), QStringLiteral("No records found."));
        QVERIFY(!nextPage->isEnabled());
        // Leaving the advanced search lists every record again.
        QTest::mouseClick(h.part("cmdSearchMode"), Qt::LeftButton);
        QVERIFY(!h.panel->advancedSearchOpen());
        QCOMPARE(h.panel->rowCount(16), 3);
        QVERIFY(nextPage->isEnabled());
        QTest::mouseClick(h.part("cmdSearchMode"), Qt::LeftButton);

        // An empty text with "contains" clears the search and reloads the list.
        h.choose(QStringLiteral("Name"), 9);
        h.type(QStringLiteral("miller"));
        QTest::mouseClick(h.part("cmdSearchAdv"), Qt::LeftButton);
        QVERIFY(h.panel->searchFilterIsActive());
        QCOMPARE(h.panel->rowCount(16), 1);
        h.type(QString());
        h.enter();
        QVERIFY(!h.panel->searchFilterIsActive());
        QCOMPARE(h.panel->rowCount(16), 3);
        QCOMPARE(prompts.asked().size(), 1);
    }

    // The comparisons offered per data type with their captions; a period disables the text.
    void compareModes()
    {
        PeopleFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted h;
        h.page(f.people());
        auto codes = [&] {
            QList<int> list;
            for (int i = 0; i < h.modes()->count(); ++i)
                list << h.modes()->itemData(i).toInt();
            return list;
        };
        auto caption = [&](int code) { return h.modes()->itemText(h.modes()->findData(code)); };
        QCOMPARE(h.fields()->currentIndex(), 0);
        QCOMPARE(codes(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        QCOMPARE(h.panel->GetSearchCompareType(), 9);
        QCOMPARE(caption(9), QStringLiteral("contains"));

        QTest::mouseClick(h.part("cmdSearchMode"), Qt::LeftButton);
        h.fields()->setCurrentIndex(h.fields()->findText(QStringLiteral("Day")));
        QCOMPARE(codes(), QList<int>({1, 2, 4, 6, 22, 24, 26, 28, 35, 37, 46, 47, 49, 50, 52, 53, 55, 56}));
        QCOMPARE(caption(46), QStringLiteral("is today"));
        QCOMPARE(caption(1), QStringLiteral("is exactly"));
        QCOMPARE(h.panel->GetSearchCompareType(), 1);
        h.fields()->setCurrentIndex(h.fields()->findText(QStringLiteral("Moment")));
        QCOMPARE(caption(46), QStringLiteral("within today"));
        QCOMPARE(caption(35), QStringLiteral("before now"));
        h.fields()->setCurrentIndex(h.fields()->findText(QStringLiteral("Count")));
        QCOMPARE(codes(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
        QCOMPARE(caption(1), QStringLiteral("is equal to"));
        h.fields()->setCurrentIndex(h.fields()->findText(QStringLiteral("Kind")));
        QCOMPARE(codes(), QList<int>({1, 6, 9}));
        h.fields()->setCurrentIndex(h.fields()->findText(QStringLiteral("Member")));
        QCOMPARE(codes(), QList<int>({1, 6}));

        h.fields()->setCurrentIndex(h.fields()->findText(QStringLiteral("Day")));
        h.type(QStringLiteral("2024"));
        h.modes()->setCurrentIndex(h.modes()->findData(49));
        QCOMPARE(caption(49), QStringLiteral("within this week"));
        QVERIFY(!h.text()->isEnabled());
        QCOMPARE(h.text()->text(), QString());
        QString error;
        const auto conditions = h.panel->GetSearchQueryData(error);
        QCOMPARE(conditions.size(), 1);
        QCOMPARE(conditions.at(0)->condCompType, 49);
        QCOMPARE(conditions.at(0)->condCompValue.toString(), QString());
        QTest::mouseClick(h.part("cmdSearchAdv"), Qt::LeftButton);
        QVERIFY(h.panel->searchFilterIsActive());
        QCOMPARE(h.panel->GetSelectedFilterDescription(), QStringLiteral("\"Day\" within this week "));
        h.modes()->setCurrentIndex(h.modes()->findData(1));
        QVERIFY(h.text()->isEnabled());
    }

    // Leaving advanced mode clears an active search and selects the default field and
    // "contains"; the save button writes the default search for a configuring user.
    // The list of a parent that is not active (deactivated 0, discarded 3) stays greyed with its
    // pager, whichever search reloads it.
    void inactiveParentKeepsItsListGreyed_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("deactivated") << 0;
        QTest::newRow("discarded") << 3;
    }

    void inactiveParentKeepsItsListGreyed()
    {
        QFETCH(int, state);
        PeopleFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        PromptResponder prompts;
        const PagesOfThree pages;
        Hosted h;
        h.page(f.people());
        auto *nextPage = h.part<QPushButton>("cmdNextPage");
        auto *caption = h.part<QLabel>("lblCaption");
        QVERIFY(nextPage->isEnabled());
        h.panel->ReloadDataTable(state, 0);
        QCOMPARE(h.panel->rowCount(16), 3);
        QVERIFY(!nextPage->isEnabled());
        const bool captionEnabled = caption && caption->isEnabled();

        // A search run and cleared again.
        h.choose(QStringLiteral("Name"), 9);
        h.type(QStringLiteral("e"));
        h.enter();
        QVERIFY(h.panel->searchFilterIsActive());
        QTest::mouseClick(h.part("cmdSearchCancel"), Qt::LeftButton);
        QVERIFY(!h.panel->searchFilterIsActive());
        QCOMPARE(h.panel->rowCount(16), 3);
        QVERIFY(!nextPage->isEnabled());
        QCOMPARE(caption && caption->isEnabled(), captionEnabled);
        // An empty search.
        h.type(QString());
        h.enter();
        QVERIFY(!nextPage->isEnabled());
        QCOMPARE(caption && caption->isEnabled(), captionEnabled);
        QCOMPARE(h.panel->activityState(), state);
        // Made active again, the pager comes back.
        h.panel->ReloadDataTable(1, 0);
        QVERIFY(nextPage->isEnabled());
    }

    // A typed search stays in the box until the user clears it: opening the advanced row,
    // picking a field or a new size of the window leaves it.
    void typedSearchTextIsKept()
    {
        PeopleFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted h;
        h.page(f.people());
        h.type(QStringLiteral("mil"));
        QTest::mouseClick(h.part("cmdSearchMode"), Qt::LeftButton);
        QVERIFY(h.panel->advancedSearchOpen());
        QCOMPARE(h.text()->text(), QStringLiteral("mil"));
        h.fields()->setCurrentIndex(h.fields()->findText(QStringLiteral("Name")));
        QCOMPARE(h.text()->text(), QStringLiteral("mil"));
        h.form.resize(h.form.width() + 40, h.form.height());
        h.panel->resize(h.panel->width() + 40, h.panel->height());
        QCOMPARE(h.text()->text(), QStringLiteral("mil"));
        QTest::mouseClick(h.part("cmdSearchAdv"), Qt::LeftButton);
        QVERIFY(h.panel->searchFilterIsActive());
        QCOMPARE(h.text()->text(), QStringLiteral("mil"));
        // The user's clear empties it.
        QTest::mouseClick(h.part("cmdSearchCancel"), Qt::LeftButton);
        QCOMPARE(h.text()->text(), QString());
    }

    void leavingAdvancedMode()
    {
        PeopleFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        dbTable *people = f.people();
        people->searchColID = f.field("KC_Name")->ID;
        Hosted h;
        h.page(people);
        QCOMPARE(h.fields()->currentText(), QStringLiteral("Name"));
        QCOMPARE(h.modes()->currentData().toInt(), 9);
        QTest::mouseClick(h.part("cmdSearchMode"), Qt::LeftButton);
        QCOMPARE(h.twips("fraToolBoxes").height(), 900.0);
        QCOMPARE(h.twips("uctDataGrid").top(), 1550.0);
        QVERIFY(h.fields()->isEnabled());
        h.choose(QStringLiteral("Count"), 4);
        h.type(QStringLiteral("12"));
        QTest::mouseClick(h.part("cmdSearchAdv"), Qt::LeftButton);
        QVERIFY(h.panel->searchFilterIsActive());
        QCOMPARE(h.panel->rowCount(16), 4);

        // The save button stays hidden; its click writes the catalog's row.
        auto *save = h.part<QPushButton>("cmdSearchSave");
        QVERIFY(!save->isVisible());
        QVERIFY(save->isEnabled());
        save->click();
        QCOMPARE(people->searchColID, f.field("KC_Count")->ID);
        QCOMPARE(people->searchCompType, 4);
        QVERIFY(!save->isEnabled());
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT searchCompType FROM KS_sysTables WHERE ID = %1").arg(people->ID)),
                 QStringLiteral("4"));
        people->searchColID = f.field("KC_Name")->ID;

        QTest::mouseClick(h.part("cmdSearchMode"), Qt::LeftButton);
        QVERIFY(!h.panel->advancedSearchOpen());
        QVERIFY(!h.panel->searchFilterIsActive());
        QCOMPARE(h.panel->rowCount(16), PeopleFixture::recordCount);
        QCOMPARE(h.fields()->currentText(), QStringLiteral("Name"));
        QCOMPARE(h.modes()->currentData().toInt(), 9);
        QCOMPARE(h.twips("fraToolBoxes").height(), 375.0);
        QVERIFY(!h.fields()->isEnabled());
    }

    void searchOnEngines_data()
    {
        TestPg::addEngineRows();
    }

    // Text matching ignores case, "%" and "_" match themselves, users are found by their full
    // name in any case; an active search stays over reloads and view switches and the
    // statistics boxes count what it finds.
    void searchOnEngines()
    {
        QFETCH(QString, engine);
        PeopleFixture f;
        BUILD(f, engine);
        dbTable *people = f.people();
        addStatsBox(people, 40001, 0, 1200);
        ListControllerDouble controller;
        Hosted h;
        h.page(people);
        controller.active = h.panel;
        QTest::mouseClick(h.part("cmdSearchMode"), Qt::LeftButton);
        auto found = [&](const QString &fieldText, int code, const QString &typed) {
            h.choose(fieldText, code);
            h.type(typed);
            QTest::mouseClick(h.part("cmdSearchAdv"), Qt::LeftButton);
            return h.panel->rowCount(16);
        };
        QCOMPARE(found(QStringLiteral("Name"), 9, QStringLiteral("smith")), 2);
        QCOMPARE(found(QStringLiteral("Name"), 9, QStringLiteral("%")), 1);
        QCOMPARE(found(QStringLiteral("Name"), 9, QStringLiteral("_")), 1);
        QCOMPARE(found(QStringLiteral("Name"), 7, QStringLiteral("100%")), 1);
        QCOMPARE(found(QStringLiteral("Keeper"), 1, QStringLiteral("ann ARCHER")), 2);

        // Turkish casing: the dotless capital I lower-cases to the dotless small one.
        LocaleValues turkish;
        turkish.interfaceCharset = 162;
        setLocaleValues(turkish);
        QCOMPARE(found(QStringLiteral("Keeper"), 1, QStringLiteral("ışık kaya")), 1);
        setLocaleValues(LocaleValues());

        // The search stays applied over a reload and a view switch; the box counts it.
        QCOMPARE(found(QStringLiteral("Name"), 9, QStringLiteral("smith")), 2);
        h.panel->ReloadDataTable(1, 0);
        QVERIFY(h.panel->searchFilterIsActive());
        QCOMPARE(h.panel->rowCount(16), 2);
        QCOMPARE(h.panel->SwitchToView(0), 0);
        QCOMPARE(h.panel->rowCount(16), 2);
        // ... and over paging: one record a page, the second page holds the other one found.
        globalConfig().maxRecordsPerPage = 1;
        h.panel->ReloadDataTable(1, 0);
        QCOMPARE(h.panel->rowCount(16), 1);
        QVERIFY(h.form.lastStatus().startsWith(QStringLiteral("2 records found.")));
        const QString first = h.panel->gridControl()->TextMatrix(1, 0);
        QTest::mouseClick(h.panel->ucGridObject()->findChild<QPushButton *>(QStringLiteral("cmdNextPage")), Qt::LeftButton);
        QCOMPARE(h.panel->ucGridObject()->pageShown(), 2);
        QCOMPARE(h.panel->rowCount(16), 1);
        QVERIFY(h.form.lastStatus().startsWith(QStringLiteral("2 records found.")));
        QVERIFY(h.panel->gridControl()->TextMatrix(1, 0) != first);
        globalConfig().maxRecordsPerPage = 100;
        h.panel->ReloadDataTable(1, 0);
        ucTextSimple *box = h.panel->statsBoxes().value(40001);
        QVERIFY(box);
        QCOMPARE(box->textBox()->text().trimmed(), QStringLiteral("2"));
        dropStatsBoxes(people);
    }

    // The advanced row open and an active search, as the user sees them.
    void searchPictures()
    {
        PeopleFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        ListControllerDouble controller;
        Hosted h(QSize(1000, 420));
        h.form.mainWindow = true;
        h.page(f.people());
        controller.active = h.panel;
        QTest::mouseClick(h.part("cmdSearchMode"), Qt::LeftButton);
        // Widget tree and geometry of the advanced row.
        QCOMPARE(h.twips("cmbFields"), QRectF(30, 485, 1900, h.twips("cmbFields").height()));
        QCOMPARE(h.twips("cmbCompMode").left(), 2020.0);
        QCOMPARE(h.twips("txtSearch").left(), 4265.0);
        QCOMPARE(h.twips("cmdSearchAdv").left(), 6165.0);
        const QRectF clear = h.twips("cmdSearchCancel");
        const QRectF search = h.twips("cmdSearchAdv");
        QVERIFY(search.width() >= 1100);
        QCOMPARE(clear.topLeft(), QPointF(search.left() + search.width() + 150, 485));
        QCOMPARE(clear.height(), 345.0);
        QVERIFY(clear.width() >= 1400);
        // Captions fit their buttons.
        for (const char *name : {"cmdSearchMode", "cmdSearchCancel", "cmdSearchAdv"}) {
            auto *button = h.part<QPushButton>(name);
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
        }
        QCOMPARE(h.part<QPushButton>("cmdSearchMode")->text(), QStringLiteral("Exit Advanced Search"));
        for (const char *name : {"cmbFields", "cmbCompMode", "txtSearch", "cmdSearchAdv", "cmdSearchCancel"})
            QVERIFY2(h.part(name)->isVisible(), name);
        QVERIFY(!h.part("cmdSearchCancel")->isEnabled());
        QImage image = snap(&h.form, QStringLiteral("list-advanced"));
        // The field box shows its text; the row below the frame is the grid's.
        const QRect fields = QRect(h.fields()->mapTo(&h.form, QPoint(0, 0)), h.fields()->size());
        QVERIFY(holdsColour(image, fields, Qt::black, 90));
        QVERIFY(holdsColour(image, QRect(h.text()->mapTo(&h.form, QPoint(0, 0)), h.text()->size()), Qt::white, 8));

        // Back to simple mode, then a quick search with "Any Field".
        QTest::mouseClick(h.part("cmdSearchMode"), Qt::LeftButton);
        controller.barcode = true;
        QApplication::setActiveWindow(&h.form);
        h.text()->setFocus();
        QApplication::processEvents();
        QVERIFY(!controller.barcode);
        h.choose(QStringLiteral("Any Field"), 9);
        h.type(QStringLiteral("smith"));
        h.enter();
        QVERIFY(h.panel->searchFilterIsActive());
        QVERIFY(h.part("cmdSearchCancel")->isVisible());
        QVERIFY(h.form.lastStatus().endsWith(QStringLiteral(" Effective search filter: \"Any Field\" contains \"smith\"")));
        QCOMPARE(h.twips("txtSearch"), QRectF(30, 45, 1800, 315));
        QCOMPARE(h.twips("cmdSearchCancel"), QRectF(2160, 60, 330, 315));
        image = snap(&h.form, QStringLiteral("list-search-active"));
        QVERIFY(!image.isNull());

        // The clear button empties the search and the box.
        QTest::mouseClick(h.part("cmdSearchCancel"), Qt::LeftButton);
        QVERIFY(!h.panel->searchFilterIsActive());
        QVERIFY(!h.part("cmdSearchCancel")->isVisible());
        QCOMPARE(h.text()->text(), QString());
        QCOMPARE(h.panel->rowCount(16), PeopleFixture::recordCount);
    }
};

QV_TEST_MAIN(RecordsPanelTest)
#include "tst_records_panel.moc"
