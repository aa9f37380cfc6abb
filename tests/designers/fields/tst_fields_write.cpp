// Creating and changing fields through the field property dialog's real controls (offscreen)
// on each engine: the stored field row, its physical column, its placement's display settings,
// the refused settings and failed writes.

#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "MessageShots.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "UserLocale.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "data/connection/SqlResult.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>

namespace {

// Both strings serve two purposes: they are the catalog keys given to the builder (catalog,
// fieldID, reloadModel) and the physical table names put into SQL. Some statements below spell
// KT_Contacts or KT_Teams out as literals, so renaming a constant means changing those queries
// too.
const QString C = QStringLiteral("KT_Contacts");
const QString T = QStringLiteral("KT_Teams");

// The template parameter T hides the table name constant T inside this function. The control is
// looked up by object name and type together, so both must fit a control of the dialog; callers
// dereference the result at once.
template <class T>
T *w(const frmDBColumnProperties &d, const char *name)
{
    T *control = d.control<T>(QLatin1String(name));
    // The warning names the control before null goes back to the caller, so a misspelled or
    // renamed control can be told from the output.
    if (!control)
        qWarning("no control %s", name);
    return control;
}

// Picks a row by the key stored with it instead of its visible text, so the tests do not depend on
// labels. The key is a QVariant because some lists are addressed by number (data type 16) and
// others by a string such as a path of field IDs.
void choose(const frmDBColumnProperties &d, const char *list, const QVariant &code)
{
    // A key that is not in the list only prints this warning and the test runs on. The failure
    // then shows at a later comparison, so read the warnings first when a stored setting is
    // unexpectedly wrong.
    if (!SelectListItemsByKey(w<QComboBox>(d, list), code))
        qWarning("no row %s in %s", qPrintable(code.toString()), list);
}

// One field made through the controls and what must be stored for it.
struct NewField {
    // The members are used in order: the data type is chosen and the name typed, then setUp works
    // the remaining controls, then "Create" is clicked. verify gets the column and its placement
    // from the reloaded model, so it sees stored values and not what the dialog still holds.
    const char *name;
    int dataType;
    std::function<void(frmDBColumnProperties &)> setUp;
    std::function<void(const dbColumn &, const dbDesObject &)> verify;
};

} // namespace

// Each test calls build() first and so starts from its own catalogs, independent of what an
// earlier test dropped or changed. After a reloadModel() the tests look columns up again, by ID or
// by qualified name, and do not reuse a dbColumn pointer taken before it.
class tst_fields_write : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash, because the folder "db" is appended to it without a separator.
    QString m_dataRoot;
    // The builder of the current test's catalogs. build() replaces it, and the tests afterwards
    // use it to reload the model and to turn names such as KT_Contacts.KC_Name into fields and
    // IDs.
    CatalogBuilder b;

    // Contacts (Name) and Teams (Title); with a quantity Contacts also has Qty, with
    // relationships Contacts' Team (many to one, showing Title) and Teams' Members.
    bool build(const QString &engine, bool withQuantity = false, bool withRelationships = false)
    {
        // Makes the qualified name the builder uses for a field, for example "KT_Teams" and
        // "KC_Members" become "KT_Teams.KC_Members".
        const auto q = [](const QString &table, const char *column) { return table + QLatin1Char('.') + QLatin1String(column); };
        // Stays an empty function when no relationships are wanted, which the chain below tests
        // before calling it. Both link fields are added before the first relate(), since each
        // relate() names the link fields of both sides.
        const std::function<bool()> related = !withRelationships ? std::function<bool()>() : [this, q] {
            return b.addField(C, QStringLiteral("Team"), QStringLiteral("KC_Team"), 40)
                   && b.addField(T, QStringLiteral("Members"), QStringLiteral("KC_Members"), 40)
                   && b.relate(q(T, "KC_Members"), 3, C, q(C, "KC_Team"), q(C, "KC_Name"))
                   && b.relate(q(C, "KC_Team"), 4, T, q(T, "KC_Members"), q(T, "KC_Title"));
        };
        QString error;
        // The builder of the former test is replaced here, after the lambda above was made. The
        // lambda captures this and not a copy of b, so it works on the new builder when it is
        // called.
        b = CatalogBuilder(&error);
        const QString name = engine == QLatin1String("postgres") ? QStringLiteral("qv_fields_write")
                                                                 : QStringLiteral("fields_write");
        if (!EmptyDatabase::open(engine, m_dataRoot, name, QStringLiteral("fixture-secret")))
            return false;
        // The order matters: catalogs come before their fields, relationships need the title
        // fields they show, the physical tables are made once all fields are known, and the model
        // is loaded last. The && chain stops at the first step that returns false, so no later
        // step runs on a half-made fixture.
        const bool ok = b.addCatalog(QStringLiteral("Contact"), QStringLiteral("Contacts"), C)
                        && b.addCatalog(QStringLiteral("Team"), QStringLiteral("Teams"), T)
                        && b.addField(C, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                        && b.addField(T, QStringLiteral("Title"), QStringLiteral("KC_Title"), 1)
                        && (!withQuantity || b.addField(C, QStringLiteral("Qty"), QStringLiteral("KC_Qty"), 10))
                        && (!related || related())
                        && b.createPhysicalTables() && b.reloadModel({C, T});
        // The builder's error text is only printed here; the test itself fails at the QVERIFY
        // around build(), which sees the false result.
        if (!ok)
            qWarning("fixture: %s", qPrintable(error));
        return ok;
    }

    // Opens the dialog in create mode for the given catalog. The task and the target table are set
    // before show(). show() returns at once, unlike exec(), so the test can work the controls
    // itself and read result() and retNewFieldID after its click.
    std::unique_ptr<frmDBColumnProperties> openCreate(const QString &table)
    {
        auto d = std::make_unique<frmDBColumnProperties>();
        // 4 is the create mode; openModifyField() uses 6 for changing an existing field.
        d->currentTask = 4;
        d->setTargetTable(b.catalog(table));
        d->show();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        // EmptyDatabase::open() later gets m_dataRoot as its root, so the "db" folder below it is
        // prepared once here for all tests.
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        FillGlobalTables();
        globalConfig().workingHourStartsAt = 600;
        // The icon store is filled by hand from the Qt resources, under the plain names without
        // folder or extension, so "warning" comes from :/icons/16/warning.png.
        for (const char *icon : {"uparrow3", "downarrow3", "warning", "folderon", "sort-az", "question-left"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
    }

    // Supplies the "engine" column that the test reads with QFETCH, so the whole test body runs
    // once for each engine row.
    void createsEachDataType_data() { TestPg::addEngineRows(); }

    // Every field is made by clicking "Create" on a dialog set up through its controls; the
    // stored row, column and placement are read back from a reloaded model.
    void createsEachDataType()
    {
        QFETCH(QString, engine);
        // The check for a server stands before build(), which would otherwise try to open a
        // database on it.
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(build(engine));
        // The entries cover what is typed as well as what the dialog adds by itself. Where setUp
        // leaves a control alone, verify pins the value stored for it, such as "0" for the
        // untouched default of a number.
        const QList<NewField> fields = {
            {"Phone No", 1,
             [](frmDBColumnProperties &d) {
                 // 4 is the Numeric/Phone filter, which demands a mask with "#" characters. This
                 // mask has six of them, so the creation goes through without a message and the
                 // mask is stored with the placement.
                 choose(d, "cmbTextFilter", 4);
                 w<QLineEdit>(d, "txtMaskString")->setText(QStringLiteral("(###) ###"));
                 w<QCheckBox>(d, "chcUseIndex")->setChecked(true);
             },
             [](const dbColumn &f, const dbDesObject &p) {
                 QCOMPARE(f.textFilter, 4);
                 QVERIFY(f.defaultValue.isEmpty());
                 QVERIFY(f.optUseIndex);
                 QCOMPARE(p.maskString, QStringLiteral("(###) ###"));
             }},
            {"Nickname", 1,
             [](frmDBColumnProperties &d) {
                 // This mask is typed without choosing a filter. It is not stored: textFilter is
                 // read back as 0 and maskString as empty. The default value, in contrast, keeps
                 // its outer blanks and comes back as " x ".
                 w<QLineEdit>(d, "txtMaskString")->setText(QStringLiteral("###"));
                 w<QLineEdit>(d, "txtDefaultValue")->setText(QStringLiteral(" x "));
                 choose(d, "cmbTextCase", 2);
             },
             [](const dbColumn &f, const dbDesObject &p) {
                 QCOMPARE(f.textFilter, 0);
                 QCOMPARE(f.defaultValue, QStringLiteral(" x "));
                 QCOMPARE(f.optAutoFixCase, 2);
                 QVERIFY(p.maskString.isEmpty());
             }},
            {"Memo", 2, [](frmDBColumnProperties &) {},
             [](const dbColumn &f, const dbDesObject &) { QVERIFY(f.defaultValue.isEmpty()); }},
            {"Count", 10, [](frmDBColumnProperties &d) { w<QCheckBox>(d, "chcDecThousandSep")->setChecked(true); },
             [](const dbColumn &f, const dbDesObject &p) {
                 // A number left without a default gets "0", while the text and memo fields above
                 // get an empty default.
                 QCOMPARE(f.defaultValue, QStringLiteral("0"));
                 QVERIFY(p.numUseThousandSep);
                 // The thousand separator and the fixed decimals are independent settings, so
                 // ticking the first must not switch on the second.
                 QVERIFY(!p.numUseFixedDecimals);
             }},
            {"Amount", 11,
             [](frmDBColumnProperties &d) {
                 w<QCheckBox>(d, "chcDecFixed")->setChecked(true);
                 w<QLineEdit>(d, "txtDecimalCount")->setText(QStringLiteral("2"));
                 // The text before and after the number is stored exactly as typed. The blank in "
                 // net" counts, because it separates the word from the digits.
                 w<QLineEdit>(d, "txtDecPreText")->setText(QStringLiteral("$"));
                 w<QLineEdit>(d, "txtDecAfterText")->setText(QStringLiteral(" net"));
             },
             [](const dbColumn &f, const dbDesObject &p) {
                 QCOMPARE(f.dataType, 11);
                 QVERIFY(p.numUseFixedDecimals);
                 QCOMPARE(p.numDecimalCount, 2);
                 QCOMPARE(p.numPreText, QStringLiteral("$"));
                 QCOMPARE(p.numAfterText, QStringLiteral(" net"));
             }},
            {"Total", 16,
             [](frmDBColumnProperties &d) {
                 choose(d, "cmbMathTaskType", 0);
                 // The outer blanks and the line break are there to be removed: "  1 + 2 \n" must
                 // be stored as "1 + 2". The expression lands in the placement's mathFormula,
                 // while the column itself gets columnType 2 and the task number.
                 w<QPlainTextEdit>(d, "txtMathExpression")->setPlainText(QStringLiteral("  1 + 2 \n"));
             },
             [](const dbColumn &f, const dbDesObject &p) {
                 QCOMPARE(f.columnType, 2);
                 QCOMPARE(f.optMathTask, 0);
                 QCOMPARE(f.defaultValue, QStringLiteral("0"));
                 QCOMPARE(p.mathFormula, QStringLiteral("1 + 2"));
             }},
            {"Due", 20,
             [](frmDBColumnProperties &d) {
                 // The default of a date field is picked from a list and not typed. The row at
                 // index 1 is stored as the code "-1".
                 w<QComboBox>(d, "cmbDefaultValue")->setCurrentIndex(1);
                 w<QCheckBox>(d, "chcEnableReminderFeature")->setChecked(true);
                 w<QLineEdit>(d, "txtRemBeforeVal")->setText(QStringLiteral("0"));
                 choose(d, "cmbRemRecur", 6);
                 // The days are stored as a string of seven characters, one for each box in the
                 // order of the box numbers. With boxes 2 and 6 ticked, the second and sixth
                 // characters are 1, which gives "0100010".
                 w<QCheckBox>(d, "chcRemWeekDays2")->setChecked(true);
                 w<QCheckBox>(d, "chcRemWeekDays6")->setChecked(true);
             },
             [](const dbColumn &f, const dbDesObject &) {
                 QCOMPARE(f.defaultValue, QStringLiteral("-1"));
                 QVERIFY(f.optRemEnabled);
                 QCOMPARE(f.optRemBeforeUnit, 5);
                 QCOMPARE(f.optRemRecurUnit, 6);
                 QCOMPARE(f.optRemRecurDays, QStringLiteral("0100010"));
             }},
            {"Meeting", 22,
             [](frmDBColumnProperties &d) {
                 w<QCheckBox>(d, "chcEnableReminderFeature")->setChecked(true);
                 w<QLineEdit>(d, "txtRemBeforeVal")->setText(QStringLiteral("0"));
                 choose(d, "cmbRemRecur", 6);
             },
             [](const dbColumn &f, const dbDesObject &) {
                 // The default list is not touched here, nor for the field of type 21 below; both
                 // are stored with "-2".
                 QCOMPARE(f.defaultValue, QStringLiteral("-2"));
                 // No unit is chosen for the lead time, so this is the dialog's own preset. It
                 // depends on the data type: 3 for this type 22 and 5 for type 20 above.
                 QCOMPARE(f.optRemBeforeUnit, 3);
                 QCOMPARE(f.optRemRecurUnit, 0);   // weekly without a day
             }},
            {"Start", 21, [](frmDBColumnProperties &) {},
             [](const dbColumn &f, const dbDesObject &) { QCOMPARE(f.defaultValue, QStringLiteral("-2")); }},
            {"Done", 25, [](frmDBColumnProperties &) {},
             [](const dbColumn &f, const dbDesObject &) { QCOMPARE(f.defaultValue, QStringLiteral("0")); }},
        };
        // Every field gets a new dialog but all of them go into the same Contacts table, so a
        // later entry also shows that creating works in a table that already has the earlier
        // fields.
        for (const NewField &wanted : fields) {
            const QString name = QString::fromLatin1(wanted.name);
            auto d = openCreate(C);
            // The type is chosen first, so that the name and the settings of setUp go into a
            // dialog already switched to that type.
            choose(*d, "cmbDataType", wanted.dataType);
            w<QLineEdit>(*d, "txtColName")->setText(name);
            wanted.setUp(*d);
            // No answer is queued on purpose. An empty asked() after the click proves that the
            // creation raised no message at all.
            PromptResponder prompts;
            w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
            QVERIFY2(prompts.asked().isEmpty(), qPrintable(name));
            QCOMPARE(d->result(), int(QDialog::Accepted));
            QVERIFY2(d->retNewFieldID > 0, qPrintable(name));
            // The ID is copied out because the dialog is destroyed on the next line. The dialog
            // was given a catalog of the loaded model, so it goes before that model is reloaded.
            const int id = d->retNewFieldID;
            d.reset();
            QVERIFY(b.reloadModel({C, T}));
            const dbColumn *field = GetColumnByID(id, false);
            QVERIFY2(field, qPrintable(name));
            QCOMPARE(field->colLocalName, name);
            QCOMPARE(field->dataType, wanted.dataType);
            QVERIFY(field->designObject());
            wanted.verify(*field, *field->designObject());
            // A failed QCOMPARE inside verify returns only from that lambda. Without this check
            // the loop would go on to the next field and bury the first failure under later ones.
            if (QTest::currentTestFailed())
                return;
            // The physical column is there and answers a query.
            QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(%1) FROM %2").arg(field->colDBname, C)),
                     QStringLiteral("0"));
        }
    }

    // The table's indexes but the search index of its text fields.
    static int indexCount(const QString &engine, const QString &table)
    {
        // In LIKE a bare underscore matches any single character, so it is escaped to mean the
        // literal "_trgm" and "_pair" endings. Names are compared in lower case because the server
        // folds unquoted names. arg() fills only %1; the other percent signs are not followed by a
        // digit and stay as they are.
        const QString sql = engine == QLatin1String("postgres")
                                ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE lower(tablename) = lower('%1') "
                                                 "AND indexname NOT LIKE '%\\_trgm' AND indexname NOT LIKE '%\\_pair'")
                                : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                                                 "lower(tbl_name) = lower('%1')");
        return CatalogBuilder::value(sql.arg(table)).toInt();
    }

    void createsComputedAndOtherFields_data() { TestPg::addEngineRows(); }

    // Computed fields over related records (copy from the parent, count, sum, top sub record),
    // a user field and a file field of each storage mode; the index of an indexed field.
    void createsComputedAndOtherFields()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(build(engine, true, true));
        // The IDs are kept as text because the stored formulas are made of them. If Team had ID 12
        // and Title ID 15, the "Team Title" entry below would expect the formula "12/15".
        const QString team = QString::number(b.fieldID(C + QStringLiteral(".KC_Team")));
        const QString members = QString::number(b.fieldID(T + QStringLiteral(".KC_Members")));
        const QString title = QString::number(b.fieldID(T + QStringLiteral(".KC_Title")));
        const QString name = QString::number(b.fieldID(C + QStringLiteral(".KC_Name")));
        const QString qty = QString::number(b.fieldID(C + QStringLiteral(".KC_Qty")));
        // Returns a set-up function for a computed field over related records. The inner lambda
        // copies its captures, since it is stored in the list below and runs long after this call
        // has returned.
        const auto related = [](int task, const QString &path, const QString &data, const QString &reference) {
            return [=](frmDBColumnProperties &d) {
                choose(d, "cmbMathTaskType", task);
                choose(d, "cmbMathDataPath", path);
                // An empty string means the task has no such setting and its list is left alone:
                // the count needs only the path, copying and summing also a data field, and the
                // top sub record a reference field as well.
                if (!data.isEmpty())
                    choose(d, "cmbMathDataField", data);
                if (!reference.isEmpty())
                    choose(d, "cmbMathRefField", reference);
            };
        };
        // Returns the matching check. All tasks share columnType 2; the task number is stored with
        // the column and the path text with the placement.
        const auto formula = [](int task, const QString &text) {
            return [=](const dbColumn &f, const dbDesObject &p) {
                QCOMPARE(f.columnType, 2);
                QCOMPARE(f.optMathTask, task);
                QCOMPARE(p.mathFormula, text);
            };
        };
        // The storage mode is chosen by a radio button whose name ends in the mode, so mode 2
        // checks rdStorageMethod2, and the same number is expected in optStoreMode.
        const auto file = [](int mode, bool image) {
            return [=](frmDBColumnProperties &d) {
                // The string made here lives until the end of this statement, which is long enough
                // because w() uses the name at once and does not keep the pointer.
                w<QRadioButton>(d, qPrintable(QStringLiteral("rdStorageMethod%1").arg(mode)))->setChecked(true);
                w<QCheckBox>(d, "chcDisplayAsImage")->setChecked(image);
            };
        };
        const auto stored = [](int mode, bool image) {
            return [=](const dbColumn &f, const dbDesObject &) {
                QCOMPARE(f.optStoreMode, mode);
                QCOMPARE(f.optDisplayAsImage, image);
            };
        };
        // Adds the target table to a NewField, because these fields go into Contacts or Teams
        // depending on which side of the relationship they compute from.
        struct Row {
            QString table;
            NewField field;
        };
        // Tasks 3, 4, 5 and 8 are, in this order, the copy from the parent, the count, the sum and
        // the top sub record. The formula parts are joined with slashes, so the top record of
        // Members by Qty showing Name is stored as the three IDs Members/Name/Qty.
        const QList<Row> rows = {
            {C, {"Team Title", 16, related(3, team, title, QString()), formula(3, team + QLatin1Char('/') + title)}},
            {T, {"Head Count", 16, related(4, members, QString(), QString()), formula(4, members)}},
            {T, {"Qty Sum", 16, related(5, members, qty, QString()), formula(5, members + QLatin1Char('/') + qty)}},
            {T,
             {"Top Name", 16, related(8, members, name, qty),
              formula(8, members + QLatin1Char('/') + name + QLatin1Char('/') + qty)}},
            {C, {"Owner", 35, [](frmDBColumnProperties &) {}, [](const dbColumn &f, const dbDesObject &) {
                     QCOMPARE(f.columnType, 0);
                 }}},
            {C, {"Scan", 60, file(1, true), stored(1, true)}},
            {C, {"Sheet", 60, file(2, false), stored(2, false)}},
            {C, {"Link", 60, file(3, false), stored(3, false)}},
            {C, {"Code", 1, [](frmDBColumnProperties &d) { w<QCheckBox>(d, "chcUseIndex")->setChecked(true); },
                 [](const dbColumn &f, const dbDesObject &) { QVERIFY(f.optUseIndex); }}},
        };
        // Only the indexes of Contacts are counted. Of the fields added to Contacts in the loop,
        // just "Code" ticks chcUseIndex, so the count at the end must be higher by exactly one.
        const int indexesBefore = indexCount(engine, C);
        for (const Row &row : rows) {
            const QString label = QString::fromLatin1(row.field.name);
            auto d = openCreate(row.table);
            choose(*d, "cmbDataType", row.field.dataType);
            w<QLineEdit>(*d, "txtColName")->setText(label);
            row.field.setUp(*d);
            PromptResponder prompts;
            w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
            // The message may be evaluated even when the check passes, and first() needs a list
            // that is not empty. The condition inside the message covers that case.
            QVERIFY2(prompts.asked().isEmpty(),
                     qPrintable(label + QLatin1Char(' ') + (prompts.asked().isEmpty() ? QString() : prompts.asked().first().message)));
            QVERIFY2(d->retNewFieldID > 0, qPrintable(label));
            const int id = d->retNewFieldID;
            d.reset();
            QVERIFY(b.reloadModel({C, T}));
            const dbColumn *field = GetColumnByID(id, false);
            QVERIFY2(field && field->designObject(), qPrintable(label));
            QCOMPARE(field->colLocalName, label);
            QCOMPARE(field->dataType, row.field.dataType);
            // Confirms that the field was added to the catalog the dialog was opened for and not
            // to the other side of the relationship.
            QCOMPARE(field->parentTable->dbName, row.table);
            row.field.verify(*field, *field->designObject());
            if (QTest::currentTestFailed())
                return;
            // The physical column is queried for the plain fields and for computed ones with a
            // task up to 2. The computed entries of this list have tasks 3, 4, 5 and 8, so the
            // query is left out for them.
            if (field->dataType != 16 || field->optMathTask <= 2)
                QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(%1) FROM %2").arg(field->colDBname, row.table)),
                         QStringLiteral("0"));
        }
        // The column writer indexes the new column asked for on either engine.
        QCOMPARE(indexCount(engine, C), indexesBefore + 1);
    }

    void refusesMissingSettings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("message");
        // The message is compared as a whole, so the blank before the last line break belongs to
        // the expected text.
        const QString phone = QStringLiteral(
            "You have selected Numeric/Phone filter.\n\nPlease enter \"#\" characters into the \"Mask String\" box for "
            "each numeric digit \nallowed to be entered into the data field.");
        // Blanks alone count as no name. The filter is 0 here, so the empty mask is no reason for
        // a refusal.
        QTest::newRow("blank name") << QStringLiteral("   ") << 0 << QString() << QStringLiteral("Please enter field name");
        // "999" has no "#" in it and is refused with the same text as an empty mask.
        QTest::newRow("phone mask of nines") << QStringLiteral("Tel") << 4 << QStringLiteral("999") << phone;
        QTest::newRow("phone empty mask") << QStringLiteral("Tel") << 4 << QString() << phone;
        // Two settings are wrong at once, yet one message is shown. It carries the text of the
        // mask check, so the order in which the dialog checks its settings is fixed by this row.
        QTest::newRow("blank name and bad mask: the later wins") << QString() << 4 << QString() << phone;
    }

    void refusesMissingSettings()
    {
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(QString, mask);
        QFETCH(QString, message);
        QVERIFY(build(QStringLiteral("sqlite")));
        // The number of field rows is taken after build(), which has stored rows of its own, so
        // the comparison at the end shows only what the refused creation did.
        const QString before = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns"));
        auto d = openCreate(C);
        choose(*d, "cmbDataType", 1);
        w<QLineEdit>(*d, "txtColName")->setText(name);
        choose(*d, "cmbTextFilter", filter);
        w<QLineEdit>(*d, "txtMaskString")->setText(mask);
        PromptResponder prompts;
        // Answers are queued before the click, because the message opens and is answered while
        // click() is still running.
        prompts.answer(1);
        w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Missing/Invalid Settings"));
        QCOMPARE(prompts.asked().first().msgType, 1);
        QCOMPARE(prompts.asked().first().message, message);
        // A refusal must leave the dialog open for correction and retNewFieldID at 0, the value by
        // which a caller can tell that no field was made.
        QVERIFY(d->isVisible());
        QCOMPARE(d->retNewFieldID, 0);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns")), before);
    }

    // The end of the "SQL Error" message: the advice to compact a local file; a server database
    // cannot be compacted, so there the message ends with the engine's text.
    static void verifyFailureEnding(const QString &engine, const QString &message)
    {
        // The text begins with the quote that closes the engine's message and ends with a blank,
        // both of which endsWith() compares.
        const QString advice = QStringLiteral("\"\n\nTry compacting your database from connection window. ");
        if (engine == QLatin1String("postgres")) {
            // A failing QVERIFY2 returns only from this helper. The test is still marked as
            // failed, but the calling test goes on with its next line.
            QVERIFY2(message.endsWith(QLatin1Char('"')) && !message.contains(QStringLiteral("compacting")),
                     qPrintable(message));
        } else {
            QVERIFY2(message.endsWith(advice), qPrintable(message));
        }
    }

    // A catalog whose table is gone: the writer fails, the "SQL Error" message names the typed
    // field and the engine's text, and the dialog stays open with nothing stored.
    void failedCreationKeepsTheDialog_data() { TestPg::addEngineRows(); }
    void failedCreationKeepsTheDialog()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(build(engine));
        QString error;
        // Only the physical table is dropped. The catalog stays in the loaded model, so
        // openCreate() still finds it, and the failure comes only when the writer tries to add the
        // column.
        QVERIFY(CatalogBuilder::run({QStringLiteral("DROP TABLE KT_Teams")}, &error));
        const QString before = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns"));
        auto d = openCreate(T);
        choose(*d, "cmbDataType", 1);
        w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("Motto"));
        PromptResponder prompts;
        prompts.answer(1);
        w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
        QCOMPARE(prompts.asked().size(), 1);
        const PromptRequest &shown = prompts.asked().first();
        QCOMPARE(shown.title, QStringLiteral("SQL Error"));
        QCOMPARE(shown.msgType, 2);
        // The message shows the name in capitals, "Motto" as "MOTTO", while the name box further
        // down must still hold it as it was typed.
        QVERIFY2(shown.message.startsWith(QStringLiteral("Could not create new field \"MOTTO\"\n\n\"")),
                 qPrintable(shown.message));
        verifyFailureEnding(engine, shown.message);
        QVERIFY(!shown.message.contains(QStringLiteral("\n\n\"\"")));   // the engine's text is quoted
        QVERIFY(d->isVisible());
        QCOMPARE(w<QLineEdit>(*d, "txtColName")->text(), QStringLiteral("Motto"));
        {
            // Once more, as the user sees it.
            MessageShots shots;
            // The same failure is provoked a second time. The shot's name and the button are
            // registered before the click, since the message is already gone when click() returns.
            shots.next(QStringLiteral("sql-error-message-") + engine, QStringLiteral("cmdOK"));
            w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
            QCOMPARE(shots.texts.size(), 1);
            QCOMPARE(shots.cut, QStringList());
        }
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns")), before);
    }
    // The validation message, the "SQL Error" message and the option import's question and
    // report as the user sees them.
    void messagesAsShown()
    {
        // One MessageShots object collects the texts of all three dialogs, so the indexes at the
        // end follow the order of the messages: validation, SQL error, import question, import
        // report.
        QVERIFY(build(QStringLiteral("sqlite")));
        MessageShots shots;
        {
            auto d = openCreate(C);
            choose(*d, "cmbDataType", 1);
            // The Numeric/Phone filter is chosen and no mask is entered, which is enough for the
            // creation to be refused with the filter's message.
            choose(*d, "cmbTextFilter", 4);
            shots.next(QStringLiteral("validation-message"), QStringLiteral("cmdOK"));
            w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
        }
        QString error;
        // Dropping Teams makes the next creation there fail. The import afterwards runs on
        // Contacts, which still has its table.
        QVERIFY(CatalogBuilder::run({QStringLiteral("DROP TABLE KT_Teams")}, &error));
        {
            auto d = openCreate(T);
            choose(*d, "cmbDataType", 1);
            w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("Motto"));
            shots.next(QStringLiteral("sql-error-message"), QStringLiteral("cmdOK"));
            w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
        }
        {
            const QString path = m_root.path() + QStringLiteral("/shown-import.txt");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("Red\r\nGreen\r\nBlue\r\n");
            file.close();
            auto d = openCreate(C);
            choose(*d, "cmbDataType", 30);
            // The click on "Import" raises three prompts: the file path, the count question and
            // the report. The path goes through a prepared answer with a text, the other two are
            // taken as shots.
            PromptAnswer chosen;
            chosen.result = ibrOkValue;
            chosen.text = path;
            shots.answers << chosen;
            shots.next(QStringLiteral("option-import-question"), QStringLiteral("cmdOK"));
            shots.next(QStringLiteral("option-import-report"), QStringLiteral("cmdOK"));
            w<QPushButton>(*d, "cmdImportOptions")->click();
            QvTest::snap(d.get(), QStringLiteral("designers"), QStringLiteral("option-items-imported"));
            QCOMPARE(rowTexts(*d), QStringList({"Red", "Green", "Blue"}));
        }
        // Four texts for five clicks' worth of prompts: the prompt for the file path is answered
        // from shots.answers and adds no text, so the report is at index 3.
        QCOMPARE(shots.texts.size(), 4);
        QVERIFY(shots.texts.at(0).startsWith(QStringLiteral("You have selected Numeric/Phone filter.")));
        QVERIFY(shots.texts.at(1).startsWith(QStringLiteral("Could not create new field \"MOTTO\"")));
        QCOMPARE(shots.texts.at(3), QStringLiteral("3 new option items added."));
        QCOMPARE(shots.cut, QStringList());
    }

    // ---- saving a changed field --------------------------------------------------------------

    std::unique_ptr<frmDBColumnProperties> openModify(const QString &qualified)
    {
        // Goes from the qualified name to the ID and from there to the loaded column. The field
        // must be in the current model, so fields made by a test need a reloadModel() before they
        // can be opened.
        return openModifyField(b.field(qualified)->ID);
    }

    // The field property dialog in modify mode on the loaded field of that identifier.
    std::unique_ptr<frmDBColumnProperties> openModifyField(int fieldID)
    {
        auto d = std::make_unique<frmDBColumnProperties>();
        d->currentTask = 6;
        dbColumn *field = GetColumnByID(fieldID, false);
        // An ID that is not in the model gives the dialog a null table and a null column instead
        // of failing here. The callers therefore check that the ID is above 0 and reload the model
        // first.
        d->setTargetTable(field ? field->parentTable : nullptr);
        d->setTargetColumn(field);
        d->show();
        return d;
    }

    void savesChangedSettings_data() { TestPg::addEngineRows(); }

    // Name, duplicates, text case, default and index round-trip: stored, and
    // shown again by a new opening.
    void savesChangedSettings()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(build(engine));
        // The ID is taken before the rename and stays the way to find the field, whatever its
        // display name becomes.
        const int nameID = b.fieldID(C + QStringLiteral(".KC_Name"));
        {
            auto d = openModify(C + QStringLiteral(".KC_Name"));
            // The outer blanks must be gone after saving: "  Full Name " is stored and shown again
            // as "Full Name".
            w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("  Full Name "));
            w<QLineEdit>(*d, "txtDefaultValue")->setText(QStringLiteral("n/a"));
            choose(*d, "cmbUniqueness", 1);
            choose(*d, "cmbTextCase", 3);
            w<QCheckBox>(*d, "chcUseIndex")->setChecked(true);
            PromptResponder prompts;
            w<QPushButton>(*d, "cmdUpdateToDBandExit")->click();
            QVERIFY2(prompts.asked().isEmpty(), prompts.asked().isEmpty() ? "" : qPrintable(prompts.asked().first().message));
            QCOMPARE(d->result(), int(QDialog::Accepted));
        }
        QVERIFY(b.reloadModel({C, T}));
        const dbColumn *field = GetColumnByID(nameID, false);
        QVERIFY(field);
        QCOMPARE(field->colLocalName, QStringLiteral("Full Name"));
        // Renaming changes only the display name. The physical column stays KC_Name, so the
        // existing data and the qualified name used to open the field again still fit.
        QCOMPARE(field->colDBname, QStringLiteral("KC_Name"));
        QCOMPARE(field->defaultValue, QStringLiteral("n/a"));
        QCOMPARE(field->dupAction, 1);
        QCOMPARE(field->optAutoFixCase, 3);
        QVERIFY(field->optUseIndex);
        auto again = openModify(C + QStringLiteral(".KC_Name"));
        QCOMPARE(w<QLineEdit>(*again, "txtColName")->text(), QStringLiteral("Full Name"));
        QCOMPARE(w<QLineEdit>(*again, "txtDefaultValue")->text(), QStringLiteral("n/a"));
        QCOMPARE(SelectedItemData(w<QComboBox>(*again, "cmbTextCase")).toInt(), 3);
        QVERIFY(w<QCheckBox>(*again, "chcUseIndex")->isChecked());
        // A name equal to the field's own but for case keeps the own name.
        w<QLineEdit>(*again, "txtColName")->setText(QStringLiteral("full name"));
        // The index box is changed together with the name, because the name is expected to stay as
        // it was. The cleared optUseIndex then proves that this save was really written.
        w<QCheckBox>(*again, "chcUseIndex")->setChecked(false);
        w<QPushButton>(*again, "cmdUpdateToDBandExit")->click();
        QCOMPARE(again->result(), int(QDialog::Accepted));
        again.reset();
        QVERIFY(b.reloadModel({C, T}));
        QCOMPARE(GetColumnByID(nameID, false)->colLocalName, QStringLiteral("Full Name"));
        QVERIFY(!GetColumnByID(nameID, false)->optUseIndex);
    }

    void numberDefaultWrittenAlike_data()
    {
        QTest::addColumn<QString>("typed");    // under de_DE
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");    // under en_US; with "," under fr_FR
        // The test types the first value with the comma as decimal sign. The stored form uses a
        // dot, so "2,5" becomes "2.5".
        QTest::newRow("a decimal") << "2,5" << "2.5" << "2.5";
        // With exactly three decimals, "1.125" would look like a grouped 1125 where the dot
        // separates thousands. The stored form therefore has a fourth digit, "1.1250", and the
        // dialog shows the number without it.
        QTest::newRow("three decimals") << "1,125" << "1.1250" << "1.125";
        // Here the dot is the German thousand separator and is dropped: "1.234,5" is stored as
        // "1234.5", and the dialog shows the number ungrouped as well.
        QTest::newRow("a grouped thousand") << "1.234,5" << "1234.5" << "1234.5";
        QTest::newRow("negative") << "-0,75" << "-0.75" << "-0.75";
    }
    // The default a German user types for a Decimal field is stored in a notation every locale
    // reads alike, and an American and a French user find the same number in the dialog.
    void numberDefaultWrittenAlike()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QVERIFY(build(QStringLiteral("sqlite")));
        int id = 0;
        {
            // The German locale has to cover the opening of the dialog, the typing and the
            // creation, so it lives to the end of this block. The reading further down runs under
            // other locales.
            const UserLocale writer(QStringLiteral("de_DE"));
            auto d = openCreate(C);
            choose(*d, "cmbDataType", 11);
            w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("Rate"));
            auto *box = w<QLineEdit>(*d, "txtDefaultValue");
            // The value is entered with real key presses in a focused box instead of setText(), so
            // the box goes through the same editing events as with a user.
            d->activateWindow();
            box->setFocus();
            QApplication::processEvents();
            // Without the focus the key presses and the leaving of the box would not behave as in
            // use, so the row is skipped and not reported as failed.
            if (QApplication::focusWidget() != box)
                QSKIP("the offscreen window does not take the focus");
            box->selectAll();
            QTest::keyClicks(box, typed);
            // Moving the focus away ends the editing of the default before "Create" is clicked.
            // processEvents() lets the focus change take effect first.
            w<QLineEdit>(*d, "txtColName")->setFocus();
            QApplication::processEvents();
            PromptResponder prompts;
            w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
            QVERIFY(prompts.asked().isEmpty());
            id = d->retNewFieldID;
            QVERIFY(id > 0);
        }
        QVERIFY(b.reloadModel({C, T}));
        QCOMPARE(GetColumnByID(id, false)->defaultValue, stored);
        for (const char *locale : {"en_US", "fr_FR"}) {
            const UserLocale reader(QString::fromLatin1(locale));
            auto d = openModifyField(id);
            QString expected = shown;
            // The expected texts are written with a dot; for French only the decimal sign changes,
            // so "1234.5" becomes "1234,5" with no grouping sign added.
            if (qstrcmp(locale, "fr_FR") == 0)
                expected.replace(QLatin1Char('.'), QLatin1Char(','));
            QCOMPARE(w<QLineEdit>(*d, "txtDefaultValue")->text(), expected);
            // The row's name becomes part of the picture's name with its blanks replaced, for
            // example "number-default-a-decimal-en_US".
            QString shot = QStringLiteral("number-default-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()),
                                                                      QLatin1String(locale));
            shot.replace(QLatin1Char(' '), QLatin1Char('-'));
            QvTest::snap(d.get(), QStringLiteral("designers"), shot);
        }
    }

    // The definition of the program's index of a catalog column; "" when there is none.
    static QString indexDefinition(const QString &engine, const QString &table, const QString &column)
    {
        // The index name is derived from the table and the physical column, so the column KC_Name
        // of Contacts would have IX_KT_Contacts_KC_Name. It is compared in lower case on both
        // engines, as the server stores unquoted names that way.
        const QString name = QStringLiteral("IX_") + table + u'_' + column;
        // On the server the search is limited to the current schema, so an index of the same name
        // in another schema is not taken for this one.
        return CatalogBuilder::value(
            engine == QLatin1String("postgres")
                ? QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                                 "AND lower(indexname) = lower('%1')").arg(name)
                : QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND lower(name) = lower('%1')")
                      .arg(name));
    }

    void createIndexBuildsTheIndex_data() { TestPg::addEngineRows(); }

    // "Create Index" on a new text field makes its index on either engine, keyed as the list
    // sorts the field (lower() on the server, the program's collation in the local file); a
    // field whose index is missing gets it at its next save with the box still ticked.
    void createIndexBuildsTheIndex()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(build(engine));
        int id = 0;
        {
            auto d = openCreate(C);
            choose(*d, "cmbDataType", 1);
            w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("Code"));
            w<QCheckBox>(*d, "chcUseIndex")->setChecked(true);
            PromptResponder prompts;
            w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
            QCOMPARE(d->result(), int(QDialog::Accepted));
            id = d->retNewFieldID;
        }
        QVERIFY(id > 0);
        QVERIFY(b.reloadModel({C, T}));
        // The physical name is copied as a string, because the index is searched, dropped and
        // searched again by it after the dialog has been opened anew.
        const QString column = GetColumnByID(id, false)->colDBname;
        const QString made = indexDefinition(engine, C, column);
        QVERIFY2(!made.isEmpty(), "no index made for the new field");
        // On the local file the index is on the field's stored sort keys.
        QVERIFY2(made.contains(engine == QLatin1String("postgres") ? QStringLiteral("lower(") : QStringLiteral("(sysSort_") + column,
                               Qt::CaseInsensitive),
                 qPrintable(made));

        QString error;
        QVERIFY(CatalogBuilder::run({QStringLiteral("DROP INDEX IX_") + C + u'_' + column}, &error));
        // Checks that the index is really gone, since otherwise the last check of the test would
        // pass without the save having built anything.
        QVERIFY(indexDefinition(engine, C, column).isEmpty());
        auto d = openModifyField(id);
        QVERIFY(w<QCheckBox>(*d, "chcUseIndex")->isChecked());
        // Only the name is changed and the index box stays ticked. The save must therefore notice
        // the missing index by itself, as the setting does not change from off to on.
        w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("Code Number"));
        PromptResponder prompts;
        w<QPushButton>(*d, "cmdUpdateToDBandExit")->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY2(!indexDefinition(engine, C, column).isEmpty(), "the save left the field without its index");
    }

    // The text filter, the number settings of the placement and the reminder settings
    // round-trip too.
    void savesFilterNumberAndReminderSettings()
    {
        QVERIFY(build(QStringLiteral("sqlite"), true));
        // Saves and checks in one step. The checks return only from the lambda when they fail, so
        // the test goes on, but it is already marked as failed.
        const auto save = [](frmDBColumnProperties &d) {
            PromptResponder prompts;
            w<QPushButton>(d, "cmdUpdateToDBandExit")->click();
            QVERIFY2(prompts.asked().isEmpty(), prompts.asked().isEmpty() ? "" : qPrintable(prompts.asked().first().message));
            QCOMPARE(d.result(), int(QDialog::Accepted));
        };
        QVERIFY(b.reloadModel({C, T}));
        {
            auto d = openModify(C + QStringLiteral(".KC_Name"));
            choose(*d, "cmbTextFilter", 4);
            w<QLineEdit>(*d, "txtMaskString")->setText(QStringLiteral("###-##"));
            save(*d);
        }
        {
            auto d = openModify(C + QStringLiteral(".KC_Qty"));
            w<QCheckBox>(*d, "chcDecThousandSep")->setChecked(true);
            w<QLineEdit>(*d, "txtDecAfterText")->setText(QStringLiteral(" pcs"));
            save(*d);
        }
        QVERIFY(b.reloadModel({C, T}));
        const dbColumn *name = b.field(C + QStringLiteral(".KC_Name"));
        QCOMPARE(name->textFilter, 4);
        // The filter is stored with the column and its mask with the placement, so a round trip
        // has to look in both places.
        QCOMPARE(name->designObject()->maskString, QStringLiteral("###-##"));
        const dbDesObject *qty = b.field(C + QStringLiteral(".KC_Qty"))->designObject();
        QVERIFY(qty->numUseThousandSep);
        QCOMPARE(qty->numAfterText, QStringLiteral(" pcs"));
        {
            auto again = openModify(C + QStringLiteral(".KC_Name"));
            QCOMPARE(SelectedItemData(w<QComboBox>(*again, "cmbTextFilter")).toInt(), 4);
            QCOMPARE(w<QLineEdit>(*again, "txtMaskString")->text(), QStringLiteral("###-##"));
        }

        // A date field made here, then its reminder settings changed.
        int dueID = 0;
        {
            auto create = openCreate(C);
            choose(*create, "cmbDataType", 20);
            w<QLineEdit>(*create, "txtColName")->setText(QStringLiteral("Due"));
            w<QPushButton>(*create, "cmdCreateNewUserColumn")->click();
            dueID = create->retNewFieldID;
        }
        QVERIFY(dueID > 0);
        QVERIFY(b.reloadModel({C, T}));
        {
            auto d = openModifyField(dueID);
            w<QCheckBox>(*d, "chcEnableReminderFeature")->setChecked(true);
            // A lead time of 2 in unit 5, repeated weekly (6) on the day of box 4, which sets the
            // fourth of the seven characters and gives "0001000".
            w<QLineEdit>(*d, "txtRemBeforeVal")->setText(QStringLiteral("2"));
            choose(*d, "cmbRemBeforeUnit", 5);
            choose(*d, "cmbRemRecur", 6);
            w<QCheckBox>(*d, "chcRemWeekDays4")->setChecked(true);
            save(*d);
        }
        QVERIFY(b.reloadModel({C, T}));
        const dbColumn *due = GetColumnByID(dueID, false);
        QVERIFY(due->optRemEnabled);
        QCOMPARE(due->optRemBeforeVal, 2);
        QCOMPARE(due->optRemBeforeUnit, 5);
        QCOMPARE(due->optRemRecurUnit, 6);
        QCOMPARE(due->optRemRecurDays, QStringLiteral("0001000"));
    }

    // A name taken by another field of the catalog is made unique.
    void savedNameIsMadeUnique()
    {
        QVERIFY(build(QStringLiteral("sqlite")));
        int phoneID = 0;
        {
            auto create = openCreate(C);
            choose(*create, "cmbDataType", 1);
            w<QLineEdit>(*create, "txtColName")->setText(QStringLiteral("Phone"));
            w<QPushButton>(*create, "cmdCreateNewUserColumn")->click();
            phoneID = create->retNewFieldID;
        }
        QVERIFY(phoneID > 0);
        QVERIFY(b.reloadModel({C, T}));
        auto d = openModifyField(phoneID);
        // "NAME" differs from the existing "Name" only in case, and this counts as taken. The
        // capitals as typed are kept and a number is added, giving "NAME [2]".
        w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("NAME"));
        w<QPushButton>(*d, "cmdUpdateToDBandExit")->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // The row is found by its physical name, which comes from the first label "Phone" and is
        // not touched by the rename.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT colLocalName FROM KS_sysColumns WHERE colDBname = 'KC_Phone'")),
                 QStringLiteral("NAME [2]"));
    }

    // A write the database refuses: the "SQL Error" message, the dialog stays open, nothing stored.
    void failedSaveKeepsTheDialog_data() { TestPg::addEngineRows(); }
    void failedSaveKeepsTheDialog()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(build(engine));
        // A trigger refuses updates of the field rows but not reading them, so the model is still
        // loaded and the dialog opens as usual. On the server the function must exist before the
        // trigger that calls it, hence the order of the two statements. The semicolons inside a
        // body belong to its statement, so each list entry is one whole statement.
        const QStringList refuseUpdates =
            engine == QLatin1String("postgres")
                ? QStringList{QStringLiteral("CREATE FUNCTION no_field_update() RETURNS trigger LANGUAGE plpgsql AS "
                                             "$$ BEGIN RAISE EXCEPTION 'field rows are read-only'; END $$"),
                              QStringLiteral("CREATE TRIGGER no_field_update BEFORE UPDATE ON KS_sysColumns "
                                             "FOR EACH ROW EXECUTE FUNCTION no_field_update()")}
                : QStringList{QStringLiteral("CREATE TRIGGER no_field_update BEFORE UPDATE ON KS_sysColumns "
                                             "BEGIN SELECT RAISE(ABORT, 'field rows are read-only'); END")};
        QString error;
        QVERIFY2(CatalogBuilder::run(refuseUpdates, &error), qPrintable(error));
        auto d = openModify(C + QStringLiteral(".KC_Name"));
        w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("Surname"));
        PromptResponder prompts;
        prompts.answer(1);
        w<QPushButton>(*d, "cmdUpdateToDBandExit")->click();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("SQL Error"));
        QVERIFY2(prompts.asked().first().message.startsWith(QStringLiteral("Could not update field \"SURNAME\"")),
                 qPrintable(prompts.asked().first().message));
        // The text raised by the trigger must reach the user, which shows that the engine's own
        // message is passed on inside the dialog's.
        QVERIFY(prompts.asked().first().message.contains(QStringLiteral("read-only")));
        verifyFailureEnding(engine, prompts.asked().first().message);
        QVERIFY(d->isVisible());
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT colLocalName FROM KS_sysColumns WHERE colDBname = 'KC_Name'")),
                 QStringLiteral("Name"));
    }
    static QString computedValues()
    {
        // Sorted by ID so that the values come in the order in which the records were inserted and
        // can be compared as one text, such as "2 4 6".
        const SqlResult rows =
            currentConnection().Execute(QStringLiteral("SELECT KC_Double FROM KT_Contacts ORDER BY ID"));
        QStringList texts;
        // A query that failed gives no texts, so the result is empty and the comparison with the
        // expected numbers fails. value() takes the column first and the row second.
        for (int row = 0; rows.ok && row < rows.rowCount(); ++row)
            texts << QString::number(rows.value(0, row).toDouble());
        return texts.join(QLatin1Char(' '));
    }

    // A new computed field is calculated for the records before the dialog closes; a changed
    // expression saved recalculates them; "Recalculate" does so again and keeps the dialog open.
    void recalculatesComputedField()
    {
        QVERIFY(build(QStringLiteral("sqlite"), true));
        QString error;
        // The records are there before the field is made, so their values can only come from the
        // calculation that runs with the creation.
        QVERIFY2(CatalogBuilder::run({QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_Qty, sysModifiedBy, sysModifiedOn) "
                                                     "VALUES ('a', 1, 0, 0), ('b', 2, 0, 0), ('c', 3, 0, 0)")},
                                     &error),
                 qPrintable(error));
        int id = 0;
        {
            auto d = openCreate(C);
            choose(*d, "cmbDataType", 16);
            w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("Double"));
            choose(*d, "cmbMathTaskType", 0);
            // The expression names the quantity by its display name "Qty" and not by its column
            // KC_Qty. With the quantities 1, 2 and 3 it gives 2, 4 and 6.
            w<QPlainTextEdit>(*d, "txtMathExpression")->setPlainText(QStringLiteral("nField(\"Qty\") * 2"));
            PromptResponder prompts;
            w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
            QCOMPARE(d->result(), int(QDialog::Accepted));
            id = d->retNewFieldID;
        }
        QVERIFY(id > 0);
        // computedValues() has the column name KC_Double written into its query, so the name given
        // by the writer is checked before it is used.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT colDBname FROM KS_sysColumns WHERE ID = %1").arg(id)),
                 QStringLiteral("KC_Double"));
        QCOMPARE(computedValues(), QStringLiteral("2 4 6"));
        QVERIFY(b.reloadModel({C, T}));
        {
            auto d = openModifyField(id);
            QCOMPARE(w<QPlainTextEdit>(*d, "txtMathExpression")->toPlainText(), QStringLiteral("nField(\"Qty\") * 2"));
            w<QPlainTextEdit>(*d, "txtMathExpression")->setPlainText(QStringLiteral("nField(\"Qty\") * 3"));
            PromptResponder prompts;
            w<QPushButton>(*d, "cmdUpdateToDBandExit")->click();
            QCOMPARE(d->result(), int(QDialog::Accepted));
        }
        QCOMPARE(computedValues(), QStringLiteral("3 6 9"));
        QVERIFY(b.reloadModel({C, T}));
        // The stored results are cleared behind the program's back. Otherwise the 3, 6 and 9 of
        // the last save would satisfy the check even if "Recalculate" did nothing.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Contacts SET KC_Double = 0")}, &error));
        auto d = openModifyField(id);
        PromptResponder prompts;
        w<QPushButton>(*d, "cmdRecalculate")->click();
        QCOMPARE(computedValues(), QStringLiteral("3 6 9"));
        QVERIFY(d->isVisible());
    }

    // ---- option items ------------------------------------------------------------------------

    static QString optionRows(int fieldID)
    {
        // Gives the items in list order as one text such as "Small=0,Big=3". The inner query sorts
        // first, and the outer one joins its rows. group_concat and this printf are SQLite
        // functions, so it is used only in tests on the local file. A field without items gives an
        // empty text.
        return CatalogBuilder::value(QStringLiteral("SELECT group_concat(optionValue || '=' || printf('%g', optionNumValue), ',') FROM "
                                                    "(SELECT optionValue, optionNumValue FROM KS_sysOptionLists "
                                                    "WHERE parentColumnID = %1 ORDER BY listOrder)")
                                         .arg(fieldID));
    }

    static QStringList rowTexts(const frmDBColumnProperties &d)
    {
        QStringList texts;
        const auto *list = w<QListWidget>(d, "lstOptionList");
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Create mode keeps the items in the list: a duplicate name is refused and selected, a
    // blank name refused, one default, a value that is no number stores 0, the sort is
    // case-insensitive; the creation stores them in list order with the default's identifier.
    void optionItemsInCreateMode()
    {
        QVERIFY(build(QStringLiteral("sqlite")));
        auto d = openCreate(C);
        choose(*d, "cmbDataType", 30);
        w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("Colour"));
        auto *list = w<QListWidget>(*d, "lstOptionList");
        PromptResponder prompts;
        // Five names are entered but four rows remain, since "Red" equals "red" when case is
        // ignored. The duplicate raises no message of its own, so exactly five prompts are
        // counted.
        for (const char *name : {"red", "beta", "Red", "Alpha", "alpha2"}) {
            prompts.answer(1, QLatin1String(name));
            w<QPushButton>(*d, "cmdAddOption")->click();
        }
        QCOMPARE(prompts.asked().size(), 5);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Create New Option Item"));
        QCOMPARE(prompts.asked().first().context.toInt(), 50);
        QCOMPARE(rowTexts(*d), QStringList({"red", "beta", "Alpha", "alpha2"}));
        QCOMPARE(list->currentRow(), 0);   // "Red" selected the existing "red"

        list->setCurrentRow(1);
        QCOMPARE(w<QLineEdit>(*d, "txtOptionName")->text(), QStringLiteral("beta"));
        w<QLineEdit>(*d, "txtOptionName")->setText(QStringLiteral("  "));
        prompts.clear();
        prompts.answer(1);
        w<QPushButton>(*d, "cmdSaveOptionSettings")->click();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("Option name cannot be left empty!"));
        // "RED" belongs to row 0 while row 1 is being edited, so this rename is refused and the
        // selection jumps to the item that already has the name.
        w<QLineEdit>(*d, "txtOptionName")->setText(QStringLiteral("RED"));
        prompts.answer(1);
        w<QPushButton>(*d, "cmdSaveOptionSettings")->click();
        QCOMPARE(prompts.asked().last().message, QStringLiteral("Option name already exists!"));
        QCOMPARE(list->currentRow(), 0);

        // Row 1 is selected again because the refused rename moved the selection to row 0. Without
        // this the next settings would go to "red" instead of "beta".
        list->setCurrentRow(1);
        // "abc" is not a number, yet the save goes through without a message. The item "beta" ends
        // up with the value 0 in the stored rows below.
        w<QLineEdit>(*d, "txtOptionNumeric")->setText(QStringLiteral("abc"));
        w<QCheckBox>(*d, "chcSetAsDefaultOption")->setChecked(true);
        w<QPushButton>(*d, "cmdSaveOptionSettings")->click();
        // Row 3 is "alpha2". It takes the default over from "beta", and its value 2.5 must stay
        // with it through the sort and the move that follow.
        list->setCurrentRow(3);
        w<QLineEdit>(*d, "txtOptionNumeric")->setText(QStringLiteral("2.5"));
        w<QCheckBox>(*d, "chcSetAsDefaultOption")->setChecked(true);
        w<QPushButton>(*d, "cmdSaveOptionSettings")->click();   // the only default now

        w<QPushButton>(*d, "cmdSortOptionsAZ")->click();
        QCOMPARE(rowTexts(*d), QStringList({"Alpha", "alpha2", "beta", "red"}));
        // After the sort row 3 is "red". Moving it up swaps it with "beta", and the selection goes
        // along with it to row 2.
        list->setCurrentRow(3);
        w<QPushButton>(*d, "cmdMoveUp")->click();
        QCOMPARE(rowTexts(*d), QStringList({"Alpha", "alpha2", "red", "beta"}));
        QCOMPARE(list->currentRow(), 2);
        QvTest::snap(d.get(), QStringLiteral("designers"), QStringLiteral("option-items-create"));

        w<QPushButton>(*d, "cmdCreateNewUserColumn")->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        const int id = d->retNewFieldID;
        QVERIFY(id > 0);
        QCOMPARE(optionRows(id), QStringLiteral("Alpha=0,alpha2=2.5,red=0,beta=0"));
        // The default is stored as the ID of the item's row, not as its name or position. The item
        // rows are written only with the creation, so the expected ID has to be read from the
        // table.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT defaultValue FROM KS_sysColumns WHERE ID = %1").arg(id)),
                 CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysOptionLists WHERE parentColumnID = %1 "
                                                      "AND optionValue = 'alpha2'").arg(id)));
    }

    // "Sort alphabetically" orders the items as the user's language does, case ignored.
    void optionItemsSortByTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("items");   // added in this order
        QTest::addColumn<QStringList>("sorted");
        // Comparing plain character codes would give Chat, Oiseau, zèbre, Équidé, âne, with the
        // capitals first and the accented letters last. The expected order files "âne" under a and
        // "Équidé" under e.
        QTest::newRow("fr") << QStringLiteral("fr_FR")
                            << QStringList{QStringLiteral("Oiseau"), QStringLiteral("Équidé"), QStringLiteral("zèbre"),
                                           QStringLiteral("âne"), QStringLiteral("Chat")}
                            << QStringList{QStringLiteral("âne"), QStringLiteral("Chat"), QStringLiteral("Équidé"),
                                           QStringLiteral("Oiseau"), QStringLiteral("zèbre")};
        QTest::newRow("tr") << QStringLiteral("tr_TR")
                            << QStringList{QStringLiteral("inek"), QStringLiteral("Irmak"), QStringLiteral("Çay"),
                                           QStringLiteral("ılık"), QStringLiteral("Cam"), QStringLiteral("Öykü"),
                                           QStringLiteral("Ova")}
                            << QStringList{QStringLiteral("Cam"), QStringLiteral("Çay"), QStringLiteral("ılık"),
                                           QStringLiteral("Irmak"), QStringLiteral("inek"), QStringLiteral("Ova"),
                                           QStringLiteral("Öykü")};
    }
    void optionItemsSortByTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, items);
        QFETCH(QStringList, sorted);
        QVERIFY(build(QStringLiteral("sqlite")));
        // Declared before the dialog and alive to the end of the test, so both the opening of the
        // dialog and the sort run under this language.
        const UserLocale user(locale);
        auto d = openCreate(C);
        choose(*d, "cmbDataType", 30);
        w<QLineEdit>(*d, "txtColName")->setText(QStringLiteral("Animal"));
        PromptResponder prompts;
        for (const QString &item : std::as_const(items)) {
            prompts.answer(1, item);
            w<QPushButton>(*d, "cmdAddOption")->click();
        }
        // The items stand in the order in which they were added until the sort is asked for, so
        // the next comparison really shows the work of the button.
        QCOMPARE(rowTexts(*d), items);
        w<QPushButton>(*d, "cmdSortOptionsAZ")->click();
        QCOMPARE(rowTexts(*d), sorted);
        QvTest::snap(d.get(), QStringLiteral("designers"), QStringLiteral("option-items-sorted-") + locale);
    }

    // Modify mode writes every change at once: an added item, a rename, the default set and
    // cleared (0 stored), the order.
    void optionItemsInModifyMode()
    {
        QVERIFY(build(QStringLiteral("sqlite")));
        int id = 0;
        {
            auto create = openCreate(C);
            choose(*create, "cmbDataType", 30);
            w<QLineEdit>(*create, "txtColName")->setText(QStringLiteral("Size"));
            PromptResponder prompts;
            prompts.answer(1, QStringLiteral("Small"));
            w<QPushButton>(*create, "cmdAddOption")->click();
            w<QPushButton>(*create, "cmdCreateNewUserColumn")->click();
            id = create->retNewFieldID;
        }
        QVERIFY(id > 0);
        QVERIFY(b.reloadModel({C, T}));
        auto d = openModifyField(id);
        auto *list = w<QListWidget>(*d, "lstOptionList");
        PromptResponder prompts;
        prompts.answer(1, QStringLiteral("Large"));
        w<QPushButton>(*d, "cmdAddOption")->click();
        // The new item is already in the table although nothing was saved yet; in create mode the
        // rows would only be written with the field.
        QCOMPARE(optionRows(id), QStringLiteral("Small=0,Large=0"));
        // The added item is selected, so the following edits of name, value and default apply to
        // "Large" without choosing it first.
        QCOMPARE(list->currentRow(), 1);
        w<QLineEdit>(*d, "txtOptionName")->setText(QStringLiteral("Big"));
        w<QLineEdit>(*d, "txtOptionNumeric")->setText(QStringLiteral("3"));
        w<QCheckBox>(*d, "chcSetAsDefaultOption")->setChecked(true);
        w<QPushButton>(*d, "cmdSaveOptionSettings")->click();
        QCOMPARE(optionRows(id), QStringLiteral("Small=0,Big=3"));
        // The ID is read after the rename from "Large" to "Big". The same ID must have become the
        // field's default with the single save above.
        const QString bigID = CatalogBuilder::value(
            QStringLiteral("SELECT ID FROM KS_sysOptionLists WHERE parentColumnID = %1 AND optionValue = 'Big'").arg(id));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT defaultValue FROM KS_sysColumns WHERE ID = %1").arg(id)), bigID);
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(w<QCheckBox>(*d, "chcSetAsDefaultOption")->isChecked());
        // Unticking the box on the current default removes it from the field, which is stored as
        // "0" because no item has that ID.
        w<QCheckBox>(*d, "chcSetAsDefaultOption")->setChecked(false);
        w<QPushButton>(*d, "cmdSaveOptionSettings")->click();
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT defaultValue FROM KS_sysColumns WHERE ID = %1").arg(id)),
                 QStringLiteral("0"));
        w<QPushButton>(*d, "cmdMoveUp")->click();
        // The order is written to the table by the move itself, and the value 3 moves along with
        // its item.
        QCOMPARE(optionRows(id), QStringLiteral("Big=3,Small=0"));
        QCOMPARE(list->currentRow(), 0);
        // One answer was queued, for the name of the new item. Any further question from the saves
        // or the move would count as unexpected.
        QVERIFY(prompts.unexpected() == 0);
    }
    void optionValueKeepsItsNumber_data()
    {
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // printf('%.6f')
        QTest::addColumn<QString>("shown");
        // A short number format with six significant digits would turn this into 1e+06. The item
        // must be shown with all its digits.
        QTest::newRow("a million") << "." << "," << "1000000" << "1000000.000000" << "1000000";
        // Eight significant digits, which a six-digit format would round to 1234.57; a later save
        // would then store the rounded number.
        QTest::newRow("four decimals") << "." << "," << "1234.5678" << "1234.567800" << "1234.5678";
        QTest::newRow("a comma as decimal symbol") << "," << "." << "2,5" << "2.500000" << "2,5";
        // An exponent is accepted on input but shown as a plain decimal: 1.5E-3 comes back as
        // 0.0015.
        QTest::newRow("an exponent") << "." << "," << "1.5E-3" << "0.001500" << "0.0015";
    }

    // The value typed for an option item is stored as the number it is in the user's locale,
    // shown again in full, and a later rename stores the same number.
    void optionValueKeepsItsNumber()
    {
        QFETCH(QString, decimal);
        QFETCH(QString, grouping);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QVERIFY(build(QStringLiteral("sqlite")));
        int id = 0;
        {
            auto create = openCreate(C);
            choose(*create, "cmbDataType", 30);
            w<QLineEdit>(*create, "txtColName")->setText(QStringLiteral("Size"));
            PromptResponder prompts;
            prompts.answer(1, QStringLiteral("Small"));
            prompts.answer(1, QStringLiteral("Large"));
            w<QPushButton>(*create, "cmdAddOption")->click();
            w<QPushButton>(*create, "cmdAddOption")->click();
            w<QPushButton>(*create, "cmdCreateNewUserColumn")->click();
            id = create->retNewFieldID;
        }
        QVERIFY(id > 0);
        QVERIFY(b.reloadModel({C, T}));
        // The program-wide locale values are saved here, because the test changes the decimal and
        // grouping signs for everything that runs after it.
        const LocaleValues before = localeValues();
        LocaleValues locale = before;
        locale.localeDecimal = decimal;
        locale.localeThousands = grouping;
        setLocaleValues(locale);
        // Reads the value of the item with listOrder 1, which is row 0 of the list, since the
        // stored order counts from 1. It is formatted with six decimals so that small losses
        // become visible.
        const auto storedValue = [id] {
            return CatalogBuilder::value(QStringLiteral("SELECT printf('%.6f', optionNumValue) FROM KS_sysOptionLists "
                                                        "WHERE parentColumnID = %1 AND listOrder = 1").arg(id));
        };
        auto d = openModifyField(id);
        auto *list = w<QListWidget>(*d, "lstOptionList");
        list->setCurrentRow(0);
        w<QLineEdit>(*d, "txtOptionNumeric")->setText(typed);
        w<QPushButton>(*d, "cmdSaveOptionSettings")->click();
        const QString afterTyping = storedValue();
        // Going to another row and back makes the dialog fill the value box again from the item,
        // so the text read next is the dialog's own and not what was typed.
        list->setCurrentRow(1);
        list->setCurrentRow(0);
        const QString shownAgain = w<QLineEdit>(*d, "txtOptionNumeric")->text();
        // Only the name is changed, but the save reads the value box too. The text shown there
        // must therefore be read back as the same number, "2,5" as 2.5 with the comma as decimal
        // sign.
        w<QLineEdit>(*d, "txtOptionName")->setText(QStringLiteral("Tiny"));
        w<QPushButton>(*d, "cmdSaveOptionSettings")->click();
        const QString afterRename = storedValue();
        // The locale is restored before the comparisons, because a failed QCOMPARE leaves the
        // function at once and the changed signs would stay in force for the tests that follow.
        setLocaleValues(before);
        QCOMPARE(afterTyping, stored);
        QCOMPARE(shownAgain, shown);
        QCOMPARE(afterRename, stored);
    }

    // Deleting items of a stored field that records use: No empties those records and deletes
    // without the "Are you sure?" question; the same item as replacement asks again; Delete All
    // with used records asks twice and empties only the records that held an item.
    void deletingUsedOptionItems()
    {
        QVERIFY(build(QStringLiteral("sqlite")));
        int id = 0;
        {
            auto create = openCreate(C);
            choose(*create, "cmbDataType", 30);
            w<QLineEdit>(*create, "txtColName")->setText(QStringLiteral("Level"));
            PromptResponder prompts;
            for (const char *name : {"Low", "High", "Mid"}) {
                prompts.answer(1, QLatin1String(name));
                w<QPushButton>(*create, "cmdAddOption")->click();
            }
            w<QPushButton>(*create, "cmdCreateNewUserColumn")->click();
            id = create->retNewFieldID;
        }
        QVERIFY(id > 0);
        QVERIFY(b.reloadModel({C, T}));
        const QString column = GetColumnByID(id, false)->colDBname;
        const auto optionID = [id](const char *name) {
            return CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysOptionLists WHERE parentColumnID = %1 "
                                                        "AND optionValue = '%2'").arg(id).arg(QLatin1String(name)));
        };
        const QString low = optionID("Low"), high = optionID("High");
        QString error;
        // Three records hold Low, one holds High and one holds 0, meaning no item. arg() with
        // several texts fills the markers in one pass, and %2 is used three times for Low.
        QVERIFY2(CatalogBuilder::run({QStringLiteral("INSERT INTO KT_Contacts (KC_Name, %1) VALUES ('a', %2), ('b', %2), "
                                                     "('c', %2), ('d', %3), ('e', 0)").arg(column, low, high)},
                                     &error),
                 qPrintable(error));
        // Counts the records that hold a given item ID; "0" counts those without an item.
        const auto holding = [&column](const QString &value) {
            return CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE %1 = %2").arg(column, value));
        };
        auto d = openModifyField(id);
        auto *list = w<QListWidget>(*d, "lstOptionList");
        PromptResponder prompts;
        list->setCurrentRow(0);   // Low, used by three records
        // 5 is the answer No to the question of replacing the item. The three records with Low are
        // set to 0, which with the one already empty makes four.
        prompts.answer(5);
        w<QPushButton>(*d, "cmdDeleteOption")->click();
        QCOMPARE(prompts.asked().size(), 1);
        QVERIFY(prompts.asked().first().message.contains(QStringLiteral("There are 3 record(s)")));
        QCOMPARE(holding(QStringLiteral("0")), QStringLiteral("4"));
        QCOMPARE(optionRows(id), QStringLiteral("High=0,Mid=0"));

        list->setCurrentRow(0);   // High, replaced by itself: asked again, then cancelled
        prompts.clear();
        // 4 goes on to the list of replacements, and the choice made there is High itself. That is
        // no replacement, so the first question returns and 3 cancels it.
        prompts.answer(4);
        PromptAnswer same;
        same.result = 1;
        same.value = high.toInt();
        prompts.answer(same);
        prompts.answer(3);
        w<QPushButton>(*d, "cmdDeleteOption")->click();
        // The three prompts are the first question, the list and the question again. After the
        // cancel the record with High and both items must be unchanged.
        QCOMPARE(prompts.asked().size(), 3);
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Select Option"));
        QCOMPARE(prompts.asked().at(2).title, QStringLiteral("Option to be removed is in use"));
        QCOMPARE(holding(high), QStringLiteral("1"));
        QCOMPARE(optionRows(id), QStringLiteral("High=0,Mid=0"));

        prompts.clear();
        // The second answer is needed because High is still held by one record. That record is
        // emptied and the four that were already 0 stay so, which gives the five checked below.
        prompts.answer(4);
        prompts.answer(2);
        w<QPushButton>(*d, "cmdDeleteAllOptions")->click();
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().first().message,
                 QStringLiteral("ALL of the 2 option items will be deleted.\r\nAre you sure?"));
        QCOMPARE(holding(QStringLiteral("0")), QStringLiteral("5"));
        QCOMPARE(optionRows(id), QString());
        QCOMPARE(list->count(), 0);
        // With its items gone the field must not keep the ID of one of them as its default.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT defaultValue FROM KS_sysColumns WHERE ID = %1").arg(id)),
                 QStringLiteral("0"));
        QCOMPARE(prompts.unexpected(), 0);
    }

    // In create mode Delete and Delete All remove rows without a question.
    void deletingItemsInCreateMode()
    {
        QVERIFY(build(QStringLiteral("sqlite")));
        auto d = openCreate(C);
        choose(*d, "cmbDataType", 30);
        PromptResponder prompts;
        for (const char *name : {"a", "b", "c"}) {
            prompts.answer(1, QLatin1String(name));
            w<QPushButton>(*d, "cmdAddOption")->click();
        }
        w<QListWidget>(*d, "lstOptionList")->setCurrentRow(1);
        w<QPushButton>(*d, "cmdDeleteOption")->click();
        QCOMPARE(rowTexts(*d), QStringList({"a", "c"}));
        w<QPushButton>(*d, "cmdDeleteAllOptions")->click();
        QCOMPARE(rowTexts(*d), QStringList());
        // The three prompts are the ones for the names "a", "b" and "c"; neither of the deletions
        // added another.
        QCOMPARE(prompts.asked().size(), 3);
    }
    void importsOptionItems_data()
    {
        // "found" is the number of pieces the question reports, which can be higher than the
        // number of rows added. A value of -1 stands for a file that is refused.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("found");
        QTest::addColumn<QStringList>("rows");
        // 60 x and 40 y make 100 characters, to which the long row adds 20 z. A name is cut after
        // 99 characters, so 60 x and 39 y are left of the 120.
        const QString cut = QString(60, QLatin1Char('x')) + QString(40, QLatin1Char('y'));
        // The empty line in the middle counts as a piece but the end after the last line does not:
        // a, b, the empty one and A make 4. Only two are added, as the empty one is dropped and
        // "A" repeats "a".
        QTest::newRow("CRLF lines with an empty one and a repeat") << QByteArray("a\r\nb\r\n\r\nA\r\n") << 4
                                                                  << QStringList({"a", "b"});
        QTest::newRow("LF only") << QByteArray("one\ntwo\n") << 2 << QStringList({"one", "two"});
        // The comma could be a separator as well, but the line breaks win, so "x, y" stays one
        // name.
        QTest::newRow("CRLF keeps commas") << QByteArray("x, y\r\nz") << 2 << QStringList({"x, y", "z"});
        // The literal is split after the byte order mark because the letters "caf" start with hex
        // digits and would otherwise be read as part of the \xBF escape. The mark must not become
        // part of the first name.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9;th\xC3\xA9") << 2
                                        << QStringList({QStringLiteral("caf\u00E9"), QStringLiteral("th\u00E9")});
        // A single E9 byte followed by a comma is not valid UTF-8, so the file has to be read as
        // Windows-1252, where that byte is é.
        QTest::newRow("Windows-1252") << QByteArray("caf\xE9,th\xE9") << 2
                                      << QStringList({QStringLiteral("caf\u00E9"), QStringLiteral("th\u00E9")});
        // The quotes around the piece are removed before the name is cut, so they take none of the
        // 99 characters. The separator here is the tab.
        QTest::newRow("long quoted piece") << ("\"" + cut.toLatin1() + QByteArray(20, 'z') + "\"\tshort") << 2
                                           << QStringList({cut.left(99), "short"});
        QTest::newRow("no separator") << QByteArray("single name") << -1 << QStringList();
    }

    // Import through the file prompt: the count question, the added names, the report.
    void importsOptionItems()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, found);
        QFETCH(QStringList, rows);
        QVERIFY(build(QStringLiteral("sqlite")));
        const QString path = m_root.path() + QStringLiteral("/import.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        auto d = openCreate(C);
        choose(*d, "cmbDataType", 30);
        PromptResponder prompts;
        prompts.answer(1, path);
        // The second prompt depends on the file: a refused one shows the "Invalid File" message,
        // closed with 1, and the others ask whether to import, where 2 agrees.
        prompts.answer(found < 0 ? 1 : 2);
        // Answers the closing report. For a refused file there is no third prompt and this answer
        // stays unused.
        prompts.answer(1);
        w<QPushButton>(*d, "cmdImportOptions")->click();
        if (found < 0) {
            QCOMPARE(prompts.asked().size(), 2);
            QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Invalid File"));
            QVERIFY(prompts.asked().at(1).message.startsWith(QStringLiteral("Delimiter not found!")));
            QCOMPARE(rowTexts(*d), QStringList());
            return;
        }
        QCOMPARE(prompts.asked().size(), 3);
        QCOMPARE(prompts.asked().at(1).message,
                 QString::number(found) + QStringLiteral(" items found on this file. Proceed with import?"));
        QCOMPARE(rowTexts(*d), rows);
        // The report counts the names added and not the pieces found, so the first row of the data
        // asks about 4 items and then reports 2.
        QCOMPARE(prompts.asked().at(2).message,
                 QString::number(rows.size()) + QStringLiteral(" new option items added."));
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header, so its generated code must be compiled together with it.
QV_TEST_MAIN(tst_fields_write)
#include "tst_fields_write.moc"
