/*
 * Tests the design objects of forms and reports: how their settings are packed into texts and
 * unpacked, how their rows are written, updated and deleted, and how the items of a form are
 * stacked. A last group checks computed fields, whose formulas live in the design object that
 * places them. The codec and stacking tests work on objects made in memory, while the others build
 * a projects database through the fixture and read the stored columns back with plain selects.
 * Caches, the report template and the connection are shared by the whole program, so tests that
 * register their own objects there take them out again.
 */
#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/DesObjectFont.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "script/ScriptControl.h"
#include "script/ScriptEngine.h"
#include "script/scriptMath.h"

#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A field registered in the field cache while it lives (the date default of placements).
struct CachedField {
    // The cache is given the address of this member, so a CachedField must not be copied or moved
    // while registered. The destructor finds the entry through column.ID, which therefore has to
    // keep its value.
    dbColumn column;
    CachedField(int id, int dataType, int columnType)
    {
        column.ID = id;
        column.dataType = dataType;
        column.columnType = columnType;
        allColumnsByID().Add(&column, QString::number(id));
    }
    ~CachedField() { allColumnsByID().RemoveByKey(QString::number(column.ID)); }
};

// The option members as one text, for table-driven comparisons.
QString optionMembers(const dbDesObject &o)
{
    // The members stand in the order of their positions in the stored text: six single characters,
    // then rotation, z-order and tab order with three digits each.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(int(o.optExpandDown))
        .arg(int(o.optExpandRight))
        .arg(o.optDateFormat)
        .arg(int(o.optHideColumnLabel))
        .arg(o.optAlignment)
        .arg(int(o.optMultiline))
        .arg(o.optRotation)
        .arg(o.optZorder)
        .arg(o.optTabNavOrder);
}

QString displayMembers(const dbDesObject &o)
{
    // The order is that of the encoded fields, so an expected value reads like the stored text
    // with "|" in place of the backslash.
    return QStringList{QString::number(o.numUseThousandSep), QString::number(o.numUseFixedDecimals),
                       QString::number(o.numDecimalCount), o.numPreText, o.numAfterText,
                       QString::number(o.maskIsActive), o.maskString}
        .join(QLatin1Char('|'));
}

QString styleMembers(const dbDesObject &o)
{
    return QStringList{o.textFont, QString::number(o.textSize), QString::number(o.textBold),
                       QString::number(o.textItalic), QString::number(o.textColor), QString::number(o.textCharset)}
        .join(QLatin1Char('|'));
}

// One column of the design-object row of that identifier, as text.
QString storedColumn(int id, const QString &column)
{
    // An empty result can mean an empty column or no such row; the check after a delete relies on
    // the second.
    return ProjectsFixture::value(QStringLiteral("SELECT %1 FROM KS_sysDesignObjects WHERE ID=%2").arg(column).arg(id));
}

int designRowCount()
{
    return ProjectsFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects")).toInt();
}

int highestDesignID()
{
    // WriteToDatabase does not hand back the identifier of a new row, so the tests take the
    // highest one. That holds only directly after an insert, before another row is added.
    return ProjectsFixture::value(QStringLiteral("SELECT MAX(ID) FROM KS_sysDesignObjects")).toInt();
}

// Design items made in code for a catalog's form, owned here.
struct FormItems {
    dbTable table;
    // The table's collection holds plain pointers, and the vector owns the items. Each item is
    // allocated on its own, so its address stays valid when the vector grows.
    std::vector<std::unique_ptr<dbDesObject>> items;

    dbDesObject *add(int id, int type, int zOrder, bool visible = true, int location = dlRecordForm)
    {
        auto item = std::make_unique<dbDesObject>();
        item->ID = id;
        item->desObjectType = type;
        item->optZorder = zOrder;
        item->isVisible = visible;
        item->displayLocation = location;
        table.dbDesignItemsByID.Add(item.get(), QString::number(id));
        items.push_back(std::move(item));
        return items.back().get();
    }
    // Searches the owned items and not the table's collection, so an item is found whatever a
    // renumbering did to the collection or its keys.
    dbDesObject *byID(int id) const
    {
        for (const auto &item : items) {
            if (item->ID == id)
                return item.get();
        }
        return nullptr;
    }
    // "id:zorder" of every item in the catalog's order.
    QString order() const
    {
        QStringList parts;
        for (int i = 0; i < table.dbDesignItemsByID.Count(); ++i) {
            const dbDesObject *item = table.dbDesignItemsByID.at(i);
            parts << QStringLiteral("%1:%2").arg(item->ID).arg(item->optZorder);
            // The key is printed only when it disagrees with the item's identifier. A renumbering
            // that re-adds items under wrong keys thus fails the comparison even if order and
            // numbers are right.
            if (table.dbDesignItemsByID.keyAt(i) != QString::number(item->ID))
                parts.last() += QStringLiteral("(key ") + table.dbDesignItemsByID.keyAt(i) + QLatin1Char(')');
        }
        return parts.join(QLatin1Char(' '));
    }
};

} // namespace

class tst_schema : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

// Supplies m_dataRoot itself, so it can be used only inside member functions of this class.
#define BUILD_FIXTURE(f, engine) QV_BUILD_PROJECTS(f, engine, m_dataRoot)

private slots:
    void initTestCase()
    {
        // When a check fails here, Qt Test skips all test functions, so none runs without its data
        // directory.
        QVERIFY(m_root.isValid());
        // The trailing slash belongs to the value, since the folder name is appended to it
        // directly.
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    // The connection is closed before m_root is destroyed, because its destructor deletes the
    // directory and an open database file can block that on some systems.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- codecs --------------------------------------------------------------------------------

    void optionSetDecodes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("fieldType");   // data type of the placed field 900; 0 none
        QTest::addColumn<int>("fieldKind");
        QTest::addColumn<QString>("members");
        QTest::newRow("empty") << QString() << 26 << 0 << 0 << QStringLiteral("0 0 0 0 0 0 0 0 0");
        // Split by position: 1 and 1 expand down and right, 4 is the date format, 1 hides the
        // label, 5 is the alignment, 1 means multiline, then come 901, 234 and 567 for rotation,
        // z-order and tab order. The last five characters fill the text up to 20.
        QTest::newRow("all set") << QStringLiteral("11415190123456700000") << 26 << 0 << 0
                                 << QStringLiteral("1 1 4 1 5 1 901 234 567");
        // A stored text may be shorter than 20 characters; the positions it lacks read as zero.
        QTest::newRow("short text padded") << QStringLiteral("01") << 2 << 1 << 0
                                           << QStringLiteral("0 1 0 0 0 0 0 0 0");
        // The 1 at position 14, counted from 0, ends the three digits 001 of the tab order. The
        // 999 starts at position 20, behind the known fields, and has no effect.
        QTest::newRow("longer text whole") << QStringLiteral("00200000000000100000999") << 2 << 1 << 0
                                           << QStringLiteral("0 0 2 0 0 0 0 0 1");
        // A flag is set by the character 1 alone, so x and ? are false. A number group without
        // digits such as abc gives 0 and is no error.
        QTest::newRow("other characters are false and zero") << QStringLiteral("x1y0z?abc") << 2 << 1 << 0
                                                             << QStringLiteral("0 1 0 0 0 0 0 0 0");
        // The default depends on the placed field and applies when the stored date format is zero:
        // data type 20 with kind 0 gives format 3, data type 22 with kind 3 gives format 1. A
        // stored 7 stays 7, and type 86 gets no default for the same kind of field.
        QTest::newRow("date user field default 3") << QString() << 2 << 20 << 0 << QStringLiteral("0 0 3 0 0 0 0 0 0");
        QTest::newRow("date-time built-in default 1") << QString() << 2 << 22 << 3
                                                      << QStringLiteral("0 0 1 0 0 0 0 0 0");
        QTest::newRow("date format kept") << QStringLiteral("007") << 2 << 20 << 0
                                          << QStringLiteral("0 0 7 0 0 0 0 0 0");
        QTest::newRow("report field gets no default") << QString() << 86 << 20 << 0
                                                      << QStringLiteral("0 0 0 0 0 0 0 0 0");
        QTest::newRow("text field gets no default") << QString() << 2 << 1 << 0
                                                    << QStringLiteral("0 0 0 0 0 0 0 0 0");
    }
    void optionSetDecodes()
    {
        QFETCH(QString, stored);
        QFETCH(int, type);
        QFETCH(int, fieldType);
        QFETCH(int, fieldKind);
        QFETCH(QString, members);
        std::unique_ptr<CachedField> field;
        // The field is cached before the decode, because DecodeOptionSet looks it up through
        // dataObjectID to choose the date default. It stays registered until the end of this data
        // row.
        if (fieldType)
            field = std::make_unique<CachedField>(900, fieldType, fieldKind);
        dbDesObject o;
        o.desObjectType = type;
        o.dataObjectID = 900;
        o.DecodeOptionSet(stored);
        QCOMPARE(optionMembers(o), members);
    }

    void optionSetBuilds_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("zOrder");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("dateFormat");
        QTest::addColumn<QString>("built");
        QTest::newRow("zeros") << 0 << 0 << 0 << 0 << QStringLiteral("00000000000000000000");
        // The z-order has room for three digits, so 1234 becomes 999. The text reads 00, date
        // format 3, 0, alignment 9, 0, then 090, 999 and 000, and five zeros.
        QTest::newRow("z-order clamped high") << 90 << 1234 << 9 << 3 << QStringLiteral("00309009099900000000");
        // A minus sign would not fit the fixed width either, so negative values are written as
        // 000.
        QTest::newRow("z-order clamped low") << 0 << -5 << 0 << 0 << QStringLiteral("00000000000000000000");
        // Alignment has one position. Writing 12 in full would shift everything behind it, so only
        // the 1 is kept.
        QTest::newRow("alignment takes its first digit") << 0 << 7 << 12 << 0 << QStringLiteral("00001000000700000000");
    }
    void optionSetBuilds()
    {
        QFETCH(int, rotation);
        QFETCH(int, zOrder);
        QFETCH(int, alignment);
        QFETCH(int, dateFormat);
        QFETCH(QString, built);
        dbDesObject o;
        o.optRotation = rotation;
        o.optZorder = zOrder;
        o.optAlignment = alignment;
        o.optDateFormat = dateFormat;
        QCOMPARE(o.BuildOptionSet(), built);
        // Decoding goes by position, so the length has to stay 20 for whatever values the members
        // hold.
        QCOMPARE(o.BuildOptionSet().size(), 20);
    }

    void optionSetRoundTrips()
    {
        dbDesObject o;
        o.desObjectType = dotLabel;
        // Each group has a value of its own: date format 2, alignment 4, rotation 135, z-order 123
        // and tab order 088. Two exchanged positions would therefore show in the rebuilt text.
        o.DecodeOptionSet(QStringLiteral("10214013512308800000"));
        QCOMPARE(o.BuildOptionSet(), QStringLiteral("10214013512308800000"));
    }

    void displayFormatAndTextStyle_data()
    {
        QTest::addColumn<QString>("displayFormat");
        QTest::addColumn<QString>("displayMembers");
        QTest::addColumn<QString>("textStyle");
        QTest::addColumn<QString>("styleMembers");
        QTest::newRow("empty texts reset everything")
            << QString() << QStringLiteral("0|0|0|||0|") << QString() << QStringLiteral("|0|0|0|0|0");
        QTest::newRow("worked examples")
            << QStringLiteral("1\\1\\2\\\\ kg\\0\\") << QStringLiteral("1|1|2|| kg|0|")
            << QStringLiteral("Arial;10;1;0;0;162") << QStringLiteral("Arial|10|1|0|0|162");
        // A text that ends early is valid, and the members it does not reach get their empty
        // values, not what the object held before.
        QTest::newRow("missing fields stay reset")
            << QStringLiteral("1\\0\\3") << QStringLiteral("1|0|3|||0|")
            << QStringLiteral("Arial;10") << QStringLiteral("Arial|10|0|0|0|0");
        QTest::newRow("extra fields are ignored")
            << QStringLiteral("0\\1\\4\\$\\ net\\1\\###-##\\extra\\more") << QStringLiteral("0|1|4|$| net|1|###-##")
            << QStringLiteral("Tahoma;12;0;1;255;0;extra") << QStringLiteral("Tahoma|12|0|1|255|0");
    }
    void displayFormatAndTextStyle()
    {
        QFETCH(QString, displayFormat);
        QFETCH(QString, displayMembers);
        QFETCH(QString, textStyle);
        QFETCH(QString, styleMembers);
        dbDesObject o;
        // Earlier values never leak into a decode.
        o.numPreText = QStringLiteral("old");
        o.numDecimalCount = 5;
        o.textFont = QStringLiteral("Courier");
        o.textCharset = 7;
        o.DecodeDisplayFormat(displayFormat);
        o.DecodeTextStyle(textStyle);
        // The leading :: is needed because the fetched local variables have the same names as the
        // helper functions and hide them.
        QCOMPARE(::displayMembers(o), displayMembers);
        QCOMPARE(::styleMembers(o), styleMembers);
        // The same texts again, right after and after other settings, into objects with other values.
        for (const bool otherBetween : {false, true}) {
            // If a decoder kept its last result, the first pass would meet it with the same text
            // and the second after it was replaced by another. Both have to give the same members.
            if (otherBetween) {
                dbDesObject other;
                other.DecodeDisplayFormat(QStringLiteral("0\\0\\9\\x\\y\\1\\z"));
                other.DecodeTextStyle(QStringLiteral("Verdana;20;1;1;5;1"));
            }
            dbDesObject again;
            // These are other members than the ones preset above, so between the two objects more
            // of the fields prove to be reset.
            again.numAfterText = QStringLiteral("old");
            again.maskIsActive = true;
            again.textSize = 30;
            again.textBold = true;
            again.DecodeDisplayFormat(displayFormat);
            again.DecodeTextStyle(textStyle);
            QCOMPARE(::displayMembers(again), displayMembers);
            QCOMPARE(::styleMembers(again), styleMembers);
        }
    }

    void encodingsRoundTrip()
    {
        // The decimal count 2, the suffix with its leading blank and the empty last field all have
        // to survive, including the separator at the very end.
        dbDesObject o;
        o.DecodeDisplayFormat(QStringLiteral("1\\1\\2\\\\ kg\\0\\"));
        QCOMPARE(o.BuildDisplayFormat(), QStringLiteral("1\\1\\2\\\\ kg\\0\\"));
        o.DecodeTextStyle(QStringLiteral("Arial;10;1;0;0;162"));
        QCOMPARE(o.BuildTextStyle(), QStringLiteral("Arial;10;1;0;0;162"));
    }

    void readOnlyMembers()
    {
        dbDesObject o;
        QCOMPARE(o.objectType, 68);
        // Three kinds of line break are mixed on purpose. Each becomes one blank, and the pair
        // \r\n counts as a single break, so no double blank appears after the first plus sign.
        o.mathFormula = QStringLiteral("nField(\"A\") +\r\nnField(\"B\")\n* 2\r- 1");
        QCOMPARE(o.getMathExpression(), QStringLiteral("nField(\"A\") + nField(\"B\") * 2 - 1"));
        o.labelText = QStringLiteral("Save & close");
        QCOMPARE(o.getTitleName(), QStringLiteral("Save & close"));
        // With true the ampersand is doubled, because Qt widgets take a single one as the mark of
        // a shortcut letter and would not show it.
        QCOMPARE(o.getTitleName(true), QStringLiteral("Save && close"));
        // -1 is the mark for no background; 0 is a real colour and must not be taken for
        // transparent.
        o.backColor = -1;
        QVERIFY(o.isTransparent());
        o.backColor = 0;
        QVERIFY(!o.isTransparent());
        // Stacking depends on this split: drawing objects are numbered below all other items, as
        // the stacking tests show.
        for (int type : {21, 22, 23, 24, 26, 27}) {
            o.desObjectType = type;
            QVERIFY2(o.isDrawingObject(), qPrintable(QString::number(type)));
        }
        for (int type : {2, 25, 31, 33, 85, 86, 88, 89}) {
            o.desObjectType = type;
            QVERIFY2(!o.isDrawingObject(), qPrintable(QString::number(type)));
        }
    }

    void fontInformationForMeasuring()
    {
        dbDesObject label;
        label.DecodeTextStyle(QStringLiteral("Arial;10;1;1;255;162"));
        const DesObjectFont font = label.fontInformation();
        QCOMPARE(font.textFont(), QStringLiteral("Arial"));
        QCOMPARE(font.textSize(), 10.0);
        QVERIFY(font.textBold());
        QVERIFY(font.textItalic());
        // Measured before the size is changed below, so the two widths differ by the font size
        // alone.
        const double small = GetTextWidth(QStringLiteral("Total amount"), FontSource(font));
        label.textSize = 20;
        const double large = GetTextWidth(QStringLiteral("Total amount"), FontSource(label.fontInformation()));
        QVERIFY(small > 0);
        // Doubling the size should about double the width. The limit of 1.5 leaves room for
        // rounding and hinting and still fails when the size is ignored.
        QVERIFY(large > small * 1.5);
    }

    void columnObjectAndSection()
    {
        CachedField field(901, 1, 0);
        dbDesObject o;
        o.dataObjectID = 901;
        TraceReports trace;
        // For these three types dataObjectID names a field, and the very object in the cache has
        // to come back, not a copy of it.
        for (int type : {2, 86, 89}) {
            o.desObjectType = type;
            QCOMPARE(o.columnObject(), &field.column);
        }
        // The identifier still matches a cached field, but this type places none. The answer is
        // null without a report, since nothing is missing.
        o.desObjectType = 26;
        QCOMPARE(o.columnObject(), nullptr);
        QCOMPARE(trace.count(), 0);
        o.desObjectType = 2;
        o.dataObjectID = 902;   // not loaded: reported
        QCOMPARE(o.columnObject(), nullptr);
        QCOMPARE(trace.count(), 1);

        // The section comes from the current report template.
        dbPrintSection section;
        section.ID = 44;
        currentReportTemplate().clSections.Add(&section, QStringLiteral("44"));
        o.parentSectionID = 44;
        QCOMPARE(o.parentSection(), &section);
        // Identifier 0 means no section and is silent, while 45 names a section that is not loaded
        // and is reported. The trace count therefore rises only for the second.
        o.parentSectionID = 0;
        QCOMPARE(o.parentSection(), nullptr);
        QCOMPARE(trace.count(), 1);
        o.parentSectionID = 45;
        QCOMPARE(o.parentSection(), nullptr);
        QCOMPARE(trace.count(), 2);
        // The template outlives this test but the section is a local variable, so its pointer must
        // be removed before the function returns.
        currentReportTemplate().clSections.Clear();
    }

    // ---- rows ----------------------------------------------------------------------------------

    void writeToDatabase_data() { ProjectsFixture::engineRows(); }
    void writeToDatabase()
    {
        QFETCH(QString, engine);
        ProjectsFixture f;
        BUILD_FIXTURE(f, engine);
        // Collects the messages the program would show, so refusals can be counted without anyone
        // to answer them.
        PromptResponder user;
        const int catalogID = f.catalogID(QStringLiteral("KT_Tasks"));

        // ID 0: a new row; the object keeps 0.
        int rows = designRowCount();
        dbDesObject label;
        label.desObjectType = dotLabel;
        label.displayLocation = dlRecordForm;
        label.parentTableID = catalogID;
        label.dataObjectID = catalogID;
        label.isVisible = true;
        label.labelText = QStringLiteral("It's a label");
        label.posX = 120.5f;   // a half: to the even neighbour
        label.totWidth = 1500;
        label.textFont = QStringLiteral("Arial");
        label.textSize = 10;
        label.textBold = true;
        label.textCharset = 162;
        label.numPreText = QStringLiteral("\\ ignored");   // not stored for a label
        label.optZorder = 4;
        QCOMPARE(label.WriteToDatabase(), 1);
        QCOMPARE(label.ID, 0);
        QCOMPARE(designRowCount(), rows + 1);
        const int labelID = highestDesignID();
        QCOMPARE(storedColumn(labelID, QStringLiteral("labelText")), QStringLiteral("It's a label"));
        QCOMPARE(storedColumn(labelID, QStringLiteral("itemPosX")), QStringLiteral("120"));
        QCOMPARE(storedColumn(labelID, QStringLiteral("textStyle")), QStringLiteral("Arial;10;1;0;0;162"));
        QCOMPARE(storedColumn(labelID, QStringLiteral("displayFormat")), QString());
        // Only the z-order is set, so 004 stands at positions 9 to 11 and the rest is zeros.
        QCOMPARE(storedColumn(labelID, QStringLiteral("desOptionSet")), QStringLiteral("00000000000400000000"));
        QCOMPARE(storedColumn(labelID, QStringLiteral("isVisible")), QStringLiteral("1"));

        // A positive identifier that no row has (a designer's temporary one): a new row.
        rows = designRowCount();
        dbDesObject placement;
        placement.ID = 987654;
        placement.desObjectType = dotFieldPlacement;
        placement.displayLocation = dlRecordForm;
        placement.parentTableID = catalogID;
        // The placement refers to a real field of the fixture, while the label above carries the
        // catalog's own identifier as its data object.
        placement.dataObjectID = f.fieldID(QStringLiteral("KT_Tasks.KC_Hours"));
        placement.numUseThousandSep = true;
        placement.numAfterText = QStringLiteral(" kg");
        placement.textFont = QStringLiteral("Arial;bold");  // not stored for a placement
        placement.controlWidth = 800;
        QCOMPARE(placement.WriteToDatabase(), 1);
        QCOMPARE(placement.ID, 987654);
        QCOMPARE(designRowCount(), rows + 1);
        // The temporary identifier must not reach the table. The database numbers the row itself,
        // and the object goes on holding 987654.
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE ID=987654")),
                 QStringLiteral("0"));
        const int placementID = highestDesignID();
        QCOMPARE(storedColumn(placementID, QStringLiteral("displayFormat")), QStringLiteral("1\\0\\0\\\\ kg\\0\\"));
        QCOMPARE(storedColumn(placementID, QStringLiteral("textStyle")), QString());
        QCOMPARE(storedColumn(placementID, QStringLiteral("controlWidth")), QStringLiteral("800"));

        // An existing identifier: the row is updated, nothing added.
        rows = designRowCount();
        // The object is pointed at its real row by hand, since the insert did not change its
        // identifier. Without this the next write would add another row.
        placement.ID = placementID;
        placement.numAfterText = QStringLiteral(" t");
        placement.totHeight = 255;
        QCOMPARE(placement.WriteToDatabase(), 1);
        QCOMPARE(designRowCount(), rows);
        QCOMPARE(storedColumn(placementID, QStringLiteral("displayFormat")), QStringLiteral("1\\0\\0\\\\ t\\0\\"));
        QCOMPARE(storedColumn(placementID, QStringLiteral("totHeight")), QStringLiteral("255"));

        // A report item: centimetres in memory, thousandths in the row.
        dbDesObject reportField;
        reportField.desObjectType = dotReportField;
        reportField.displayLocation = dlReportSection;
        reportField.parentSectionID = 3;
        // Form items keep their units, as the label's 1500 shows, but sizes of report items are
        // multiplied by 1000: 2.54 becomes 2540 and 1.25 becomes 1250.
        reportField.totWidth = 2.54f;
        reportField.totHeight = 0.5f;
        reportField.posX = 1.25f;
        reportField.controlWidth = 2;
        QCOMPARE(reportField.WriteToDatabase(), 1);
        const int reportID = highestDesignID();
        QCOMPARE(storedColumn(reportID, QStringLiteral("totWidth")), QStringLiteral("2540"));
        QCOMPARE(storedColumn(reportID, QStringLiteral("totHeight")), QStringLiteral("500"));
        QCOMPARE(storedColumn(reportID, QStringLiteral("itemPosX")), QStringLiteral("1250"));
        QCOMPARE(storedColumn(reportID, QStringLiteral("controlWidth")), QStringLiteral("2000"));
        QCOMPARE(storedColumn(reportID, QStringLiteral("desPrintSectionID")), QStringLiteral("3"));
        // No message so far, although the label had a backslash in its number text and the
        // placement a semicolon in its font name. A text is checked only where it is stored.
        QCOMPARE(user.asked().size(), 0);

        // A separator in a text of its encoding: refused, nothing written, one message.
        rows = designRowCount();
        dbDesObject refused;
        refused.desObjectType = dotFieldPlacement;
        refused.displayLocation = dlRecordForm;
        // Stored as it is, the backslash would split this text in two and move all later fields by
        // one when decoded.
        refused.numPreText = QStringLiteral("a\\b");
        QCOMPARE(refused.WriteToDatabase(), -1);
        refused.ID = placementID;   // an update is refused the same way
        QCOMPARE(refused.WriteToDatabase(), -1);
        dbDesObject badFont;
        badFont.desObjectType = dotLabel;
        // The semicolon plays the same part in the text style, which is stored for a label.
        badFont.textFont = QStringLiteral("Arial;Bold");
        QCOMPARE(badFont.WriteToDatabase(), -1);
        QCOMPARE(designRowCount(), rows);
        QCOMPARE(storedColumn(placementID, QStringLiteral("displayFormat")), QStringLiteral("1\\0\\0\\\\ t\\0\\"));
        // One message for each of the three refused writes. They come in the order of the writes,
        // so number 0 is about the number text and number 2 about the font.
        QCOMPARE(user.asked().size(), 3);
        QVERIFY(user.asked().at(0).message.contains(QStringLiteral("the text before numbers")));
        QVERIFY(user.asked().at(2).message.contains(QStringLiteral("the font name")));

        // Deleting removes the row; a second delete finds nothing and still succeeds.
        dbDesObject gone;
        // The identifier alone is enough for a delete; nothing else of the object is loaded or
        // set.
        gone.ID = labelID;
        QCOMPARE(gone.DeleteFromDatabase(), 1);
        QCOMPARE(storedColumn(labelID, QStringLiteral("ID")), QString());
        // The refused writes added nothing, so the count taken before them is still right and has
        // to drop by exactly one.
        QCOMPARE(designRowCount(), rows - 1);
    }

    void createColumnDesignObject_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("measured");
        QTest::addColumn<int>("width");
        // Names of built-in columns have fixed widths and the measured value is not used: 100
        // would otherwise give quite different numbers.
        QTest::newRow("ID") << QStringLiteral("ID") << 100.0 << 700;
        QTest::newRow("sysOwnerID") << QStringLiteral("sysOwnerID") << 100.0 << 2000;
        QTest::newRow("sysCreatedOn") << QStringLiteral("sysCreatedOn") << 100.0 << 2000;
        QTest::newRow("sysModifiedBy") << QStringLiteral("sysModifiedBy") << 100.0 << 2000;
        QTest::newRow("sysStatus") << QStringLiteral("sysStatus") << 100.0 << 1700;
        // Built-in names are matched with their exact letters, so this one is treated as ordinary.
        // Nine characters give (18 / 9) ^ 0.8 = 1.741, times 1000 is 1741.
        QTest::newRow("other letter case is measured") << QStringLiteral("SYSSTATUS") << 1000.0 << 1741;
        // The factor is (18 / length) ^ 0.8, so short names get relatively more room: (18 / 5) ^
        // 0.8 is about 2.786, times 600 gives 1672.
        QTest::newRow("five characters") << QStringLiteral("Price") << 600.0 << 1672;
        QTest::newRow("one character") << QStringLiteral("X") << 100.0 << 1010;
        // With 21 characters the power falls to about 0.88, so the lower limit of 1.3 takes over:
        // 2000 * 1.3 = 2600. The limit applies from 13 characters on.
        QTest::newRow("long names get 1.3") << QStringLiteral("Delivery address line") << 2000.0 << 2600;
        // Without characters there is no length to divide by. The width becomes 0 and the miss is
        // reported, yet the row is still written.
        QTest::newRow("empty name") << QString() << 500.0 << 0;
    }
    void createColumnDesignObject()
    {
        QFETCH(QString, name);
        QFETCH(double, measured);
        QFETCH(int, width);
        ProjectsFixture f;
        BUILD_FIXTURE(f, QStringLiteral("sqlite"));
        TraceReports trace;
        dbDesObject o;
        // These values show what the call resets: identifier, visibility and label text are
        // cleared, while the formula and the number format stay.
        o.ID = 55;
        o.isVisible = true;
        o.labelText = QStringLiteral("dropped");
        o.mathFormula = QStringLiteral("nField(\"Qty\") * 2");   // kept and written
        o.numUseFixedDecimals = true;
        // The measuring function is replaced by a constant, so the expected widths do not depend
        // on the fonts of the machine.
        QCOMPARE(o.CreateColumnDesignObject(77, 4321, name, [measured](const QString &) { return measured; }), 1);
        QCOMPARE(o.defaultColWidth, width);
        QCOMPARE(o.ID, 0);
        QCOMPARE(o.desObjectType, 2);
        QCOMPARE(o.displayLocation, 1);
        QCOMPARE(trace.count(), name.isEmpty() ? 1 : 0);
        const int id = highestDesignID();
        QCOMPARE(storedColumn(id, QStringLiteral("defaultColWidth")), QString::number(width));
        QCOMPARE(storedColumn(id, QStringLiteral("desObjectID")), QStringLiteral("4321"));
        QCOMPARE(storedColumn(id, QStringLiteral("desTableID")), QStringLiteral("77"));
        QCOMPARE(storedColumn(id, QStringLiteral("isVisible")), QStringLiteral("0"));
        QCOMPARE(storedColumn(id, QStringLiteral("labelText")), QString());
        QCOMPARE(storedColumn(id, QStringLiteral("mathFormula")), QStringLiteral("nField(\"Qty\") * 2"));
        // Only the second field, fixed decimals, is set; it was given before the call and has to
        // reach the row.
        QCOMPARE(storedColumn(id, QStringLiteral("displayFormat")), QStringLiteral("0\\1\\0\\\\\\0\\"));
    }

    // Without a measuring function the name is measured in the large sample font.
    void createColumnDesignObjectMeasuresByDefault()
    {
        ProjectsFixture f;
        BUILD_FIXTURE(f, QStringLiteral("sqlite"));
        dbDesObject o;
        QCOMPARE(o.CreateColumnDesignObject(1, 2, QStringLiteral("Invoice")), 1);
        const double measured = GetTextWidth(QStringLiteral("Invoice"), 4, 1);
        QVERIFY(measured > 0);
        // "Invoice" has 7 characters, so the factor is (18 / 7) ^ 0.8, about 2.13, which is above
        // the limit of 1.3. The width is calculated here because the measured value depends on the
        // installed fonts.
        QCOMPARE(o.defaultColWidth, int(std::nearbyint(measured * std::max(std::pow(18.0 / 7, 0.8), 1.3))));
    }

    void createOnBothEngines_data() { ProjectsFixture::engineRows(); }
    void createOnBothEngines()
    {
        QFETCH(QString, engine);
        ProjectsFixture f;
        BUILD_FIXTURE(f, engine);
        dbDesObject o;
        // A built-in name has a fixed width, so both engines must store the same 1700 whatever
        // fonts are installed.
        QCOMPARE(o.CreateColumnDesignObject(f.catalogID(QStringLiteral("KT_Tasks")), 4321, QStringLiteral("sysStatus")), 1);
        const int id = highestDesignID();
        QCOMPARE(storedColumn(id, QStringLiteral("defaultColWidth")), QStringLiteral("1700"));
        QCOMPARE(storedColumn(id, QStringLiteral("desObjectType")), QStringLiteral("2"));
        QCOMPARE(storedColumn(id, QStringLiteral("displayLocation")), QStringLiteral("1"));
    }

    // ---- stacking order ------------------------------------------------------------------------

    void stackingOrder_data()
    {
        QTest::addColumn<QString>("action");   // "load", "front N", "back N"
        QTest::addColumn<QString>("expected");
        // Items: 1 rectangle z5, 2 label z2, 3 line z7, 4 placement z1, 5 invisible placement z9,
        // 6 oval z5 (same number as the rectangle), 7 tool box item.
        QTest::newRow("after a load") << QStringLiteral("load")
                                      << QStringLiteral("5:9 7:0 1:1 6:2 3:3 4:4 2:5");
        // To the front means in front of its own group: the rectangle passes the oval and the line
        // and gets 3, but stays below the placement and the label.
        QTest::newRow("rectangle to the front") << QStringLiteral("front 1")
                                                << QStringLiteral("5:9 7:0 6:1 3:2 1:3 4:4 2:5");
        // Sent to the back, the label changes places with the placement and gets 4, the lowest
        // number outside the drawing objects.
        QTest::newRow("label to the back") << QStringLiteral("back 2")
                                           << QStringLiteral("5:9 7:0 1:1 6:2 3:3 2:4 4:5");
        QTest::newRow("line to the back") << QStringLiteral("back 3")
                                          << QStringLiteral("5:9 7:0 3:1 1:2 6:3 4:4 2:5");
        QTest::newRow("placement to the front") << QStringLiteral("front 4")
                                                << QStringLiteral("5:9 7:0 1:1 6:2 3:3 2:4 4:5");
        // Direction 4 has the same effect as 0. The rectangle is already the lowest item, so the
        // order after the load stays.
        QTest::newRow("send to back with direction 4") << QStringLiteral("back4 1")
                                                       << QStringLiteral("5:9 7:0 1:1 6:2 3:3 4:4 2:5");
        // The target first gets an extreme number, 21000 for the front or -1000 for the back, and
        // visible form items are then renumbered from 1. An item outside that pass is left with
        // the extreme value.
        QTest::newRow("invisible target is not renumbered") << QStringLiteral("front 5")
                                                            << QStringLiteral("5:21000 7:0 1:1 6:2 3:3 4:4 2:5");
        QTest::newRow("tool box target is not renumbered") << QStringLiteral("back 7")
                                                           << QStringLiteral("5:9 7:-1000 1:1 6:2 3:3 4:4 2:5");
    }
    void stackingOrder()
    {
        QFETCH(QString, action);
        QFETCH(QString, expected);
        FormItems form;
        form.add(1, dotRectangle, 5);
        form.add(2, dotLabel, 2);
        form.add(3, dotLine, 7);
        form.add(4, dotFieldPlacement, 1);
        form.add(5, dotFieldPlacement, 9, false);
        form.add(6, dotOval, 5);
        form.add(7, dotStatisticsBox, 0, true, dlToolBox);
        // Each row starts from the numbers 1 to 5 that a load gives, so the move that follows
        // works on renumbered items and not on the values passed to add.
        form.table.RefreshFormItemZorder(nullptr, 0);
        if (action != QLatin1String("load")) {
            const QStringList parts = action.split(QLatin1Char(' '));
            // The action word picks the direction: "front" is 1, "back4" is 4 and plain "back" is
            // 0.
            const int direction = parts.at(0) == QLatin1String("front") ? 1 : parts.at(0) == QLatin1String("back4") ? 4 : 0;
            form.table.RefreshFormItemZorder(form.byID(parts.at(1).toInt()), direction);
        }
        QCOMPARE(form.order(), expected);
    }

    void stackingOrderEdgeCases()
    {
        // Without visible record-form items nothing moves.
        FormItems hidden;
        // Neither the numbers nor the sequence 3, 1, 2 may change, though the identifiers and
        // numbers are out of order.
        hidden.add(3, dotFieldPlacement, 7, false);
        hidden.add(1, dotStatisticsBox, 5, true, dlToolBox);
        hidden.add(2, dotLabel, 0, false);
        hidden.table.RefreshFormItemZorder(nullptr, 0);
        QCOMPARE(hidden.order(), QStringLiteral("3:7 1:5 2:0"));
        hidden.table.RefreshFormItemZorder(hidden.byID(2), 1);
        QCOMPARE(hidden.order(), QStringLiteral("3:7 1:5 2:21000"));
        // Such a value is clamped when written.
        QCOMPARE(hidden.byID(2)->BuildOptionSet().mid(9, 3), QStringLiteral("999"));
        hidden.table.RefreshFormItemZorder(hidden.byID(1), 4);
        QCOMPARE(hidden.byID(1)->BuildOptionSet().mid(9, 3), QStringLiteral("000"));

        // Equal numbers keep the order of the collection.
        FormItems equal;
        // The identifiers 9, 4, 6 are not ascending, so a sort that broke ties by identifier would
        // give another result than the order of adding.
        equal.add(9, dotRectangle, 3);
        equal.add(4, dotLine, 3);
        equal.add(6, dotOval, 3);
        equal.table.RefreshFormItemZorder(nullptr, 0);
        QCOMPARE(equal.order(), QStringLiteral("9:1 4:2 6:3"));

        // An empty catalog stays empty.
        FormItems none;
        none.table.RefreshFormItemZorder(nullptr, 0);
        QCOMPARE(none.order(), QString());
    }

    // ---- computed values -----------------------------------------------------------------------

    void relatedDataValues_data() { ProjectsFixture::engineRows(); }
    void relatedDataValues()
    {
        QFETCH(QString, engine);
        ProjectsFixture f;
        BUILD_FIXTURE(f, engine);
        const QString P = QStringLiteral("KT_Projects"), T = QStringLiteral("KT_Tasks");
        // A field that is not found gives a text no calculation produces, so the failure shows its
        // cause instead of crashing on a null pointer.
        const auto value = [&](const QString &table, const char *field, int record) {
            dbColumn *column = f.field(table, QString::fromLatin1(field));
            return column ? column->CalculateComputedFieldForRelatedData(record) : QStringLiteral("<no field>");
        };
        // Sums and averages are compared as numbers, because engines may write the same value
        // differently, such as 30 and 30.0.
        const auto number = [&](const QString &table, const char *field, int record) {
            return value(table, field, record).toDouble();
        };
        TraceReports trace;
        QCOMPARE(value(P, "KC_TaskCount", 1), QStringLiteral("3"));
        QCOMPARE(value(P, "KC_TaskCount", 2), QStringLiteral("1"));
        // Project 3 has no tasks. A count is then "0", whereas the last task below is an empty
        // text.
        QCOMPARE(value(P, "KC_TaskCount", 3), QStringLiteral("0"));
        QCOMPARE(number(P, "KC_HoursSum", 1), 30.0);
        QCOMPARE(number(P, "KC_HoursSum", 2), 5.0);
        QCOMPARE(number(P, "KC_HoursAvg", 1), 10.0);
        QCOMPARE(value(P, "KC_FirstTask", 1), QStringLiteral("write"));
        QCOMPARE(value(P, "KC_LastTask", 1), QStringLiteral("test"));
        QCOMPARE(value(P, "KC_LastTask", 3), QString());
        QCOMPARE(value(P, "KC_LastState", 1), QStringLiteral("Done"));
        QCOMPARE(value(P, "KC_LastAgent", 1), QString());   // user 99 does not exist
        QCOMPARE(value(P, "KC_LastAgent", 2), QStringLiteral("Bob Baker"));
        QCOMPARE(value(T, "KC_ProjectName", 1), QStringLiteral("Apollo"));
        QCOMPARE(value(T, "KC_ProjectPhase", 1), QStringLiteral("Design"));
        QCOMPARE(value(T, "KC_ProjectLead", 1), QStringLiteral("Ann Archer"));
        QCOMPARE(value(T, "KC_ProjectPhase", 4), QStringLiteral("Build"));
        QCOMPARE(value(T, "KC_ProjectLead", 4), QStringLiteral("Bob Baker"));
        // Record 0 stands for no record, and even the count gives an empty text for it, not "0".
        QCOMPARE(value(T, "KC_ProjectName", 0), QString());
        QCOMPARE(value(P, "KC_TaskCount", 0), QString());
        // Missing related records and record 0 are ordinary cases, so none of the calls above may
        // have left a report.
        QCOMPARE(trace.count(), 0);
    }

    void pathReadersUseThePlacement()
    {
        ProjectsFixture f;
        BUILD_FIXTURE(f, QStringLiteral("sqlite"));
        const QString P = QStringLiteral("KT_Projects");
        dbColumn *tasks = f.field(P, QStringLiteral("KC_Tasks"));
        dbColumn *title = f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"));
        dbColumn *due = f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Due"));
        dbColumn *lastTask = f.field(P, QStringLiteral("KC_LastTask"));
        dbColumn *count = f.field(P, QStringLiteral("KC_TaskCount"));
        QVERIFY(tasks && title && due && lastTask && count);
        QVERIFY(lastTask->designObject());
        QCOMPARE(lastTask->designObject()->mathFormula,
                 QStringLiteral("%1/%2/%3").arg(tasks->ID).arg(title->ID).arg(due->ID));
        // The formula lists field identifiers parted by slashes: here the link to the tasks, the
        // title to fetch and the due date as reference. Each of the three readers picks its own
        // part of that list.
        QCOMPARE(lastTask->GetMathXrefDataPathCols(), QList<dbColumn *>{tasks});
        QCOMPARE(lastTask->GetMathXrefDataColumn(), title);
        QCOMPARE(lastTask->GetMathXrefReferenceColumn(), due);
        QCOMPARE(count->GetMathXrefDataPathCols(), QList<dbColumn *>{tasks});
        QCOMPARE(count->GetMathXrefDataColumn(), tasks);

        // The formula has one home: changing the placement changes the path.
        lastTask->designObject()->mathFormula = QString::number(tasks->ID) + QLatin1Char('/') + QString::number(title->ID);
        // With two identifiers left the answer moves from the title to the link field, so the data
        // column is the one before the last and not the second of the list.
        QCOMPARE(lastTask->GetMathXrefDataColumn(), tasks);
        // A field without a loaded placement has no path; the lookup reports the miss.
        TraceReports trace;
        lastTask->setDesignObjectID(999999);
        QCOMPARE(lastTask->designObject(), nullptr);
        QCOMPARE(trace.count(), 1);
        // Without the placement there is no formula to read, and the path is empty rather than
        // left over from the earlier one.
        QVERIFY(lastTask->GetMathXrefDataPathCols().isEmpty());
    }

    void computedFieldValues_data() { ProjectsFixture::engineRows(); }
    void computedFieldValues()
    {
        QFETCH(QString, engine);
        ProjectsFixture f;
        BUILD_FIXTURE(f, engine);
        QString error;
        // Stored values that differ from what a recalculation gives.
        QVERIFY2(ProjectsFixture::run({QStringLiteral("UPDATE KT_Tasks SET KC_ProjectName='stored name'"),
                                      QStringLiteral("UPDATE KT_Projects SET KC_TaskCount=42")},
                                     &error),
                 qPrintable(error));
        std::unique_ptr<ScriptEngine> engineObject;
        std::unique_ptr<scriptMath> math;
        // Creates both objects; every call below needs the engine and the math helper together.
        QCOMPARE(InitScriptControl(engineObject, math), 1);

        // Loads a record through the program's own query class with all its selectable columns,
        // since the computed fields read stored values and inputs from this data set.
        const auto firstRow = [](dbTable *table) {
            sqlQuery q;
            q.AddAllSelectableColumns(table);
            q.setWhereConditionByName(table, QStringLiteral("ID"), 1, 1, 1);
            q.sqlSelect(table);
            return q.getFullDataSet(0, -1);
        };
        dbTable *tasks = f.catalog(QStringLiteral("KT_Tasks"));
        dbTable *projects = f.catalog(QStringLiteral("KT_Projects"));
        std::unique_ptr<dbDataSet> task = firstRow(tasks);
        std::unique_ptr<dbDataSet> project = firstRow(projects);
        QCOMPARE(task->recordCount, 1);
        QCOMPARE(project->recordCount, 1);

        dbColumn *projectName = f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_ProjectName"));
        dbColumn *taskCount = f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_TaskCount"));
        dbColumn *doubleBudget = f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_DoubleBudget"));
        // A copy from the parent record is never recalculated here.
        QCOMPARE(projectName->GetComputedFieldValue(*task, *engineObject, *math, false), QStringLiteral("stored name"));
        // Even a request to recalculate returns the stored copy, although the parent's name is
        // Apollo.
        QCOMPARE(projectName->GetComputedFieldValue(*task, *engineObject, *math, true), QStringLiteral("stored name"));
        // Related records: stored, or recalculated on request.
        QCOMPARE(taskCount->GetComputedFieldValue(*project, *engineObject, *math, false), QStringLiteral("42"));
        // Project 1 has three tasks, so the recalculation replaces the stored 42 with 3 in the
        // answer.
        QCOMPARE(taskCount->GetComputedFieldValue(*project, *engineObject, *math, true), QStringLiteral("3"));
        // An expression reads the cursor's current row through the adapters.
        QCOMPARE(doubleBudget->GetComputedFieldValue(*project, *engineObject, *math, true), QStringLiteral("200"));
        QCOMPARE(math->iStackDepth, qint16(1));
        // Changing the placement's formula takes effect on the next call. The result is "Error!"
        // although no recalculation is requested, so an expression is evaluated either way and a
        // failure comes back as text.
        doubleBudget->designObject()->mathFormula = QStringLiteral("1/0");
        QCOMPARE(doubleBudget->GetComputedFieldValue(*project, *engineObject, *math, false), QStringLiteral("Error!"));
        // The line break inside the expression has to be joined to one line before it is
        // evaluated; the two parts then give "Apollo-100".
        doubleBudget->designObject()->mathFormula = QStringLiteral("sField(\"Name\") & \"-\" &\r\nnField(\"Budget\")");
        QCOMPARE(doubleBudget->GetComputedFieldValue(*project, *engineObject, *math, false), QStringLiteral("Apollo-100"));
    }
};

// The .moc file is included after this because the Q_OBJECT class is declared in this source file
// and not in a header.
QV_TEST_MAIN(tst_schema)
#include "tst_schema.moc"
