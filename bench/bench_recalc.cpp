// The recalculation of computed fields on a large local catalog.
//
// Makes an empty local database file with a catalog of 100,000 records (Qty, Label) made by the
// schema writers, two expression fields (Qty * 2 + 1, Label & "!") and one field that counts
// the records of a child catalog through the relationship's index (one child for every second
// record). Then times a full recalculation (every computed field of every record, committed in
// batches as the recalculation does) against the same run inside one transaction (its batches
// then only savepoints), and the recalculation of one expression field, and prints the time and
// the records per second of each and the ratio of the first two (target: within 3).
//
//   bench_recalc [--records N]
//
// The exit status is 0 whatever the figures; 1 when the database cannot be built.

#include "BenchSupport.h"

#include "common/StatusCode.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/RecalcProgressTask.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

using BenchSupport::say;

bool reloadModel()
{
    dbDatabase &db = currentDatabase();
    if (db.ReloadTableStructures() != statusDone)
        return false;
    db.ReloadOptionLists();
    db.ReloadDataMenus();
    db.ReloadTableViews();
    db.ReloadDesignObjects();
    return true;
}

int newCatalog(const QString &plural, const QString &dbName)
{
    dbTable catalog;
    catalog.localName = plural.chopped(1);
    catalog.localTitleName = plural;
    catalog.dbName = dbName;
    catalog.tableType = 1;
    return catalog.CreateNewUserTable() == statusDone && reloadModel() ? catalog.ID : 0;
}

std::unique_ptr<dbColumn> newField(int catalogID, const QString &name, int dataType)
{
    auto field = std::make_unique<dbColumn>();
    field->parentTable = GetTableByID(catalogID, false);
    field->colLocalName = name;
    field->colDBname = QStringLiteral("KC_") + name;
    field->dataType = dataType;
    return field;
}

bool addField(int catalogID, const QString &name, int dataType, int task = 0, int resultType = 0,
              const QString &formula = QString())
{
    auto field = newField(catalogID, name, dataType);
    field->optMathTask = task;
    field->optMathDataType = resultType;
    dbDesObject placement;
    placement.mathFormula = formula;
    return GetTableByID(catalogID, false)->CreateUserColumnStandart(field.get(), &placement) == statusDone
           && reloadModel();
}

bool fill(const QString &sql, int rows, const std::function<QVariantList(int)> &values)
{
    QSqlDatabase db = currentConnection().database();
    QSqlQuery insert(db);
    if (!db.transaction() || !insert.prepare(sql)) {
        say(QStringLiteral("  cannot prepare ") + sql + QStringLiteral(": ") + insert.lastError().text());
        return false;
    }
    for (int i = 1; i <= rows; ++i) {
        for (const QVariant &value : values(i))
            insert.addBindValue(value);
        if (!insert.exec()) {
            say(QStringLiteral("  cannot insert: ") + insert.lastError().text());
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// The catalog KT_Items with its fields and records; its identifier, 0 on failure.
int build(int records)
{
    const int items = newCatalog(QStringLiteral("Items"), QStringLiteral("KT_Items"));
    const int parts = newCatalog(QStringLiteral("Parts"), QStringLiteral("KT_Parts"));
    if (!items || !parts || !addField(items, QStringLiteral("Qty"), 10) || !addField(items, QStringLiteral("Label"), 1))
        return 0;
    auto toItem = newField(parts, QStringLiteral("Item"), 40);
    auto toParts = newField(items, QStringLiteral("Parts"), 40);
    toItem->xRefType = 4;
    toParts->xRefType = 3;
    toItem->xRefTable = GetTableByID(items, false);
    toParts->xRefTable = GetTableByID(parts, false);
    dbDesObject placement;
    if (GetTableByID(parts, false)->CreateUserColumnXReference(toItem.get(), toParts.get(), &placement) != statusDone
        || !reloadModel())
        return 0;
    if (!addField(items, QStringLiteral("Double"), 16, 0, 11, QStringLiteral("nField(\"Qty\") * 2 + 1"))
        || !addField(items, QStringLiteral("Shout"), 16, 1, 1, QStringLiteral("sField(\"Label\") & \"!\""))
        || !addField(items, QStringLiteral("PartCount"), 16, 4, 11, QString::number(toParts->ID)))
        return 0;
    const bool filled =
        fill(QStringLiteral("INSERT INTO KT_Items (KC_Qty, KC_Label, sysStatus, sysOwnerID) VALUES (?, ?, 1, 1)"), records,
             [](int i) { return QVariantList{i % 997, QStringLiteral("Item %1").arg(i)}; })
        && fill(QStringLiteral("INSERT INTO KT_Parts (KC_Item, sysStatus, sysOwnerID) VALUES (?, 1, 1)"), records / 2,
                [](int i) { return QVariantList{i * 2}; });
    return filled ? items : 0;
}

void report(const QString &what, double ms, int records)
{
    say(QStringLiteral("  %1: %2 s, %3 records/s")
            .arg(what, -40)
            .arg(ms / 1000.0, 0, 'f', 2)
            .arg(ms > 0 ? records / (ms / 1000.0) : 0.0, 0, 'f', 0));
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("records"), QStringLiteral("Records of the catalog."), QStringLiteral("N")});
    parser.process(app);
    const int records = BenchSupport::positiveOption(parser, QStringLiteral("records"), 100000);
    if (records < 1)
        return 1;
    BenchSupport::useFolderAsHome(work.path() + QStringLiteral("/home"));
    RegisterRecalcProgressTask();
    if (!BenchSupport::openLocal(work.path(), QStringLiteral("recalc.ksdb")))
        return 1;
    const int items = build(records);
    if (!items) {
        say(QStringLiteral("The catalog could not be built"));
        return 1;
    }
    say(QStringLiteral("Recalculation of computed fields, local database file, %1 records").arg(records));
    dbTable *catalog = GetTableByID(items, false);
    QElapsedTimer timer;
    timer.start();
    const int all = catalog->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 0);
    const double batched = BenchSupport::msSince(timer);
    report(QStringLiteral("three fields (status %1)").arg(all), batched, records);
    timer.restart();
    int inOne = 0;
    {
        TransactionScope transaction;
        inOne = catalog->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 0);
        if (inOne == statusDone)
            inOne = transaction.commit();
    }
    const double oneTransaction = BenchSupport::msSince(timer);
    report(QStringLiteral("the same, one transaction (status %1)").arg(inOne), oneTransaction, records);
    const double ratio = oneTransaction > 0 ? batched / oneTransaction : 0;
    say(QStringLiteral("  batched against one transaction: %1 (within 3: %2)")
            .arg(ratio, 0, 'f', 2)
            .arg(ratio <= 3 ? QStringLiteral("yes") : QStringLiteral("no")));
    timer.restart();
    const int one = catalog->RecalculateComputedFieldsForAllRecords(
        nullptr, catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Double")), 0);
    report(QStringLiteral("one field (status %1)").arg(one), BenchSupport::msSince(timer), records);
    currentConnection().DisconnectDB();
    return 0;
}
