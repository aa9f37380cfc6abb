// Report templates: deleting a template with its sections and their items, and the templates
// of a deleted catalog.

#include "EmptyDatabase.h"
#include "ProjectsFixture.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "data/model/DeletionSteps.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"

#include <QTemporaryDir>

namespace {

// Table codes for insertRow. stored() reads the same rows back by their SQL table names, so the
// two must stay in step.
enum { codeDesignObjects = 16, codeReportDesigns = 18, codeReportSections = 19 };

// A template of the catalog with sections, each with two items; the identifiers of its rows.
struct StoredTemplate {
    int ID = 0;
    QList<int> sections;

    // Writes to the database that is open at the moment, so a test must open its empty database
    // first. Templates of one catalog also share their name: both made for 501 are "Report 501".
    StoredTemplate(int catalogID, int sectionCount)
    {
        ID = EmptyDatabase::insertRow(codeReportDesigns, {{QStringLiteral("reportName"), QStringLiteral("Report %1").arg(catalogID)},
                                           {QStringLiteral("repTableID"), catalogID}});
        for (int s = 0; s < sectionCount; ++s) {
            // The returned identifier links the two items below to their section and is kept for
            // stored().
            const int section = EmptyDatabase::insertRow(codeReportSections, {{QStringLiteral("secReportID"), ID},
                                                               {QStringLiteral("secType"), 4}});
            sections << section;
            for (int item = 0; item < 2; ++item)
                EmptyDatabase::insertRow(codeDesignObjects, {{QStringLiteral("desObjectType"), 86},
                                              {QStringLiteral("displayLocation"), 10},
                                              {QStringLiteral("desPrintSectionID"), section}});
        }
    }

    // "row sections items" as they are stored now.
    QString stored() const
    {
        const auto count = [](const QString &sql) { return ProjectsFixture::value(sql).toInt(); };
        int items = 0;
        // Items are counted by the remembered section identifiers, not through the sections table,
        // so items left behind by a deleted section still show up in the count.
        for (int section : sections)
            items += count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desPrintSectionID = %1").arg(section));
        return QStringLiteral("%1 %2 %3")
            .arg(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns WHERE ID = %1").arg(ID)))
            .arg(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportSections WHERE secReportID = %1").arg(ID)))
            .arg(items);
    }
};

} // namespace

// Qt Test runs the private slots as tests and takes the rows of each from the slot with the same
// name plus _data. The class lives in a .cpp file, so the .moc include at the end is needed.
class tst_reports : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
    }

    // Runs before the test object is destroyed, so the connection is closed before m_root removes
    // its directory.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    void templateGoesWithItsSectionsAndItems_data()
    {
        // Column names and types must match the QFETCH lines of the test.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("sections");
        for (const char *engine : {"sqlite", "postgres"}) {
            // 0 covers a template with nothing below it, and 3 shows that the deletion goes on
            // past the first section.
            for (int sections : {0, 1, 3})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2 sections").arg(QLatin1String(engine)).arg(sections)))
                    << QString::fromLatin1(engine) << sections;
        }
    }
    void templateGoesWithItsSectionsAndItems()
    {
        QFETCH(QString, engine);
        QFETCH(int, sections);
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_reports"));
        const StoredTemplate doomed(501, sections);
        // Shares catalog 501 with the doomed template, so a deletion that went by catalog instead
        // of by template would show here.
        const StoredTemplate kept(501, 2);
        // Proves that the rows exist before the deletion; otherwise "0 0 0" below would mean
        // nothing. Three sections give "1 3 6".
        QCOMPARE(doomed.stored(), QStringLiteral("1 %1 %2").arg(sections).arg(2 * sections));
        dbReportTemplate reportTemplate;
        // The identifier is the only field set; the deletion has to find the sections and items
        // from it.
        reportTemplate.ID = doomed.ID;
        QCOMPARE(reportTemplate.DeleteReportTemplateFromDB(), int(statusDone));
        QCOMPARE(doomed.stored(), QStringLiteral("0 0 0"));
        QCOMPARE(kept.stored(), QStringLiteral("1 2 4"));
    }

    void templateStaysWhenASectionCannotGo_data() { ProjectsFixture::engineRows(); }
    void templateStaysWhenASectionCannotGo()
    {
        QFETCH(QString, engine);
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_reports"));
        const StoredTemplate reportTemplateRows(501, 2);
        // Makes the database itself refuse to delete a section. SQLite can raise the error inside
        // the trigger, while PostgreSQL needs a trigger function, which must be created before the
        // trigger that names it.
        const QStringList refuse =
            engine == QLatin1String("sqlite")
                ? QStringList{QStringLiteral("CREATE TRIGGER keep_sections BEFORE DELETE ON KS_sysReportSections BEGIN "
                                             "SELECT RAISE(ABORT, 'kept'); END")}
                : QStringList{QStringLiteral("CREATE FUNCTION keep_sections() RETURNS trigger AS $$ BEGIN "
                                             "RAISE EXCEPTION 'kept'; END $$ LANGUAGE plpgsql"),
                              QStringLiteral("CREATE TRIGGER keep_sections BEFORE DELETE ON KS_sysReportSections "
                                             "FOR EACH ROW EXECUTE FUNCTION keep_sections()")};
        QVERIFY(ProjectsFixture::run(refuse, nullptr));
        TraceReports trace;
        dbReportTemplate reportTemplate;
        reportTemplate.ID = reportTemplateRows.ID;
        // The rows start as "1 2 4". The items of a section go before the section itself, whose
        // refusal ends the deletion, so the second section keeps its two items and the template
        // row is not reached.
        QCOMPARE(reportTemplate.DeleteReportTemplateFromDB(), int(statusDatabaseError));
        // The template row stays; the items of the first section went (the caller rolls back).
        QCOMPARE(reportTemplateRows.stored(), QStringLiteral("1 2 2"));
    }

    void deletedCatalogTakesItsTemplates_data() { ProjectsFixture::engineRows(); }
    void deletedCatalogTakesItsTemplates()
    {
        QFETCH(QString, engine);
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_reports"));
        const StoredTemplate first(501, 1);
        const StoredTemplate second(501, 2);
        // The control: a template of another catalog, which must keep its one section and two
        // items.
        const StoredTemplate other(502, 1);
        // No row for catalog 501 itself is inserted here; the steps find its templates by the
        // number alone. Two templates with different section counts show that the deletion does
        // not stop after the first.
        QCOMPARE(RunDeletionSteps(DeletedObject::Catalog, 501), int(statusDone));
        QCOMPARE(first.stored(), QStringLiteral("0 0 0"));
        QCOMPARE(second.stored(), QStringLiteral("0 0 0"));
        QCOMPARE(other.stored(), QStringLiteral("1 1 2"));
    }
};

QV_TEST_MAIN(tst_reports)
#include "tst_reports.moc"
