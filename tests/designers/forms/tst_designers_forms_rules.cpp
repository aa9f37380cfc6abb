/*
 * Runs the designers' rule functions on plain in-memory objects and compares what they return or
 * leave in the fields. Many tests fill a Design with items, call a rule on its collection and
 * check IDs, captions or positions; the _data functions supply the rows for the test of the same
 * name. Some rules form chains that the tests follow in order: FormTabSet loads tabs from the
 * items and writes a canvas back to them, ApplyTabChanges returns the captions that SetTabs takes,
 * and property values go from Load through an edit to Save.
 */
#include "TestMain.h"

#include "common/KeyedCollection.h"
#include "designers/forms/DesignPropertiesRules.h"
#include "designers/forms/FormDesignerRules.h"
#include "designers/forms/FormDrawingFactory.h"
#include "designers/forms/FormTabManagerRules.h"
#include "designers/forms/FormTabSet.h"
#include "designers/forms/ToolboxLayout.h"
#include "schema/dbDesObject.h"

#include <memory>
#include <vector>

// The form and tool box designers' rules without a window: the form's tabs and the transfer of a
// tab between canvas and memory, the tab manager's keyboard order and tab changes, the cascade of new items and the defaults of new drawings, the
// properties dialog's rows and its checked write, and the tool box's order, widths, labels,
// moves and final positions.
class DesignersFormsRulesTest : public QObject
{
    Q_OBJECT

    // Design objects owned by the test, listed in a catalog's collection.
    struct Design
    {
        // Each object has its own heap block, so the raw pointers in the collection and in the
        // tests stay valid while the vector grows. An item that a rule takes out of the collection
        // still lives until the Design goes.
        std::vector<std::unique_ptr<dbDesObject>> owned;
        KeyedCollection<dbDesObject *> items;

        dbDesObject *add(int id, int kind, int tab, const QString &tabName = QString(),
                         bool visible = true, int location = dlRecordForm)
        {
            auto o = std::make_unique<dbDesObject>();
            o->ID = id;
            o->desObjectType = kind;
            o->displayLocation = location;
            o->isVisible = visible;
            o->formTabOrder = tab;
            o->formTabName = tabName;
            // The pointer is listed before ownership moves into the vector, since o is empty after
            // the move. The key is the ID as decimal text, so a new drawing with ID -1 is found
            // under "-1".
            items.Add(o.get(), QString::number(id));
            owned.push_back(std::move(o));
            return owned.back().get();
        }
        dbDesObject *box(int id, float posX, float totWidth, bool visible = true,
                         int controlWidth = 1200, const QString &label = QString())
        {
            // Boxes lie on the tool box with tab 0. The sign of posX tells the group: positive
            // values belong to the left one, negative values to the right one.
            dbDesObject *o = add(id, dotStatisticsBox, 0, QString(), visible, dlToolBox);
            o->posX = posX;
            o->totWidth = totWidth;
            o->controlWidth = controlWidth;
            o->labelText = label;
            return o;
        }
    };

    static QList<int> ids(const QList<dbDesObject *> &objects)
    {
        QList<int> result;
        for (const dbDesObject *o : objects)
            result.append(o->ID);
        return result;
    }

private slots:
    // Each row: items as "tab:name" (a leading "-" hides it), the captions expected.
    void tabDerivation_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("captions");
        // Tab 1 exists even without items and is then called General. One extra tab follows the
        // last real one and carries its own number, so one real tab gives "New Tab (2)".
        QTest::newRow("no items") << QStringList{} << QStringList{"General", "New Tab (2)"};
        // A hidden item neither creates nor names a tab, so the result equals that of an empty
        // form.
        QTest::newRow("hidden only") << QStringList{"-1:Main"} << QStringList{"General", "New Tab (2)"};
        // The highest tab number in use sets the count. Tab 2 has no items to name it and gets an
        // empty caption, and the extra tab becomes number 4.
        QTest::newRow("tabs 1 and 3")
            << QStringList{"1:Main", "3:Notes"} << QStringList{"Main", "", "Notes", "New Tab (4)"};
        QTest::newRow("last item names the tab")
            << QStringList{"1:First", "2:Two", "1:Second"} << QStringList{"Second", "Two", "New Tab (3)"};
        // A single ampersand in a Qt tab caption marks a shortcut key and is not drawn, so the
        // caption needs two to show one. A pair that is already stored is not doubled again.
        QTest::newRow("single ampersands doubled")
            << QStringList{"1:Sales & Costs"} << QStringList{"Sales && Costs", "New Tab (2)"};
        QTest::newRow("double ampersands kept")
            << QStringList{"1:A && B"} << QStringList{"A && B", "New Tab (2)"};
        // An item with tab 0 is shown on tab 1, but its name is ignored, so tab 1 falls back to
        // General.
        QTest::newRow("tab below 1 lies on tab 1, names nothing")
            << QStringList{"0:Lost", "2:Two"} << QStringList{"General", "Two", "New Tab (3)"};
    }
    void tabDerivation()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, captions);
        Design d;
        int id = 1;
        // Taken by value because the hidden mark is cut from the copy before the tab number is
        // read.
        for (QString item : items) {
            const bool visible = !item.startsWith(QLatin1Char('-'));
            if (!visible)
                item.remove(0, 1);
            const int colon = item.indexOf(QLatin1Char(':'));
            d.add(id++, dotFieldPlacement, item.left(colon).toInt(), item.mid(colon + 1), visible);
        }
        FormTabSet tabs;
        tabs.Load(d.items);
        QCOMPARE(tabs.Captions(), captions);
    }

    void tabNamesRoundTrip_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("storedBack");
        // The name goes from the item into a caption and back. "R&D" becomes the caption "R&&D"
        // and is halved again on the way back. A stored "R&&D" is kept as the caption and halved
        // too, so it returns as "R&D". A line break becomes one space.
        QTest::newRow("plain") << "Main" << "Main";
        QTest::newRow("single") << "R&D" << "R&D";
        QTest::newRow("double") << "R&&D" << "R&D";
        QTest::newRow("line break") << "Two\r\nLines" << "Two Lines";
    }
    void tabNamesRoundTrip()
    {
        QFETCH(QString, stored);
        QFETCH(QString, storedBack);
        Design d;
        d.add(1, dotFieldPlacement, 1, stored);
        FormTabSet tabs;
        tabs.Load(d.items);
        // The canvas holds the same item, so nothing moves and the name that comes back is the one
        // derived from the tab's caption.
        QList<dbDesObject *> canvas{d.items.at(0)};
        tabs.WriteTabToMemory(d.items, 1, canvas);
        QCOMPARE(d.items.at(0)->formTabName, storedBack);
    }

    void itemsOfTabLoadShapesBeneathFieldsAndLabels()
    {
        Design d;
        d.add(1, dotFieldPlacement, 1);
        d.add(2, dotRectangle, 1);
        d.add(3, dotFieldPlacement, 2);
        d.add(4, dotLabel, 1);
        d.add(5, dotFieldPlacement, 1);
        d.add(6, dotLine, 1, QString(), false);
        d.add(7, dotFieldPlacement, 0);
        // The rectangle comes first, the fields and labels follow in collection order. Hidden item
        // 6 is left out, and item 7 with tab 0 counts as lying on tab 1.
        QCOMPARE(ids(FormTabSet::ItemsOfTab(d.items, 1)), (QList<int>{2, 1, 4, 5, 7}));
        QCOMPARE(ids(FormTabSet::ItemsOfTab(d.items, 2)), QList<int>{3});
    }

    // The whole tab is rewritten from the canvas: items that left it go off the form, every
    // item on the canvas lands on the tab; only the extra tab gaining items appends a new one.
    void writeTabToMemory()
    {
        Design d;
        dbDesObject *stays = d.add(1, dotFieldPlacement, 1, "Main");
        dbDesObject *removed = d.add(2, dotFieldPlacement, 1, "Main");
        dbDesObject *other = d.add(3, dotFieldPlacement, 2, "Other");
        dbDesObject *placed = d.add(4, dotFieldPlacement, 0, QString(), false);
        FormTabSet tabs;
        tabs.Load(d.items);
        // Two real tabs, Main and Other, plus the extra one.
        QCOMPARE(tabs.Count(), 3);

        // The canvas lacks the second item and has gained the hidden fourth one. The first
        // therefore loses visibility, tab number and name, the other receives all three. The
        // result is false because no tab was appended.
        QVERIFY(!tabs.WriteTabToMemory(d.items, 1, {stays, placed}));
        QCOMPARE(tabs.Count(), 3);
        QVERIFY(!removed->isVisible);
        QCOMPARE(removed->formTabOrder, 0);
        QVERIFY(removed->formTabName.isEmpty());
        QVERIFY(placed->isVisible);
        QCOMPARE(placed->formTabOrder, 1);
        QCOMPARE(placed->formTabName, QStringLiteral("Main"));
        // Writing one tab must leave the items of the others alone, although the whole collection
        // is passed in.
        QCOMPARE(other->formTabOrder, 2);

        // Leaving the empty extra tab appends nothing.
        QVERIFY(!tabs.WriteTabToMemory(d.items, 3, {}));
        QCOMPARE(tabs.Count(), 3);
        // Items on it make it real under its own caption and append the next extra tab.
        QVERIFY(tabs.WriteTabToMemory(d.items, 3, {removed}));
        QCOMPARE(removed->formTabOrder, 3);
        QCOMPARE(removed->formTabName, QStringLiteral("New Tab (3)"));
        QCOMPARE(tabs.Captions(), (QStringList{"Main", "Other", "New Tab (3)", "New Tab (4)"}));
        // Moving it to tab 2 leaves tab 3 without items.
        QVERIFY(!tabs.WriteTabToMemory(d.items, 3, {}));
        // The write of the empty tab 3 took the item off the form; this one brings it back with
        // the number and name of tab 2. Tab 3 stays in the set until the next Load.
        QVERIFY(!tabs.WriteTabToMemory(d.items, 2, {other, removed}));
        QCOMPARE(removed->formTabName, QStringLiteral("Other"));
        // The next opening drops the empty tab.
        tabs.Load(d.items);
        // The highest tab in use is now 2, so number 3 is the extra tab again.
        QCOMPARE(tabs.Captions(), (QStringList{"Main", "Other", "New Tab (3)"}));
    }

    // Each row: placements as "posX,posY[,order]"; the IDs (1, 2, ...) in keyboard order.
    void sortedTabFields_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QList<int>>("order");
        // Without stored orders, posY decides first and posX breaks ties: the third item is
        // highest at 300, and of the two at 900 the one with x 100 precedes the one with x 500.
        QTest::newRow("by position")
            << QStringList{"500,900", "100,900", "9000,300"} << false << QList<int>{3, 2, 1};
        // Positions compare as numbers: -200 comes first and 99999 precedes 100000, which would be
        // the other way round as text. At 99999 the item with x -50 wins over the one with x 100.
        QTest::newRow("negative and large positions")
            << QStringList{"100,100000", "100,-200", "100,99999", "-50,99999"} << false
            << QList<int>{2, 4, 3, 1};
        // Items 4 and 2 carry the orders 1 and 2 and lead; items 1 and 3 have order 0, meaning
        // none, and follow.
        QTest::newRow("orders first, the rest in collection order")
            << QStringList{"0,0", "0,100,2", "0,200", "0,300,1"} << false << QList<int>{4, 2, 1, 3};
        // Forcing ignores the stored orders: item 2 lies higher, at 100, and comes first although
        // its order is 2.
        QTest::newRow("forced by position")
            << QStringList{"0,300,1", "0,100,2"} << true << QList<int>{2, 1};
        // Item 3 lies further left. The other two share one position, so the sort has to be stable
        // to give 1 before 2.
        QTest::newRow("equal positions keep collection order")
            << QStringList{"10,10", "10,10", "5,10"} << false << QList<int>{3, 1, 2};
    }
    void sortedTabFields()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, force);
        QFETCH(QList<int>, order);
        Design d;
        int id = 1;
        for (const QString &item : fields) {
            const QStringList parts = item.split(QLatin1Char(','));
            dbDesObject *o = d.add(id++, dotFieldPlacement, 2, "Two");
            o->posX = parts.at(0).toFloat();
            o->posY = parts.at(1).toFloat();
            o->optTabNavOrder = parts.size() > 2 ? parts.at(2).toInt() : 0;
        }
        // These two must not appear in the result: one is on another tab, the other is on tab 2
        // but is not a field placement.
        d.add(id++, dotFieldPlacement, 1, "One");
        d.add(id++, dotLabel, 2, "Two");
        const QList<dbDesObject *> sorted = FormTabManagerRules::GetSortedTabFields(d.items, 2, dotFieldPlacement, force);
        QCOMPARE(ids(sorted), order);
        // The sorted list becomes the stored order, numbered from 1, because 0 stands for no
        // order.
        FormTabManagerRules::WriteTabNavOrder(sorted);
        for (int i = 0; i < sorted.size(); ++i)
            QCOMPARE(sorted.at(i)->optTabNavOrder, i + 1);
        // Kind 0 takes every kind, so the label on tab 2 is counted along with the fields. A tab
        // number of -1 matches nothing.
        QCOMPARE(FormTabManagerRules::GetSortedTabFields(d.items, 2, 0, false).size(), fields.size() + 1);
        QVERIFY(FormTabManagerRules::GetSortedTabFields(d.items, -1, 0, false).isEmpty());
    }

    // Tab 3 moved first, tab 2 deleted, a new tab added and tab 1 renamed: the items follow
    // their tabs, the deleted tab's placement leaves the form and its drawing the collections.
    void applyTabChanges()
    {
        Design d;
        // A second collection listing the same objects, as a deleted drawing has to leave both.
        KeyedCollection<dbDesObject *> all;
        dbDesObject *one = d.add(1, dotFieldPlacement, 1, "One");
        dbDesObject *twoField = d.add(2, dotFieldPlacement, 2, "Two");
        // Position and keyboard order are set so the test can show that a placement taken off the
        // form keeps them.
        twoField->posX = 300;
        twoField->optTabNavOrder = 4;
        dbDesObject *twoDrawing = d.add(3, dotRectangle, 2, "Two");
        dbDesObject *three = d.add(4, dotLabel, 3, "Three");
        // Negative IDs mark drawings that are new; such an item must follow its tab like a stored
        // one.
        dbDesObject *newDrawing = d.add(-1, dotLine, 3, "Three");
        dbDesObject *hidden = d.add(5, dotFieldPlacement, 0, QString(), false);
        for (dbDesObject *o : d.items.items())
            all.Add(o, QString::number(o->ID));
        FormTabSet tabs;
        tabs.Load(d.items);
        QList<FormTabManagerRules::TabRow> rows = FormTabManagerRules::TabRowsOf(tabs);
        // The rows pair a tab's number with its name and leave out the extra tab.
        QCOMPARE(rows, (QList<FormTabManagerRules::TabRow>{{1, "One"}, {2, "Two"}, {3, "Three"}}));
        // The place in the list is the new tab number, the first value the old one, and -1 marks a
        // new tab. Old tab 3 becomes 1, old tab 1 becomes 2 under a new name, and old tab 2 is
        // missing and so deleted.
        rows = {{3, "Three"}, {1, "R&D"}, {-1, "Fresh"}};
        // The returned captions have the ampersand doubled for display, while the items store the
        // plain name "R&D".
        const QStringList captions = FormTabManagerRules::ApplyTabChanges(d.items, all, rows);
        QCOMPARE(captions, (QStringList{"Three", "R&&D", "Fresh"}));
        // SetTabs adds the extra tab itself, so the three captions become four.
        tabs.SetTabs(captions);
        QCOMPARE(tabs.Captions(), (QStringList{"Three", "R&&D", "Fresh", "New Tab (4)"}));
        QCOMPARE(three->formTabOrder, 1);
        QCOMPARE(newDrawing->formTabOrder, 1);
        QCOMPARE(one->formTabOrder, 2);
        QCOMPARE(one->formTabName, QStringLiteral("R&D"));
        // A field placement on a deleted tab is only hidden and moved to tab 0. The drawing on
        // that tab is removed from the collections, which the check on key "3" shows.
        QVERIFY(!twoField->isVisible);
        QCOMPARE(twoField->formTabOrder, 0);
        QCOMPARE(twoField->posX, 300.0f);
        QCOMPARE(twoField->optTabNavOrder, 4);
        QVERIFY(!d.items.contains("3"));
        QVERIFY(!all.contains("3"));
        QVERIFY(d.items.contains("-1"));
        // The item that was already off the form must not be swept onto a tab by the renumbering.
        QVERIFY(!hidden->isVisible);
        QCOMPARE(hidden->formTabOrder, 0);
        Q_UNUSED(twoDrawing);
    }

    void tabManagerLimits()
    {
        FormTabSet tabs;
        tabs.SetTabs({});
        QVERIFY(FormTabManagerRules::TabRowsOf(tabs).isEmpty());
        Design d;
        KeyedCollection<dbDesObject *> all;
        // With every tab deleted only the extra one is left, as number 1. Loading an empty form
        // differs here, as it supplies General as tab 1.
        tabs.SetTabs(FormTabManagerRules::ApplyTabChanges(d.items, all, {}));
        QCOMPARE(tabs.Captions(), QStringList{"New Tab (1)"});
        // The argument is the number of tabs there are: with 19 a twentieth may still be made,
        // with 20 no more.
        QVERIFY(FormTabManagerRules::CanCreateTab(19));
        QVERIFY(!FormTabManagerRules::CanCreateTab(20));
        QCOMPARE(FormTabManagerRules::DeleteQuestion("Main"),
                 QStringLiteral("Deleting the tab \"Main\" will remove all field items and delete all "
                                "drawing objects on this tab.\r\nProceed?"));
    }

    void designerWindowRules()
    {
        QCOMPARE(FormDesignerRules::RelationshipShortName(3) + " relationship", QStringLiteral("1toN relationship"));
        QCOMPARE(FormDesignerRules::RelationshipShortName(5), QStringLiteral("NtoN"));
        // Codes without a short name give an empty string instead of failing.
        QCOMPARE(FormDesignerRules::RelationshipShortName(0), QString());
        QCOMPARE(FormDesignerRules::RelationshipShortName(9), QString());
        QCOMPARE(FormDesignerRules::DrawingRows().size(), 5);
        QCOMPARE(FormDesignerRules::DrawingRows().last(), (QPair<int, QString>(26, "Label")));
        QCOMPARE(FormDesignerRules::AddCaption(0), QStringLiteral("Insert"));
        QCOMPARE(FormDesignerRules::RemoveCaption(1), QStringLiteral("Delete"));

        Design d;
        dbDesObject *a = d.add(1, dotFieldPlacement, 1);
        a->posX = 750;
        a->totWidth = 3000;
        a->posY = 100;
        a->totHeight = 300;
        dbDesObject *hidden = d.add(2, dotFieldPlacement, 0, QString(), false);
        hidden->posX = 90000;
        dbDesObject *b = d.add(3, dotLabel, 2);
        b->posY = 4000;
        b->totHeight = 500;
        // The scale applies to an item's size but not to its position: 750 + 3000 * 1.25 = 4500
        // and 4000 + 500 * 1.25 = 4625. Items of all tabs count together, so width comes from tab
        // 1 and height from tab 2. The hidden item at 90000 is ignored.
        QCOMPARE(FormDesignerRules::GetFormItemsExtent(d.items.items(), 1.25), QSize(4500, 4625));
        QCOMPARE(FormDesignerRules::GetFormItemsExtent({}, 1.0), QSize(0, 0));
        const QSize work(20000, 12000);
        // 9000 by 7500 is the lower bound. With content of 8000 by 9000 the expected size is 3000
        // + 8000 + 1200 = 12200 by 9000 + 2000 = 11000. Content of 30000 is cut to the work area.
        QCOMPARE(FormDesignerRules::MinimumWindowSize(3000, QSize(0, 0), work), QSize(9000, 7500));
        QCOMPARE(FormDesignerRules::MinimumWindowSize(3000, QSize(8000, 9000), work), QSize(12200, 11000));
        QCOMPARE(FormDesignerRules::MinimumWindowSize(3000, QSize(30000, 30000), work), work);
        // The question comes when the first flag is set and the other two are not; either of those
        // suppresses it.
        QVERIFY(FormDesignerRules::AsksOnClose(true, false, false));
        QVERIFY(!FormDesignerRules::AsksOnClose(false, false, false));
        QVERIFY(!FormDesignerRules::AsksOnClose(true, true, false));
        QVERIFY(!FormDesignerRules::AsksOnClose(true, false, true));
    }

    void cascadePositions()
    {
        FormDrawingFactory factory;
        QList<int> positions;
        for (int i = 0; i < 10; ++i)
            positions.append(factory.GetNextFreePosition());
        // Each item lies 345 beyond the one before. After 2820 the next would be 3165, so the
        // cascade restarts at 915, 165 past the first start, and the second round does not cover
        // the first.
        QCOMPARE(positions, (QList<int>{750, 1095, 1440, 1785, 2130, 2475, 2820, 915, 1260, 1605}));
        // Temporary IDs count down from -1, which keeps them apart from positive IDs.
        QCOMPARE(factory.NextTempID(), -1);
        QCOMPARE(factory.NextTempID(), -2);
    }

    void drawingDefaults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("back");
        // A line has no fill to make transparent, so its back colour is 0 where the others get -1.
        // The label alone starts without a border.
        QTest::newRow("line") << int(dotLine) << 1 << 0;
        QTest::newRow("rectangle") << int(dotRectangle) << 1 << -1;
        QTest::newRow("rounded") << int(dotRoundedRectangle) << 1 << -1;
        QTest::newRow("oval") << int(dotOval) << 1 << -1;
        QTest::newRow("label") << int(dotLabel) << 0 << -1;
    }
    void drawingDefaults()
    {
        QFETCH(int, kind);
        QFETCH(int, border);
        QFETCH(int, back);
        FormDrawingFactory::Context context;
        context.tableID = 7;
        context.tabName = "R&D";
        context.tabOrder = 3;
        context.fontName = "Verdana";
        context.fontSize = 11;
        // Text and font are passed for every kind, so the checks below can show that only a label
        // takes them over.
        const auto o = FormDrawingFactory::MakeDrawing(kind, -4, 1095, context, "Hello");
        QVERIFY(o);
        QCOMPARE(o->ID, -4);
        QCOMPARE(o->desObjectType, kind);
        // The table ID of the context goes into both fields.
        QCOMPARE(o->dataObjectID, 7);
        QCOMPARE(o->parentTableID, 7);
        QCOMPARE(o->displayLocation, int(dlRecordForm));
        QVERIFY(o->isVisible);
        QCOMPARE(o->formTabName, QStringLiteral("R&D"));
        QCOMPARE(o->formTabOrder, 3);
        // The one cascade position is used for both axes, so new items step down a diagonal.
        QCOMPARE(o->posX, 1095.0f);
        QCOMPARE(o->posY, 1095.0f);
        QCOMPARE(o->totWidth, 0.0f);
        QCOMPARE(o->totHeight, 0.0f);
        QCOMPARE(o->borderWidth, border);
        QCOMPARE(o->foreColor, 8421504);
        QCOMPARE(o->backColor, back);
        const bool label = kind == dotLabel;
        QCOMPARE(o->labelText, label ? QStringLiteral("Hello") : QString());
        QCOMPARE(o->textFont, label ? QStringLiteral("Verdana") : QString());
        QCOMPARE(o->textSize, label ? 11 : 0);
        // A field placement is not a drawing, so the factory returns nothing and a caller has to
        // test the result.
        QVERIFY(!FormDrawingFactory::MakeDrawing(dotFieldPlacement, -5, 750, context));
    }

    void labelFont()
    {
        QString name;
        int size = 0;
        // With the flag set the given font is used and its size made whole, 11.5 to 12. Without it
        // the name and size passed in are ignored for Arial 10.
        FormDrawingFactory::LabelFont(true, "Verdana", 11.5, &name, &size);
        QCOMPARE(name, QStringLiteral("Verdana"));
        QCOMPARE(size, 12);
        FormDrawingFactory::LabelFont(false, "Verdana", 11.5, &name, &size);
        QCOMPARE(name, QStringLiteral("Arial"));
        QCOMPARE(size, 10);
    }

    // Rows as the letters of their kind of control, top to bottom.
    void propertyRows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("displayType");
        QTest::addColumn<QString>("rows");
        // W width, F fore colour, T transparent, B back colour, C text colour, N font, X text,
        // A alignment, M multiline, L field label, R expand right, D expand down.
        QTest::newRow("text field") << 2 << 1 << 0 << "LR";
        // The rows of a field depend on its data type: a date has only the label row, long text
        // gets both expand rows, and ordinary text can expand to the right only.
        QTest::newRow("date field") << 2 << 20 << 0 << "L";
        QTest::newRow("check box field") << 2 << 25 << 0 << "L";
        QTest::newRow("long text field") << 2 << 2 << 0 << "LRD";
        QTest::newRow("related records") << 2 << 9 << 3 << "LRD";
        QTest::newRow("picture field") << 2 << 30 << 4 << "LRD";
        QTest::newRow("line") << 21 << 0 << 0 << "WFA";
        QTest::newRow("rectangle") << 22 << 0 << 0 << "WFTB";
        QTest::newRow("oval") << 24 << 0 << 0 << "WFTB";
        QTest::newRow("label") << 26 << 0 << 0 << "WFTBACNX";
        QTest::newRow("picture") << 27 << 0 << 0 << "WF";
        // The same row letter can occur for different kinds: L ends the grid's rows and begins
        // those of a field placement.
        QTest::newRow("report grid") << 85 << 0 << 0 << "WFTBCNL";
        QTest::newRow("report picture field") << 86 << 30 << 4 << "WF";
        QTest::newRow("report field") << 89 << 1 << 0 << "CNMAD";
        // A statistics box has no rows at all, so the next free row is still the first one at 400.
        QTest::newRow("statistics box") << 33 << 0 << 0 << "";
    }
    void propertyRows()
    {
        QFETCH(int, kind);
        QFETCH(int, dataType);
        QFETCH(int, displayType);
        QFETCH(QString, rows);
        using R = DesignPropertiesRules::Row;
        // A row missing from this map comes out as a null character and makes the comparison fail,
        // so a new row needs a letter here.
        const QMap<R, QChar> letters{{R::BorderWidth, u'W'}, {R::ForeColor, u'F'}, {R::Transparent, u'T'},
                                      {R::BackColor, u'B'},   {R::TextColor, u'C'}, {R::Font, u'N'},
                                      {R::Text, u'X'},        {R::Alignment, u'A'}, {R::Multiline, u'M'},
                                      {R::ShowFieldLabel, u'L'}, {R::AutoExpandRight, u'R'},
                                      {R::AutoExpandDown, u'D'}};
        const auto placed = DesignPropertiesRules::RowsFor(kind, dataType, displayType);
        QString got;
        // Rows start at 400 and lie 500 apart: two rows stand at 400 and 900, and the next free
        // top is 1400.
        int top = 400;
        for (const auto &row : placed) {
            got += letters.value(row.row);
            QCOMPARE(row.top, top);
            top += 500;
        }
        QCOMPARE(got, rows);
        QCOMPARE(DesignPropertiesRules::NextRowTop(placed), top);
    }

    void propertyCaptionsAndAlignment()
    {
        QCOMPARE(DesignPropertiesRules::BorderWidthLabel(dotLine), QStringLiteral("Thickness:"));
        QCOMPARE(DesignPropertiesRules::ForeColorLabel(dotLine), QStringLiteral("Color:"));
        QCOMPARE(DesignPropertiesRules::BackColorLabel(dotOval), QStringLiteral("Fill Color:"));
        QCOMPARE(DesignPropertiesRules::BackColorLabel(dotLabel), QStringLiteral("Back Color:"));
        QCOMPARE(DesignPropertiesRules::ShowFieldLabelCaption(dotReportGrid), QStringLiteral("Show column headers"));
        const auto grid = DesignPropertiesRules::RowsFor(dotReportGrid, 0, 0);
        // The caption style depends on the kind as well as the row: the label row has a colon
        // caption in a grid but none in a field placement.
        QVERIFY(grid.last().colonCaption);
        QVERIFY(DesignPropertiesRules::RowsFor(dotReportField, 1, 0).last().colonCaption);
        QVERIFY(!DesignPropertiesRules::RowsFor(dotFieldPlacement, 1, 0).first().colonCaption);

        dbDesObject label;
        label.desObjectType = dotLabel;
        // A stored 0 means no alignment was chosen, and Load puts in the default of the kind: 9
        // for a label, 5 for a report field. A stored value such as 3 is kept.
        QCOMPARE(DesignPropertiesRules::Load(label, 0).alignmentCode, 9);
        label.optAlignment = 3;
        QCOMPARE(DesignPropertiesRules::Load(label, 0).alignmentCode, 3);
        dbDesObject field;
        field.desObjectType = dotReportField;
        QCOMPARE(DesignPropertiesRules::Load(field, 0).alignmentCode, 5);
        field.optAlignment = 2; // no entry of a report field carries it
        QCOMPARE(DesignPropertiesRules::Load(field, 0).alignmentCode, -1);
        dbDesObject line;
        line.desObjectType = dotLine;
        line.optRotation = 90;
        // A line has no text to align; the same control carries its rotation, so the code comes
        // from optRotation.
        QCOMPARE(DesignPropertiesRules::Load(line, 0).alignmentCode, 90);
    }

    void borderWidthText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("line");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("down");
        // Normalizing lifts a line's 0 to 1, but stepping down does not: "0" stays "0", and from
        // "1" it goes no lower for a line.
        QTest::newRow("line 0") << "0" << true << "1" << "1" << "0";
        QTest::newRow("line 1") << "1" << true << "1" << "2" << "1";
        QTest::newRow("shape 0") << "0" << false << "0" << "1" << "0";
        // Stepping up stops at 9 itself. A value already past it, such as 12, still rises to 13.
        QTest::newRow("9 stops") << "9" << false << "9" << "9" << "8";
        QTest::newRow("12 rises") << "12" << false << "12" << "13" << "11";
        // Text without a number reads as 0, so up gives 1, while down leaves the text as it is. In
        // "2.5x" the leading 2.5 counts and the rest is dropped.
        QTest::newRow("text") << "abc" << false << "0" << "1" << "abc";
        QTest::newRow("decimal point") << "2.5x" << false << "2.5" << "3.5" << "1.5";
    }
    void borderWidthText()
    {
        QFETCH(QString, text);
        QFETCH(bool, line);
        QFETCH(QString, normalized);
        QFETCH(QString, up);
        QFETCH(QString, down);
        // All three calls start from the same text, so the steps do not build on the normalized
        // value.
        QCOMPARE(DesignPropertiesRules::NormalizeBorderText(text, line), normalized);
        QCOMPARE(DesignPropertiesRules::StepBorderText(text, true, line), up);
        QCOMPARE(DesignPropertiesRules::StepBorderText(text, false, line), down);
    }

    void fontSizesAndCaption()
    {
        // A half goes to the even neighbour, so 10.5 gives 10 but 11.5 gives 12; 9.75 simply goes
        // to the nearest whole size.
        QCOMPARE(DesignPropertiesRules::WholeFontSize(10.5), 10);
        QCOMPARE(DesignPropertiesRules::WholeFontSize(11.5), 12);
        QCOMPARE(DesignPropertiesRules::WholeFontSize(9.75), 10);
        QCOMPARE(DesignPropertiesRules::FontCaption("Arial", 10, true, true),
                 QStringLiteral("Arial, 10pt, Bold, Italic"));
        QCOMPARE(DesignPropertiesRules::FontCaption("Arial", 9, false, false), QStringLiteral("Arial, 9pt"));
        QVERIFY(DesignPropertiesRules::RefusesBlankLabel(dotLabel, "   "));
        QVERIFY(!DesignPropertiesRules::RefusesBlankLabel(dotLabel, " x "));
        // Kinds other than a label are not held to having text, as a report field has no text row
        // to fill in.
        QVERIFY(!DesignPropertiesRules::RefusesBlankLabel(dotReportField, ""));
    }

    void propertySaves()
    {
        using Rules = DesignPropertiesRules;
        QString message;
        // A transparent shape with width 0 keeps a visible border.
        dbDesObject shape;
        shape.desObjectType = dotRectangle;
        shape.backColor = 255;
        Rules::Values v = Rules::Load(shape, 0);
        // The transparent flag wins over the loaded colour 255, and Save stores -1 for it.
        v.transparent = true;
        QCOMPARE(Rules::Save(v, Rules::RowsFor(dotRectangle, 0, 0), shape, &message), statusDone);
        QCOMPARE(shape.borderWidth, 1);
        QCOMPARE(shape.backColor, -1);

        // A line: width at least 1, a new orientation swaps width and height, the same keeps them.
        dbDesObject line;
        line.desObjectType = dotLine;
        line.totWidth = 2250;
        line.totHeight = 150;
        v = Rules::Load(line, 0);
        v.borderWidthText = "0";
        // Code 0 equals the stored rotation, so no sizes are exchanged on this save.
        v.alignmentCode = 0;
        QCOMPARE(Rules::Save(v, Rules::RowsFor(dotLine, 0, 0), line, &message), statusDone);
        QCOMPARE(line.borderWidth, 1);
        QCOMPARE(line.totWidth, 2250.0f);
        // The code now differs from the stored 0, so 2250 by 150 turns into 150 by 2250. The
        // values are edited again from the first save, not reloaded.
        v.alignmentCode = 90;
        v.borderWidthText = "2.5";
        QCOMPARE(Rules::Save(v, Rules::RowsFor(dotLine, 0, 0), line, &message), statusDone);
        QCOMPARE(line.optRotation, 90);
        QCOMPARE(line.totWidth, 150.0f);
        QCOMPARE(line.totHeight, 2250.0f);
        QCOMPARE(line.borderWidth, 2);

        // A label: trimmed text, the font with its separate size, no selected entry keeps the code.
        dbDesObject label;
        label.desObjectType = dotLabel;
        label.optAlignment = 4;
        label.backColor = -1;
        v = Rules::Load(label, 0);
        // The stored -1 loads as the transparent flag. The flag has to be cleared before a back
        // colour can take effect.
        QVERIFY(v.transparent);
        v.transparent = false;
        v.backColor = 16777215;
        v.text = "  Title  ";
        v.fontName = "Verdana";
        v.fontSize = 14;
        v.bold = true;
        // -1 means no entry is selected, so the stored alignment 4 must survive the save.
        v.alignmentCode = -1;
        QCOMPARE(Rules::Save(v, Rules::RowsFor(dotLabel, 0, 0), label, &message), statusDone);
        QCOMPARE(label.labelText, QStringLiteral("Title"));
        QCOMPARE(label.textFont, QStringLiteral("Verdana"));
        QCOMPARE(label.textSize, 14);
        QVERIFY(label.textBold);
        QCOMPARE(label.backColor, 16777215);
        QCOMPARE(label.optAlignment, 4);

        // A report field keeps its stored text; a kind without rows writes nothing.
        dbDesObject field;
        field.desObjectType = dotReportField;
        field.labelText = "Stored";
        v = Rules::Load(field, 0);
        // Empty text is neither refused nor written, because the rows passed for a report field
        // include no text row. The expand-down row is among them, so that edit is stored.
        v.text = "";
        v.expandDown = true;
        QCOMPARE(Rules::Save(v, Rules::RowsFor(dotReportField, 1, 0), field, &message), statusDone);
        QCOMPARE(field.labelText, QStringLiteral("Stored"));
        QVERIFY(field.optExpandDown);
        // The object had no alignment; Load supplied the default 5 and Save wrote it back.
        QCOMPARE(field.optAlignment, 5);

        // A width that cannot be stored leaves the whole object untouched.
        dbDesObject oval;
        oval.desObjectType = dotOval;
        oval.borderWidth = 3;
        oval.foreColor = 7;
        v = Rules::Load(oval, 0);
        // A valid edit beside the bad width shows that nothing is stored in part: 1e30 does not
        // fit an integer, and colour 99 is dropped with it.
        v.foreColor = 99;
        v.borderWidthText = "1e30";
        QCOMPARE(Rules::Save(v, Rules::RowsFor(dotOval, 0, 0), oval, &message), statusRefused);
        QVERIFY(!message.isEmpty());
        QCOMPARE(oval.borderWidth, 3);
        QCOMPARE(oval.foreColor, 7);
    }

    void toolboxOrder()
    {
        Design d;
        d.box(1, -1001, 1000);
        d.box(2, 1876, 1000);
        d.box(3, -2576, 1200);
        d.add(4, dotFieldPlacement, 1);
        d.box(5, 1, 1500);
        d.box(6, 1876, 900);
        const QList<dbDesObject *> sorted = ToolboxLayout::SortedToolboxItems(d.items);
        // Left boxes come first with posX rising, then right boxes from -2576 to -1001, which is
        // the order on screen from left to right. Boxes 2 and 6 share 1876 and keep collection
        // order. Item 4 is on the form and left out.
        QCOMPARE(ids(sorted), (QList<int>{5, 2, 6, 3, 1}));
    }

    void boxWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("twips");
        // A pixel is 15 twips, so 80 gives 1200. The result is held between 375 and 4500: 10
        // pixels would be 150 and are raised, 1000 would be 15000 and are cut.
        QTest::newRow("10 px") << "10" << 375;
        QTest::newRow("1000 px") << "1000" << 4500;
        QTest::newRow("80 px") << "80" << 1200;
        QTest::newRow("leading number") << "120px" << 1800;
        // Text without a leading number counts as 0 and ends at the lower bound.
        QTest::newRow("no number") << "wide" << 375;
        // 100.5 * 15 = 1507.5, stored as the whole number 1508.
        QTest::newRow("fraction") << "100.5" << 1508;
    }
    void boxWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, twips);
        QCOMPARE(ToolboxLayout::BoxWidthTwips(text), twips);
    }

    void statsLabels()
    {
        int counter = 0;
        QCOMPARE(ToolboxLayout::NextStatsLabel(&counter, {}), QStringLiteral("Stats-1"));
        // The counter goes on from the first call, so the search begins at 2. Stats-2 and Stats-3
        // are taken, while "stats-4" differs in case and does not block Stats-4.
        QCOMPARE(ToolboxLayout::NextStatsLabel(&counter, {"Stats-2", "Stats-3", "stats-4"}),
                 QStringLiteral("Stats-4"));
        // A hidden box's row text carries its suffix, so its label is free again.
        counter = 0;
        QCOMPARE(ToolboxLayout::NextStatsLabel(&counter, {"Stats-1 (invisible)"}),
                 QStringLiteral("Stats-1"));
    }

    void rowTexts()
    {
        Design d;
        dbDesObject *o = d.box(1, 1, 0, false, 1200, "Total");
        QCOMPARE(ToolboxLayout::RowText(*o), QStringLiteral("Total (invisible)"));
        // Applying the same state twice must not add a second suffix, and showing the box again
        // takes the suffix off.
        QCOMPARE(ToolboxLayout::RowTextForVisibility("Total (invisible)", false),
                 QStringLiteral("Total (invisible)"));
        QCOMPARE(ToolboxLayout::RowTextForVisibility("Total", false), QStringLiteral("Total (invisible)"));
        QCOMPARE(ToolboxLayout::RowTextForVisibility("Total (invisible)", true), QStringLiteral("Total"));
    }

    void moves()
    {
        Design d;
        // Two left boxes followed by two right ones, told apart by the sign of posX alone.
        const QList<dbDesObject *> rows{d.box(1, 1, 0), d.box(2, 1, 0), d.box(3, -1, 0), d.box(4, -1, 0)};
        QVERIFY(!ToolboxLayout::CanMoveUp(rows, 0));
        QVERIFY(ToolboxLayout::CanMoveUp(rows, 1));
        // A move stays inside its group: row 2 is the first right box and cannot rise past row 1,
        // just as row 1 cannot sink past it.
        QVERIFY(!ToolboxLayout::CanMoveUp(rows, 2));
        QVERIFY(ToolboxLayout::CanMoveUp(rows, 3));
        QVERIFY(ToolboxLayout::CanMoveDown(rows, 0));
        QVERIFY(!ToolboxLayout::CanMoveDown(rows, 1));
        QVERIFY(ToolboxLayout::CanMoveDown(rows, 2));
        QVERIFY(!ToolboxLayout::CanMoveDown(rows, 3));
        // Row -1, no row selected, is refused without reading the list.
        QVERIFY(!ToolboxLayout::CanMoveUp(rows, -1));
    }

    // Captions measure 10 twips a character; a box's total width is caption + field + 60.
    void renumber()
    {
        Design d;
        // A fixed width per character keeps the sums exact and free of installed fonts.
        const TextWidthMeasure measure = [](const QString &text) { return 10.0 * text.size(); };
        dbDesObject *a = d.box(1, 1, 0, true, 1360, "Sum");        // 40 + 1360 + 60 = 1460
        dbDesObject *hidden = d.box(2, 1, 777, false, 1200, "Off");
        dbDesObject *b = d.box(3, 1, 0, true, 1200, "B");
        dbDesObject *c = d.box(4, -1, 0, true, 1120, "Count");     // 60 + 1120 + 60 = 1240
        dbDesObject *rightHidden = d.box(5, -1, 500, false, 1200, "Gone");
        dbDesObject *dd = d.box(6, -1, 0, true, 920, "D");         // 20 + 920 + 60 = 1000
        ToolboxLayout::RenumberToolboxItems({a, hidden, b, c, rightHidden, dd}, measure);
        QCOMPARE(a->posX, 1.0f);
        QCOMPARE(a->totWidth, 1460.0f);
        // The next box on the left starts 375 past the end of the one before: 1 + 1460 + 375 =
        // 1836. The hidden box gets this position but takes up no room, so the following box has
        // the same one. Its width of 777 is not measured anew.
        QCOMPARE(hidden->posX, 1836.0f);
        QCOMPARE(hidden->totWidth, 777.0f);
        QCOMPARE(b->posX, 1836.0f);
        // The right group is placed from its last box backwards, and posX is the negative of the
        // distance to the box's far edge: 1 + 1000 = 1001.
        QCOMPARE(dd->posX, -1001.0f);
        QCOMPARE(dd->totWidth, 1000.0f);
        // The gap again is 375: 1001 + 375 + 500 = 1876, with the hidden box's stored width.
        QCOMPARE(rightHidden->posX, -1876.0f);
        QCOMPARE(rightHidden->totWidth, 500.0f);
        // On the right the hidden box does take up room: 1876 + 375 + 1240 = 3491.
        QCOMPARE(c->posX, -3491.0f);
        QCOMPARE(c->totWidth, 1240.0f);
    }

    void renumberExample()
    {
        Design d;
        // With captions measured as 0 a box is its field plus 60, giving widths of 1500, 1060,
        // 1200 and 1000.
        const TextWidthMeasure none = [](const QString &) { return 0.0; };
        dbDesObject *a = d.box(1, 1, 0, true, 1440);
        dbDesObject *b = d.box(2, 1, 0, true, 1000);
        dbDesObject *c = d.box(3, -1, 0, true, 1140);
        dbDesObject *dd = d.box(4, -1, 0, true, 940);
        ToolboxLayout::RenumberToolboxItems({a, b, c, dd}, none);
        QCOMPARE(a->posX, 1.0f);
        // 1 + 1500 + 375 = 1876 on the left; on the right 1 + 1000 = 1001, then 1001 + 375 + 1200
        // = 2576.
        QCOMPARE(b->posX, 1876.0f);
        QCOMPARE(dd->posX, -1001.0f);
        QCOMPARE(c->posX, -2576.0f);
    }
};

QV_TEST_MAIN(DesignersFormsRulesTest)
#include "tst_designers_forms_rules.moc"
