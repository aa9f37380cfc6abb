/*
 * Checks the template import by the rows it writes and the messages it shows. The round trip
 * exports a fixture, imports that file into an empty database and exports again; IdentifierPairs
 * maps the first document's identifiers to the second's, and canonicalLines turns both into lists
 * that can be compared line by line. The other importing tests start from the golden file, as it
 * is or with one change made by changedGolden, and then query the system tables. openEmpty has to
 * come before the import, for a fresh current database with the users that the filters name.
 */
#include "TestMain.h"

#include "EmptyDatabase.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "TemplateFixture.h"
#include "TemplateTestSettings.h"
#include "TestPg.h"
#include "common/AppRunning.h"
#include "common/ProgressTaskRunner.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/UniqueNames.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "templates/TemplateIdentifierMaps.h"
#include "templates/TemplateValueText.h"
#include "schema/dbDesObject.h"
#include "templates/xmlService.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString importError = QStringLiteral("Import Error");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString goldenPath()
{
    return TemplateTestSettings::fixtureFolder() + QStringLiteral("/golden.kstp");
}

QString value(const QString &sql)
{
    return CatalogBuilder::value(sql);
}

int count(const QString &sql)
{
    return value(sql).toInt();
}

// The users the golden file's filters name, stored in the importing database so that a
// filter on "Ann Archer" finds her.
bool addFixtureUsers()
{
    // The identifiers are fixed because translations expects the filter on Ann Archer to hold 7
    // after the import.
    return CatalogBuilder::run(
        {QStringLiteral("INSERT INTO KS_sysUsers (ID, loginName, realName, isActive, userGroupMemberships, "
                        "onlineStatus) VALUES (7, 'ann', 'Ann Archer', 1, '', 0)"),
         QStringLiteral("INSERT INTO KS_sysUsers (ID, loginName, realName, isActive, userGroupMemberships, "
                        "onlineStatus) VALUES (8, 'bob', 'Bob Baker', 1, '', 0)")},
        nullptr);
}

// The messages shown, as "title: text".
QStringList messages(const PromptResponder &prompts)
{
    QStringList shown;
    for (const PromptRequest &request : prompts.asked())
        shown << request.title + QStringLiteral(": ") + request.message;
    return shown;
}

// ---- the semantic comparison of two documents ----------------------------------------------------

// The kind of identifier an attribute holds, by element and attribute: "c" catalog, "f" field,
// "m" menu, "v" view, "p" a design object's placed object (a field, else its catalog), "path" a
// "/" list of fields (a computed field's data path), "list" a "," list of fields, "-" ignored.
QString attributeKind(const QString &element, const QString &attribute)
{
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("Catalog/id"), QStringLiteral("c")},       {QStringLiteral("Catalog/primaryCol"), QStringLiteral("f")},
        {QStringLiteral("Catalog/searchCol"), QStringLiteral("f")}, {QStringLiteral("Catalog/displayOrder"), QStringLiteral("-")},
        {QStringLiteral("Column/id"), QStringLiteral("f")},        {QStringLiteral("*/parentCatalog"), QStringLiteral("c")},
        {QStringLiteral("XColumn/xTable1"), QStringLiteral("c")},  {QStringLiteral("XColumn/xTable2"), QStringLiteral("c")},
        {QStringLiteral("XColumn/xId1"), QStringLiteral("f")},     {QStringLiteral("XColumn/xId2"), QStringLiteral("f")},
        {QStringLiteral("XColumn/xLookup1"), QStringLiteral("f")}, {QStringLiteral("XColumn/xLookup2"), QStringLiteral("f")},
        {QStringLiteral("Menu/id"), QStringLiteral("m")},          {QStringLiteral("*/parentCol"), QStringLiteral("f")},
        {QStringLiteral("Menu/dataCatalog"), QStringLiteral("c")}, {QStringLiteral("View/id"), QStringLiteral("v")},
        {QStringLiteral("*/parentMenu"), QStringLiteral("m")},     {QStringLiteral("*/parentView"), QStringLiteral("v")},
        {QStringLiteral("FilterItem/col1"), QStringLiteral("f")},  {QStringLiteral("FilterItem/col2"), QStringLiteral("f")},
        {QStringLiteral("FilterItem/col3"), QStringLiteral("f")},  {QStringLiteral("FilterItem/col4"), QStringLiteral("f")},
        {QStringLiteral("DesObject/id"), QStringLiteral("-")},     {QStringLiteral("DesObject/parentObject"), QStringLiteral("p")},
        {QStringLiteral("DesObject/parentSection"), QStringLiteral("-")},
        {QStringLiteral("DesObject/mathExpression"), QStringLiteral("path")},
        {QStringLiteral("Report/id"), QStringLiteral("-")},        {QStringLiteral("ReportSection/id"), QStringLiteral("-")},
        {QStringLiteral("ReportSection/parentReport"), QStringLiteral("-")},
        {QStringLiteral("ReportSection/gridFields"), QStringLiteral("list")},
    };
    // The exact entry wins over the star entry: parentCatalog of a Column has no entry of its own
    // and falls back to the star entry, giving "c". An attribute found under neither key gets an
    // empty kind, and its text is then compared as it stands.
    return kinds.value(element + QLatin1Char('/') + attribute,
                       kinds.value(QStringLiteral("*/") + attribute, QString()));
}

// Pairs the identifiers of two exports of the same catalogs by element position.
class IdentifierPairs
{
public:
    IdentifierPairs(const QDomDocument &a, const QDomDocument &b)
    {
        // Fields of the Columns section and both ends of each relationship go into one "f" table,
        // because an attribute that names a field may refer to either sort. Column elements under
        // another parent are left out. Pairing goes by position, so both exports must list the
        // same catalogs in the same order; roundTrip uses one list of tables for both.
        pair(a, b, QStringLiteral("Catalog"), {QStringLiteral("id")}, QStringLiteral("c"));
        pair(a, b, QStringLiteral("Column"), {QStringLiteral("id")}, QStringLiteral("f"), QStringLiteral("Columns"));
        pair(a, b, QStringLiteral("XColumn"), {QStringLiteral("xId1"), QStringLiteral("xId2")}, QStringLiteral("f"));
        pair(a, b, QStringLiteral("Menu"), {QStringLiteral("id")}, QStringLiteral("m"));
        pair(a, b, QStringLiteral("View"), {QStringLiteral("id")}, QStringLiteral("v"));
    }

    // A's value translated into B's identifiers, as the attribute's kind says.
    QString translate(const QString &kind, const QString &value) const
    {
        // With 12 paired to 40 and 15 to 41, the path 12/15 becomes 40/41. A part without a pair
        // stays as it is and can then show up as a difference in the comparison.
        if (kind == QLatin1String("path") || kind == QLatin1String("list")) {
            const QChar separator = kind == QLatin1String("path") ? QLatin1Char('/') : QLatin1Char(',');
            // A mathExpression may hold something other than a path. Text with characters besides
            // digits, slash and comma is returned unchanged, so the numbers in a formula are not
            // taken for identifiers.
            if (value.isEmpty() || !QRegularExpression(QStringLiteral("^[0-9/,]+$")).match(value).hasMatch())
                return value;
            QStringList parts = value.split(separator);
            for (QString &part : parts)
                part = m_pairs.value(QStringLiteral("f")).value(part, part);
            return parts.join(separator);
        }
        // Fields are tried first, then catalogs, then the value itself; an identifier that occurs
        // in both tables counts as a field.
        if (kind == QLatin1String("p"))
            return m_pairs.value(QStringLiteral("f")).value(value, m_pairs.value(QStringLiteral("c")).value(value, value));
        return m_pairs.value(kind).value(value, value);
    }

private:
    void pair(const QDomDocument &a, const QDomDocument &b, const QString &name, const QStringList &attributes,
              const QString &kind, const QString &parentName = QString())
    {
        const QList<QDomElement> left = elements(a, name, parentName), right = elements(b, name, parentName);
        // Stops at the shorter list. Elements left over on one side get no pair here; it is the
        // later comparison of the lines that finds them.
        for (int i = 0; i < qMin(left.size(), right.size()); ++i)
            for (const QString &attribute : attributes)
                m_pairs[kind].insert(left.at(i).attribute(attribute), right.at(i).attribute(attribute));
    }
    static QList<QDomElement> elements(const QDomDocument &doc, const QString &name, const QString &parentName)
    {
        QList<QDomElement> found;
        const QDomNodeList nodes = doc.elementsByTagName(name);
        for (int i = 0; i < nodes.count(); ++i) {
            const QDomElement e = nodes.item(i).toElement();
            if (parentName.isEmpty() || e.parentNode().nodeName() == parentName)
                found << e;
        }
        return found;
    }
    // The outer key is the kind, the inner key an identifier in A, and the value its counterpart
    // in B. Filled by the constructor and only read afterwards.
    QHash<QString, QHash<QString, QString>> m_pairs;
};

// One line per element: its path, then its attributes with A's identifiers translated (for
// the document a) or as they stand (b); the root's Preferences are left out, and so are the
// display fields of the one-to-many and many-to-many sides of a pair, which the relationship
// writer does not store.
QStringList canonicalLines(const QDomDocument &doc, const IdentifierPairs *pairs)
{
    QStringList lines;
    // A std::function because the lambda calls itself by name. It captures lines and pairs by
    // reference, which holds since it does not outlive this call.
    std::function<void(const QDomElement &, const QString &)> walk = [&](const QDomElement &e, const QString &path) {
        if (e.tagName() == QLatin1String("Preferences"))
            return;
        QStringList parts;
        const QDomNamedNodeMap attributes = e.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            const QString kind = attributeKind(e.tagName(), attribute.name());
            // Attributes marked "-" are dropped for both documents. The catalogs' display order is
            // one of them, which is why roundTrip checks it separately at its end.
            if (kind == QLatin1String("-"))
                continue;
            if (e.tagName() == QLatin1String("XColumn") && attribute.name().startsWith(QLatin1String("xLookup"))) {
                // Only the many-to-one side of a pair stores its display field.
                const QString type = e.attribute(QStringLiteral("xType"));
                const bool firstSide = attribute.name() == QLatin1String("xLookup1");
                // Type 4 keeps xLookup1 and type 3 keeps xLookup2; the other one of the two is
                // skipped, and for a type such as 5 both are.
                if (!((type == QLatin1String("4") && firstSide) || (type == QLatin1String("3") && !firstSide)))
                    continue;
            }
            // Line breaks as every reader takes them (a lone LF comes back as CR LF).
            const QString text = xmlService::ReadTemplateAttribute(e, attribute.name());
            // Only the first document passes pairs, so its identifiers come out as the second's.
            // With null pairs, or for an attribute without a kind, the text is used untouched.
            const QString v = pairs && !kind.isEmpty() ? pairs->translate(kind, text) : text;
            parts << attribute.name() + QLatin1Char('=') + v;
        }
        // QDom gives attributes in no fixed order; without the sort, equal elements could yield
        // different lines.
        std::sort(parts.begin(), parts.end());
        // The line carries the whole chain of tags, such as /DBTemplate/Catalogs/Catalog, so an
        // element that ended up under another parent no longer matches.
        const QString here = path + QLatin1Char('/') + e.tagName();
        lines << here + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            walk(c, here);
    };
    walk(doc.documentElement(), QString());
    // The record-form designs come in the order their rows were made: compared as a set.
    QStringList designs;
    // erase returns the next position, so the iterator is stepped only when a line stays. The
    // trailing space in the prefix keeps out elements below a DesObject, whose path goes on with a
    // slash.
    for (auto it = lines.begin(); it != lines.end();) {
        if (it->startsWith(QLatin1String("/DBTemplate/DesObjects/DesObject "))) {
            designs << *it;
            it = lines.erase(it);
        } else {
            ++it;
        }
    }
    // Sorted after the identifiers were translated, so the two documents sort alike. The designs
    // are moved to the end, not dropped: the number of lines stays the same.
    std::sort(designs.begin(), designs.end());
    return lines + designs;
}

} // namespace

class tst_templates_import : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    // Counted up before use, so each call of openEmpty gets a database name not used before in
    // this run.
    int m_databases = 0;

    // A new empty database of the engine, with the fixture's users.
    bool openEmpty(const QString &engine)
    {
        if (!EmptyDatabase::openLoaded(engine, m_dataRoot, QStringLiteral("import%1").arg(++m_databases)))
            return false;
        if (!addFixtureUsers())
            return false;
        // The users went in by plain SQL, so the object model is reloaded after them, as the last
        // step.
        currentDatabase().ReloadDatabaseObjects();
        return true;
    }

    // Loads the file and imports it under the recorder; the import's result.
    static int import(const QString &path, ProgressRecorder *recorder = nullptr)
    {
        xmlService service;
        // A file that does not load gives -100, which no test expects, so it cannot pass for the
        // import's own 1 or -1.
        if (service.LoadApplicationTemplate(path, false) != 1)
            return -100;
        std::unique_ptr<ProgressRecorder> own;
        if (!recorder) {
            own = std::make_unique<ProgressRecorder>();
            recorder = own.get();
        }
        return service.ImportApplicationTemplate();
    }

    // The golden file with one change made to its document, written to a new file.
    QString changedGolden(const std::function<void(QDomDocument &)> &change)
    {
        QDomDocument doc;
        // An empty path means that the golden file could not be parsed or the copy could not be
        // opened; brokenDocuments checks for it before importing.
        if (!doc.setContent(readAll(goldenPath())))
            return QString();
        change(doc);
        // Numbered across the run, so a changed file does not overwrite an earlier one. The text
        // reaches the disk when the file is closed at the end of the function, before the caller
        // loads it.
        static int files = 0;
        const QString path = m_dataRoot + QStringLiteral("changed%1.kstp").arg(++files);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(doc.toByteArray());
        return path;
    }

    static QDomElement first(QDomDocument &doc, const QString &name, const QString &attribute = QString(),
                             const QString &value = QString())
    {
        // Takes the first match in document order; without an attribute name the tag alone
        // decides. QDomElement is a handle to the shared node, so a change made through the result
        // changes the document. Without a match the result is a null element, on which
        // setAttribute has no effect, so the names used here have to agree with the golden file.
        const QDomNodeList nodes = doc.elementsByTagName(name);
        for (int i = 0; i < nodes.count(); ++i) {
            QDomElement e = nodes.item(i).toElement();
            if (attribute.isEmpty() || e.attribute(attribute) == value)
                return e;
        }
        return QDomElement();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
    }

    void init() { TemplateTestSettings::apply(); }

    // The names given earlier in a run count as taken.
    void givenNames()
    {
        // "Same" gets the KC_ prefix and is then compared without regard to case, so kc_same
        // blocks KC_Same and the number 2 is added. For local names, blanks around the name are
        // ignored as well and the number goes into brackets.
        QCOMPARE(MakeUniqueDBName(QStringLiteral("Same"), unkFieldColumn, QString(), {QStringLiteral("kc_same")}),
                 QStringLiteral("KC_Same2"));
        QCOMPARE(MakeUniqueLocalName(QStringLiteral("Tasks"), nullptr, {QStringLiteral(" tasks ")}),
                 QStringLiteral("Tasks [2]"));
        // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and a comma is read as
        // a decimal point.
        QCOMPARE(TemplateValueText::wholeNumber(QStringLiteral("2.5")), 2);
        QCOMPARE(TemplateValueText::wholeNumber(QStringLiteral("3,5")), 4);
        bool ok = true;
        TemplateValueText::strictWholeNumber(QStringLiteral("x"), &ok);
        QVERIFY(!ok);
        TemplateValueText::strictWholeNumber(QString(), &ok);
        QVERIFY(!ok);
        // The strict reading accepts blanks around the digits and sets ok back to true after the
        // two failures.
        QCOMPARE(TemplateValueText::strictWholeNumber(QStringLiteral(" 5 "), &ok), 5);
        QVERIFY(ok);
    }

    // The fixture exported from A, imported into an empty B and exported again gives the same
    // document, identifiers paired by position.
    void roundTrip_data() { ProjectsFixture::engineRows(); }
    void roundTrip()
    {
        QFETCH(QString, engine);
        TemplateFixture fixture;
        QV_BUILD_REPORTS(fixture, engine, m_dataRoot);
        currentDatabase().ReloadDatabaseObjects();
        const QStringList tables = {QStringLiteral("KT_Projects"), QStringLiteral("KT_Tasks"), QStringLiteral("KT_Tags")};
        QList<dbTable *> catalogs;
        for (const QString &table : tables)
            catalogs << fixture.catalog(table);
        xmlService exportA;
        QCOMPARE(exportA.PrepareExportApplicationTemplate(catalogs, QStringLiteral("Round"), QStringLiteral("trip")), 1);
        const QString pathA = m_dataRoot + QStringLiteral("a-%1.kstp").arg(engine);
        QCOMPARE(exportA.SaveApplicationTemplate(pathA), 1);
        // Read back from the saved file, so that both documents have gone through saving and
        // loading. After this openEmpty makes B the current database, and the pointers in
        // catalogs, which belong to A, are not used again.
        xmlService documentA;
        QCOMPARE(documentA.LoadApplicationTemplate(pathA, false), 1);

        QVERIFY(openEmpty(engine));
        PromptResponder prompts;
        ProgressRecorder recorder;
        QCOMPARE(import(pathA, &recorder), 1);
        QCOMPARE(prompts.asked().size(), 0);
        // The bar, in order; the highest design-object identifier was read first.
        QCOMPARE(recorder.values, (QList<double>{0, 20, 50, 55, 60, 90, 93, 95, 93, 90, 65, 100}));
        QCOMPARE(recorder.infos.first(), QStringLiteral("Creating catalogs..."));
        QCOMPARE(recorder.maxima, (QList<double>{100}));

        QList<dbTable *> imported;
        for (const QString &table : tables) {
            imported << currentDatabase().GetTableObjectFromDBName(table, 1);
            QVERIFY2(imported.last(), qPrintable(table));
        }
        // Each relationship column made by the import has its index.
        int links = 0;
        for (const dbTable *catalog : std::as_const(imported)) {
            for (const dbColumn *field : catalog->dbColsByID) {
                if (field->dataType != 40 || field->xRefType != 4)
                    continue;
                ++links;
                // PostgreSQL folds unquoted names to lower case, so its index is looked up in
                // lower case, while SQLite keeps the name as it was written.
                const QString index = QStringLiteral("IX_%1_%2").arg(catalog->dbName, field->colDBname);
                const QString found = engine == QLatin1String("sqlite")
                    ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '%1'").arg(index)
                    : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = '%1'").arg(index.toLower());
                QVERIFY2(count(found) == 1, qPrintable(index));
            }
        }
        // Without this the loop would pass even if the import had made no relationship.
        QVERIFY(links > 0);
        xmlService exportB;
        QCOMPARE(exportB.PrepareExportApplicationTemplate(imported, QStringLiteral("Round"), QStringLiteral("trip")), 1);
        const QString pathB = m_dataRoot + QStringLiteral("b-%1.kstp").arg(engine);
        QCOMPARE(exportB.SaveApplicationTemplate(pathB), 1);
        xmlService documentB;
        QCOMPARE(documentB.LoadApplicationTemplate(pathB, false), 1);

        const IdentifierPairs pairs(documentA.document(), documentB.document());
        const QStringList a = canonicalLines(documentA.document(), &pairs);
        const QStringList b = canonicalLines(documentB.document(), nullptr);
        // The common lines come first, so that the first line that differs is printed in full
        // before the comparison ends the test. The count is checked last and finds lines that are
        // missing or added at the end.
        for (int i = 0; i < qMin(a.size(), b.size()); ++i) {
            if (b.at(i) != a.at(i))
                qWarning().noquote() << "exported again:" << b.at(i) << "\nfirst export:  " << a.at(i);
            QCOMPARE(b.at(i), a.at(i));
        }
        QCOMPARE(b.size(), a.size());
        // Display orders follow the catalogs that were there (none).
        for (const dbTable *catalog : imported)
            QCOMPARE(catalog->displayOrder, 1);
    }

    // Importing the same file twice with "Update Existing Catalog" makes nothing twice but the
    // reports; "Create New Catalog" makes new catalogs behind the existing ones.
    void updateMode_data() { ProjectsFixture::engineRows(); }
    void updateMode()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(openEmpty(engine));
        // The positions matter: entry 0 holds the catalogs and entry 6 the reports, and both are
        // used by index below. Design objects are limited to desPrintSectionID 0, to leave out
        // those that belong to report sections.
        const auto counts = [] {
            return QList<int>{
                count(QStringLiteral("SELECT COUNT(*) FROM KS_sysTables WHERE tableType = 1")),
                count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns")),
                count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns WHERE dataType = 40")),
                count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDataMenus")),
                count(QStringLiteral("SELECT COUNT(*) FROM KS_sysViews")),
                count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desPrintSectionID = 0")),
                count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns"))};
        };
        PromptResponder prompts;
        QCOMPARE(import(goldenPath()), 1);
        QCOMPARE(prompts.asked().size(), 0);
        const QList<int> once = counts();
        QCOMPARE(once.at(0), 3);
        QCOMPARE(once.at(6), 3);

        // A placement moved since: the field existed before the next import, which leaves it.
        const QString name = value(QStringLiteral("SELECT ID FROM KS_sysColumns WHERE colDBname = 'KC_Name' AND parentTableID = "
                                                  "(SELECT ID FROM KS_sysTables WHERE tableDBName = 'KT_Projects')"));
        // 4321 marks the placement by hand: had the next import written it again, the template's
        // own position would be back.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysDesignObjects SET itemPosX = 4321 WHERE desObjectType = 2 "
                                                    "AND desObjectID = %1").arg(name)},
                                    nullptr));
        // Queued before the import that asks. ibrCustom2 is the second custom button, "Update
        // Existing Catalog", as the list of buttons checked below shows. One answer is enough for
        // the three catalogs that clash.
        prompts.answer(ibrCustom2);
        QCOMPARE(import(goldenPath()), 1);
        QCOMPARE(value(QStringLiteral("SELECT itemPosX FROM KS_sysDesignObjects WHERE desObjectType = 2 AND desObjectID = %1")
                           .arg(name)),
                 QStringLiteral("4321"));
        QCOMPARE(prompts.asked().size(), 1);
        const PromptRequest question = prompts.asked().first();
        QCOMPARE(question.title, QStringLiteral("Catalog Exists"));
        QCOMPARE(question.message, QStringLiteral("A catalog having the same name \"Projects\" already exists.\r\n"
                                                  "Would you like to update matching catalogs or create new?"));
        QCOMPARE(question.customButtons, (QStringList{QStringLiteral("Create New Catalog"), QStringLiteral("Update Existing Catalog")}));
        QCOMPARE(question.msgType, 3);
        QCOMPARE(question.buttonSet, 5);
        QCOMPARE(question.defaultButton, int(ibrCustom1));
        // After the update each count equals that of the first import except the last: 3 reports +
        // 3 = 6.
        QList<int> expected = once;
        expected[6] = 6;   // reports are added again
        QCOMPARE(counts(), expected);

        // Clearing drops the earlier question, so the size of 1 below counts this import alone.
        // Creating new catalogs then takes their number from 3 to 6.
        prompts.clear();
        prompts.answer(ibrCustom1);
        QCOMPARE(import(goldenPath()), 1);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysTables WHERE tableType = 1")), 6);
        // Both names are made unique, each in its own way: the database name by a bare 2, the
        // shown one by [2]. tableLocalNamePL holds the plural and tableLocalName the singular.
        QCOMPARE(value(QStringLiteral("SELECT tableLocalNamePL FROM KS_sysTables WHERE tableDBName = 'KT_Projects2'")),
                 QStringLiteral("Projects [2]"));
        QCOMPARE(value(QStringLiteral("SELECT tableLocalName FROM KS_sysTables WHERE tableDBName = 'KT_Tags2'")),
                 QStringLiteral("Tag [2]"));
        // Behind the three catalogs that were there.
        QCOMPARE(value(QStringLiteral("SELECT listOrder FROM KS_sysTables WHERE tableDBName = 'KT_Tasks2'")),
                 QStringLiteral("4"));
    }

    // Broken documents: a clear message for the element, nothing half written, the rest imported.
    void brokenDocuments_data()
    {
        // broken selects the change made to the file, the trigger if there is one, and the checks
        // at the end, so a new row needs its number in each place it concerns. shown lists the
        // message texts without their common title. The result is -1 as soon as an element fails,
        // even where the rest is imported; rows 7, 10 and 11 are handled without a message and
        // give 1.
        QTest::addColumn<int>("broken");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("result");
        QTest::newRow("no catalogs") << 1 << QStringList{QStringLiteral("Failed to create catalog! Import terminated.")} << -1;
        QTest::newRow("field kind x") << 2 << QStringList{QStringLiteral("Failed to create database field")} << -1;
        QTest::newRow("view without its columns") << 3 << QStringList{QStringLiteral("Failed to create view")} << -1;
        QTest::newRow("report without sections") << 4 << QStringList{QStringLiteral("Failed to import report object")} << -1;
        QTest::newRow("design without type") << 5 << QStringList{QStringLiteral("Failed to import design information")} << -1;
        QTest::newRow("one-to-one pair") << 6 << QStringList{QStringLiteral("Failed to create relationship!")} << -1;
        QTest::newRow("self pair, one column name") << 7 << QStringList() << 1;
        QTest::newRow("menu refused, the next made") << 8 << QStringList{QStringLiteral("Failed to create data menu")} << -1;
        QTest::newRow("catalog refused") << 9 << QStringList{QStringLiteral("Failed to create catalog")} << -1;
        QTest::newRow("path to a field not imported") << 10 << QStringList() << 1;
        QTest::newRow("sections one level down") << 11 << QStringList() << 1;
    }
    void brokenDocuments()
    {
        QFETCH(int, broken);
        QFETCH(QStringList, shown);
        QFETCH(int, result);
        QVERIFY(openEmpty(QStringLiteral("sqlite")));
        const QString path = changedGolden([broken](QDomDocument &doc) {
            switch (broken) {
            case 1: first(doc, QStringLiteral("Catalogs")).setTagName(QStringLiteral("NoCatalogs")); break;
            case 2: first(doc, QStringLiteral("Column"), QStringLiteral("cDbName"), QStringLiteral("KC_Budget"))
                        .setAttribute(QStringLiteral("colType"), QStringLiteral("x")); break;
            case 3: {
                QDomElement view = first(doc, QStringLiteral("View"), QStringLiteral("name"), QStringLiteral("Active Projects"));
                view.removeChild(view.firstChildElement(QStringLiteral("DispColums")));
                break;
            }
            case 4: {
                QDomElement report = first(doc, QStringLiteral("Report"), QStringLiteral("name"), QStringLiteral("Project List"));
                report.removeChild(report.firstChildElement(QStringLiteral("ReportSections")));
                break;
            }
            case 5: doc.documentElement().firstChildElement(QStringLiteral("DesObjects")).firstChildElement()
                        .setAttribute(QStringLiteral("type"), QString()); break;
            case 6: first(doc, QStringLiteral("XColumn")).setAttribute(QStringLiteral("xType"), QStringLiteral("1")); break;
            // A pair within one catalog whose two columns ask for the same name; the check at the
            // end expects two different names.
            case 7: first(doc, QStringLiteral("XColumn"), QStringLiteral("xDbName1"), QStringLiteral("KC_RelatedTags"))
                        .setAttribute(QStringLiteral("xDbName2"), QStringLiteral("KC_RelatedTags")); break;
            case 8: first(doc, QStringLiteral("Menu")).setAttribute(QStringLiteral("name"), QStringLiteral("Broken")); break;
            case 10: {
                // The task count's path names a field that is not in the template.
                const QString taskCount = first(doc, QStringLiteral("Column"), QStringLiteral("cDbName"), QStringLiteral("KC_TaskCount"))
                                              .attribute(QStringLiteral("id"));
                first(doc, QStringLiteral("DesObject"), QStringLiteral("parentObject"), taskCount)
                    .setAttribute(QStringLiteral("mathExpression"), QStringLiteral("999999"));
                break;
            }
            case 11: {
                // Every section inside one more element: each is still found below the root.
                QDomElement root = doc.documentElement();
                QDomElement body = doc.createElement(QStringLiteral("Body"));
                // appendChild moves a node that already has a parent, so the root loses one child
                // per round and the loop ends. Body is attached only afterwards; inside the root
                // it would itself be found as a child and the loop could not finish.
                while (!root.firstChildElement().isNull())
                    body.appendChild(root.firstChildElement());
                root.appendChild(body);
                break;
            }
            default: break;
            }
        });
        QVERIFY(!path.isEmpty());
        // The trigger has to be made after openEmpty, which provides the table, and before the
        // import. RAISE(ABORT) fails just the one insert, so the import can go on to the next
        // menu. It is SQLite's syntax, and the test opens a sqlite database.
        if (broken == 8)
            QVERIFY(CatalogBuilder::run({QStringLiteral("CREATE TRIGGER refuseMenu BEFORE INSERT ON KS_sysDataMenus "
                                                        "WHEN NEW.menuName = 'Broken' BEGIN SELECT RAISE(ABORT, 'refused'); END")},
                                        nullptr));
        if (broken == 9)
            QVERIFY(CatalogBuilder::run({QStringLiteral("CREATE TRIGGER refuseCatalog BEFORE INSERT ON KS_sysTables "
                                                        "WHEN NEW.tableDBName = 'KT_Tags' BEGIN SELECT RAISE(ABORT, 'refused'); END")},
                                        nullptr));
        PromptResponder prompts;
        QCOMPARE(import(path), result);
        QStringList expected;
        for (const QString &text : shown)
            expected << importError + QStringLiteral(": ") + text;
        QStringList asked = messages(prompts);
        asked.removeAll(QStringLiteral("SQL Error: Database error, unable to create data menu"));
        // The wording of the database layer is not what this test is about, so for the refused
        // statements only the import's own messages are kept.
        if (broken == 8 || broken == 9) {
            // The refused statement is reported by the database layer first.
            asked.erase(std::remove_if(asked.begin(), asked.end(),
                                       [](const QString &m) { return !m.startsWith(QLatin1String("Import Error")); }),
                        asked.end());
        }
        QCOMPARE(asked, expected);

        const int catalogs = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysTables WHERE tableType = 1"));
        // The counts are read against a full import, as case 11 has it: 3 catalogs, 6 relationship
        // columns, 2 menus, 3 views and 3 reports.
        switch (broken) {
        case 1:
            QCOMPARE(catalogs, 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns")), 0);
            break;
        case 2:
            // A failed field does not stop the import: another field of the template is there, and
            // so are the 3 reports.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns WHERE colDBname = 'KC_Budget'")), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns WHERE colDBname = 'KC_Phase'")), 1);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns")), 3);
            break;
        case 3:
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysViews WHERE viewName = 'Active Projects'")), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysViews WHERE vwTableID IN "
                                          "(SELECT ID FROM KS_sysTables WHERE tableType = 1)")), 2);
            break;
        case 4:
            // No report row without its sections.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns")), 2);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns WHERE reportName = 'Project List'")), 0);
            break;
        case 6:
            // Each pair makes two columns, so one refused pair leaves 6 - 2 = 4, and no column may
            // remain with xRefType 0.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns WHERE dataType = 40 AND xRefType = 0")), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns WHERE dataType = 40")), 4);
            break;
        case 7: {
            // Both columns of the pair lie in KT_Tags and point to it, so two distinct names show
            // that one of them was given another name.
            const QString tags = value(QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableDBName = 'KT_Tags'"));
            QCOMPARE(value(QStringLiteral("SELECT COUNT(DISTINCT colDBname) FROM KS_sysColumns WHERE dataType = 40 "
                                          "AND xRefType = 5 AND xTableID = %1 AND parentTableID = %1").arg(tags)),
                     QStringLiteral("2"));
            break;
        }
        case 8:
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDataMenus")), 1);
            QCOMPARE(value(QStringLiteral("SELECT menuName FROM KS_sysDataMenus")), QStringLiteral("Projects"));
            break;
        case 9:
            // The two other catalogs are made, and one of the 3 reports is missing along with the
            // refused one.
            QCOMPARE(catalogs, 2);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns")), 2);
            break;
        case 11:
            QCOMPARE(catalogs, 3);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns WHERE dataType = 40")), 6);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDataMenus")), 2);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysViews WHERE vwTableID IN "
                                          "(SELECT ID FROM KS_sysTables WHERE tableType = 1)")), 3);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns")), 3);
            // The form item of the designs, besides the field placements, and a placement's tab.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desObjectType = 26 "
                                          "AND labelText LIKE 'Notes%'")), 1);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desObjectType = 2 "
                                          "AND formTabName LIKE 'Main%'")), 1);
            break;
        case 10: {
            // The part without a field became 0, and the clean-up made the field an expression.
            const dbColumn *field = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Projects"), 1)
                                        ->GetColumnObjectFromDBName(QStringLiteral("KC_TaskCount"));
            QVERIFY(field);
            QVERIFY(field->optMathTask < 3);
            QVERIFY(field->designObject() && field->designObject()->mathFormula.isEmpty());
            break;
        }
        default:
            break;
        }
    }

    // What the import translates: data paths, filter values, label sheets and grids.
    void translations()
    {
        QVERIFY(openEmpty(QStringLiteral("sqlite")));
        // The service is used directly, not through import(), because its identifier maps and its
        // document are read after the import. maps is a reference obtained from it, so source has
        // to stay alive to the end of the test.
        xmlService source;
        QCOMPARE(source.LoadApplicationTemplate(goldenPath(), false), 1);
        PromptResponder prompts;
        ProgressRecorder recorder;
        QCOMPARE(source.ImportApplicationTemplate(), 1);
        const TemplateIdentifierMaps &maps = source.identifierMaps();
        QDomDocument doc = source.document();
        const auto oldField = [&doc](const char *dbName) {
            return first(doc, QStringLiteral("Column"), QStringLiteral("cDbName"), QString::fromLatin1(dbName))
                .attribute(QStringLiteral("id"));
        };
        // Each part of a computed field's path is the new identifier of the old one.
        dbTable *projects = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Projects"), 1);
        const dbColumn *hoursSum = projects->GetColumnObjectFromDBName(QStringLiteral("KC_HoursSum"));
        QVERIFY(hoursSum && hoursSum->designObject());
        // The placement is sought in the file by the field's old identifier, and the expected path
        // is built from it part by part through the maps.
        const QDomElement oldPlacement = first(doc, QStringLiteral("DesObject"), QStringLiteral("parentObject"), oldField("KC_HoursSum"));
        QStringList expectedPath;
        for (const QString &part : oldPlacement.attribute(QStringLiteral("mathExpression")).split(QLatin1Char('/')))
            expectedPath << QString::number(maps.mappedField(part));
        // A part without a mapping comes out as 0. Ruling that out keeps the comparison from
        // passing on two paths that both lost a field.
        QVERIFY(!expectedPath.contains(QStringLiteral("0")));
        QCOMPARE(hoursSum->designObject()->mathFormula, expectedPath.join(QLatin1Char('/')));

        // Filter values: the option by its text, the user by his name, -1 kept.
        const QString view = value(QStringLiteral("SELECT ID FROM KS_sysViews WHERE viewName = 'Active Projects'"));
        // The inner select orders the conditions by itemID before they are joined, so that the
        // positions in values follow the order of the filter. Rows that are logic operators are
        // left out.
        const QStringList values = value(QStringLiteral("SELECT GROUP_CONCAT(compValue, '|') FROM (SELECT compValue FROM "
                                                        "KS_sysFilterItems WHERE viewID = %1 AND isLogicOperator = 0 "
                                                        "ORDER BY itemID)").arg(view))
                                       .split(QLatin1Char('|'));
        const dbColumn *phase = projects->GetColumnObjectFromDBName(QStringLiteral("KC_Phase"));
        QCOMPARE(values.size(), 4);
        // The file names the option by its text; the stored value is the identifier this database
        // gave to "Design". The 7 after it is Ann Archer's, set by addFixtureUsers.
        QCOMPARE(values.at(0), QString::number(phase->GetOptionIDfromOptionName(QStringLiteral("Design"))));
        QCOMPARE(values.at(1), QStringLiteral("7"));
        QCOMPARE(values.at(2), QStringLiteral("-1"));

        // A label sheet's sections all take the label height; grid fields and widths stay paired.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(DISTINCT secHeight) FROM KS_sysReportSections WHERE secReportID = "
                                      "(SELECT ID FROM KS_sysReportDesigns WHERE reportName = 'Task Labels')")),
                 QStringLiteral("1"));
        // With one distinct height, the minimum is the height of each section, so this ties them
        // all to the sheet's repLabelHeight.
        QCOMPARE(value(QStringLiteral("SELECT MIN(secHeight) FROM KS_sysReportSections WHERE secReportID = "
                                      "(SELECT ID FROM KS_sysReportDesigns WHERE reportName = 'Task Labels')")),
                 value(QStringLiteral("SELECT repLabelHeight FROM KS_sysReportDesigns WHERE reportName = 'Task Labels'")));
        const QString grid = value(QStringLiteral("SELECT secGridFields FROM KS_sysReportSections WHERE secGridFields <> '' "
                                                  "AND secReportID = (SELECT ID FROM KS_sysReportDesigns WHERE reportName = 'Project List')"));
        // The grid lists the new identifiers in the order of the old ones. The widths are matched
        // by position, so 3000 goes with KC_Name and 2500 with KC_Budget.
        QCOMPARE(grid, QStringLiteral("%1,%2").arg(maps.mappedField(oldField("KC_Name"))).arg(maps.mappedField(oldField("KC_Budget"))));
        QCOMPARE(value(QStringLiteral("SELECT secGridWidths FROM KS_sysReportSections WHERE secGridFields <> '' "
                                      "AND secReportID = (SELECT ID FROM KS_sysReportDesigns WHERE reportName = 'Project List')")),
                 QStringLiteral("3000,2500"));
        // The default placement of a created field was replaced in place, not doubled.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desObjectType = 2 AND desObjectID = %1")
                           .arg(hoursSum->ID)),
                 1);
    }
};

// Comes after the class, as does the moc include below: Q_OBJECT is used in a .cpp file, so the
// generated code needs the full class definition above it.
QV_TEST_MAIN(tst_templates_import)
#include "tst_templates_import.moc"
