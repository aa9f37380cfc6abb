// Relationships made and changed through the field property dialog's real controls (offscreen)
// on each engine: the pair of field rows pointing at each other, the link column on the "many"
// side, the titles, the lookup field, "list with ID", the data menus of each kind, and a
// relationship whose menu cannot be written leaving nothing behind.

#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "data/connection/SqlResult.h"
#include "data/connection/dbConnection.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Drives the field property dialog to make, change and fail to make relationships, then compares
// the schema model and the system tables with what was entered. Each test builds its own database
// with build(), fills a dialog with openRelationship() and clicks its button. The created pair is
// reached from retNewFieldID, and xRefCounterColumn leads to the other side. The model has to be
// reloaded between the click and such a lookup, while menuRows() and CatalogBuilder::value() query
// the database and need no reload.
const QString C = QStringLiteral("KT_Contacts");
const QString T = QStringLiteral("KT_Teams");

// Finds a dialog control by its name. A miss gives null and logs the name, so the output tells
// which lookup went wrong.
template <class W>
W *w(const frmDBColumnProperties &d, const char *name)
{
    W *control = d.control<W>(QLatin1String(name));
    if (!control)
        qWarning("no control %s", name);
    return control;
}

// Picks a list row by its key, not by its text or position. A key that is not in the list only
// logs a warning, and the test goes on with the selection as it was left.
void choose(const frmDBColumnProperties &d, const char *list, const QVariant &code)
{
    if (!SelectListItemsByKey(w<QComboBox>(d, list), code))
        qWarning("no row %s in %s", qPrintable(code.toString()), list);
}

// The data menus, one "parent/field/source/name" text a row, in the order they were made.
QStringList menuRows()
{
    // Ordering by ID gives the order of creation, which the kind-5 case relies on when it compares
    // two menus as a list.
    const SqlResult rows = currentConnection().Execute(
        QStringLiteral("SELECT parentTableID, xColumnID, dataTableID, menuName FROM KS_sysDataMenus ORDER BY ID"));
    QStringList texts;
    // The value calls take the column first and the row second. A failed query skips the loop and
    // gives an empty list.
    for (int row = 0; rows.ok && row < rows.rowCount(); ++row)
        texts << QStringLiteral("%1/%2/%3/%4")
                     .arg(rows.value(0, row).toString(), rows.value(1, row).toString(), rows.value(2, row).toString(),
                          rows.value(3, row).toString());
    return texts;
}

} // namespace

class tst_fields_relations : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    CatalogBuilder b;

    // Contacts (Name, and a text field "Team") and Teams (Title, and a text field "Members").
    bool build(const QString &engine)
    {
        QString error;
        b = CatalogBuilder(&error);
        const QString name = engine == QLatin1String("postgres") ? QStringLiteral("qv_fields_relations")
                                                                 : QStringLiteral("fields_relations");
        if (!EmptyDatabase::open(engine, m_dataRoot, name, QStringLiteral("fixture-secret")))
            return false;
        // The text fields Team and Members occupy titles the relationships ask for later, which is
        // what brings out the "[2]" endings. Catalogs come before their fields, the physical
        // tables after the last field, and the reload at the end.
        const bool ok = b.addCatalog(QStringLiteral("Contact"), QStringLiteral("Contacts"), C)
                        && b.addCatalog(QStringLiteral("Team"), QStringLiteral("Teams"), T)
                        && b.addField(C, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                        && b.addField(C, QStringLiteral("Team"), QStringLiteral("KC_TeamText"), 1)
                        && b.addField(T, QStringLiteral("Title"), QStringLiteral("KC_Title"), 1)
                        && b.addField(T, QStringLiteral("Members"), QStringLiteral("KC_MembersText"), 1)
                        && b.createPhysicalTables() && b.reloadModel({C, T});
        if (!ok)
            qWarning("fixture: %s", qPrintable(error));
        return ok;
    }

    // A create dialog on `table` set up for a relationship of `kind` to `partner` with the two
    // titles; the lookup field is the partner's (kind 4) or the catalog's (kind 3) "Name"/"Title".
    std::unique_ptr<frmDBColumnProperties> openRelationship(const QString &table, int kind, const QString &partner,
                                                            const QString &title1, const QString &title2)
    {
        auto d = std::make_unique<frmDBColumnProperties>();
        d->currentTask = 4;
        d->setTargetTable(b.catalog(table));
        d->show();
        // Type, kind and partner are chosen first, because the kind and the partner decide which
        // catalog the lookup field below is taken from.
        choose(*d, "cmbDataType", 40);
        choose(*d, "cmbSelectXType", kind);
        choose(*d, "cmbSelectXTable2", b.catalogID(partner));
        // Gives the ID of the catalog's own title field: KT_Contacts leads to KT_Contacts.KC_Name,
        // and KT_Teams to KT_Teams.KC_Title.
        const auto lookupOf = [this](const QString &catalog) {
            return b.fieldID(catalog + (catalog == C ? QStringLiteral(".KC_Name") : QStringLiteral(".KC_Title")));
        };
        // With kind 3 the partner's field is the "many" side, so the controls ending in 2 are used
        // and the lookup field comes from the dialog's own catalog. From Contacts to Teams, the
        // field in Teams looks up KC_Name.
        if (kind == 3) {
            choose(*d, "cmbDisplayColumn2", lookupOf(table));
            w<QCheckBox>(*d, "chcShowXListWithID2")->setChecked(true);
        }
        // With kind 4 the new field itself is the "many" side, so the controls ending in 1 are
        // used and the lookup field is the partner's. Kind 5 passes both branches by and sets no
        // lookup field.
        if (kind == 4) {
            choose(*d, "cmbDisplayColumn1", lookupOf(partner));
            w<QCheckBox>(*d, "chcShowXListWithID1")->setChecked(true);
        }
        // The titles are entered last, so no later choice in the dialog can replace them.
        w<QLineEdit>(*d, "txtXcolumnName1")->setText(title1);
        w<QLineEdit>(*d, "txtXcolumnName2")->setText(title2);
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        FillGlobalTables();
        globalConfig().workingHourStartsAt = 600;
    }

    void createsRelationship_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("title1");
        QTest::addColumn<QString>("title2");
        QTest::addColumn<QString>("stored1");
        QTest::addColumn<QString>("stored2");
        for (const char *engine : {"sqlite", "postgres"}) {
            // Names a row after its engine, as in "sqlite 1 to many", and fills in the engine
            // column already, so the values streamed below start with the kind. Four cases on two
            // engines make eight rows.
            const auto row = [engine](const char *name) -> QTestData * {
                QTestData &data =
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(engine), QLatin1String(name))));
                data << QString::fromLatin1(engine);
                return &data;
            };
            // Only the title of the kind-4 field is made unique within its catalog.
            *row("1 to many") << 3 << T << QStringLiteral("Team") << QStringLiteral("Members") << QStringLiteral("Team")
                              << QStringLiteral("Members [2]");
            *row("many to 1") << 4 << T << QStringLiteral("Team") << QStringLiteral("Members")
                              << QStringLiteral("Team [2]") << QStringLiteral("Members");
            *row("many to many") << 5 << T << QStringLiteral("Team") << QStringLiteral("Members")
                                 << QStringLiteral("Team") << QStringLiteral("Members");
            *row("catalog with itself") << 3 << C << QStringLiteral("Link") << QStringLiteral("Link")
                                        << QStringLiteral("Link") << QStringLiteral("Link");
        }
    }

    // The pair's rows point at each other, the kind-4 side holds the link column, the lookup
    // field and "list with ID"; the data menus of the kind are made on the right catalogs.
    void createsRelationship()
    {
        QFETCH(QString, engine);
        QFETCH(int, kind);
        QFETCH(QString, partner);
        QFETCH(QString, title1);
        QFETCH(QString, title2);
        QFETCH(QString, stored1);
        QFETCH(QString, stored2);
        // The requirement is checked before build(), which opens a database on the chosen engine.
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(build(engine));
        const int catalogID = b.catalogID(C);
        const int partnerID = b.catalogID(partner);
        // Only the ID leaves the block below. The dialog was given a catalog pointer from the
        // model, so it is destroyed before the model is reloaded.
        int firstID = 0;
        {
            auto d = openRelationship(C, kind, partner, title1, title2);
            PromptResponder prompts;
            w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
            // No answer is queued because a successful creation asks nothing. The message text may
            // be evaluated even when the check passes, and first() needs a non-empty list, hence
            // the conditional.
            QVERIFY2(prompts.asked().isEmpty(), prompts.asked().isEmpty() ? "" : qPrintable(prompts.asked().first().message));
            QCOMPARE(d->result(), int(QDialog::Accepted));
            firstID = d->retNewFieldID;
        }
        QVERIFY(firstID > 0);
        QVERIFY(b.reloadModel({C, T}));
        const dbColumn *first = GetColumnByID(firstID, false);
        QVERIFY(first);
        const dbColumn *second = first->xRefCounterColumn;
        QVERIFY(second);
        // Together with the lookup above this closes the circle: going from the first field to its
        // counterpart and back ends at the same object.
        QCOMPARE(second->xRefCounterColumn, first);
        QCOMPARE(first->parentTable->ID, catalogID);
        QCOMPARE(second->parentTable->ID, partnerID);
        // The references cross over: each field refers to the catalog that holds the other. When a
        // catalog is linked with itself both IDs are equal, so that row cannot tell the two
        // directions apart.
        QCOMPARE(first->xRefTable->ID, partnerID);
        QCOMPARE(second->xRefTable->ID, catalogID);
        QCOMPARE(first->dataType, 40);
        QCOMPARE(second->dataType, 40);
        QCOMPARE(first->xRefType, kind);
        // The counterpart has the mirrored kind: 3 is answered by 4, 4 by 3, and 5 by 5.
        QCOMPARE(second->xRefType, kind == 3 ? 4 : kind == 4 ? 3 : 5);
        QCOMPARE(first->colLocalName, stored1);
        QCOMPARE(second->colLocalName, stored2);
        // In the self-relationship both fields belong to one table, and unquoted SQL names that
        // differ only in case mean the same column.
        QVERIFY(first->colDBname.compare(second->colDBname, Qt::CaseInsensitive) != 0);
        QVERIFY(first->designObject());
        QVERIFY(second->designObject());

        // The kind-4 side: the link column, the lookup field and "list with ID".
        const dbColumn *many = kind == 3 ? second : kind == 4 ? first : nullptr;
        // For kind 5 many is null and equals neither field, so the same two comparisons then
        // demand that both sides have no lookup field and no "list with ID".
        for (const dbColumn *field : {first, second}) {
            QCOMPARE(field->xRefDisplayColumn != nullptr, field == many);
            QCOMPARE(field->optXListWithID, field == many);
        }
        if (many) {
            // If many is the first field it sits in Contacts and looks up the title of Teams; if
            // it is the second, the lookup is the name field of Contacts, also when Contacts is
            // linked with itself.
            const QString lookup = many == first ? T + QStringLiteral(".KC_Title")
                                                 : C + QStringLiteral(".KC_Name");
            QCOMPARE(many->xRefDisplayColumn->ID, b.fieldID(lookup));
            // The table has no records, so the count is 0, but the statement can only run if the
            // link column physically exists.
            QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(%1) FROM %2")
                                               .arg(many->colDBname, many->parentTable->dbName)),
                     QStringLiteral("0"));
            // The link column has its index.
            const QString index = QStringLiteral("IX_%1_%2").arg(many->parentTable->dbName, many->colDBname);
            // SQLite keeps an index name as written, while PostgreSQL folds unquoted names to
            // lower case, so the name is lowered for the search in pg_indexes.
            QCOMPARE(CatalogBuilder::value(
                         engine == QLatin1String("sqlite")
                             ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '%1'").arg(index)
                             : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = '%1'").arg(index.toLower())),
                     QStringLiteral("1"));
        }

        // The title is inserted last, so a percent sign in it could not be taken for a
        // placeholder. Catalog 1, field 5, partner 2 and the title Team would give "1/5/2/Team",
        // the form menuRows() returns.
        const QString menuOnCatalog = QStringLiteral("%1/%2/%3/%4").arg(catalogID).arg(first->ID).arg(partnerID).arg(stored1);
        const QString menuOnPartner = QStringLiteral("%1/%2/%3/%4").arg(partnerID).arg(second->ID).arg(catalogID).arg(stored2);
        QStringList menus;
        // A menu belongs to the side that lists many records: the catalog for kind 3, the partner
        // for kind 4, both for kind 5 with the catalog's menu made first. Comparing whole lists
        // also catches a surplus menu.
        if (kind == 3 || kind == 5)
            menus << menuOnCatalog;
        if (kind == 4 || kind == 5)
            menus << menuOnPartner;
        QCOMPARE(menuRows(), menus);
    }

    void savesRelationship_data() { TestPg::addEngineRows(); }

    // Changing a relationship writes both titles (the kind-4 side's made unique within its
    // catalog), the lookup field and "list with ID" of the pair; a new opening shows them.
    void savesRelationship()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(build(engine));
        int firstID = 0;
        {
            // Players is not yet a title in Teams, so it is stored unchanged and the renaming
            // below starts from plain titles.
            auto d = openRelationship(C, 3, T, QStringLiteral("Team"), QStringLiteral("Players"));
            w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
            firstID = d->retNewFieldID;
        }
        QVERIFY(firstID > 0);
        QVERIFY(b.reloadModel({C, T}));
        // Looks the column up by ID at each call, so a dialog opened after a reload gets the
        // column of the current model. Task 6 opens an existing field, where task 4 makes a new
        // one.
        const auto openModify = [&] {
            auto d = std::make_unique<frmDBColumnProperties>();
            d->currentTask = 6;
            d->setTargetTable(b.catalog(C));
            d->setTargetColumn(GetColumnByID(firstID, false));
            d->show();
            return d;
        };
        // The text field Team of Contacts is to replace Name as the lookup field, so a save that
        // left the old one in place would show.
        const int teamTextID = b.fieldID(C + QStringLiteral(".KC_TeamText"));
        {
            auto d = openModify();
            // The stored state is checked before anything is changed, which proves that the dialog
            // loads both sides of the pair from the first field alone.
            QCOMPARE(w<QLineEdit>(*d, "txtXcolumnName1")->text(), QStringLiteral("Team"));
            QCOMPARE(w<QLineEdit>(*d, "txtXcolumnName2")->text(), QStringLiteral("Players"));
            QVERIFY(w<QCheckBox>(*d, "chcShowXListWithID2")->isChecked());
            // The spaces around the title are there to be trimmed: "Squad" is expected back.
            w<QLineEdit>(*d, "txtXcolumnName1")->setText(QStringLiteral(" Squad "));
            // The clash is found regardless of case, and the typed spelling is kept, so the result
            // is "title [2]".
            w<QLineEdit>(*d, "txtXcolumnName2")->setText(QStringLiteral("title"));   // Teams has "Title"
            choose(*d, "cmbDisplayColumn2", teamTextID);
            w<QCheckBox>(*d, "chcShowXListWithID2")->setChecked(false);
            PromptResponder prompts;
            w<QPushButton>(*d, "cmdUpdateToDBandExit")->click();
            QVERIFY2(prompts.asked().isEmpty(), prompts.asked().isEmpty() ? "" : qPrintable(prompts.asked().first().message));
            QCOMPARE(d->result(), int(QDialog::Accepted));
        }
        QVERIFY(b.reloadModel({C, T}));
        const dbColumn *first = GetColumnByID(firstID, false);
        QVERIFY(first && first->xRefCounterColumn);
        const dbColumn *second = first->xRefCounterColumn;
        QCOMPARE(first->colLocalName, QStringLiteral("Squad"));
        QCOMPARE(second->colLocalName, QStringLiteral("title [2]"));
        QVERIFY(second->xRefDisplayColumn);
        QCOMPARE(second->xRefDisplayColumn->ID, teamTextID);
        QVERIFY(!second->optXListWithID);
        // Saving titles and lookup settings must leave the kinds of the pair as they were, 3 and
        // 4.
        QCOMPARE(first->xRefType, 3);
        QCOMPARE(second->xRefType, 4);
        auto again = openModify();
        QCOMPARE(w<QLineEdit>(*again, "txtXcolumnName1")->text(), QStringLiteral("Squad"));
        QCOMPARE(w<QLineEdit>(*again, "txtXcolumnName2")->text(), QStringLiteral("title [2]"));
        QCOMPARE(SelectedItemData(w<QComboBox>(*again, "cmbDisplayColumn2")).toInt(), teamTextID);
        QVERIFY(!w<QCheckBox>(*again, "chcShowXListWithID2")->isChecked());
    }

    // A menu insert the database refuses takes the whole relationship back: no field row, no
    // link column, no menu; the "SQL Error" message names both titles.
    void failedMenuLeavesNothing()
    {
        QVERIFY(build(QStringLiteral("sqlite")));
        QString error;
        // The trigger is added after the fixture is complete. RAISE(ABORT) undoes only the refused
        // insert and leaves earlier changes of the transaction standing, so the counts below show
        // whether the dialog's code took those back too.
        QVERIFY2(CatalogBuilder::run({QStringLiteral("CREATE TRIGGER no_menus BEFORE INSERT ON KS_sysDataMenus "
                                                     "BEGIN SELECT RAISE(ABORT, 'menus are read-only'); END")},
                                     &error),
                 qPrintable(error));
        // The fixture's own fields are already in this table, so the counts are compared with
        // their earlier values and not with zero.
        const QString fieldsBefore = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns"));
        const QString placementsBefore = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects"));
        const auto teamColumns = [] {
            return currentConnection().Execute(QStringLiteral("PRAGMA table_info(KT_Teams)")).rowCount();
        };
        const int columnsBefore = teamColumns();
        // An unknown table would give no rows, and the final comparison would then pass as 0
        // against 0.
        QVERIFY(columnsBefore > 0);
        auto d = openRelationship(C, 3, T, QStringLiteral("Team"), QStringLiteral("Players"));
        PromptResponder prompts;
        // One answer is queued for the one message expected.
        prompts.answer(1);
        w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
        QCOMPARE(prompts.asked().size(), 1);
        const PromptRequest &shown = prompts.asked().first();
        QCOMPARE(shown.title, QStringLiteral("SQL Error"));
        QCOMPARE(shown.msgType, 2);
        // The message joins both titles in capitals with a slash, then quotes the database's own
        // text between this beginning and the ending checked below.
        QVERIFY2(shown.message.startsWith(QStringLiteral("Could not create new field \"TEAM / PLAYERS\"\n\n\"")),
                 qPrintable(shown.message));
        QVERIFY(shown.message.contains(QStringLiteral("read-only")));
        QVERIFY(shown.message.endsWith(QStringLiteral("\"\n\nTry compacting your database from connection window. ")));
        // After a failure the dialog stays open and reports no new field ID, in contrast to the
        // accepted result of a successful creation.
        QVERIFY(d->isVisible());
        QCOMPARE(d->retNewFieldID, 0);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns")), fieldsBefore);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects")), placementsBefore);
        QCOMPARE(menuRows(), QStringList());
        // The link column of the kind-4 side (Teams) is gone with the rest.
        QCOMPARE(teamColumns(), columnsBefore);
    }
};

QV_TEST_MAIN(tst_fields_relations)
#include "tst_fields_relations.moc"
