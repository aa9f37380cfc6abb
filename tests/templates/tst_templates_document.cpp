/*
 * Puts application templates through their whole life: an element tree written as text, an export
 * saved to a .kstp file, the file loaded again and handed to the import. The larger tests build a
 * TemplateFixture under a temporary data root, export chosen catalogs with one xmlService and
 * query the document that a second one has loaded. Other tests write small files by hand to pin
 * down which input is accepted and with what result and message. All tests share the data root,
 * the registry settings and the installed import, so a test that changes a setting or the
 * installed import puts it back at its end.
 */
#include "TestMain.h"

#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "TemplateFixture.h"
#include "TemplateTestSettings.h"
#include "TestPg.h"
#include "common/LocaleValues.h"
#include "common/ProgressTaskRunner.h"
#include "data/model/dataStore.h"
#include "data/query/dbView.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "system/Cipher.h"
#include "system/Registry.h"
#include "templates/ApplicationTemplateImport.h"
#include "templates/TemplateElement.h"
#include "templates/TemplateServiceImport.h"
#include "templates/TemplateValueText.h"
#include "templates/xmlService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// The break that loading() expects between the fixed first line of an error message and the reason
// below it.
const QString crlf = QStringLiteral("\r\n");

// A file that cannot be opened and a file without content both give an empty array. Tests that
// depend on the golden file therefore check for emptiness before they go on.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so tests can reuse a path. The size comparison turns a partial
// write into false, since write() returns the number of bytes it took.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The elements of that name in document order.
QList<QDomElement> elements(const xmlService &service, const QString &name)
{
    QList<QDomElement> found;
    // The search covers the whole tree, not one level. A tag used in several places, such as
    // Column in the column section and again under SortColums, is found in all of them.
    const QDomNodeList nodes = service.document().elementsByTagName(name);
    for (int i = 0; i < nodes.count(); ++i)
        found << nodes.item(i).toElement();
    return found;
}

// The first element of that name whose attribute holds the value.
QDomElement elementWith(const xmlService &service, const QString &name, const QString &attribute, const QString &value)
{
    for (const QDomElement &e : elements(service, name)) {
        if (e.attribute(attribute) == value)
            return e;
    }
    // No match gives a null element. skipRules() relies on this and tests with isNull() that
    // something was left out of the export.
    return QDomElement();
}

// Goes through the service's own attribute reader instead of QDomElement::attribute(), so the
// comparisons cover that reader too. roundTrip() expects an empty text for an attribute that is
// not there.
QString attr(const QDomElement &e, const char *name)
{
    return xmlService::ReadTemplateAttribute(e, QString::fromLatin1(name));
}

} // namespace

// QTest runs the private slots in the order they are declared. A slot whose name ends in _data is
// no test itself: it fills the table for the slot it is named after, which then runs once for each
// row.
class tst_templates_document : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash, so tests append file names directly. It lies inside m_root, which deletes
    // the folder when the test object goes.
    QString m_dataRoot;

    // Exports the catalogs (all three when none are named) of a fresh fixture to a file and
    // loads it back into `loaded`.
    bool exportAndLoad(TemplateFixture &fixture, const QStringList &tables, xmlService &loaded, QString *path = nullptr)
    {
        QList<dbTable *> catalogs;
        // The order of the names is handed on and shows in the result: skipRules() names Tasks
        // before Projects and gets their relationship written from the Tasks side.
        for (const QString &table : tables)
            catalogs << fixture.catalog(table);
        xmlService exporter;
        // The texts are chosen to need trimming and escaping. The title "  Sales & Orders\r\n"
        // must come back as "Sales & Orders"; the description loses its outer tab and blanks, and
        // the lone LF inside it comes back as CR LF.
        if (exporter.PrepareExportApplicationTemplate(catalogs, QStringLiteral("  Sales & Orders\r\n"),
                                                      QStringLiteral("\tFirst line\nsecond <line> \"x\"  ")) != 1)
            return false;
        // Each call overwrites the same file. That does no harm to documents loaded before, which
        // are held in memory, but a test that needs the bytes must read them before the next
        // export.
        const QString file = m_dataRoot + QStringLiteral("export.kstp");
        if (exporter.SaveApplicationTemplate(file) != 1)
            return false;
        if (path)
            *path = file;
        // Loading goes into a service other than the exporter, so what the tests find can have
        // come from the file alone.
        return loaded.LoadApplicationTemplate(file, false) == 1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        // The db folder also serves loading() as a path that exists but is a folder, not a file.
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    // QTest calls this before each test function and before each data row. roundTrip() then
    // applies the settings a second time with the decimal sign of its row.
    void init() { TemplateTestSettings::apply(); }

    // One tag a line, one tab a level, CR LF, attributes in the order set, values escaped so
    // that a parse gives them back.
    void writerLayout()
    {
        TemplateElement root(QStringLiteral("DBTemplate"));
        root.setAttribute(QStringLiteral("version"), QStringLiteral("3.3.0"));
        root.setAttribute(QStringLiteral("title"), QStringLiteral("A<&>\"B\"\r\nC\tD"));
        // appendChild() returns a reference to the new child, through which the nested levels are
        // filled. Both references are used for the last time before root gets its next child, so
        // the test does not depend on their staying valid after that.
        TemplateElement &catalogs = root.appendChild(QStringLiteral("Catalogs"));
        TemplateElement &catalog = catalogs.appendChild(QStringLiteral("Catalog"));
        // The names are set in the order z, a, z. The expected z="3" a="-2" therefore shows two
        // things at once: attributes are not sorted, and setting one again replaces its value
        // without moving it to the end.
        catalog.setAttribute(QStringLiteral("z"), 1);
        catalog.setAttribute(QStringLiteral("a"), -2);
        catalog.setAttribute(QStringLiteral("z"), 3);   // keeps its place
        root.appendChild(QStringLiteral("Columns"));
        root.appendChild(QStringLiteral("Skipped"));
        // Takes Skipped out again, so Columns is the last child. Having no children, it must be
        // written as a single closed tag.
        root.removeLastChild();
        // CR, LF and tab inside the title must be written as &#13;, &#10; and &#9;. A parser turns
        // the bare characters in an attribute into blanks, and the title would then not survive
        // the parse below.
        const QByteArray expected = "<?xml version='1.0'?>\r\n"
                                    "<DBTemplate version=\"3.3.0\" title=\"A&lt;&amp;&gt;&quot;B&quot;&#13;&#10;C&#9;D\">\r\n"
                                    "\t<Catalogs>\r\n"
                                    "\t\t<Catalog z=\"3\" a=\"-2\"/>\r\n"
                                    "\t</Catalogs>\r\n"
                                    "\t<Columns/>\r\n"
                                    "</DBTemplate>\r\n";
        QCOMPARE(TemplateWriter::write(root), expected);
        // Reads the text with Qt's parser, not the program's own loader, to show that the escaping
        // is ordinary XML.
        QDomDocument parsed;
        QVERIFY(parsed.setContent(expected));
        QCOMPARE(parsed.documentElement().attribute(QStringLiteral("title")), QStringLiteral("A<&>\"B\"\r\nC\tD"));
    }

    // The conversions run while the rows are being filled, so the test itself has two texts to
    // compare. Singles are cut to 7 significant digits and doubles to 15, with trailing zeros
    // dropped.
    void valueText_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole single") << TemplateValueText::singleNumber(1500.0f) << "1500";
        QTest::newRow("fraction single") << TemplateValueText::singleNumber(1234.5f) << "1234.5";
        // The nearest single to 2.1 is about 2.0999999. Rounded to 7 digits it is 2.100000, and
        // without the trailing zeros 2.1.
        QTest::newRow("single 7 digits") << TemplateValueText::singleNumber(2.1f) << "2.1";
        QTest::newRow("negative") << TemplateValueText::singleNumber(-0.25f) << "-0.25";
        // A single cannot hold 123456789 exactly; the nearest is 123456792. Seven digits leave
        // 1234568, and the rest is filled with zeros instead of an exponent.
        QTest::newRow("large, no exponent") << TemplateValueText::singleNumber(123456789.0f) << "123456800";
        QTest::newRow("small, no exponent") << TemplateValueText::doubleNumber(0.00001) << "0.00001";
        QTest::newRow("double 15 digits") << TemplateValueText::doubleNumber(1.0 / 3.0) << "0.333333333333333";
        QTest::newRow("zero") << TemplateValueText::doubleNumber(0.0) << "0";
        // 2.1f times 1000 lies just below 2100, so cutting off the fraction could give 2099. The
        // three rows call for rounding: 2.0999 makes 2099.9 and becomes 2100 as well.
        QTest::newRow("2.1 cm in thousandths") << TemplateValueText::thousandths(2.1f) << "2100";
        QTest::newRow("2.5 cm in thousandths") << TemplateValueText::thousandths(2.5f) << "2500";
        QTest::newRow("2.0999 cm") << TemplateValueText::thousandths(2.0999f) << "2100";
    }
    void valueText()
    {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        QCOMPARE(written, expected);
    }

    // Point and comma are both read as the decimal sign, whatever the settings say. Blanks around
    // the number and text after it are ignored, so "12px" gives 12. Without a leading number the
    // value is 0 and the flag false, which tells it apart from a real 0.
    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("point") << "1234.5" << 1234.5 << true;
        QTest::newRow("comma") << "1234,5" << 1234.5 << true;
        QTest::newRow("negative comma") << " -0,25 " << -0.25 << true;
        QTest::newRow("prefix") << "12px" << 12.0 << true;
        QTest::newRow("empty") << "" << 0.0 << false;
        QTest::newRow("text") << "abc" << 0.0 << false;
    }
    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, ok);
        // Starts as the opposite of what is expected, so the test fails if readNumber() leaves the
        // flag untouched.
        bool read = !ok;
        QCOMPARE(TemplateValueText::readNumber(text, &read), value);
        QCOMPARE(read, ok);
    }

    // The export of the fixture is the checked-in file, byte for byte. QV_UPDATE_GOLDEN=1 writes
    // it anew (look at the difference before committing it).
    void goldenFile()
    {
        TemplateFixture fixture;
        // The engine is fixed here because one file is the reference. The ids given out by the
        // fixture appear in the export, so a change to the fixture can change the golden file as
        // well.
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), m_dataRoot);
        xmlService service;
        QString path;
        QVERIFY(exportAndLoad(fixture, {QStringLiteral("KT_Projects"), QStringLiteral("KT_Tasks"), QStringLiteral("KT_Tags")},
                              service, &path));
        const QByteArray written = readAll(path);
        const QString golden = TemplateTestSettings::fixtureFolder() + QStringLiteral("/golden.kstp");
        // In this mode the comparison below reads back what has just been written and finds no
        // difference. It renews the reference and says nothing about whether the export is right.
        if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1)
            QVERIFY(writeAll(golden, written));
        const QByteArray expected = readAll(golden);
        // A missing golden file reads as empty and stops the test here, before a comparison with
        // nothing.
        QVERIFY(!expected.isEmpty());
        // Comparing line by line makes the failure show the first line that differs instead of two
        // whole files. If one file is just the beginning of the other, every shared line matches
        // and the line count below reports it.
        if (written != expected) {
            const QList<QByteArray> a = written.split('\n'), b = expected.split('\n');
            for (int i = 0; i < qMin(a.size(), b.size()); ++i)
                QCOMPARE(QString::fromUtf8(a.at(i)), QString::fromUtf8(b.at(i)));
            QCOMPARE(a.size(), b.size());
        }
        // The number of LF equals the number of CR LF only when each LF has its CR in front.
        QVERIFY(!written.contains("\n\n") && written.count('\n') == written.count("\r\n"));
    }

    // Every value reads back as the model holds it, under a decimal comma and a decimal point.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("decimal");
        QTest::newRow("decimal comma") << ",";
        QTest::newRow("decimal point") << ".";
    }
    void roundTrip()
    {
        QFETCH(QString, decimal);
        // Set before the fixture is built, so that both the build and the export run under the
        // decimal sign of the row.
        TemplateTestSettings::apply(decimal);
        TemplateFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), m_dataRoot);
        // Fractions the model can hold in memory.
        dbDesObject *label = allDesObjectsByID().value(QString::number(fixture.labelID));
        QVERIFY(label);
        // Changed on the model's object after the build. Finding the value in the file shows that
        // the export takes it from the model in memory. 1234.5 and the 1.125 below are exact in
        // binary, so no rounding blurs the comparison.
        label->posX = 1234.5f;
        dataStore *option = fixture.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Phase"))->clOptionList.at(0);
        option->dataNumValue = 1.125;

        xmlService loaded;
        QVERIFY(exportAndLoad(fixture, {QStringLiteral("KT_Projects"), QStringLiteral("KT_Tasks"), QStringLiteral("KT_Tags")}, loaded));
        QCOMPARE(loaded.sVersion, QStringLiteral("3.3.0"));
        QCOMPARE(loaded.sTitle, QStringLiteral("Sales & Orders"));
        QCOMPARE(loaded.sDescription, QStringLiteral("First line\r\nsecond <line> \"x\""));
        // These are the titles of the catalogs, not their database names such as KT_Projects, and
        // they come in the order in which the export named them.
        QCOMPARE(loaded.GetCatalogNames(), (QStringList{QStringLiteral("Projects"), QStringLiteral("Tasks"), QStringLiteral("Tags")}));

        // The label: its text (CR LF and a lone LF kept as they are), its fraction, its tab name.
        const QDomElement labelElement = elementWith(loaded, QStringLiteral("DesObject"), QStringLiteral("id"),
                                                     QString::number(fixture.labelID));
        QCOMPARE(attr(labelElement, "labelText"), TemplateFixture::labelText);
        QCOMPARE(TemplateValueText::readNumber(attr(labelElement, "posX")), 1234.5);
        QCOMPARE(attr(labelElement, "tabName"), QStringLiteral("Main & \"More\"\r\nTab"));
        QCOMPARE(attr(labelElement, "foreColor"), QStringLiteral("1065162"));
        QCOMPARE(attr(labelElement, "backColor"), QStringLiteral("-1"));
        // The expected text is built from the label itself, so this line needs no change when the
        // fixture gives the label other options.
        QCOMPARE(attr(labelElement, "desOptionSet"), label->BuildOptionSet());
        QCOMPARE(attr(labelElement, "noSuchAttribute"), QString());

        // The option items: text, number with a fraction, order; the default by its text.
        const QDomElement phase = elementWith(loaded, QStringLiteral("Column"), QStringLiteral("cDbName"), QStringLiteral("KC_Phase"));
        const QDomNodeList options = phase.elementsByTagName(QStringLiteral("Option"));
        QCOMPARE(options.count(), 2);
        QCOMPARE(attr(options.item(0).toElement(), "txtVal"), QStringLiteral("Design"));
        QCOMPARE(TemplateValueText::readNumber(attr(options.item(0).toElement(), "numVal")), 1.125);
        // The nodes are counted from 0 but listOrder from 1, so the second option carries 2.
        QCOMPARE(attr(options.item(1).toElement(), "listOrder"), QStringLiteral("2"));
        // A column without a default has no such attribute at all. KC_State below has one, and it
        // is written as the option's text.
        QVERIFY(!phase.hasAttribute(QStringLiteral("defaultVal")));
        const QDomElement state = elementWith(loaded, QStringLiteral("Column"), QStringLiteral("cDbName"), QStringLiteral("KC_State"));
        QCOMPARE(attr(state, "defaultVal"), QStringLiteral("Open"));

        // The report: 2.1 cm comes back as 2.1; the grid and the section height.
        const QDomElement sheet = elementWith(loaded, QStringLiteral("Report"), QStringLiteral("id"), QString::number(fixture.labelSheetID));
        // Centimetres are written as whole thousandths: 2.1 becomes "2100", and 2100 / 1000.0
        // gives 2.1 again. The decimal sign therefore plays no part in the margins.
        QCOMPARE(TemplateValueText::readNumber(attr(sheet, "marginLeft")) / 1000.0, 2.1);
        QCOMPARE(attr(sheet, "type"), QStringLiteral("1"));
        QCOMPARE(attr(sheet, "labelWidth"), QStringLiteral("6350"));
        const QDomElement list = elementWith(loaded, QStringLiteral("Report"), QStringLiteral("id"), QString::number(fixture.projectListID));
        const QDomNodeList sections = list.elementsByTagName(QStringLiteral("ReportSection"));
        QCOMPARE(sections.count(), 3);
        const QDomElement data = sections.item(1).toElement();
        QCOMPARE(attr(data, "type"), QStringLiteral("4"));
        QCOMPARE(attr(data, "height"), QStringLiteral("600"));
        // gridWidths and gridFields are comma-separated lists, here with two entries each. The
        // fields are given by their ids, in the order KC_Name, KC_Budget.
        QCOMPARE(attr(data, "gridWidths"), QStringLiteral("3000,2500"));
        QCOMPARE(attr(data, "gridFields"), QStringLiteral("%1,%2").arg(fixture.fieldID(QStringLiteral("KT_Projects.KC_Name")))
                                               .arg(fixture.fieldID(QStringLiteral("KT_Projects.KC_Budget"))));

        // Filter values of option and user fields travel by name; -1 stays.
        const QDomElement view = elementWith(loaded, QStringLiteral("View"), QStringLiteral("id"), QString::number(fixture.activeViewID));
        const QDomNodeList filters = view.elementsByTagName(QStringLiteral("FilterItem"));
        QCOMPARE(filters.count(), 5);
        // The document holds the option's text or the user's name in place of an id, because an id
        // means nothing in another database. The value -1 is not looked up and passes through as
        // it is.
        QCOMPARE(attr(filters.item(1).toElement(), "compVal"), QStringLiteral("Design"));
        QCOMPARE(attr(filters.item(2).toElement(), "compVal"), QStringLiteral("Ann Archer"));
        QCOMPARE(attr(filters.item(3).toElement(), "compVal"), QStringLiteral("-1"));
        QCOMPARE(attr(filters.item(4).toElement(), "compVal"), QStringLiteral("Done"));
        // The first filter has no col1 attribute, which differs from an empty one; compare
        // searchCol below.
        QVERIFY(!filters.item(0).toElement().hasAttribute(QStringLiteral("col1")));
        QCOMPARE(attr(filters.item(4).toElement(), "col2"), QString::number(fixture.fieldID(QStringLiteral("KT_Tasks.KC_State"))));
        // Lookups by tag name need the exact spelling, so SortColums and DispColums must be typed
        // as the export writes them. item(0) is the view's sort block and item(1) its second key.
        QCOMPARE(view.elementsByTagName(QStringLiteral("SortColums")).item(0).toElement().elementsByTagName(QStringLiteral("Column"))
                     .item(1).toElement().attribute(QStringLiteral("direction")), QStringLiteral("-1"));

        // The catalog: the search field is an empty attribute, not left out.
        const QDomElement projects = elementWith(loaded, QStringLiteral("Catalog"), QStringLiteral("dbName"), QStringLiteral("KT_Projects"));
        // hasAttribute() is needed here, because attr() gives an empty text for an empty attribute
        // and for an absent one alike.
        QVERIFY(projects.hasAttribute(QStringLiteral("searchCol")));
        QCOMPARE(attr(projects, "tblOptionSet"), fixture.catalog(QStringLiteral("KT_Projects"))->BuildOptionSet());
    }

    // What depends on a catalog that is not exported is left out; relationships go once.
    void skipRules_data() { ProjectsFixture::engineRows(); }
    void skipRules()
    {
        QFETCH(QString, engine);
        TemplateFixture fixture;
        QV_BUILD_REPORTS(fixture, engine, m_dataRoot);
        // Gives each relationship as "first field/second field" in document order. A missing,
        // repeated or turned-round pair then shows in a single comparison.
        const auto xColumnsOf = [](const xmlService &service) {
            QStringList pairs;
            for (const QDomElement &e : elements(service, QStringLiteral("XColumn")))
                pairs << attr(e, "xDbName1") + QLatin1Char('/') + attr(e, "xDbName2");
            return pairs;
        };
        {
            xmlService all;
            QVERIFY(exportAndLoad(fixture, {QStringLiteral("KT_Projects"), QStringLiteral("KT_Tasks"), QStringLiteral("KT_Tags")}, all));
            // A relationship has a field at both ends, yet three pairs are expected and not six.
            // The field of the catalog that is exported first stands first, as in
            // KC_Tasks/KC_Project.
            QCOMPARE(xColumnsOf(all), (QStringList{QStringLiteral("KC_Tasks/KC_Project"), QStringLiteral("KC_Tags/KC_Projects"),
                                                   QStringLiteral("KC_RelatedTags/KC_RelatedFrom")}));
            // The last pair links the Tags catalog to itself, so both table attributes are equal.
            // A lookup is present for its first end and absent for its second.
            const QDomElement self = elements(all, QStringLiteral("XColumn")).last();
            QCOMPARE(attr(self, "xTable1"), attr(self, "xTable2"));
            QCOMPARE(attr(self, "xType"), QStringLiteral("5"));
            QVERIFY(self.hasAttribute(QStringLiteral("xLookup1")));
            QVERIFY(!self.hasAttribute(QStringLiteral("xLookup2")));
            // Other users' personal views and a view of a deleted data menu are absent; the
            // export still succeeded.
            QVERIFY(elementWith(all, QStringLiteral("View"), QStringLiteral("id"), QString::number(fixture.bobViewID)).isNull());
            QVERIFY(elementWith(all, QStringLiteral("View"), QStringLiteral("id"), QString::number(fixture.staleMenuViewID)).isNull());
            // The counterpart to the two checks above: a view that must be there is found in the
            // same way, so their null results are not due to a wrong tag or attribute name.
            QVERIFY(!elementWith(all, QStringLiteral("View"), QStringLiteral("id"), QString::number(fixture.activeViewID)).isNull());
            QCOMPARE(elements(all, QStringLiteral("Report")).size(), 3);
            // The eight sections, in order.
            QStringList sections;
            // Walks the children of the root one by one, since a search by tag name would mix in
            // elements from deeper levels.
            for (QDomElement e = all.document().documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
                sections << e.tagName();
            QCOMPARE(sections, (QStringList{QStringLiteral("Catalogs"), QStringLiteral("Columns"), QStringLiteral("XColumns"),
                                            QStringLiteral("Menus"), QStringLiteral("Views"), QStringLiteral("DesObjects"),
                                            QStringLiteral("Reports"), QStringLiteral("Preferences")}));
            // Fixed counts of the preferences written. Adding a preference to the export, or
            // dropping one, means changing these numbers.
            QCOMPARE(elements(all, QStringLiteral("System")).first().childNodes().count(), 18);
            QCOMPARE(elements(all, QStringLiteral("User")).first().childNodes().count(), 43);
        }
        {
            // Without the tags: no pair with them, and no view column, sort key or placement of
            // the Tags relationship; the Tags catalog's report is left out.
            xmlService two;
            // The order is reversed on purpose: with Tasks first, the pair that read
            // KC_Tasks/KC_Project above must now read KC_Project/KC_Tasks.
            QVERIFY(exportAndLoad(fixture, {QStringLiteral("KT_Tasks"), QStringLiteral("KT_Projects")}, two));
            QCOMPARE(xColumnsOf(two), (QStringList{QStringLiteral("KC_Project/KC_Tasks")}));
            // The field on the Projects side that leads to the tags. The checks below look for its
            // id wherever an exported catalog might still refer to it.
            const QString tags = QString::number(fixture.fieldID(QStringLiteral("KT_Projects.KC_Tags")));
            const QDomElement view = elementWith(two, QStringLiteral("View"), QStringLiteral("id"), QString::number(fixture.activeViewID));
            // What remains once the entries for the Tags relationship are gone: four display
            // columns and two sort keys.
            QCOMPARE(view.elementsByTagName(QStringLiteral("DispColums")).item(0).childNodes().count(), 4);
            QCOMPARE(view.elementsByTagName(QStringLiteral("SortColums")).item(0).childNodes().count(), 2);
            // An element fails this check when both parts match. The same number in parentObject
            // with another type is let through, because the type is part of the test.
            for (const QDomElement &placement : elements(two, QStringLiteral("DesObject")))
                QVERIFY(attr(placement, "parentObject") != tags || attr(placement, "type") != QLatin1String("2"));
            QVERIFY(elementWith(two, QStringLiteral("Column"), QStringLiteral("id"), tags).isNull());
            QVERIFY(elementWith(two, QStringLiteral("Report"), QStringLiteral("id"), QString::number(fixture.tagSheetID)).isNull());
            // The menu of the tags (listing projects) belongs to a catalog that is not exported.
            QCOMPARE(elements(two, QStringLiteral("Menu")).size(), 1);
        }
        {
            // Projects alone: neither relationship, nor the menu of tasks with its view.
            xmlService one;
            QVERIFY(exportAndLoad(fixture, {QStringLiteral("KT_Projects")}, one));
            QVERIFY(xColumnsOf(one).isEmpty());
            QVERIFY(elements(one, QStringLiteral("Menu")).isEmpty());
            QVERIFY(elementWith(one, QStringLiteral("View"), QStringLiteral("id"), QString::number(fixture.tasksViewID)).isNull());
        }
    }

    // A build that failed leaves nothing to save.
    void saveWithoutBuild()
    {
        // Nothing has been built in this service yet, so the save must return 0 and must not
        // create an empty file.
        xmlService service;
        QCOMPARE(service.SaveApplicationTemplate(m_dataRoot + QStringLiteral("nothing.kstp")), 0);
        QVERIFY(!QFile::exists(m_dataRoot + QStringLiteral("nothing.kstp")));
        // This build succeeds, so the two failures below are due to the path: first a folder that
        // does not exist, then a folder where a file is expected.
        QCOMPARE(service.PrepareExportApplicationTemplate({}, QStringLiteral("Empty"), QString()), 1);
        QCOMPARE(service.SaveApplicationTemplate(m_dataRoot + QStringLiteral("no/such/folder/x.kstp")), 0);
        QCOMPARE(service.SaveApplicationTemplate(m_dataRoot), 0);
        // A save that fails leaves an earlier file whole (folder rights do not stop the
        // superuser, so only an ordinary user can see it fail).
        if (::geteuid() == 0)
            return;
        const QString earlier = m_dataRoot + QStringLiteral("earlier.kstp");
        QVERIFY(writeAll(earlier, "earlier"));
        // Both rights are needed to make the save fail. Without write access to the file it cannot
        // be overwritten, and without write access to the folder it cannot be replaced by a new
        // file of the same name.
        QFile(earlier).setPermissions(QFileDevice::ReadOwner);
        QFile(m_dataRoot).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QCOMPARE(service.SaveApplicationTemplate(earlier), 0);
        // The folder gets its write access back at once, because later tests create files in it.
        QFile(m_dataRoot).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(readAll(earlier), QByteArray("earlier"));
    }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("content");   // "<missing>" and "<folder>" name no file
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");      // the second line of the message; "" none
        // Has no XML declaration, so that each row can choose what stands in front of the root
        // element.
        const QByteArray doc = "<DBTemplate version=\"3.3.0\" title=\"T\" description=\"D\"><Catalogs/></DBTemplate>";
        QTest::newRow("plain") << QByteArray("<?xml version='1.0'?>" + doc) << 1 << "";
        // The declaration must be in lower case and start at the very first byte. This row and the
        // next three each break that in one way: capitals, a byte-order mark, a blank and a
        // comment.
        QTest::newRow("capital declaration") << QByteArray("<?XML VERSION='1.0'?>" + doc) << 0 << "Invalid template data.";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<?xml version='1.0'?>" + doc) << 0 << "Invalid template data.";
        QTest::newRow("white space first") << QByteArray(" <?xml version='1.0'?>" + doc) << 0 << "Invalid template data.";
        QTest::newRow("comment first") << QByteArray("<!-- c --><?xml version='1.0'?>" + doc) << 0 << "Invalid template data.";
        // The name of the root element is not checked when loading, so any well-formed document
        // gets through this step.
        QTest::newRow("other root") << QByteArray("<?xml version='1.0'?><Other a=\"1\"/>") << 1 << "";
        // A document type is refused even though the document is well-formed with it.
        QTest::newRow("doctype") << QByteArray("<?xml version='1.0'?><!DOCTYPE DBTemplate [<!ENTITY x \"y\">]>" + doc)
                                 << 0 << "Invalid template data.";
        // The byte C3 announces a two-byte character, but 28 cannot be its second byte.
        QTest::newRow("not UTF-8") << QByteArray("<?xml version='1.0'?><DBTemplate title=\"\xC3\x28\"/>") << 0 << "Invalid template data.";
        QTest::newRow("not well-formed") << QByteArray("<?xml version='1.0'?><DBTemplate>") << 0 << "Invalid template data.";
        // A file without content counts as a file error, like a missing one, and not as invalid
        // data.
        QTest::newRow("empty file") << QByteArray() << 0 << "File error.";
        QTest::newRow("missing file") << QByteArray("<missing>") << 0 << "File error.";
        QTest::newRow("folder") << QByteArray("<folder>") << 0 << "File error.";
    }
    void loading()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QFETCH(QString, message);
        QString path = m_dataRoot + QStringLiteral("load.kstp");
        // Rows share this path, so what the row before has written is removed first.
        QFile::remove(path);
        if (content == "<missing>")
            path = m_dataRoot + QStringLiteral("missing.kstp");
        else if (content == "<folder>")
            path = m_dataRoot + QStringLiteral("db");
        else
            QVERIFY(writeAll(path, content));
        PromptResponder prompts;
        xmlService service;
        // Filled in beforehand so that a failed load can be shown to leave the title as it was.
        service.sTitle = QStringLiteral("earlier");
        QCOMPARE(service.LoadApplicationTemplate(path, false), result);
        if (message.isEmpty()) {
            QCOMPARE(prompts.asked().size(), 0);
        } else {
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().first().message, QStringLiteral("Could not load application template.") + crlf + message);
            QCOMPARE(prompts.asked().first().title, QStringLiteral("Error"));
            QCOMPARE(prompts.asked().first().msgType, 2);
            QCOMPARE(service.sTitle, QStringLiteral("earlier"));
            // Starts as true, so a false afterwards shows that GetCatalogNames() has cleared it:
            // after a failed load there is no document to take names from.
            bool ok = true;
            QVERIFY(service.GetCatalogNames(&ok).isEmpty());
            QVERIFY(!ok);
            // Suppressed: the same result without a word.
            QCOMPARE(service.LoadApplicationTemplate(path, true), 0);
            // Still one message, the one from the first load.
            QCOMPARE(prompts.asked().size(), 1);
        }
    }

    // A text without any CR LF gets one for each lone CR or LF. As soon as it holds one CR LF, it
    // is taken as it stands, so in the third row the LF between b and c is kept. The breaks are
    // written as character references because a parser would turn bare ones into blanks.
    void descriptionLineBreaks_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("LF") << "a&#10;b&#10;c" << "a\r\nb\r\nc";
        QTest::newRow("lone CR") << "a&#13;b" << "a\r\nb";
        QTest::newRow("CR LF kept, lone LF too") << "a&#13;&#10;b&#10;c" << "a\r\nb\nc";
        QTest::newRow("none") << "abc" << "abc";
    }
    void descriptionLineBreaks()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        const QString path = m_dataRoot + QStringLiteral("lines.kstp");
        // The titles stand in the order B, A, so the list of names below also shows that document
        // order is kept and nothing is sorted. The root has no version, which must read as an
        // empty text.
        QVERIFY(writeAll(path, QStringLiteral("<?xml version='1.0'?><DBTemplate description=\"%1\"><Catalogs>"
                                              "<Catalog titleName=\"B\"/><Catalog titleName=\"A\"/></Catalogs></DBTemplate>")
                                   .arg(written).toUtf8()));
        xmlService service;
        QCOMPARE(service.LoadApplicationTemplate(path, true), 1);
        QCOMPARE(service.sDescription, read);
        QCOMPARE(service.sVersion, QString());
        QCOMPARE(service.GetCatalogNames(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    }

    // The enciphered form: the golden file under the test seed loads to the same document;
    // under another seed it is invalid template data.
    void enciphered()
    {
        const QString golden = TemplateTestSettings::fixtureFolder() + QStringLiteral("/golden.kstp");
        const QByteArray plain = readAll(golden);
        QVERIFY(!plain.isEmpty());
        // The service takes the seed from this setting, and the test derives the key from the same
        // words. The two must agree for the load to succeed.
        QCOMPARE(SaveRegistrySetting(QStringLiteral("TemplatePassPhraseSeed"), QStringLiteral("test seed"),
                                     QStringLiteral("Security")), 1);
        const QString path = m_dataRoot + QStringLiteral("enciphered.kstp");
        QVERIFY(writeAll(path, EncryptText(QString::fromUtf8(plain), GetMD5Hex(QStringLiteral("test seed"), 32))));
        xmlService plainService, cipherService;
        QCOMPARE(plainService.LoadApplicationTemplate(golden, true), 1);
        // The call is the same as for the plain file: the service finds out by itself which form
        // it has been given.
        QCOMPARE(cipherService.LoadApplicationTemplate(path, true), 1);
        QCOMPARE(cipherService.document().toString(), plainService.document().toString());
        QCOMPARE(cipherService.sTitle, plainService.sTitle);

        // The file stays as it is and just the seed changes. A wrong key is reported in the same
        // words as damaged XML, so the message does not tell the two apart.
        QCOMPARE(SaveRegistrySetting(QStringLiteral("TemplatePassPhraseSeed"), QStringLiteral("another seed"),
                                     QStringLiteral("Security")), 1);
        PromptResponder prompts;
        QCOMPARE(cipherService.LoadApplicationTemplate(path, false), 0);
        QCOMPARE(prompts.asked().size(), 1);
        QVERIFY(prompts.asked().first().message.endsWith(QStringLiteral("Invalid template data.")));
        // Removes the setting so that the tests that follow run without a seed.
        QCOMPARE(DeleteRegistrySetting(QStringLiteral("TemplatePassPhraseSeed"), QStringLiteral("Security")), 1);
    }

    // The import runs task 23 on the service, captioned with the template's title, and gives
    // the worker's result (here: a template without catalogs imports nothing, -1).
    void importThroughProgress()
    {
        const QString path = m_dataRoot + QStringLiteral("nocatalogs.kstp");
        // There is no Catalogs element. That is enough to load, so the failure comes from the
        // import and not from reading the file.
        QVERIFY(writeAll(path, "<?xml version='1.0'?><DBTemplate version=\"3.3.0\" title=\"Sales &amp; Orders\"/>"));
        xmlService service;
        QCOMPARE(service.LoadApplicationTemplate(path, true), 1);
        PromptResponder prompts;
        ProgressRecorder recorder;
        QCOMPARE(service.ImportApplicationTemplate(), -1);
        QCOMPARE(recorder.tasks, (QList<int>{ptImportTemplate}));
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("Failed to create catalog! Import terminated."));
        // The second half calls the registered title and worker directly, without the service in
        // between. The context holds a plain pointer to the service, which must therefore live
        // longer than these calls.
        ProgressTaskContext context;
        context.currentTask = ptImportTemplate;
        context.targetObject = QVariant::fromValue(&service);
        QCOMPARE(RegisteredProgressTaskTitle(ptImportTemplate)(context), service.sTitle);
        QCOMPARE(RegisteredProgressTask(ptImportTemplate)(recorder, context), -1);
        QCOMPARE(service.sTitle, QStringLiteral("Sales & Orders"));
    }

    // The start-up installs the import of the catalog tree's command: it loads the golden file,
    // and a broken one with its message.
    void installedImport()
    {
        std::unique_ptr<ApplicationTemplateImport> import = NewApplicationTemplateImport();
        // The cast shows which class the factory makes and gives access to its service. The
        // pointer is borrowed: import keeps the ownership.
        auto *real = dynamic_cast<TemplateServiceImport *>(import.get());
        QVERIFY(real);
        QCOMPARE(import->LoadApplicationTemplate(TemplateTestSettings::fixtureFolder() + QStringLiteral("/golden.kstp"), false), 1);
        QCOMPARE(real->service().sTitle, QStringLiteral("Sales & Orders"));
        const QString empty = m_dataRoot + QStringLiteral("nocatalogs.kstp");
        QVERIFY(writeAll(empty, "<?xml version='1.0'?><DBTemplate version=\"3.3.0\"/>"));
        // A second load into the same object replaces the first, so the import below works on the
        // template without catalogs and returns -1.
        QCOMPARE(import->LoadApplicationTemplate(empty, false), 1);
        {
            // The block ends the life of this responder and recorder before another responder is
            // made further down.
            PromptResponder prompts;
            ProgressRecorder recorder;
            QCOMPARE(import->ImportApplicationTemplate(), -1);
            QCOMPARE(recorder.tasks.size(), 1);
        }

        const QString broken = m_dataRoot + QStringLiteral("broken.kstp");
        QVERIFY(writeAll(broken, "<?xml version='1.0'?><DBTemplate"));
        PromptResponder prompts;
        QCOMPARE(NewApplicationTemplateImport()->LoadApplicationTemplate(broken, false), 0);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("Could not load application template.\r\nInvalid template data."));

        // Without an installed import the load fails without a word.
        setApplicationTemplateImport({});
        QCOMPARE(NewApplicationTemplateImport()->LoadApplicationTemplate(broken, false), 0);
        QCOMPARE(NewApplicationTemplateImport()->ImportApplicationTemplate(), 0);
        QCOMPARE(prompts.asked().size(), 1);
        // Installs the import again for the tests that follow.
        TemplateServiceImport::Install();
    }

    // The plain-file reader of the program's own files.
    void loadXmlFile()
    {
        xmlService service;
        QCOMPARE(service.LoadXMLFile(TemplateTestSettings::fixtureFolder() + QStringLiteral("/golden.kstp")), 1);
        QCOMPARE(service.sTitle, QStringLiteral("Sales & Orders"));
        // Failure is -1 here, whereas LoadApplicationTemplate() returns 0. A caller must not treat
        // the two results alike.
        QCOMPARE(service.LoadXMLFile(m_dataRoot + QStringLiteral("missing.xml")), -1);
        const QString broken = m_dataRoot + QStringLiteral("broken.xml");
        QVERIFY(writeAll(broken, "<a>"));
        QCOMPARE(service.LoadXMLFile(broken), -1);
        // Neither failed load has touched the title read from the golden file.
        QCOMPARE(service.sTitle, QStringLiteral("Sales & Orders"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below,
// after the class.
QV_TEST_MAIN(tst_templates_document)
#include "tst_templates_document.moc"
