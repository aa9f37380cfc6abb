/*
 * Drives real record lists the way a user would and turns what they show, find, sum, copy, export
 * or print into one comparable text, to check it against access rights. build() fills a small
 * database with records of two users, giveRights() replaces the rights directives, runPath() or
 * runSystemPath() produces the text, and flipHidden() changes values between two runs. The
 * database, the current user and the global settings carry over from one case to the next. Undoing
 * statements therefore run before the final comparison, because a failed comparison leaves the
 * test function at once.
 */
#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "PromptResponder.h"
#include "RecordListHost.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "data/connection/dbConnection.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "exchange/ExportRun.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "reports/PageMetrics.h"
#include "reports/ReportRun.h"
#include "reports/dbReportTemplate.h"
#include "script/ScriptAggregates.h"
#include "system/Registry.h"
#include "ui/ControlEnvironment.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/frmPrintPreview.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

// Access rights over the paths that read values: no value the user may not read changes which
// records match, their order, a shown or copied value or a sum. Each case runs its path twice,
// once on the records as built and once after every value the user may not read has changed
// (the other user's salaries, ages, notes and pay amounts; for a catalog of own records only
// also a record more of the other user), and compares what the user gets. The rights come from
// directive rows of the group (group pass) or of the user (user pass), resolved by the model.
namespace {

const QString S = QStringLiteral("KT_Staff");
const QString P = QStringLiteral("KT_Pay");
// The SQL below also writes these two identifiers as plain numbers, in changeOthers(), in
// flipHidden() and in the rows for KS_sysUsers, and expected texts such as note7got and remind7
// contain them as well. Changing a constant here alone would separate the records from their
// users.
constexpr int me = 7;
constexpr int other = 8;
constexpr int staffRecords = 24;  // the odd ones the user's, the even ones the other's

// Gives the key under which the builder finds a field: f(S, "KC_Age") is "KT_Staff.KC_Age". The
// member function field() turns such a key into the column object.
QString f(const QString &table, const char *column)
{
    return table + QLatin1Char('.') + QLatin1String(column);
}

// The statements that change the other user's values of a field (each undoes itself when run
// again): a computed field's stored value moves with the age it reads.
QStringList changeOthers(const QString &column)
{
    // The owner is fixed in the condition and only the assignments vary, so the user's own records
    // stay as they are and a difference between two runs can only come from records of user 8.
    const QString staffChange = QStringLiteral("UPDATE KT_Staff SET %1 WHERE sysOwnerID = 8");
    // Subtracting from a constant is its own inverse: 470.5 becomes 4529.5 and then 470.5 again.
    // The salaries are built below 1000, so every flipped one lies above 4000. That turns the
    // order of the other user's records round and lifts all of them over the limit of 500 in the
    // filtered view.
    if (column == QLatin1String("KC_Salary"))
        return {staffChange.arg(QStringLiteral("KC_Salary = 5000 - KC_Salary"))};
    // The stored computed value has to stay one above the age after the flip. Age 48 with 49
    // stored becomes 52 with 53, because 102 - (age + 1) equals (100 - age) + 1. With 100 in both
    // places the two columns would no longer agree.
    if (column == QLatin1String("KC_Age"))
        return {staffChange.arg(QStringLiteral("KC_Age = 100 - KC_Age, KC_AgeNext = 102 - KC_AgeNext"))};
    // Only empty notes change, to "filled" and back, because a copy that skips empty fields reacts
    // to whether a value is empty. As built these are records 4, 8, 12, 16, 20 and 24, all of the
    // other user; his remaining notes, such as "note c", pass through the ELSE unchanged.
    if (column == QLatin1String("KC_Note"))
        return {staffChange.arg(QStringLiteral("KC_Note = CASE WHEN KC_Note = '' THEN 'filled' "
                                               "WHEN KC_Note = 'filled' THEN '' ELSE KC_Note END"))};
    // Every column other than the three above ends here. A further tested field needs its own
    // branch, or the pays would change in its place and the comparison would say nothing about
    // that field.
    return {QStringLiteral("UPDATE KT_Pay SET KC_Amount = 500 - KC_Amount WHERE sysOwnerID = 8")};
}

// The texts of the Message Box and System Reminders rows found in a text (a list's cells, a
// copy, an export file, a print), sorted.
QString rowTexts(const QString &text)
{
    // The word has to run on without a space, so "note7got" is found while a staff note such as
    // "note b" is not.
    static const QRegularExpression token(QStringLiteral("\\b(note|remind)\\w+"));
    QStringList found;
    for (auto it = token.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    // Sorting lets a list, a file and a print be compared with the same expected text whatever
    // order their rows have. Duplicates are kept, so a row reached twice is noticed just as a lost
    // one is.
    found.sort();
    return found.join(QLatin1Char(','));
}

// The text of a PDF file.
QString pdfText(const QString &file)
{
    // The last argument, a dash, sends the text to standard output instead of a file. If the
    // program does not start, the result is empty, and the tests then fail on the texts they
    // expect to find.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A request handed over by the list to the print or the export dialog.
std::shared_ptr<dataStore> handedRequest(const ListControllerDouble &controller, const char *name)
{
    // The first hand-over that has the name with the right type wins. Callers use a new controller
    // for each run, so a request from an earlier run cannot turn up here.
    for (const ListControllerDouble::HandOver &handOver : controller.handedOver) {
        const auto found = handOver.values.constFind(QLatin1String(name));
        if (found == handOver.values.constEnd())
            continue;
        // The pointer form of any_cast gives null for a value of another type instead of throwing,
        // so the search simply goes on. The shared pointer is returned by value and keeps the
        // request alive after the controller is gone.
        if (const auto *request = std::any_cast<std::shared_ptr<dataStore>>(&found.value()))
            return *request;
    }
    return nullptr;
}

// The basic report of a record-list request printed on the "PDF" printer: the text written.
QString printedList(const std::shared_ptr<dataStore> &request)
{
    // A null request ends here too, so the result of handedRequest() may be passed on directly.
    // This message and the one for a failed print hold none of the words rowTexts() looks for;
    // seen through it they become an empty text, which matches no expected list.
    if (!request || !SelectCurrentPrinter(pdfPrinterName))
        return QStringLiteral("no print");
    // Paper and orientation are chosen before GetPrinterMetrics() fills the page metrics, so that
    // the metrics belong to the page that is then printed.
    SetCurrentPrinterPaper(9);
    SetCurrentPrinterOrientation(1);
    dbReportTemplate &t = RenewCurrentReportTemplate();
    t.LoadDefaultReportPropertiesFromRegistry();
    GetPrinterMetrics(pageMetrics(), 7);
    frmPrintPreview preview;
    preview.setPrintData(request);
    preview.PrintRequestedData(otPrinter);
    return preview.cRetPrintResult() == 1 ? pdfText(preview.lastWrittenFile()) : QStringLiteral("print failed");
}

// An unreadable file gives a text of its own instead of an empty one, so a failed comparison tells
// a file that was not written from one without records.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("no file");
}

} // namespace

// The cases share one database for as long as the engine stays the same, and the directives of the
// previous case remain in force until giveRights() replaces them. A case that depends on rights in
// the staff or pay catalog must therefore set them itself before it reads anything.
class tst_records_rights : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // The engine of the last completed build, empty before the first. Each test compares it with
    // its own engine to decide whether it has to build.
    QString m_engine;
    // Declared before m_builder, which is given its address, so that it is destroyed after the
    // builder.
    QString m_error;
    std::unique_ptr<CatalogBuilder> m_builder;
    int m_group = 0;
    int m_viewSorted = 0;
    int m_viewFiltered = 0;
    // Looked up anew by every build, since the users are reloaded there and an earlier pointer
    // must not be used afterwards. This class does not delete it.
    dbUser *m_me = nullptr;

    dbColumn *field(const QString &table, const char *column) const
    {
        return m_builder->field(f(table, column));
    }
    dbTable *staff() const { return m_builder->catalog(S); }

    // Builds both catalogs, their records, the users, the group and the two views, and leaves user
    // 7 as the current user. It stops with false at the first step that fails. The builder is
    // given m_error for its reasons; if opening the database fails, m_error stays empty.
    bool build(const QString &engine)
    {
        m_error.clear();
        if (!EmptyDatabase::open(engine, m_root.path() + QStringLiteral("/data/"), QStringLiteral("qv_rights_") + engine))
            return false;
        m_builder = std::make_unique<CatalogBuilder>(&m_error);
        CatalogBuilder &b = *m_builder;
        // The order counts: both relationship fields exist before relate() ties them together, a
        // computed field follows the field its expression names, and the physical tables are
        // created last, from the complete definitions. The chain stops at the first call that
        // fails.
        bool ok = b.addCatalog(QStringLiteral("Member"), QStringLiteral("Staff"), S)
                  && b.addField(S, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(S, QStringLiteral("Salary"), QStringLiteral("KC_Salary"), 11)
                  && b.addField(S, QStringLiteral("Age"), QStringLiteral("KC_Age"), 10)
                  && b.addField(S, QStringLiteral("Note"), QStringLiteral("KC_Note"), 1)
                  && b.computed(S, QStringLiteral("Age Next"), QStringLiteral("KC_AgeNext"), 0, 11,
                                {QStringLiteral("nField(\"Age\") + 1")})
                  && b.addField(S, QStringLiteral("Pays"), QStringLiteral("KC_Pays"), 40)
                  && b.addCatalog(QStringLiteral("Pay"), QStringLiteral("Pays"), P)
                  && b.addField(P, QStringLiteral("Amount"), QStringLiteral("KC_Amount"), 11)
                  && b.addField(P, QStringLiteral("Member"), QStringLiteral("KC_Member"), 40)
                  && b.relate(f(S, "KC_Pays"), 3, P, f(P, "KC_Member"), f(P, "KC_Amount"))
                  && b.relate(f(P, "KC_Member"), 4, S, f(S, "KC_Pays"), f(S, "KC_Name"))
                  && b.computed(P, QStringLiteral("Member Name"), QStringLiteral("KC_MemberName"), 1, 1,
                                {QStringLiteral("sField(\"Member\")")})
                  && b.createPhysicalTables();
        if (!ok)
            return false;
        // Salaries in an order unlike the identifiers; every fourth note empty.
        QStringList rows;
        // 37 and 101 have no common factor and the numbers stay below 101, so no two salaries are
        // equal: records 1 to 4 get 370.5, 740.5, 100.5 and 470.5. A search for one salary can
        // thus match one record at most, and a sort has exactly one right order.
        for (int i = 1; i <= staffRecords; ++i) {
            const int owner = i % 2 ? me : other;
            const int age = 20 + (i * 7) % 30;
            // The letter starts one after A, so record 1 is "Member B", record 2 "Member C" and
            // record 4 "Member E". The tests address records by identifier and rely on the new
            // table numbering these inserts from 1.
            rows << QStringLiteral("INSERT INTO KT_Staff (KC_Name, KC_Salary, KC_Age, KC_AgeNext, KC_Note, sysStatus, "
                                   "sysOwnerID) VALUES ('Member %1', %2, %3, %4, '%5', 1, %6)")
                        .arg(QChar(u'A' + i))
                        .arg((i * 37) % 101 * 10 + 0.5)
                        .arg(age)
                        .arg(age + 1)
                        .arg(i % 4 == 0 ? QString() : QStringLiteral("note %1").arg(QChar(u'a' + i)))
                        .arg(owner);
        }
        // Each of the user's first two staff records has pays of both users.
        for (int i = 1; i <= 8; ++i)
            rows << QStringLiteral("INSERT INTO KT_Pay (KC_Amount, KC_Member, sysStatus, sysOwnerID) VALUES (%1, %2, 1, %3)")
                        .arg(10 * i)
                        .arg(i <= 4 ? 1 : 3)
                        .arg(i % 2 ? me : other);
        // Pays of the other user's staff records, for their titles.
        for (int member : {2, 4})
            rows << QStringLiteral("INSERT INTO KT_Pay (KC_Amount, KC_Member, sysStatus, sysOwnerID) VALUES (%1, %2, 1, %3)")
                        .arg(100 + member)
                        .arg(member)
                        .arg(member == 2 ? me : other);
        // Messages, each copy with a text of its own: the user's two copies (his sent one and the
        // one he received), the other user's, and a copy of the administrator's (1). Reminders:
        // the user's, the other user's and one for every user.
        const QString message = QStringLiteral("INSERT INTO KS_sysMessages (msgFromUserID, msgToUserID, msgOwnerID, "
                                               "msgBox, msgText) VALUES (%1, %2, %3, %4, '%5')");
        // The digit in each text is the owner of that copy, not its sender or receiver. A rule
        // that went by sender or receiver would give user 7 four texts, among them note8got and
        // note8sent; going by the owner he gets note7got and note7sent.
        rows << message.arg(me).arg(other).arg(me).arg(1).arg(QStringLiteral("note7sent"))
             << message.arg(me).arg(other).arg(other).arg(0).arg(QStringLiteral("note8got"))
             << message.arg(other).arg(me).arg(other).arg(1).arg(QStringLiteral("note8sent"))
             << message.arg(other).arg(me).arg(me).arg(0).arg(QStringLiteral("note7got"))
             << message.arg(other).arg(1).arg(other).arg(1).arg(QStringLiteral("note8toadmin"))
             << message.arg(other).arg(1).arg(1).arg(0).arg(QStringLiteral("note1got"));
        // The same number fills alrUserID and the end of the text, so the text tells whose
        // reminder it is. The user should reach remind7 and remind0, the one for every user, but
        // never remind8.
        for (int user : {me, other, 0})
            rows << QStringLiteral("INSERT INTO KS_sysAlarms (alrType, alrStatus, alrEventTime, alrFireTime, alrUserID, "
                                   "alrDescription) VALUES (1, 1, 20300101120000, 20300101114500, %1, 'remind%1')")
                        .arg(user);
        // The users, in one group that reads, creates, updates and exports records.
        rows << QStringLiteral("INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, authSettings) VALUES "
                               "('Staff', 1, '000000000011100001')");
        if (!CatalogBuilder::run(rows, &m_error))
            return false;
        // The database assigns the identifier of the group, so it is read back before the users
        // are inserted with it as their membership. That is why the users need a second run of
        // statements.
        m_group = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysUserGroups WHERE groupName = 'Staff'")).toInt();
        if (!CatalogBuilder::run({QStringLiteral("INSERT INTO KS_sysUsers (ID, loginName, realName, isActive, "
                                                 "userGroupMemberships) VALUES (7, 'me', 'Me', 1, '%1')")
                                      .arg(m_group),
                                  QStringLiteral("INSERT INTO KS_sysUsers (ID, loginName, realName, isActive, "
                                                 "userGroupMemberships) VALUES (8, 'other', 'Other', 1, '%1')")
                                      .arg(m_group)},
                                 &m_error))
            return false;
        if (!b.reloadModel({S, P}))
            return false;
        // Every field shown on the form, so that the search offers it.
        for (dbTable *catalog : {staff(), m_builder->catalog(P)}) {
            // Visibility and the search box are set on the loaded objects, not in the database, so
            // this has to come after reloadModel().
            for (dbColumn *column : catalog->dbColsByID) {
                if (column->designObject())
                    column->designObject()->isVisible = column->columnType == 0 || column->columnType == 2;
            }
            catalog->optShowSearchBox = true;
        }
        // Two views: the shown fields sorted by salary, and those with a salary of 500 or more.
        dbDatabase &db = currentDatabase();
        // The groups are loaded before the users, whose rows name the groups they belong to.
        db.ReloadAllUserGroups();
        db.ReloadAllUsers(false);
        m_me = GetUserByID(me, false);
        if (!m_me)
            return false;
        // From here on everything runs as user 7, including the lists that the tests open later.
        setCurrentUser(m_me);
        QStringList shown;
        for (const char *column : {"KC_Name", "KC_Salary", "KC_Age", "KC_AgeNext", "KC_Note"})
            shown << QString::number(b.fieldID(f(S, column)));
        // The pointers let one loop body create both views and store each identifier in its own
        // member. Only the first view gets a sort field, and its condition-free counterpart is
        // given its condition further down.
        for (int *id : {&m_viewSorted, &m_viewFiltered}) {
            dbView view;
            view.vwName = id == &m_viewSorted ? QStringLiteral("By salary") : QStringLiteral("Well paid");
            view.hostTableID = b.catalogID(S);
            if (view.CreateNewView() != 1
                || view.UpdateViewProperties(shown.join(QLatin1Char(',')),
                                             id == &m_viewSorted ? QString::number(b.fieldID(f(S, "KC_Salary"))) : QString(),
                                             QStringLiteral("1500,1200,800,1000,1500"), QString())
                       != 1)
                return false;
            *id = view.ID;
        }
        db.ReloadTableViews();
        // The condition is added to the view in memory, after the reload, so that it sits on the
        // object found under this identifier. It separates well under the flip: record 4 has 470.5
        // and fails it, but would pass with 4529.5 if the hidden value were compared.
        if (dbView *filtered = GetViewByID(m_viewFiltered, false)) {
            auto *condition = new dbFilter;  // owned by the view
            condition->itemIndex = 1;
            condition->viewID = m_viewFiltered;
            condition->targetColumn1 = field(S, "KC_Salary");
            condition->compType = 5;  // greater or equal
            condition->compValue = QStringLiteral("500");
            filtered->vwFiltersByID.Add(condition, QStringLiteral("1"));
        }
        // Set only when everything is in place, so after a failure the next case of the same
        // engine builds again instead of using half a database.
        m_engine = engine;
        return true;
    }

    // The case's directives: the field under test denied, readable in own records only, or the
    // catalog's records readable for their owner only (and with that the field readable in own
    // records only); given to the group or to the user. A field of the same catalog given as
    // denied is hidden from the user in every record besides.
    bool giveRights(const QString &kind, const QString &pass, dbColumn *tested, const dbColumn *denied = nullptr)
    {
        // A directive names either the group or the user, and the other identifier stays 0. The 7
        // and 8 written to authAuthority tell these two passes apart; they are not the users me
        // and other.
        const bool userPass = pass == QLatin1String("user");
        // Makes one directive row for the catalog of the tested field. The last mark is used
        // twice, so the update flag also decides on creating, while deleting and all later
        // permissions are always 0. All arguments are numbers, so no inserted value can be
        // mistaken for a further mark.
        const auto directive = [&](int objectType, int columnID, bool ownerOnly, bool select, bool update) {
            return QStringLiteral("INSERT INTO KS_sysAccessRights (authAuthority, authUserGroupID, authUserID, "
                                  "authApplyToRecOwner, authObjectType, authTableID, authColumnID, authIsActive, "
                                  "authPermSelect, authPermCreate, authPermUpdate, authPermDelete, authPermActivate, "
                                  "authPermProtect, authPermImport, authPermExport) VALUES (%1, %2, %3, %4, %5, %6, %7, "
                                  "1, %8, %9, %9, 0, 0, 0, 0, 0)")
                .arg(userPass ? 7 : 8)
                .arg(userPass ? 0 : m_group)
                .arg(userPass ? me : 0)
                .arg(ownerOnly ? 1 : 0)
                .arg(objectType)
                .arg(tested->parentTable->ID)
                .arg(columnID)
                .arg(select ? 1 : 0)
                .arg(update ? 1 : 0);
        };
        // The earlier directives go first, so each case stands on its own rows only and never on a
        // mixture with those of the case before.
        QStringList rows{QStringLiteral("DELETE FROM KS_sysAccessRights")};
        if (kind == QLatin1String("field denied")) {
            rows << directive(2, tested->ID, false, false, false);
        } else if (kind == QLatin1String("field owner-only")) {
            // This takes two rows: one closes the field in all records, the other opens reading
            // again for the owner of a record. The group may read by its own settings, so the
            // second row alone would leave the field open in the other user's records.
            rows << directive(2, tested->ID, false, false, false) << directive(2, tested->ID, true, true, false);
        } else {
            // The same pair for the whole catalog, with column 0 because no single field is meant.
            // Here the owner may also create and update. For the combined kind the field's own
            // pair follows, so the catalog and the field are each limited to own records.
            rows << directive(1, 0, false, false, false) << directive(1, 0, true, true, true);
            if (kind.endsWith(QLatin1String("field owner-only")))
                rows << directive(2, tested->ID, false, false, false) << directive(2, tested->ID, true, true, false);
        }
        // This row has no counterpart for owners, so the field is closed in the user's own records
        // as well.
        if (denied)
            rows << directive(2, denied->ID, false, false, false);
        if (!CatalogBuilder::run(rows, &m_error))
            return false;
        // The rows were written by plain SQL, so the loaded rights have to be read again before
        // they take effect.
        currentDatabase().ReloadAccessRights();
        return true;
    }

    // Flips every value the user may not read: the field's values in the other user's records,
    // and for a catalog of own records only every value of them and a record of the other user
    // that is there or not.
    bool flipHidden(const QString &kind, const dbColumn *tested, bool on)
    {
        QStringList rows;
        // With a restriction on the field alone, the other user's records stay visible and only
        // the tested value in them is hidden, so nothing else may change. With a catalog of own
        // records, everything in the other user's records is hidden and may change.
        if (!kind.startsWith(QLatin1String("catalog own-only"))) {
            rows = changeOthers(tested->colDBname);
        } else if (tested->parentTable == staff()) {
            for (const char *column : {"KC_Salary", "KC_Age", "KC_Note"})
                rows << changeOthers(QLatin1String(column));
            // The added staff record is found again by its name, because changeOthers() has
            // already altered its salary and age by the time the DELETE runs.
            rows << (on ? QStringLiteral("INSERT INTO KT_Staff (KC_Name, KC_Salary, KC_Age, KC_AgeNext, KC_Note, sysStatus, "
                                         "sysOwnerID) VALUES ('Extra', 4321, 44, 45, 'x', 1, 8)")
                        : QStringLiteral("DELETE FROM KT_Staff WHERE KC_Name = 'Extra'"));
        } else {
            rows << changeOthers(tested->colDBname);
            rows << (on ? QStringLiteral("INSERT INTO KT_Pay (KC_Amount, KC_Member, sysStatus, sysOwnerID) VALUES (999, 1, 1, 8)")
                        : QStringLiteral("DELETE FROM KT_Pay WHERE KC_Amount = 999"));
        }
        // A query result kept from the first run could answer the second one too, and a difference
        // caused by hidden values would then go unnoticed.
        QueryResultCache::clear();
        return CatalogBuilder::run(rows, &m_error);
    }

    // What the user gets from the path, as one text.
    QString runPath(const QString &path, dbColumn *tested, const QString &probe)
    {
        // Opens a list of the field's catalog, takes the path on it and returns identifiers,
        // cells, sums or copied text. Obstacles such as a field that is not offered come back as
        // short texts too, so two runs can be compared whatever happened. The probe matters only
        // to the search paths.
        RecordListHost form;
        form.resize(1100, 600);
        // The form is the parent of the panel, so all widgets go with it on return and the next
        // call starts with a new list, without a search or a sort order left in its controls.
        auto *panel = new ucDataTable(&form);
        panel->setGeometry(form.rect());
        panel->setTargetTable(tested->parentTable);
        panel->initializeDataTable(7);
        form.show();
        const bool sortedView = path == QLatin1String("view sort key") || path == QLatin1String("header sort");
        // The sort paths and the computed field need the view that is sorted by salary and shows
        // the computed column, and the filter path needs the one with the condition. All other
        // paths use view 0.
        panel->ReloadDataTable(1, path == QLatin1String("view filter") ? m_viewFiltered
                                  : sortedView || path.startsWith(QLatin1String("computed")) ? m_viewSorted
                                                                                               : 0);
        FlexGrid *grid = panel->ucGridObject()->refGridControl;
        const auto listed = [grid] {
            QStringList ids;
            // Row 0 holds the headers, so records start at row 1; the data of a row is the
            // identifier of its record.
            for (int row = 1; row < grid->Rows(); ++row)
                ids << QString::number(grid->RowData(row).toInt());
            return ids.join(QLatin1Char(','));
        };
        auto *fields = panel->findChild<QComboBox *>(QStringLiteral("cmbFields"));
        auto *modes = panel->findChild<QComboBox *>(QStringLiteral("cmbCompMode"));
        auto *text = panel->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
        if (path == QLatin1String("search on the field") || path == QLatin1String("computed field stored")) {
            // A field the user may not read can be absent from the box. The path then ends in the
            // same text before and after the flip, which is a correct outcome: what is not offered
            // cannot be searched.
            const int at = fields->findData(tested->ID);
            if (at < 0)
                return QStringLiteral("not offered");
            fields->setCurrentIndex(at);
            modes->setCurrentIndex(modes->findData(1));
            text->setText(probe);
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Return);
            return listed();
        }
        if (path == QLatin1String("Any Field")) {
            // This entry is picked by its place at the top of the box, not by a field identifier.
            // The probe is a hidden salary, for instance 470.5 of record 4, which must not bring
            // that record up through the wider search either.
            fields->setCurrentIndex(0);
            modes->setCurrentIndex(modes->findData(1));
            text->setText(probe);
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Return);
            return listed();
        }
        if (path == QLatin1String("view sort key") || path == QLatin1String("view filter"))
            return listed();
        if (path == QLatin1String("header sort")) {
            int col = -1;
            for (int c = 0; c < grid->Cols(); ++c) {
                if (grid->ColData(c).toInt() == tested->ID)
                    col = c;
            }
            if (col < 0)
                return QStringLiteral("no column");
            // The first click sorts by the column alone (ascending), the second descending.
            QHeaderView *header = grid->horizontalHeader();
            const QPoint centre(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
            QTest::mouseClick(header, Qt::LeftButton, {}, centre);
            const QString first = listed();
            QTest::mouseClick(header, Qt::LeftButton, {}, centre);
            // Both orders go into one text, since hidden values could influence just one of them.
            // The slash keeps them apart, so a caller can check each direction.
            return first + QLatin1Char('/') + listed();
        }
        if (path == QLatin1String("computed field shown")) {
            int col = -1;
            for (int c = 0; c < grid->Cols(); ++c) {
                if (grid->ColData(c).toInt() == field(S, "KC_AgeNext")->ID)
                    col = c;
            }
            if (col < 0)
                return QStringLiteral("not shown");
            QStringList cells;
            // A hidden value leaves nothing after the equals sign, as in "2=", while the record
            // itself is still listed. That lets the tests tell an empty cell from a missing row.
            for (int row = 1; row < grid->Rows(); ++row)
                cells << QString::number(grid->RowData(row).toInt()) + QLatin1Char('=') + grid->TextMatrix(row, col);
            return cells.join(QLatin1Char(','));
        }
        ScriptAggregates *aggregates = scriptAggregates();
        ScriptAggregateContext context;
        context.catalogID = tested->parentTable->ID;
        context.recordList = panel;
        QStringList errors;
        context.recordError = [&errors](const QString &message) { errors << message; };
        // Having no sum is a result of its own: "(empty)" differs from a sum of 0, so a change
        // from one to the other counts as a difference.
        const auto sumText = [](const std::optional<double> &sum) {
            return sum ? QString::number(*sum) : QStringLiteral("(empty)");
        };
        if (path == QLatin1String("statistics sum and count")) {
            return sumText(aggregates->FieldSum(context, tested->colLocalName, QString())) + QLatin1Char('/')
                   + QString::number(aggregates->recordCount(context, QString())) + errors.join(QLatin1Char(';'));
        }
        // Staff record 1 as built has pays of 10 and 30 from the user and of 20 and 40 from the
        // other. The readable sum is 40 when own amounts may be read. The flip turns 20 and 40
        // into 480 and 460, so a sum over all four would jump from 100 to 980. The context names
        // the record and no list.
        if (path == QLatin1String("sub-record sum")) {
            context.catalogID = staff()->ID;
            context.recordList = nullptr;
            context.recordID = 1;
            return sumText(aggregates->subRecordFieldSum(context, QStringLiteral("Pays"), QStringLiteral("Amount"),
                                                         QString()))
                   + QLatin1Char('/')
                   + QString::number(aggregates->subRecordCount(context, QStringLiteral("Pays"), QString()))
                   + errors.join(QLatin1Char(';'));
        }
        if (path.startsWith(QLatin1String("copy"))) {
            // Skipping empty fields makes the mere emptiness of a note visible, because a skipped
            // value shifts those after it. The setting is global and is switched off again after
            // the copy.
            globalConfig().copySkipEmptyFields = path.endsWith(QLatin1String("empty fields"));
            sqlQuery q;
            q.AddAllSelectableColumns(staff());
            // A copy restricts its query to the readable records itself, as it does not go through
            // the list opened above.
            FieldReadRule::restrictToReadableRecords(q, staff());
            // Without a fixed order the database may return rows differently after an UPDATE, and
            // the two copies would differ although no hidden value showed.
            q.setSortParameterByName(staff(), QStringLiteral("ID"), 1);
            dataStore request;
            // The request holds only a pointer to the query, so the query has to live until the
            // copy text is built.
            request.dtQuery = &q;
            request.dtScope = 16;
            request.dtDispColumnList = {field(S, "KC_Name"), tested, field(S, "KC_AgeNext")};
            bool ok = false;
            const QString copied = staff()->BuildRecordsCopyText(request, &ok);
            globalConfig().copySkipEmptyFields = false;
            return ok ? copied : QStringLiteral("copy failed");
        }
        // A path without a branch gives this same text in both runs and would compare as equal. A
        // new path therefore needs its branch here before its comparison means anything.
        return QStringLiteral("unknown path");
    }

    // Copies write a tab between values and a line break after each record.
    static void copyAsTable()
    {
        // These are global settings and stay as they are after the call, so a test that needs
        // other separators has to set them itself.
        GlobalConfig &prefs = globalConfig();
        prefs.copyIncludeHeaders = false;
        prefs.copyUseQuotes = false;
        prefs.copyFieldSeperator = QStringLiteral("\t");
        prefs.copyRecordSeperator = QStringLiteral("\r\n");
    }

    // A view of a system catalog showing its text field: shared (0) or the user's own (2).
    int systemView(dbTable *catalog, int type, const char *textField, const char *other)
    {
        // Creates a view without any filter, so that whatever keeps the users' rows apart cannot
        // come from the view. Returns 0 when creating fails, which the caller checks. The caller
        // also deletes the view once its path has run.
        dbView view;
        view.vwName = type == 2 ? QStringLiteral("Mine") : QStringLiteral("Everything");
        view.vwType = type;
        view.userID = type == 2 ? me : 0;
        view.hostTableID = catalog->ID;
        const QString shown = QStringLiteral("%1,%2").arg(catalog->GetColumnObjectFromDBName(QLatin1String(textField))->ID)
                                  .arg(catalog->GetColumnObjectFromDBName(QLatin1String(other))->ID);
        if (view.CreateNewView() != 1 || view.UpdateViewProperties(shown, QString(), QStringLiteral("2000,2000"), QString()) != 1)
            return 0;
        // The views are read again so that the list can find the new one by its identifier.
        currentDatabase().ReloadTableViews();
        return view.ID;
    }

    // What the user reaches of a system catalog by the path under the view: the texts of the
    // rows listed, found, copied, exported or printed, or the count of the list.
    QString runSystemPath(dbTable *catalog, const QString &path, int viewID, const QString &probe)
    {
        // Declared before the form, so it outlives the panel it points to. It has to be connected
        // to the panel before a path asks for an export or a print, because those requests are
        // picked up from what was handed to it.
        ListControllerDouble controller;
        RecordListHost form;
        form.resize(1100, 600);
        auto *panel = new ucDataTable(&form);
        panel->setGeometry(form.rect());
        panel->setTargetTable(catalog);
        panel->initializeDataTable(7);
        controller.active = panel;
        form.show();
        panel->ReloadDataTable(1, viewID);
        ucDataGrid *grid = panel->ucGridObject();
        FlexGrid *cells = grid->refGridControl;
        const auto listed = [cells] {
            QStringList texts;
            for (int row = 1; row < cells->Rows(); ++row)
                for (int col = 0; col < cells->Cols(); ++col)
                    texts << cells->TextMatrix(row, col);
            return rowTexts(texts.join(QLatin1Char(' ')));
        };
        if (path == QLatin1String("list"))
            return listed();
        if (path == QLatin1String("search")) {
            panel->findChild<QComboBox *>(QStringLiteral("cmbFields"))->setCurrentIndex(0);
            auto *modes = panel->findChild<QComboBox *>(QStringLiteral("cmbCompMode"));
            // Every text of the catalog contains the probe ("note" or "remind"), so the search
            // leaves out nothing by itself. Rows absent from the result were held back by the
            // catalog's own rule.
            modes->setCurrentIndex(modes->findData(9));  // contains
            auto *text = panel->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
            text->setText(probe);
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Return);
            QvTest::snap(&form, QStringLiteral("records"), QStringLiteral("rights-%1-search").arg(catalog->ID));
            return listed();
        }
        if (path == QLatin1String("count")) {
            ScriptAggregateContext context;
            context.catalogID = catalog->ID;
            context.recordList = panel;
            // Two independent counts are joined: the one a script gets and the first word of the
            // list's status text. Both have to respect the rule, so two readable rows give "2/2".
            return QString::number(scriptAggregates()->recordCount(context, QString())) + QLatin1Char('/')
                   + form.lastStatus().section(QLatin1Char(' '), 0, 0);
        }
        if (path == QLatin1String("copy")) {
            copyAsTable();
            // Fills the clipboard with a known text first. If the copy writes nothing, this text
            // yields no row texts and the case fails, instead of passing on what an earlier case
            // left there.
            QApplication::clipboard()->setText(QStringLiteral("before"));
            grid->ReloadDataGridContent(27, 16);
            return rowTexts(QApplication::clipboard()->text());
        }
        if (path.startsWith(QLatin1String("export"))) {
            ExportRun::Settings settings;
            settings.table = catalog;
            settings.fields = grid->displayedColumns;
            settings.includeID = true;
            settings.filePath = m_root.filePath(QStringLiteral("system.csv"));
            // The export of the list takes the request handed over by the panel and the scope that
            // goes with it. The export of the catalog has no such request, so the rule has to hold
            // in a query that does not come from the list.
            if (path == QLatin1String("export of the list")) {
                panel->GetExportData(15);
                settings.handed = handedRequest(controller, "dsExportData");
                if (!settings.handed)
                    return QStringLiteral("not handed over");
                settings.scope = 17;
            }
            ExportRun run(settings);
            return run.ExportRecords(nullptr) == 1 ? rowTexts(fileText(settings.filePath)) : QStringLiteral("export failed");
        }
        if (path.startsWith(QLatin1String("print"))) {
            grid->ReloadDataGridContent(25, 15);
            std::shared_ptr<dataStore> request = handedRequest(controller, "dsPrintData");
            if (!request)
                return QStringLiteral("not handed over");
            // The same handed request serves both prints, and only its scope changes. In the
            // second the print goes beyond the list to all records and must still keep to the
            // user's rows.
            request->dtScope = path == QLatin1String("print of the list") ? 17 : 16;
            return rowTexts(printedList(request));
        }
        return QStringLiteral("unknown path");
    }

private slots:
    void initTestCase()
    {
        setAppRunning(true);
        controlEnvironment().shownInTaskList = true;
        globalConfig().maxRecordsPerPage = 100;  // every record on one page
        globalConfig().sysRecalcGlobal = false;
        globalConfig().sysRecalcGridData = false;
        QVERIFY(m_root.isValid());
        // The data folder has to exist before build() opens a database below it. The whole tree
        // belongs to the temporary directory and is deleted with it.
        QVERIFY(QDir().mkpath(m_root.path() + QStringLiteral("/data/db")));
        FillGlobalTables();
        SavePrefSetting(QStringLiteral("PdfOutputFolder"), m_root.path() + QStringLiteral("/prints"));
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QStringLiteral("0"));
    }

    void cleanupTestCase()
    {
        // The connection is closed before the temporary directory is removed, since the data
        // folder of the databases lies in it.
        currentConnection().DisconnectDB();
    }

    // The names an expression reads, and what cannot be told from its text.
    void expressionReads_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("related");
        QTest::addColumn<QStringList>("counted");
        QTest::addColumn<bool>("understood");
        QTest::newRow("a field") << "nField(\"Age\") + 1" << QStringList{"Age"} << QStringList{} << QStringList{} << true;
        // The second argument of the date call is a format, not a name, so "yyyy" is not among the
        // names read. Names are found inside nested calls and behind a prefix such as "Math." too.
        QTest::newRow("several, nested") << "xIf(nField(\"A\") > 1, sField(\"B\"), Math.dField(\"C\", \"yyyy\"))"
                                         << QStringList{"A", "B", "C"} << QStringList{} << QStringList{} << true;
        QTest::newRow("rounding a number") << "RoundUp(nField(\"A\") * 2, 1)" << QStringList{"A"} << QStringList{}
                                           << QStringList{} << true;
        // Here the first argument is a text and therefore names a field. In the row above it is a
        // calculated number, and only the field read inside it counts.
        QTest::newRow("rounding a field by name") << "Limit(\"A\", 0, 9)" << QStringList{"A"} << QStringList{}
                                                  << QStringList{} << true;
        // The name is put together while the expression runs. Even with two constant parts nothing
        // is reported as read, and the expression counts as not understood.
        QTest::newRow("a name made of texts") << "nField(\"A\" & \"ge\")" << QStringList{} << QStringList{}
                                              << QStringList{} << false;
        // The inner call reads "Which", but its value is the name of a further field that cannot
        // be told from the text. So one name is known and the result is still false.
        QTest::newRow("a name read from a field") << "RoundDown(sField(\"Which\"))" << QStringList{"Which"}
                                                  << QStringList{} << QStringList{} << false;
        QTest::newRow("aggregates") << "FieldAvg(\"Salary\") + subRecordFieldSum(\"Pays\", \"Amount\") + recordCount()"
                                    << QStringList{"Salary"} << QStringList{"Pays/Amount"} << QStringList{"", ""} << true;
        // A number given to sField() or CharCount() is taken as a field name, "5" and "2.5",
        // whereas the 7 given to Limit() is a value to work with and names nothing.
        QTest::newRow("a number as a name") << "sField(5) & CharCount(2.5) & Limit(7)" << QStringList{"5", "2.5"}
                                            << QStringList{} << QStringList{} << true;
        // The closing bracket is missing, so not even the name that is already complete is
        // reported.
        QTest::newRow("not an expression") << "nField(\"A\"" << QStringList{} << QStringList{} << QStringList{} << false;
    }
    void expressionReads()
    {
        QFETCH(QString, expression);
        QStringList own, related, counted;
        QTEST(FieldReadRule::expressionReads(expression, &own, &related, &counted), "understood");
        QTEST(own, "own");
        QTEST(related, "related");
        QTEST(counted, "counted");
    }

    void deniedValuesDecideNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pass");
        const QStringList paths = {"search on the field", "Any Field", "view sort key", "header sort", "view filter",
                                   "computed field shown", "computed field stored", "statistics sum and count",
                                   "sub-record sum", "copy", "copy skipping empty fields", "export and print hand-over"};
        // The engine is the outermost loop because a change of engine costs a new build. Twelve
        // paths, four kinds and two passes make 96 rows for each engine, and these follow one
        // another on the same database.
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const QString &path : paths) {
                for (const char *kind : {"field denied", "field owner-only", "catalog own-only",
                                         "catalog own-only, field owner-only"}) {
                    for (const char *pass : {"group", "user"})
                        QTest::addRow("%s %s, %s, %s pass", engine, qPrintable(path), kind, pass)
                            << QString::fromLatin1(engine) << path << QString::fromLatin1(kind) << QString::fromLatin1(pass);
                }
            }
        }
    }
    void deniedValuesDecideNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, path);
        QFETCH(QString, kind);
        QFETCH(QString, pass);
        if (path == QLatin1String("export and print hand-over"))
            QSKIP("Export and print do not read the records handed to them yet");
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        // Only the first case of an engine builds; the following ones reuse its records and just
        // replace the rights.
        if (m_engine != engine)
            QVERIFY2(build(engine), qPrintable(m_error));
        // The field whose values are hidden: the salary, the age a computed field reads, the note
        // that copies may skip when empty, a pay's amount.
        dbColumn *tested = path.startsWith(QLatin1String("computed")) ? field(S, "KC_Age")
                           : path.startsWith(QLatin1String("copy"))   ? field(S, "KC_Note")
                           : path == QLatin1String("sub-record sum")  ? field(P, "KC_Amount")
                                                                      : field(S, "KC_Salary");
        QVERIFY2(giveRights(kind, pass, tested), qPrintable(m_error));
        // Searched: a value of a record of the other user.
        const QString probe = path == QLatin1String("computed field stored")
                                  ? CatalogBuilder::value(QStringLiteral("SELECT KC_AgeNext FROM KT_Staff WHERE ID = 4"))
                                  : QStringLiteral("%1").arg((4 * 37) % 101 * 10 + 0.5);
        // The rights are set on the age while the search runs on the value computed from it, which
        // would give the age away: a match on 49 for record 4 means an age of 48. On all other
        // paths the restricted field is the one used.
        dbColumn *searched = path == QLatin1String("computed field stored") ? field(S, "KC_AgeNext") : tested;
        const QString before = runPath(path, searched, probe);
        QVERIFY2(flipHidden(kind, tested, true), qPrintable(m_error));
        const QString after = runPath(path, searched, probe);
        // The flip is taken back before the comparison. QCOMPARE returns from the function when it
        // fails, and the next case would otherwise start from changed records.
        QVERIFY2(flipHidden(kind, tested, false), qPrintable(m_error));
        QCOMPARE(after, before);
    }

    // What may be read shows: own records with the owner-only field, and a computed field
    // empty exactly where the field it reads is hidden.
    void readableValuesStillShow_data() { TestPg::addEngineRows(); }
    void readableValuesStillShow()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        if (m_engine != engine)
            QVERIFY2(build(engine), qPrintable(m_error));
        QVERIFY2(giveRights(QStringLiteral("field owner-only"), QStringLiteral("group"), field(S, "KC_Age")),
                 qPrintable(m_error));
        dbColumn *ageNext = field(S, "KC_AgeNext");
        // No directive names the computed field. It takes its rule from the age its expression
        // reads, so it is readable in own records and closed in those of the other user.
        QCOMPARE(FieldReadRule::readableRows(ageNext), FieldReadRule::OwnRows);
        QCOMPARE(currentDatabase().checkColumnAccessRight(ageNext, me), 1);
        QCOMPARE(currentDatabase().checkColumnAccessRight(ageNext, other), 0);
        const QString shown = runPath(QStringLiteral("computed field shown"), field(S, "KC_Age"), QString());
        QHash<QString, QString> cellOf;
        for (const QString &cell : shown.split(QLatin1Char(',')))
            cellOf.insert(cell.section(QLatin1Char('='), 0, 0), cell.section(QLatin1Char('='), 1));
        // The restriction is on a field, not on the catalog, so all 24 records must still be
        // listed. The map holds each identifier once, which makes its size the number of different
        // records.
        QVERIFY2(cellOf.size() == staffRecords, qPrintable(shown));
        // Record 1 has the age 20 + 7 = 27, so 28 is expected. Comparing only the start leaves
        // room for decimals in the display format.
        QVERIFY2(cellOf.value(QStringLiteral("1")).startsWith(QStringLiteral("28")), qPrintable(shown));
        QCOMPARE(cellOf.value(QStringLiteral("2")), QString());
        // Own records match a search on the owner-only field.
        QVERIFY2(giveRights(QStringLiteral("field owner-only"), QStringLiteral("user"), field(S, "KC_Salary")),
                 qPrintable(m_error));
        // Record 3 is the user's: 3 * 37 is 111, which leaves 10 after 101 and gives 100.5, a
        // salary no other record has. The search must find exactly that record.
        QCOMPARE(runPath(QStringLiteral("search on the field"), field(S, "KC_Salary"),
                         QStringLiteral("%1").arg((3 * 37) % 101 * 10 + 0.5)),
                 QStringLiteral("3"));
        // Record 4 does hold 470.5, but it belongs to the other user. The result has to be empty,
        // as if the value did not exist.
        QCOMPARE(runPath(QStringLiteral("search on the field"), field(S, "KC_Salary"),
                         QStringLiteral("%1").arg((4 * 37) % 101 * 10 + 0.5)),
                 QString());
    }

    // A user who reads only his own staff records, and the salaries only in them, lists exactly
    // his records in the order of their salaries: by the view's sort key, and by the header in
    // either direction.
    void ownRecordsSortByAFieldReadInThem_data() { TestPg::addEngineRows(); }
    void ownRecordsSortByAFieldReadInThem()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        if (m_engine != engine)
            QVERIFY2(build(engine), qPrintable(m_error));
        dbColumn *salary = field(S, "KC_Salary");
        QVERIFY2(giveRights(QStringLiteral("catalog own-only, field owner-only"), QStringLiteral("group"), salary),
                 qPrintable(m_error));
        QCOMPARE(FieldReadRule::readableRecords(staff()), FieldReadRule::OwnRows);
        QCOMPARE(FieldReadRule::readableRows(salary), FieldReadRule::OwnRows);
        // The expected order is worked out from the formula build() uses, not read from the
        // database. Ascending it is 11, 3, 17, 9, 1, 23, 15, 7, 21, 13, 5, 19, with salaries from
        // 30.5 to 970.5.
        QList<std::pair<double, int>> own;
        for (int i = 1; i <= staffRecords; i += 2)
            own.append({(i * 37) % 101 * 10 + 0.5, i});
        std::sort(own.begin(), own.end());
        QStringList ascending, descending;
        for (const auto &record : std::as_const(own))
            ascending << QString::number(record.second);
        for (auto it = own.crbegin(); it != own.crend(); ++it)
            descending << QString::number(it->second);
        QCOMPARE(runPath(QStringLiteral("view sort key"), salary, QString()), ascending.join(QLatin1Char(',')));
        // The view sorts by the salary already: the header's first click turns the order round.
        QCOMPARE(runPath(QStringLiteral("header sort"), salary, QString()),
                 descending.join(QLatin1Char(',')) + QLatin1Char('/') + ascending.join(QLatin1Char(',')));
    }

    // A user who reads only his own staff records copies each of them with its values: the
    // name, the salary and the computed age, none of which he may read in the others' records.
    void ownRecordsCopyWithTheirValues_data() { TestPg::addEngineRows(); }
    void ownRecordsCopyWithTheirValues()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        if (m_engine != engine)
            QVERIFY2(build(engine), qPrintable(m_error));
        QVERIFY2(giveRights(QStringLiteral("catalog own-only"), QStringLiteral("group"), field(S, "KC_Salary")),
                 qPrintable(m_error));
        QCOMPARE(FieldReadRule::readableRecords(staff()), FieldReadRule::OwnRows);
        copyAsTable();
        // The values are compared in plain form, 370.5 for instance, so the display format is
        // switched off for the copy and on again right after it.
        globalConfig().copyUseDisplayFormat = false;
        const QString copied = runPath(QStringLiteral("copy"), field(S, "KC_Salary"), QString());
        globalConfig().copyUseDisplayFormat = true;
        QStringList expected;
        // Only odd records are expected, and the first line is "Member B", 370.5 and 28, separated
        // by tabs. The computed age belongs to it because the age it reads is readable in own
        // records.
        for (int i = 1; i <= staffRecords; i += 2)
            expected << QStringLiteral("Member %1\t%2\t%3\r\n")
                            .arg(QChar(u'A' + i))
                            .arg((i * 37) % 101 * 10 + 0.5)
                            .arg(20 + (i * 7) % 30 + 1);
        QCOMPARE(copied, expected.join(QString()));
    }

    // A restricted user turns the pages of the list sorted by the salary, pages of five from the
    // first to the last and back from the last to the first: both ways they are the list he gets
    // on one page, each record once; the salary shows only where he may read it and the denied
    // age nowhere, and the values hidden from him changing changes none of it.
    void restrictedPagesHoldWhatTheRightsAllow_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        for (const QString engine : {"sqlite", "postgres"})
            for (const QString kind : {"field owner-only", "catalog own-only", "catalog own-only, field owner-only"})
                QTest::addRow("%s %s", qPrintable(engine), qPrintable(kind)) << engine << kind;
    }
    void restrictedPagesHoldWhatTheRightsAllow()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        if (m_engine != engine)
            QVERIFY2(build(engine), qPrintable(m_error));
        dbColumn *salary = field(S, "KC_Salary");
        const dbColumn *age = field(S, "KC_Age");
        // The age is denied in addition, in the user's own records too, so the same pages show a
        // field readable in part and one not readable at all.
        QVERIFY2(giveRights(kind, QStringLiteral("group"), salary, age), qPrintable(m_error));
        // walk() changes the page size for the whole program. The guard puts back the value set in
        // initTestCase() even when a check ends the function early.
        const auto everyRecordOnOnePage = qScopeGuard([] { globalConfig().maxRecordsPerPage = 100; });
        // The rows shown as "record=salary": forwards page by page, and backwards from the last.
        const auto walk = [&](int perPage, const QString &shot) -> QStringList {
            globalConfig().maxRecordsPerPage = perPage;
            RecordListHost form;
            form.resize(1100, 600);
            auto *panel = new ucDataTable(&form);
            panel->setGeometry(form.rect());
            panel->setTargetTable(staff());
            panel->initializeDataTable(7);
            form.show();
            panel->ReloadDataTable(1, m_viewSorted);
            ucDataGrid *grid = panel->ucGridObject();
            FlexGrid *cells = grid->refGridControl;
            int salaryCol = -1, ageCol = -1;
            for (int c = 0; c < cells->Cols(); ++c) {
                if (cells->ColData(c).toInt() == salary->ID)
                    salaryCol = c;
                if (cells->ColData(c).toInt() == age->ID)
                    ageCol = c;
            }
            if (salaryCol < 0)
                return {QStringLiteral("no salary column")};
            const auto page = [&] {
                QStringList rows;
                for (int row = 1; row < cells->Rows(); ++row) {
                    // The column may be absent or present with empty cells, and both are right. A
                    // value in it adds an extra entry to the rows, which upsets the count and the
                    // comparison with the pages.
                    if (ageCol >= 0 && !cells->TextMatrix(row, ageCol).isEmpty())
                        rows << QStringLiteral("age shown");
                    rows << QString::number(cells->RowData(row).toInt()) + QLatin1Char('=')
                                + cells->TextMatrix(row, salaryCol);
                }
                return rows;
            };
            QStringList forwards = page(), backwards;
            if (!shot.isEmpty())
                QvTest::snap(&form, QStringLiteral("records"), shot);
            auto *next = grid->findChild<QPushButton *>(QStringLiteral("cmdNextPage"));
            auto *previous = grid->findChild<QPushButton *>(QStringLiteral("cmdPrevPage"));
            // The limit of 48 rows, twice the number of staff records, ends the loop if the button
            // were never disabled. The surplus rows then make the comparison fail instead of
            // letting the test run on without end.
            while (next->isEnabled() && forwards.size() <= 2 * staffRecords) {
                next->click();
                forwards += page();
            }
            grid->findChild<QPushButton *>(QStringLiteral("cmdLastPage"))->click();
            backwards = page();
            while (previous->isEnabled() && backwards.size() <= 2 * staffRecords) {
                previous->click();
                // Each earlier page is put in front of those already read, so the way back gives
                // the rows in the same order as the way forward and both can be compared with the
                // same list.
                backwards = page() + backwards;
            }
            return {forwards.join(QLatin1Char(',')), backwards.join(QLatin1Char(','))};
        };
        // The replacements work on a copy of the kind, because replace() changes the string it is
        // called on. The comma with its space is replaced first, so that it leaves one hyphen and
        // not a comma in the file name.
        const QString shot = QStringLiteral("rights-restricted-pages-%1-%2")
                                 .arg(engine, QString(kind).replace(QLatin1String(", "), QLatin1String("-")).replace(QLatin1Char(' '), QLatin1Char('-')));
        // One page of 100 holds every record, so this list does not depend on paging and serves as
        // the measure for the pages of five. value(0) takes the way forward.
        const QString whole = walk(100, QString()).value(0);
        const QStringList rows = whole.split(QLatin1Char(','));
        const bool ownOnly = kind.startsWith(QLatin1String("catalog own-only"));
        // Own records only are 12, which fill pages of 5, 5 and 2; all 24 take five pages, the
        // last with 4. Too many or too few rows are caught here before the pages are compared.
        QCOMPARE(rows.size(), ownOnly ? staffRecords / 2 : staffRecords);
        // The user owns the odd records: their salaries show, the others' do not.
        for (const QString &row : rows) {
            const int record = row.section(QLatin1Char('='), 0, 0).toInt();
            QVERIFY2(row.section(QLatin1Char('='), 1).isEmpty() == (record % 2 == 0), qPrintable(whole));
        }
        const QStringList paged = walk(5, shot);
        // Both directions must equal the single page. With the field restriction alone, the twelve
        // records of the other user have no readable salary to be ordered by, so they need another
        // fixed order, or turning pages would repeat some and lose others.
        QCOMPARE(paged, (QStringList{whole, whole}));
        QVERIFY2(flipHidden(kind, salary, true), qPrintable(m_error));
        const QStringList flipped = walk(5, QString());
        QVERIFY2(flipHidden(kind, salary, false), qPrintable(m_error));
        QCOMPARE(flipped, paged);
    }

    // The Message Box and the System Reminders keep each user's rows apart whatever the view:
    // the shared one as installed, a shared or personal one without a filter, the search, the
    // count, a copy, an export and a print of the list or of the whole catalog reach the user's
    // own message copies, and his reminders with those for every user.
    void systemCatalogsKeepEachUsersRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("path");
        const QStringList paths = {"list",          "search",             "count",
                                   "copy",          "export of the list", "export of the catalog",
                                   "print of the list", "print of all records"};
        for (const char *engine : {"sqlite", "postgres"}) {
            for (int code : {13, 17}) {
                for (const char *view : {"installed", "shared", "personal"}) {
                    for (const QString &path : paths) {
                        // The installed and the shared view are tried with the plain list only,
                        // and the personal view goes through all eight paths. With the
                        // administrator's row this makes 11 rows for each catalog and engine.
                        if (QLatin1String(view) != QLatin1String("personal") && path != QLatin1String("list"))
                            continue;
                        QTest::addRow("%s %s, %s view, %s", engine, code == 13 ? "Message Box" : "System Reminders",
                                      view, qPrintable(path))
                            << QString::fromLatin1(engine) << code << QString::fromLatin1(view) << path;
                    }
                }
                // The administrator, who holds every right, lists his own rows too.
                QTest::addRow("%s %s, administrator, shared view, list", engine,
                              code == 13 ? "Message Box" : "System Reminders")
                    << QString::fromLatin1(engine) << code << QStringLiteral("administrator") << QStringLiteral("list");
            }
        }
    }
    void systemCatalogsKeepEachUsersRows()
    {
        QFETCH(QString, engine);
        QFETCH(int, code);
        QFETCH(QString, view);
        QFETCH(QString, path);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        if (m_engine != engine)
            QVERIFY2(build(engine), qPrintable(m_error));
        const bool administrator = view == QLatin1String("administrator");
        dbUser *admin = GetUserByID(1, false);
        QVERIFY(admin);
        // The rights are read again after the change of user, and kept query results are dropped,
        // so that nothing worked out for one user answers for the other.
        setCurrentUser(administrator ? admin : m_me);
        currentDatabase().ReloadAccessRights();
        QueryResultCache::clear();
        dbTable *catalog = systemTableByCode(code);
        QVERIFY(catalog);
        // The rights as such allow reading and exporting the rows of any user. What keeps the rows
        // apart below is therefore the rule of the catalog itself and not a directive.
        QVERIFY(catalog->authSelectOwner && catalog->authSelectAnyUser && catalog->authExportAnyUser);
        const bool messages = code == 13;
        int viewID = 0;
        if (view == QLatin1String("installed")) {
            viewID = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysViews WHERE vwTableID = %1 AND viewType = 0")
                                               .arg(catalog->ID))
                         .toInt();
        } else {
            viewID = systemView(catalog, view == QLatin1String("personal") ? 2 : 0, messages ? "msgText" : "alrDescription",
                                messages ? "sysCreatedOn" : "alrFireTime");
        }
        QVERIFY(viewID > 0);
        const QString reached = runSystemPath(catalog, path, viewID, messages ? QStringLiteral("note") : QStringLiteral("remind"));
        // Only views made by this case are deleted; the installed one stays for the others. This
        // and the return to the usual user come before the comparisons, so a failure does not
        // leave the administrator as the current user.
        if (view != QLatin1String("installed"))
            QVERIFY(GetViewByID(viewID, false) && GetViewByID(viewID, false)->DeleteViewFromDB() == 1);
        currentDatabase().ReloadTableViews();
        setCurrentUser(m_me);
        currentDatabase().ReloadAccessRights();
        // Both catalogs hold exactly two rows for the user: his two message copies, or his own
        // reminder and the one for every user.
        if (path == QLatin1String("count"))
            QCOMPARE(reached, QStringLiteral("2/2"));
        else if (administrator)
            QCOMPARE(reached, messages ? QStringLiteral("note1got") : QStringLiteral("remind0"));
        else
            QCOMPARE(reached, messages ? QStringLiteral("note7got,note7sent") : QStringLiteral("remind0,remind7"));
    }

    // A related record's title shows only where the user may read it: the Pay list's Member
    // column, a copy, an export and a print of it leave the other user's staff names empty, and
    // a sort by the column orders by what the user reads.
    void relatedTitlesFollowTheReadRule_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        for (const char *engine : {"sqlite", "postgres"})
            for (const char *kind : {"catalog own-only", "field owner-only"})
                for (const char *path : {"column", "copy", "export", "print", "header sort"})
                    QTest::addRow("%s %s, %s", engine, path, kind)
                        << QString::fromLatin1(engine) << QString::fromLatin1(kind) << QString::fromLatin1(path);
    }
    void relatedTitlesFollowTheReadRule()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(QString, path);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        if (m_engine != engine)
            QVERIFY2(build(engine), qPrintable(m_error));
        QVERIFY2(giveRights(kind, QStringLiteral("group"), field(S, "KC_Name")), qPrintable(m_error));
        dbColumn *member = field(P, "KC_Member");
        // The title of a relationship is the name of the staff record it points to, so its rule
        // comes from the directives on the staff catalog or its name field. The pay catalog itself
        // stays unrestricted.
        QCOMPARE(FieldReadRule::readableTitles(member), FieldReadRule::OwnRows);
        // A formula reading the relationship reads its title: readable only where every title is.
        QCOMPARE(FieldReadRule::readableRows(field(P, "KC_MemberName")), FieldReadRule::NoRows);
        const auto run = [&]() -> QString {
            ListControllerDouble controller;
            RecordListHost form;
            form.resize(1100, 600);
            auto *panel = new ucDataTable(&form);
            panel->setGeometry(form.rect());
            panel->setTargetTable(m_builder->catalog(P));
            panel->initializeDataTable(7);
            controller.active = panel;
            form.show();
            panel->ReloadDataTable(1, 0);
            ucDataGrid *grid = panel->ucGridObject();
            FlexGrid *cells = grid->refGridControl;
            int col = -1;
            for (int c = 0; c < cells->Cols(); ++c)
                if (cells->ColData(c).toInt() == member->ID)
                    col = c;
            if (col < 0)
                return QStringLiteral("no column");
            if (path == QLatin1String("column") || path == QLatin1String("header sort")) {
                if (path == QLatin1String("header sort")) {
                    QHeaderView *header = cells->horizontalHeader();
                    const QPoint centre(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                                        header->height() / 2);
                    // One click is enough here: the rows are listed in the new order, so a sort by
                    // hidden names would move them when those names change.
                    QTest::mouseClick(header, Qt::LeftButton, {}, centre);
                }
                QvTest::snap(&form, QStringLiteral("records"), QStringLiteral("rights-related-titles-%1").arg(engine));
                QStringList shown;
                for (int row = 1; row < cells->Rows(); ++row)
                    shown << QString::number(cells->RowData(row).toInt()) + QLatin1Char('=') + cells->TextMatrix(row, col);
                return shown.join(QLatin1Char(','));
            }
            if (path == QLatin1String("copy")) {
                copyAsTable();
                // As in runSystemPath(), a known text replaces the old clipboard content. If
                // nothing were copied, the check for "Member B" would fail.
                QApplication::clipboard()->setText(QStringLiteral("before"));
                grid->ReloadDataGridContent(27, 16);
                return QApplication::clipboard()->text();
            }
            if (path == QLatin1String("export")) {
                panel->GetExportData(15);
                ExportRun::Settings settings;
                settings.table = m_builder->catalog(P);
                settings.fields = grid->displayedColumns;
                settings.includeID = true;
                settings.filePath = m_root.filePath(QStringLiteral("pays.csv"));
                settings.handed = handedRequest(controller, "dsExportData");
                settings.scope = 17;
                ExportRun exported(settings);
                return exported.ExportRecords(nullptr) == 1 ? fileText(settings.filePath) : QStringLiteral("export failed");
            }
            grid->ReloadDataGridContent(25, 15);
            std::shared_ptr<dataStore> request = handedRequest(controller, "dsPrintData");
            if (!request)
                return QStringLiteral("not handed over");
            request->dtScope = 17;
            return printedList(request);
        };
        const QString before = run();
        // The names of the user's staff records show; those of the other user's do not.
        QVERIFY2(before.contains(QLatin1String("Member B")), qPrintable(before));
        // Members C and E are staff records 2 and 4 of the other user, and each has a pay pointing
        // to it. Without those two pays the absence of the names would prove nothing.
        QVERIFY2(!before.contains(QLatin1String("Member C")) && !before.contains(QLatin1String("Member E")),
                 qPrintable(before));
        if (path == QLatin1String("column")) {
            QVERIFY2(before.contains(QRegularExpression(QStringLiteral("(^|,)\\d+=Member B(,|$)"))), qPrintable(before));
            // This pay belongs to the user himself but points to the other user's staff record.
            // Its title must still be empty: what counts is who owns the related record, not who
            // owns the pay.
            const QString pay2 = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KT_Pay WHERE KC_Member = 2"));
            QVERIFY2(before.contains(QStringLiteral("%1=,").arg(pay2)) || before.endsWith(QStringLiteral("%1=").arg(pay2)),
                     qPrintable(before));
        }
        // The names hidden from the user change: nothing he gets changes.
        const QString flip = QStringLiteral("UPDATE KT_Staff SET KC_Name = CASE WHEN KC_Name = 'Member C' THEN 'Aaron' "
                                            "WHEN KC_Name = 'Aaron' THEN 'Member C' ELSE KC_Name END WHERE sysOwnerID = 8");
        // "Member C" becomes "Aaron", which moves from behind "Member B" to the front of the
        // alphabet, so a sort that used the hidden name would reorder the rows. The same statement
        // run again puts the old name back.
        QVERIFY2(CatalogBuilder::run({flip}, &m_error), qPrintable(m_error));
        QueryResultCache::clear();
        const QString after = run();
        QVERIFY2(CatalogBuilder::run({flip}, &m_error), qPrintable(m_error));
        QueryResultCache::clear();
        // Two prints may carry different times. simplified() puts the whole text on one line, so
        // the pattern removes everything from the first date to the end, and the part before it is
        // compared.
        if (path == QLatin1String("print"))
            QCOMPARE(after.simplified().remove(QRegularExpression(QStringLiteral("\\d{1,2}/\\d{1,2}/\\d{2,4}.*$"))),
                     before.simplified().remove(QRegularExpression(QStringLiteral("\\d{1,2}/\\d{1,2}/\\d{2,4}.*$"))));
        else
            QCOMPARE(after, before);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included after it.
QV_TEST_MAIN(tst_records_rights)
#include "tst_records_rights.moc"
