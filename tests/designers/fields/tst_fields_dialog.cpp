// The field property dialog through its real widgets (offscreen) on a fixture database: the
// lists and headers of both tasks, the layout per data type, a stored field shown in every
// control, the paths of computed fields, the change handling, the relationship preset and the
// opening through the registry; screenshots under build/screenshots/designers/.

#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "designers/fields/ColumnPropertiesRules.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/DialogRegistry.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/TwipsConversion.h"
#include "values/DateSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using Rules = ColumnPropertiesRules;

namespace {

// Physical table names of the two main catalogs. The fixture finds tables and fields by these
// names, not by the titles shown in the dialog.
const QString C = QStringLiteral("KT_Contacts");
const QString T = QStringLiteral("KT_Teams");

// Builds the qualified name by which the fixture finds a field, such as "KT_Contacts.KC_Name". The
// table part matters because names like KC_Label occur in several tables.
QString q(const QString &table, const char *column)
{
    return table + QLatin1Char('.') + QLatin1String(column);
}

// Contacts and teams with a field of every kind the dialog shows, and the catalogs A to E
// chained by many-to-one fields a, b, c and d, with A's field x pointing at A itself.
class FieldsFixture
{
public:
    // Creates the whole fixture in a newly opened database and loads it into the model. False
    // means that the database did not open or that a step failed; a warning tells which of the
    // two. It can be called again for another engine, but the connection and the model are global,
    // so the latest build is the one dialogs see.
    bool build(const QString &engine, const QString &dataRoot)
    {
        QString error;
        b = CatalogBuilder(&error);
        const QString name = engine == QLatin1String("postgres") ? QStringLiteral("qv_fields_dialog")
                                                                 : QStringLiteral("fields");
        if (!EmptyDatabase::open(engine, dataRoot, name, QStringLiteral("fixture-secret"))) {
            qWarning("cannot open the database");
            return false;
        }
        // The && chain stops at the first failing step. Its order matters: catalogs come before
        // their fields, and both fields of a relationship exist before relate() names them as each
        // other's counterpart. Kinds 3 and 4 form the two sides of one pair (Members and Team),
        // while kind 5 stands on both sides (Teams and Tags).
        bool ok = b.addCatalog(QStringLiteral("Contact"), QStringLiteral("Contacts"), C)
                  && b.addCatalog(QStringLiteral("R&D Team"), QStringLiteral("R&D Teams"), T)
                  && b.addField(C, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(C, QStringLiteral("Phone"), QStringLiteral("KC_Phone"), 1)
                  && b.addField(C, QStringLiteral("Note"), QStringLiteral("KC_Note"), 2)
                  && b.addField(C, QStringLiteral("Price"), QStringLiteral("KC_Price"), 11)
                  && b.addField(C, QStringLiteral("Born"), QStringLiteral("KC_Born"), 20)
                  && b.addField(C, QStringLiteral("Meeting"), QStringLiteral("KC_Meeting"), 22)
                  && b.addField(C, QStringLiteral("Level"), QStringLiteral("KC_Level"), 30)
                  && b.addField(C, QStringLiteral("Photo"), QStringLiteral("KC_Photo"), 60)
                  && b.addField(C, QStringLiteral("Team"), QStringLiteral("KC_Team"), 40)
                  && b.addField(C, QStringLiteral("Teams"), QStringLiteral("KC_Teams"), 40)
                  && b.addField(T, QStringLiteral("Title"), QStringLiteral("KC_Title"), 1)
                  && b.addField(T, QStringLiteral("Members"), QStringLiteral("KC_Members"), 40)
                  && b.addField(T, QStringLiteral("Tags"), QStringLiteral("KC_Tags"), 40)
                  && b.relate(q(T, "KC_Members"), 3, C, q(C, "KC_Team"), q(C, "KC_Name"))
                  && b.relate(q(C, "KC_Team"), 4, T, q(T, "KC_Members"), q(T, "KC_Title"))
                  && b.relate(q(C, "KC_Teams"), 5, T, q(T, "KC_Tags"), q(T, "KC_Title"))
                  && b.relate(q(T, "KC_Tags"), 5, C, q(C, "KC_Teams"), q(C, "KC_Name"))
                  && b.computed(T, QStringLiteral("Member Count"), QStringLiteral("KC_Count"), 4, 11, {q(T, "KC_Members")})
                  && b.computed(T, QStringLiteral("Price Sum"), QStringLiteral("KC_Sum"), 5, 11,
                                {q(T, "KC_Members"), q(C, "KC_Price")})
                  && b.computed(T, QStringLiteral("Youngest"), QStringLiteral("KC_Youngest"), 8, 1,
                                {q(T, "KC_Members"), q(C, "KC_Name"), q(C, "KC_Born")})
                  && b.option(q(C, "KC_Level"), 1, QStringLiteral("Low"), 1)
                  && b.option(q(C, "KC_Level"), 2, QStringLiteral("High"), 2);
        // Each letter becomes a catalog such as KT_A, titled "As", with a text field Label and a
        // decimal field Amount, so that a sum over its records has exactly one decimal field to
        // offer.
        for (const QString &letter : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                      QStringLiteral("E")}) {
            ok = ok && b.addCatalog(letter, letter + QStringLiteral("s"), QStringLiteral("KT_") + letter)
                 && b.addField(QStringLiteral("KT_") + letter, QStringLiteral("Label"), QStringLiteral("KC_Label"), 1)
                 && b.addField(QStringLiteral("KT_") + letter, QStringLiteral("Amount"), QStringLiteral("KC_Amount"), 11);
        }
        const QStringList letters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                     QStringLiteral("E")};
        // Links neighbours in both directions. For i = 0, KT_A gets the field a (kind 4) pointing
        // at KT_B, and KT_B gets as (kind 3) listing the records of KT_A. Four links join the five
        // catalogs, and KT_E ends the chain without a field leading on.
        for (int i = 0; ok && i < 4; ++i) {
            const QString from = QStringLiteral("KT_") + letters.at(i), to = QStringLiteral("KT_") + letters.at(i + 1);
            const QString down = letters.at(i).toLower(), up = letters.at(i).toLower() + QStringLiteral("s");
            ok = b.addField(from, down, QStringLiteral("KC_") + down, 40)
                 && b.addField(to, up, QStringLiteral("KC_") + up, 40)
                 && b.relate(from + QStringLiteral(".KC_") + down, 4, to, to + QStringLiteral(".KC_") + up)
                 && b.relate(to + QStringLiteral(".KC_") + up, 3, from, from + QStringLiteral(".KC_") + down);
        }
        // The field x of KT_A points at KT_A itself, with xs as its counterpart. It gives the path
        // search a loop in which it could run round without end.
        ok = ok && b.addField(QStringLiteral("KT_A"), QStringLiteral("x"), QStringLiteral("KC_x"), 40)
             && b.addField(QStringLiteral("KT_A"), QStringLiteral("xs"), QStringLiteral("KC_xs"), 40)
             && b.relate(QStringLiteral("KT_A.KC_x"), 4, QStringLiteral("KT_A"), QStringLiteral("KT_A.KC_xs"))
             && b.relate(QStringLiteral("KT_A.KC_xs"), 3, QStringLiteral("KT_A"), QStringLiteral("KT_A.KC_x"));
        // Name filters stored with the fields; the primary fields of the catalogs.
        ok = ok && b.updateRow(2, id(q(C, "KC_Name")), {{QStringLiteral("textFilter"), 1}})
             && b.updateRow(2, id(q(C, "KC_Phone")), {{QStringLiteral("textFilter"), 4}})
             && b.updateRow(2, id(q(C, "KC_Level")),
                            {{QStringLiteral("defaultValue"), QString::number(b.optionID(q(C, "KC_Level") + QStringLiteral("/High")))}})
             && b.updateRow(2, id(q(C, "KC_Price")), {{QStringLiteral("defaultValue"), QStringLiteral("1234.5")}})
             && b.updateRow(1, b.catalogID(C), {{QStringLiteral("primaryColumnID"), id(q(C, "KC_Name"))}})
             && b.updateRow(1, b.catalogID(T), {{QStringLiteral("primaryColumnID"), id(q(T, "KC_Title"))}})
             && b.createPhysicalTables();
        if (!ok) {
            qWarning("fixture: %s", qPrintable(error));
            return false;
        }
        // The model is loaded last because the rows before it were written straight to the
        // database; filters, default values and primary fields set there reach the dialog only
        // through this reload.
        return b.reloadModel({C, T});
    }

    int id(const QString &qualified) const { return b.fieldID(qualified); }
    // Gives the field object of the loaded model, not a copy of its row. Tests change it in place
    // before they open a dialog, and such a change stays until the fixture is built again.
    dbColumn *field(const QString &qualified) const { return b.field(qualified); }
    dbTable *catalog(const QString &name) const { return b.catalog(name); }

    CatalogBuilder b;
};

// Files each picture of this test in the designers folder, so that the callers give just the name.
void snap(QWidget *window, const QString &name)
{
    QvTest::snap(window, QStringLiteral("designers"), name);
}

// Finds a control of the dialog by its object name and type. Callers use the result directly, so
// the warning names a misspelt control before its null pointer is used. Inside this function the
// template parameter T hides the table-name constant T.
template <class T>
T *w(const frmDBColumnProperties &d, const char *name)
{
    T *control = d.control<T>(QLatin1String(name));
    if (!control)
        qWarning("no control %s", name);
    return control;
}

// Returns the item texts from top to bottom, so a compare checks the order of the rows as well as
// their number and wording.
QStringList rowTexts(const QComboBox *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->itemText(i);
    return rows;
}

// Asks for the control's own hidden flag and not for isVisible(). A control that was not hidden
// itself counts as shown even while the frame around it is hidden, so a frame and its contents
// have to be checked separately.
bool shown(const frmDBColumnProperties &d, const char *name)
{
    return !w<QWidget>(d, name)->isHidden();
}

// Every control the layout governs stands as the rules say for the input.
void verifyGoverned(const frmDBColumnProperties &d, const Rules::LayoutInput &in)
{
    // Asks the layout rules for the expected states and compares every control they name with the
    // real widget. QVERIFY2 only leaves this helper: a mismatch marks the test as failed, but the
    // calling test goes on.
    const Rules::ControlStates states = Rules::Layout(in);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        QWidget *widget = d.control<QWidget>(it.key());
        QVERIFY2(widget, qPrintable(it.key()));
        // Shown and enabled are optional. A state the rules leave unset is not theirs to decide,
        // and the control is not checked for it.
        if (it->shown)
            QVERIFY2(!widget->isHidden() == *it->shown, qPrintable(it.key() + QStringLiteral(" shown")));
        // WA_Disabled is the flag isEnabled() reads, and Qt sets it for children of a disabled
        // parent too, so a control inside a disabled frame counts as disabled here.
        if (it->enabled)
            QVERIFY2(!widget->testAttribute(Qt::WA_Disabled) == *it->enabled,
                     qPrintable(it.key() + QStringLiteral(" enabled")));
    }
}

// Converts back to twips because the rules give heights in twips, while a laid-out widget knows
// only pixels.
int twipsHeight(const QWidget *widget)
{
    return widget->height() * screenTwipsPerPixel;
}

} // namespace

// Drives the dialog through its named controls against one shared fixture. Qt Test runs the slots
// in the order they are declared, and what a test changes in the model objects or in the global
// date settings is still there for the next. A test should therefore set each value it depends on.
class tst_fields_dialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash, so a folder name can be appended directly.
    QString m_dataRoot;
    // Built once in initTestCase and used by every dialog that open() creates. A test that builds
    // a fixture of its own has to build this one again afterwards.
    FieldsFixture fx;

    // A dialog of the task on Contacts (and the field, in task 6), loaded and shown.
    std::unique_ptr<frmDBColumnProperties> open(int task, const QString &field = QString(),
                                                const QString &table = C)
    {
        // The task and its targets are set before show(), since the tests expect the shown dialog
        // to be filled for them already. Task 4 creates a field and needs only the table; task 6
        // modifies one and needs the column too. The caller owns the dialog, which ends with the
        // test.
        auto d = std::make_unique<frmDBColumnProperties>();
        d->currentTask = task;
        d->setTargetTable(fx.catalog(table));
        if (!field.isEmpty())
            d->setTargetColumn(fx.field(field));
        d->show();
        return d;
    }

    // Chooses a row by the code it carries and not by its position, so the change handlers run as
    // they do for a user. An unknown code marks the test as failed, but QVERIFY returns from this
    // helper alone and the test continues.
    static void choose(QComboBox *list, int code) { QVERIFY(SelectListItemsByKey(list, code)); }

private Q_SLOTS:
    // Runs once before all the tests. The global tables and settings are filled before the fixture
    // is built, and the fixture before any dialog opens.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        FillGlobalTables();
        // Times of day are stored as hour * 100 + minutes, so 600 is 6:00. The reminder time list
        // is expected to open on this value.
        globalConfig().workingHourStartsAt = 600;
        // Puts the icons into the 16-pixel store by hand, each under the name of its resource
        // file.
        for (const char *icon : {"uparrow3", "downarrow3", "warning", "folderon", "sort-az", "question-left"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
    }

    // ---- opening ------------------------------------------------------------------------------

    void openingInCreateTask_data()
    {
        QTest::addColumn<bool>("twelveHour");
        QTest::addColumn<QString>("firstTime");
        QTest::addColumn<QString>("chosenTime");
        // An hour of one digit is padded with two blanks in the 12-hour list, hence the blanks
        // before 6:00 am; the 24-hour list uses a leading zero instead.
        QTest::newRow("12-hour clock") << true << QStringLiteral("12:00 am") << QStringLiteral("  6:00 am");
        QTest::newRow("24-hour clock") << false << QStringLiteral("00:00") << QStringLiteral("06:00");
    }

    void openingInCreateTask()
    {
        QFETCH(bool, twelveHour);
        QFETCH(QString, firstTime);
        QFETCH(QString, chosenTime);
        // The clock format is a global setting and has to be set before the dialog opens and fills
        // its time list. It is not put back, so the 24-hour row, being last, leaves that format to
        // the tests that follow.
        DateSettings settings = dateSettings();
        settings.timeDisplayFormat12Hour = twelveHour;
        setDateSettings(settings);
        auto d = open(4);
        auto *types = w<QComboBox>(*d, "cmbDataType");
        QCOMPARE(types->count(), 13);
        QCOMPARE(types->currentText(), QStringLiteral("Small Text / URL"));
        QCOMPARE(d->SelectedDataType(), 1);
        QCOMPARE(d->windowTitle(), QStringLiteral("Create New Field"));
        QCOMPARE(w<QLabel>(*d, "lblFormHeader")->text(), QStringLiteral("Create New Field on Catalog \"Contacts\""));
        QVERIFY(shown(*d, "cmdCreateNewUserColumn"));
        QVERIFY(!shown(*d, "cmdUpdateToDBandExit"));
        QVERIFY(!shown(*d, "lblOptionListWarning"));

        auto *times = w<QComboBox>(*d, "cmbRemindAt");
        // The list runs in half-hour steps, 48 to the day. Values keep the hour * 100 + minutes
        // form: 6:00 carries 600, and the last row, 47, is 23:30 and carries 2330.
        QCOMPARE(times->count(), 48);
        QCOMPARE(times->itemText(0), firstTime);
        QCOMPARE(times->currentText(), chosenTime);
        QCOMPARE(times->currentData().toInt(), 600);
        QCOMPARE(times->itemData(47).toInt(), 2330);
        // The 12-hour texts carry am or pm and need the wider box, 1300 instead of 1200 twips.
        QCOMPARE(times->width(), TwipsToPixels(twelveHour ? 1300 : 1200));
        QCOMPARE(w<QComboBox>(*d, "cmbDateFormat")->currentText(), QStringLiteral("Long, no weekday"));
        QCOMPARE(w<QComboBox>(*d, "cmbRemTitle")->currentData().toInt(), 5);
        QCOMPARE(rowTexts(w<QComboBox>(*d, "cmbRemRecur")),
                 (QStringList{QStringLiteral("none"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                              QStringLiteral("yearly")}));
        // Row and code differ in the compute task list: row 7 carries code 8. Tests have to go by
        // the row data and must not take the row number for the task.
        QCOMPARE(w<QComboBox>(*d, "cmbMathTaskType")->itemData(7).toInt(), 8);

        // Partners: the user catalogs sorted by title, none chosen; own lookup: the primary field.
        auto *partners = w<QComboBox>(*d, "cmbSelectXTable2");
        QCOMPARE(partners->currentIndex(), -1);
        // The catalogs A to E are in this list as well, so the expected order is made by sorting
        // the shown titles again, ignoring case, instead of writing them out.
        QStringList sorted = rowTexts(partners);
        QVERIFY(sorted.contains(QStringLiteral("Contacts")) && sorted.contains(QStringLiteral("R&D Teams")));
        QStringList expected = sorted;
        std::sort(expected.begin(), expected.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(sorted, expected);
        QCOMPARE(w<QComboBox>(*d, "cmbDisplayColumn2")->currentText(), QStringLiteral("Contacts > Name"));
        QCOMPARE(w<QLineEdit>(*d, "txtXcolumnName1")->text(), QStringLiteral("Related "));
        QVERIFY(QvTest::cutCaptions(d.get()).isEmpty());
    }

    void openingInModifyTask()
    {
        auto d = open(6, q(C, "KC_Name"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Modify Field"));
        QCOMPARE(w<QLabel>(*d, "lblFormHeader")->text(), QStringLiteral("Properties of Field \"Name\""));
        QVERIFY(shown(*d, "cmdUpdateToDBandExit"));
        QVERIFY(!shown(*d, "cmdCreateNewUserColumn"));
        QCOMPARE(w<QLabel>(*d, "lblOptionListWarning")->text(),
                 QStringLiteral("Warning!  Any changes you made here are immediately saved to the database!\r\n"
                                "Clicking cancel button will not undo changes."));
        QVERIFY(shown(*d, "lblOptionListWarning"));
        auto *types = w<QComboBox>(*d, "cmbDataType");
        QCOMPARE(types->count(), 15);
        // removeDuplicates() returns how many entries it removed. With 15 rows, 14 removed means
        // that every row shows the same text: in this task the type is displayed but cannot be
        // changed.
        QCOMPARE(rowTexts(types).removeDuplicates(), 14);
        QVERIFY(!types->isEnabled());
        QVERIFY(!w<QComboBox>(*d, "cmbSelectXType")->isEnabled());

        // The identifier field: every row reads "Record ID", the chosen row carries 10.
        auto id = open(6, q(C, "ID"));
        QCOMPARE(w<QComboBox>(*id, "cmbDataType")->itemText(0), QStringLiteral("Record ID"));
        // The text is the same in every row, so the type can be told only from the data of the
        // chosen row, 10 here. Column kind 3 marks the field as built in, which also decides the
        // help text and the locked controls.
        QCOMPARE(id->SelectedDataType(), 10);
        QCOMPARE(id->EffectiveColumnKind(), 3);
        QCOMPARE(w<QLabel>(*id, "lblHelp")->text(),
                 QStringLiteral("Built-in field to assign a unique, auto-incrementing integer to each created record."));
        // Built-in fields keep their default value and duplicates.
        QVERIFY(!w<QWidget>(*id, "txtDefaultValue")->isEnabled());
        QVERIFY(!w<QWidget>(*id, "cmbUniqueness")->isEnabled());
        QVERIFY(!w<QWidget>(*id, "lblUniqueness")->isEnabled());
    }

    // ---- layout per data type ---------------------------------------------------------------------

    void layoutPerDataType_data()
    {
        QTest::addColumn<int>("task");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shot");
        // One create row for each type offered to a new field. Type 16 is the computed one and
        // makes column kind 2, while the others make kind 0. Only some types get a picture; an
        // empty name means none is taken.
        for (const int type : {1, 2, 10, 11, 16, 20, 21, 22, 25, 30, 35, 40, 60}) {
            const bool shot = QList<int>{1, 11, 16, 20, 30, 40, 60}.contains(type);
            QTest::addRow("create %d", type) << 4 << QString() << type << (type == 16 ? 2 : 0)
                                             << (shot ? QStringLiteral("create-type%1").arg(type) : QString());
        }
        // Built-in fields cannot be created by hand, so their layouts are reached through the
        // modify task. They bring in type 50 and the column kinds 1 and 3, which no create row
        // has.
        QTest::newRow("record id") << 6 << q(C, "ID") << 10 << 3 << QString();
        QTest::newRow("created on") << 6 << q(C, "sysCreatedOn") << 22 << 3 << QString();
        QTest::newRow("record status") << 6 << q(C, "sysStatus") << 50 << 1 << QString();
        QTest::newRow("record owner") << 6 << q(C, "sysOwnerID") << 35 << 1 << QString();
        QTest::newRow("created by") << 6 << q(C, "sysCreatedBy") << 35 << 3 << QString();
    }

    void layoutPerDataType()
    {
        QFETCH(int, task);
        QFETCH(QString, field);
        QFETCH(int, dataType);
        QFETCH(int, kind);
        QFETCH(QString, shot);
        auto d = open(task, field);
        // A new field gets its type through the list, as a user would choose it. A relationship
        // also needs a partner catalog, since its details stay hidden until one is chosen.
        if (task == 4) {
            choose(w<QComboBox>(*d, "cmbDataType"), dataType);
            if (dataType == 40) {
                choose(w<QComboBox>(*d, "cmbSelectXTable2"), fx.catalog(T)->ID);
            }
        }
        QCOMPARE(d->SelectedDataType(), dataType);
        QCOMPARE(d->EffectiveColumnKind(), kind);
        // The input for the rules is put together from the data row and not taken from the dialog,
        // so a dialog that hands wrong values to its own layout does not agree with the expected
        // one.
        Rules::LayoutInput in;
        in.dataType = dataType;
        in.columnKind = kind;
        in.task = task;
        in.computeRow = 0;
        in.partnerChosen = dataType == 40;
        in.dbProvider = currentConnection().dbProvider;
        // For dates the layout also depends on the reminder controls. Their defaults differ
        // between the two types, so they are read from the dialog.
        if (dataType == 20 || dataType == 22) {
            in.beforeUnit = w<QComboBox>(*d, "cmbRemBeforeUnit")->currentData().toInt();
            in.beforeValue = w<QLineEdit>(*d, "txtRemBeforeVal")->text().toDouble();
            in.reminderEnabled = w<QCheckBox>(*d, "chcEnableReminderFeature")->isChecked();
        }
        if (dataType == 40)
            in.computeRow = 0;
        verifyGoverned(*d, in);

        const Rules::Description description = Rules::DataTypeDescription(dataType, kind);
        auto *help = w<QLabel>(*d, "lblHelp");
        QCOMPARE(help->text(), description.text);
        // The height of the help text follows from the line count given with the description, so a
        // longer text needs its count adjusted too.
        QCOMPARE(twipsHeight(help), Rules::DescriptionHeight(description.lines));
        // The background shape encloses the help text. In twips, at 15 to the pixel, it starts 165
        // further left and 90 higher and is 225 wider and 120 taller: margins of 11 pixels on the
        // left, 6 above, 4 on the right and 2 below.
        QCOMPARE(w<QWidget>(*d, "shpBG3")->geometry(),
                 TwipsToPixels(QRect(help->x() * 15 - 165, help->y() * 15 - 90, help->width() * 15 + 225,
                                     help->height() * 15 + 120)));
        if (dataType == 40) {
            // A group box title takes a single & as the mark of a shortcut key, so the catalog
            // name "R&D Teams" must arrive with the sign doubled to be shown with one.
            QCOMPARE(w<QGroupBox>(*d, "fraXgroup1")->title(),
                     QStringLiteral("Display a List of 'R&&D Teams' on each 'Contact' record"));
            QCOMPARE(w<QGroupBox>(*d, "fraXgroup2")->title(),
                     QStringLiteral("Display a 'Contact' Lookup Box on each 'R&&D Team' record"));
        }
        if (dataType == 20 || dataType == 22) {
            // A second run without a change keeps the user's unit and value.
            auto *units = w<QComboBox>(*d, "cmbRemBeforeUnit");
            // Unit and value are set to something other than the defaults, otherwise a second
            // layout run that reset them would go unnoticed.
            units->setCurrentIndex(1);
            w<QLineEdit>(*d, "txtRemBeforeVal")->setText(QStringLiteral("3"));
            d->ArrangeForDataType();
            QCOMPARE(units->currentIndex(), 1);
            QCOMPARE(w<QLineEdit>(*d, "txtRemBeforeVal")->text(), QStringLiteral("3"));
            QCOMPARE(w<QGroupBox>(*d, "fraDateTimeDetails")->title(),
                     dataType == 22 ? QStringLiteral("Date && Time Field Details") : QStringLiteral("Date Field Details"));
        }
        if (!shot.isEmpty()) {
            // The reminder group is hidden until the feature is on. Switching it on brings the
            // group into the picture and into the check for cut captions.
            if (dataType == 20)
                w<QCheckBox>(*d, "chcEnableReminderFeature")->setChecked(true);
            snap(d.get(), shot);
            QCOMPARE(QvTest::cutCaptions(d.get()), QStringList());
        }
    }

    void fileStorageOnEachEngine_data() { TestPg::addEngineRows(); }

    // Checks that the third storage method can be chosen on PostgreSQL only. Its own hidden flag
    // is set when the dialog opens for a new file field, whatever the engine.
    void fileStorageOnEachEngine()
    {
        QFETCH(QString, engine);
        // This check stands before the server fixture is built, so a run without a PostgreSQL
        // server leaves the shared fixture as it was.
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        FieldsFixture server;
        QVERIFY(server.build(engine, m_dataRoot));
        auto d = std::make_unique<frmDBColumnProperties>();
        d->currentTask = 4;
        d->setTargetTable(server.catalog(C));
        d->show();
        choose(w<QComboBox>(*d, "cmbDataType"), 60);
        QCOMPARE(w<QRadioButton>(*d, "rdStorageMethod3")->isEnabled(), engine == QLatin1String("postgres"));
        QVERIFY(!shown(*d, "rdStorageMethod3"));
        // The dialog goes first, because it points at a table of the model that the next build
        // replaces. The shared fixture is then built again, since the server fixture has taken
        // over the global connection and model that later tests use.
        d.reset();
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
    }

    void relationshipKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("caption1");
        QTest::addColumn<QString>("title1");
        QTest::addColumn<QString>("title2");
        // Each kind runs with and without a partner. Without one both titles stay at the bare
        // "Related ". With one, a list side is named after the plural, as in "Related R&D Teams",
        // and a lookup side after the single item, as in "Parent Contact".
        for (const bool partner : {false, true}) {
            const QString with = partner ? QStringLiteral("with partner") : QStringLiteral("without partner");
            QTest::addRow("3 %s", qPrintable(with))
                << 3 << partner << (partner ? QStringLiteral("Display a List of 'R&&D Teams' on each 'Contact' record") : QStringLiteral("1st Catalog"))
                << (partner ? QStringLiteral("Related R&D Teams") : QStringLiteral("Related "))
                << (partner ? QStringLiteral("Parent Contact") : QStringLiteral("Related "));
            QTest::addRow("4 %s", qPrintable(with))
                << 4 << partner << (partner ? QStringLiteral("Display a 'R&&D Team' Lookup Box on each 'Contact' record") : QStringLiteral("1st Catalog"))
                << (partner ? QStringLiteral("Parent R&D Team") : QStringLiteral("Related "))
                << (partner ? QStringLiteral("Related Contacts") : QStringLiteral("Related "));
            QTest::addRow("5 %s", qPrintable(with))
                << 5 << partner << (partner ? QStringLiteral("Display a List of 'R&&D Teams' on each 'Contact' record") : QStringLiteral("1st Catalog"))
                << (partner ? QStringLiteral("Related R&D Teams") : QStringLiteral("Related "))
                << (partner ? QStringLiteral("Related Contacts") : QStringLiteral("Related "));
        }
    }

    void relationshipKinds()
    {
        QFETCH(int, kind);
        QFETCH(bool, partner);
        QFETCH(QString, caption1);
        QFETCH(QString, title1);
        QFETCH(QString, title2);
        auto d = open(4);
        choose(w<QComboBox>(*d, "cmbDataType"), 40);
        // A relationship makes two fields, each with a title box of its own, so the general name
        // box is locked while this type is chosen.
        QVERIFY(!w<QLineEdit>(*d, "txtColName")->isEnabled());
        // Choosing the row that is already current sends no change signal. Going through another
        // kind first makes sure that the handler runs for the kind under test.
        choose(w<QComboBox>(*d, "cmbSelectXType"), kind == 3 ? 4 : 3);   // a change of kind either way
        choose(w<QComboBox>(*d, "cmbSelectXType"), kind);
        if (partner)
            choose(w<QComboBox>(*d, "cmbSelectXTable2"), fx.catalog(T)->ID);
        QCOMPARE(shown(*d, "fraXrefDetails"), partner);
        QVERIFY(!shown(*d, "fraGenDetails"));
        QVERIFY(shown(*d, "fraHelp"));
        if (partner)
            QCOMPARE(w<QGroupBox>(*d, "fraXgroup1")->title(), caption1);
        QCOMPARE(w<QLineEdit>(*d, "txtXcolumnName1")->text(), title1);
        QCOMPARE(w<QLineEdit>(*d, "txtXcolumnName2")->text(), title2);
        // The lookup box belongs to the side that holds a single parent. For kind 4 that is the
        // own record, so the first display list shows; for kind 3 it is the partner's record and
        // the second one shows; kind 5 has lists on both sides and needs neither.
        QCOMPARE(shown(*d, "cmbDisplayColumn1"), kind == 4);
        QCOMPARE(shown(*d, "cmbDisplayColumn2"), kind == 3);
        QCOMPARE(shown(*d, "txtXcolumnName2"), true);
        if (partner) {
            // The partner's fields of types 1, 10 and 16, its primary field chosen.
            auto *lookup = w<QComboBox>(*d, "cmbDisplayColumn1");
            // The identifier (type 10) and the computed Member Count (type 16) have to be offered
            // beside the text fields, although the primary field is the one chosen.
            QVERIFY(rowTexts(lookup).contains(QStringLiteral("R&D Teams > ID")));
            QVERIFY(rowTexts(lookup).contains(QStringLiteral("R&D Teams > Member Count")));
            QCOMPARE(lookup->currentText(), QStringLiteral("R&D Teams > Title"));
            QCOMPARE(w<QLabel>(*d, "lblXColName1")->text(), kind == 4 ? QStringLiteral("Lookup Field Title:")
                                                                       : QStringLiteral("Menu Title:"));
        }
        // Another type enables the name box again, empty.
        choose(w<QComboBox>(*d, "cmbDataType"), 1);
        QVERIFY(w<QLineEdit>(*d, "txtColName")->isEnabled());
        QCOMPARE(w<QLineEdit>(*d, "txtColName")->text(), QString());
    }

    void computeTasks()
    {
        auto d = open(4, QString(), T);
        choose(w<QComboBox>(*d, "cmbDataType"), 16);
        auto *tasks = w<QComboBox>(*d, "cmbMathTaskType");
        // Walks through all nine compute tasks. The first three rows work with an expression and
        // the rest with a data path. Which further lists appear goes by the task code: a data
        // field for 3 and 5 to 8, and a reference field for 7 and 8 only.
        for (int row = 0; row < 9; ++row) {
            tasks->setCurrentIndex(row);
            const int task = tasks->currentData().toInt();
            QCOMPARE(d->SelectedComputeTask(), task);
            QCOMPARE(shown(*d, "fraMathExpression"), row <= 2);
            QCOMPARE(shown(*d, "cmbMathDataPath"), row >= 3);
            QCOMPARE(shown(*d, "cmbMathDataField"), QList<int>({3, 5, 6, 7, 8}).contains(task));
            QCOMPARE(shown(*d, "cmbMathRefField"), task == 7 || task == 8);
            QCOMPARE(shown(*d, "fraNumDigits"), task == 0);
            // There is one digits group for two frames, and it moves to the frame in use. For a
            // computed field it must sit in the computed frame even while it is hidden.
            QCOMPARE(w<QWidget>(*d, "fraNumDigits")->parentWidget(), w<QWidget>(*d, "fraMathDetails"));
            // Row 7 is task 8, which shows the most lists at once. A path is chosen first so that
            // the picture and the caption check see them filled.
            if (row == 7) {
                choose(w<QComboBox>(*d, "cmbMathDataPath"), fx.id(q(T, "KC_Members")));
                snap(d.get(), QStringLiteral("create-computed-top-sub-record"));
                QCOMPARE(QvTest::cutCaptions(d.get()), QStringList());
            }
        }
        // Back to a number type: the digits group returns to the number frame.
        choose(w<QComboBox>(*d, "cmbDataType"), 11);
        // Without the move back, the digits group would stay in the frame of the computed field,
        // and a number field would lack it.
        QCOMPARE(w<QWidget>(*d, "fraNumDigits")->parentWidget(), w<QWidget>(*d, "fraNumDetails"));
        QVERIFY(shown(*d, "fraNumDigits"));
    }

    // ---- showing stored fields ----------------------------------------------------------------------

    void showsDecimalWithFixedDecimals()
    {
        // The number format belongs to the placed design object and not to the column itself. It
        // is changed in the model before the dialog opens, which is expected to read it from
        // there.
        dbDesObject *placement = fx.field(q(C, "KC_Price"))->designObject();
        QVERIFY(placement);
        placement->numUseThousandSep = true;
        placement->numUseFixedDecimals = true;
        placement->numDecimalCount = 2;
        placement->numPreText = QStringLiteral("$ ");
        placement->numAfterText = QStringLiteral(" net");
        auto d = open(6, q(C, "KC_Price"));
        QVERIFY(w<QCheckBox>(*d, "chcDecThousandSep")->isChecked());
        QVERIFY(w<QCheckBox>(*d, "chcDecFixed")->isChecked());
        QCOMPARE(w<QLineEdit>(*d, "txtDecimalCount")->text(), QStringLiteral("2"));
        QCOMPARE(w<QLineEdit>(*d, "txtDecPreText")->text(), QStringLiteral("$ "));
        QCOMPARE(w<QLineEdit>(*d, "txtDecAfterText")->text(), QStringLiteral(" net"));
        // The separators come from the current locale, so the test holds under any of them. The
        // stored 1234.5 becomes the prefix, 1, the group sign, 234, the decimal sign, 50 filled up
        // to two decimals, and the suffix.
        const QString dec = localeValues().localeDecimal, group = localeValues().localeThousands;
        QCOMPARE(w<QLineEdit>(*d, "txtDefaultValue")->text(), QStringLiteral("$ 1") + group + QStringLiteral("234") + dec
                                                                    + QStringLiteral("50 net"));
        // Entering the box shows the edit form, selected; leaving formats again.
        auto *box = w<QLineEdit>(*d, "txtDefaultValue");
        d->activateWindow();
        box->setFocus();
        // The focus change is delivered by the event loop, so events are processed before the box
        // is read. An offscreen window may not get the focus, and the edit form is checked only
        // when it did.
        QApplication::processEvents();
        if (QApplication::focusWidget() == box) {
            QCOMPARE(box->text(), QStringLiteral("1") + group + QStringLiteral("234") + dec + QStringLiteral("50"));
            QCOMPARE(box->selectedText(), box->text());
        }
        snap(d.get(), QStringLiteral("modify-decimal"));
    }

    // Filter 4, stored by the fixture, is the numeric or phone filter: it shows the mask box and
    // hides the letter case list. The stored default 555 must not appear; the box stays empty and
    // disabled.
    void showsSmallTextWithMask()
    {
        dbColumn *phone = fx.field(q(C, "KC_Phone"));
        phone->designObject()->maskString = QStringLiteral("(###) ###-####");
        phone->defaultValue = QStringLiteral("555");
        auto d = open(6, q(C, "KC_Phone"));
        QCOMPARE(d->SelectedTextFilter(), 4);
        QCOMPARE(w<QLineEdit>(*d, "txtMaskString")->text(), QStringLiteral("(###) ###-####"));
        QVERIFY(shown(*d, "txtMaskString"));
        QVERIFY(!shown(*d, "cmbTextCase"));
        QCOMPARE(w<QLineEdit>(*d, "txtDefaultValue")->text(), QString());
        QVERIFY(!w<QLineEdit>(*d, "txtDefaultValue")->isEnabled());
    }

    void showsDateWithWeeklyReminder()
    {
        // The reminder is set up in the model before the dialog opens. Unit 5 means days, 1430 is
        // 14:30, recurrence 6 is weekly, and in the day string the characters stand for check
        // boxes 1 to 7, so 0100010 ticks the second and the sixth.
        dbColumn *born = fx.field(q(C, "KC_Born"));
        born->optRemEnabled = true;
        born->optRemActiveByDefault = true;
        born->optRemBeforeVal = 2;
        born->optRemBeforeUnit = 5;
        born->optRemRemindAt = 1430;
        born->optRemHeaderType = 3;
        born->optRemRecurUnit = 6;
        born->optRemRecurDays = QStringLiteral("0100010");
        born->defaultValue = QStringLiteral("-1");
        // The 24-hour format is set here because the expected time below is written as 14:30.
        DateSettings settings = dateSettings();
        settings.timeDisplayFormat12Hour = false;
        setDateSettings(settings);
        auto d = open(6, q(C, "KC_Born"));
        QCOMPARE(w<QComboBox>(*d, "cmbDefaultValue")->currentIndex(), 1);
        QCOMPARE(w<QComboBox>(*d, "cmbDefaultValue")->currentText(), QStringLiteral("Current Day"));
        QVERIFY(w<QCheckBox>(*d, "chcEnableReminderFeature")->isChecked());
        QVERIFY(w<QCheckBox>(*d, "chcRemActivateByDefault")->isChecked());
        QCOMPARE(w<QLineEdit>(*d, "txtRemBeforeVal")->text(), QStringLiteral("2"));
        QCOMPARE(w<QComboBox>(*d, "cmbRemBeforeUnit")->currentText(), QStringLiteral("days"));
        QCOMPARE(w<QComboBox>(*d, "cmbRemindAt")->currentText(), QStringLiteral("14:30"));
        QCOMPARE(w<QComboBox>(*d, "cmbRemTitle")->currentData().toInt(), 3);
        QCOMPARE(w<QComboBox>(*d, "cmbRemTitle")->currentText(), QStringLiteral("Contact Born"));
        QCOMPARE(w<QComboBox>(*d, "cmbRemRecur")->currentText(), QStringLiteral("weekly"));
        QStringList days;
        // Reads the seven check boxes back into the form of the stored string, so that a shift by
        // one day shows up at once.
        for (int i = 1; i <= 7; ++i)
            days << (w<QCheckBox>(*d, qPrintable(QStringLiteral("chcRemWeekDays%1").arg(i)))->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(days.join(QString()), QStringLiteral("0100010"));
        QVERIFY(shown(*d, "chcRemWeekDays1"));
        QVERIFY(w<QPushButton>(*d, "cmdCreateAllReminders")->isEnabled());
        QVERIFY(w<QComboBox>(*d, "cmbRemindAt")->isEnabled());
        snap(d.get(), QStringLiteral("modify-date-weekly"));
        QCOMPARE(QvTest::cutCaptions(d.get()), QStringList());

        // Weekly to monthly clears the week days and hides them.
        choose(w<QComboBox>(*d, "cmbRemRecur"), 7);
        // The boxes are unticked as well as hidden; a day left ticked out of sight would otherwise
        // still be part of the settings.
        QVERIFY(!w<QCheckBox>(*d, "chcRemWeekDays2")->isChecked());
        QVERIFY(!w<QCheckBox>(*d, "chcRemWeekDays6")->isChecked());
        QVERIFY(!shown(*d, "chcRemWeekDays2"));
        // Clearing the feature clears auto-activate, hides the group and resets the recurrence.
        w<QCheckBox>(*d, "chcEnableReminderFeature")->setChecked(false);
        QVERIFY(!w<QCheckBox>(*d, "chcRemActivateByDefault")->isChecked());
        QVERIFY(!shown(*d, "fraReminder"));
        QCOMPARE(w<QComboBox>(*d, "cmbRemRecur")->currentIndex(), 0);
        // Switching the feature on again must not bring back the old activation tick: switching it
        // off cleared the setting and did not merely hide it.
        w<QCheckBox>(*d, "chcEnableReminderFeature")->setChecked(true);
        QVERIFY(!w<QCheckBox>(*d, "chcRemActivateByDefault")->isChecked());
    }

    void showsDateTimeWithInvalidStoredTime()
    {
        dbColumn *meeting = fx.field(q(C, "KC_Meeting"));
        meeting->optRemEnabled = true;
        meeting->optRemBeforeVal = 1;
        meeting->optRemBeforeUnit = 5;
        // 2500 is no time of day, since the hour would be 25. The list has no row for it and must
        // fall back to the start of the working day, 600. Heading type 9 likewise ends on the
        // first row.
        meeting->optRemRemindAt = 2500;
        meeting->optRemHeaderType = 9;
        meeting->defaultValue = QStringLiteral("-2");
        auto d = open(6, q(C, "KC_Meeting"));
        QCOMPARE(w<QComboBox>(*d, "cmbDefaultValue")->currentIndex(), 0);
        QCOMPARE(w<QComboBox>(*d, "cmbDefaultValue")->itemText(1), QStringLiteral("Current Time"));
        QCOMPARE(w<QComboBox>(*d, "cmbRemBeforeUnit")->count(), 4);
        QCOMPARE(w<QComboBox>(*d, "cmbRemBeforeUnit")->currentData().toInt(), 5);
        QCOMPARE(w<QLineEdit>(*d, "txtRemBeforeVal")->text(), QStringLiteral("1"));
        // The 24-hour text follows from the date settings that an earlier test left in force; this
        // test does not set them itself.
        QCOMPARE(w<QComboBox>(*d, "cmbRemindAt")->currentText(), QStringLiteral("06:00"));
        QVERIFY(w<QComboBox>(*d, "cmbRemindAt")->isEnabled());
        QCOMPARE(w<QComboBox>(*d, "cmbRemTitle")->currentIndex(), 0);
        // 0 days before leaves the time of day disabled for a date-time field.
        w<QLineEdit>(*d, "txtRemBeforeVal")->setText(QStringLiteral("0"));
        QVERIFY(!w<QComboBox>(*d, "cmbRemindAt")->isEnabled());
    }

    void dateAndDateTimeUnits()
    {
        auto d = open(4);
        auto *types = w<QComboBox>(*d, "cmbDataType");
        choose(types, 22);
        w<QCheckBox>(*d, "chcEnableReminderFeature")->setChecked(true);
        // A date-time field starts 15 minutes ahead, and the time of day is then locked. A plain
        // date offers neither minutes nor hours and starts at 0 days, yet keeps the time list
        // enabled, because the field itself holds no time.
        QCOMPARE(rowTexts(w<QComboBox>(*d, "cmbRemBeforeUnit")),
                 (QStringList{QStringLiteral("mins"), QStringLiteral("hours"), QStringLiteral("days"), QStringLiteral("weeks")}));
        QCOMPARE(w<QLineEdit>(*d, "txtRemBeforeVal")->text(), QStringLiteral("15"));
        QVERIFY(!w<QComboBox>(*d, "cmbRemindAt")->isEnabled());
        // The type is changed in the same dialog, so the unit list must be filled anew and the 15
        // of the date-time field replaced, not carried over as 15 days.
        choose(types, 20);
        QCOMPARE(rowTexts(w<QComboBox>(*d, "cmbRemBeforeUnit")), (QStringList{QStringLiteral("days"), QStringLiteral("weeks")}));
        QCOMPARE(w<QLineEdit>(*d, "txtRemBeforeVal")->text(), QStringLiteral("0"));
        QCOMPARE(w<QComboBox>(*d, "cmbRemBeforeUnit")->currentIndex(), 0);
        QVERIFY(w<QComboBox>(*d, "cmbRemindAt")->isEnabled());
    }

    void showsComputedFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("task");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("dataField");
        QTest::addColumn<QString>("refField");
        // The empty texts stand for lists that the task does not use. A count needs just the path,
        // a sum also the field to add up, and the top sub-record a field to show plus one to rank
        // by.
        QTest::newRow("count") << q(T, "KC_Count") << 4 << QStringLiteral("Members") << QString() << QString();
        QTest::newRow("sum") << q(T, "KC_Sum") << 5 << QStringLiteral("Members") << QStringLiteral("Price") << QString();
        QTest::newRow("top sub record") << q(T, "KC_Youngest") << 8 << QStringLiteral("Members")
                                        << QStringLiteral("Name") << QStringLiteral("Born");
    }

    void showsComputedFields()
    {
        QFETCH(QString, field);
        QFETCH(int, task);
        QFETCH(QString, path);
        QFETCH(QString, dataField);
        QFETCH(QString, refField);
        auto d = open(6, field, T);
        QCOMPARE(d->SelectedComputeTask(), task);
        QCOMPARE(w<QComboBox>(*d, "cmbMathDataPath")->currentText(), path);
        // The row data is the path written as field ids. A path of one step is the single id, here
        // that of the Members field.
        QCOMPARE(w<QComboBox>(*d, "cmbMathDataPath")->currentData().toString(),
                 QString::number(fx.id(q(T, "KC_Members"))));
        QCOMPARE(w<QComboBox>(*d, "cmbMathDataField")->currentText(), dataField);
        QCOMPARE(w<QComboBox>(*d, "cmbMathRefField")->currentText(), refField);
        QCOMPARE(shown(*d, "cmbMathDataField"), !dataField.isEmpty());
        QCOMPARE(shown(*d, "cmbMathRefField"), !refField.isEmpty());
        // What a stored field computes cannot be changed afterwards: task and path are shown but
        // locked, and recalculating is offered instead.
        QVERIFY(!w<QComboBox>(*d, "cmbMathTaskType")->isEnabled());
        QVERIFY(!w<QComboBox>(*d, "cmbMathDataPath")->isEnabled());
        QVERIFY(shown(*d, "cmdRecalculate"));
        // The fixture stores result type 1 for the top sub-record, which returns a name, and 11
        // for count and sum.
        QCOMPARE(d->ComputedResultDataType(), task == 8 ? 1 : 11);
        if (task == 8) {
            snap(d.get(), QStringLiteral("modify-computed-top-sub-record"));
            QCOMPARE(QvTest::cutCaptions(d.get()), QStringList());
        }
    }

    void showsOptionList()
    {
        auto d = open(6, q(C, "KC_Level"));
        auto *list = w<QListWidget>(*d, "lstOptionList");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Low"));
        // Each list row carries its option as a shared data object in the user role, and the save
        // works from these objects. High is the default because the fixture stored the id of that
        // option, not its number 2, as the field's default value.
        const auto high = list->item(1)->data(Qt::UserRole).value<std::shared_ptr<dataStore>>();
        QVERIFY(high && high->dataIsDefault);
        QCOMPARE(high->dataNumValue, 2.0);
        QCOMPARE(high->dataID, fx.b.optionID(q(C, "KC_Level") + QStringLiteral("/High")));
        QVERIFY(!list->item(0)->data(Qt::UserRole).value<std::shared_ptr<dataStore>>()->dataIsDefault);
        QVERIFY(shown(*d, "fraOptionListDetails"));
        // Deleting one option needs a chosen row, so that button stays locked after opening, while
        // deleting all of them needs only a list that is not empty.
        QVERIFY(!w<QPushButton>(*d, "cmdDeleteOption")->isEnabled());
        QVERIFY(w<QPushButton>(*d, "cmdDeleteAllOptions")->isEnabled());
        list->setCurrentRow(0);
        QVERIFY(w<QPushButton>(*d, "cmdDeleteOption")->isEnabled());
        snap(d.get(), QStringLiteral("modify-option-list"));
        QCOMPARE(QvTest::cutCaptions(d.get()), QStringList());
    }

    // Under a comma decimal symbol an option's stored fraction is read as the model reads it, so
    // a later save of the items keeps it.
    void readsOptionFractionsUnderCommaDecimal()
    {
        const int highID = fx.b.optionID(q(C, "KC_Level") + QStringLiteral("/High"));
        const QString options = systemTableByCode(5)->dbName;   // the option lists
        // Writes the number as text straight into the statement, so it has to use a point whatever
        // the locale. The two-text arg() fills %1 and %2 in one step, and the second call then
        // fills %3 with the option id.
        const auto setNumber = [&](const QString &number) {
            return currentConnection()
                .Execute(QStringLiteral("UPDATE %1 SET optionNumValue = %2 WHERE ID = %3").arg(options, number).arg(highID))
                .ok;
        };
        // The locale values are global, so the current ones are kept and put back. The point
        // becomes the group sign here, so 2.5 read by the rules of the locale would lose its
        // fraction.
        const LocaleValues kept = localeValues();
        LocaleValues comma = kept;
        comma.localeDecimal = QStringLiteral(",");
        comma.localeThousands = QStringLiteral(".");
        setLocaleValues(comma);
        QVERIFY(setNumber(QStringLiteral("2.5")));
        // The value is only read while the comma locale is active and compared at the very end. A
        // failed QCOMPARE returns at once and would leave the foreign locale and the altered
        // option to the tests that follow. A missing option reads as -1.
        double read = 0;
        {
            auto d = open(6, q(C, "KC_Level"));
            const auto high = w<QListWidget>(*d, "lstOptionList")->item(1)->data(Qt::UserRole).value<std::shared_ptr<dataStore>>();
            read = high ? high->dataNumValue : -1;
        }
        setLocaleValues(kept);
        QVERIFY(setNumber(QStringLiteral("2")));
        QCOMPARE(read, 2.5);
    }

    void showsRelationships_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title1");
        QTest::addColumn<QString>("title2");
        QTest::addColumn<QString>("lookup1");
        QTest::addColumn<QString>("lookup2");
        // The lookup of a relationship is set on the side holding the parent, so kind 3 expects
        // the second list filled, kind 4 the first, and kind 5 none.
        QTest::newRow("1 to many") << T << q(T, "KC_Members") << 3 << QStringLiteral("Members") << QStringLiteral("Team")
                                   << QString() << QStringLiteral("R&D Teams > Title");
        QTest::newRow("many to 1") << C << q(C, "KC_Team") << 4 << QStringLiteral("Team") << QStringLiteral("Members")
                                   << QStringLiteral("R&D Teams > Title") << QString();
        QTest::newRow("many to many") << C << q(C, "KC_Teams") << 5 << QStringLiteral("Teams") << QStringLiteral("Tags")
                                      << QString() << QString();
    }

    void showsRelationships()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(QString, title1);
        QFETCH(QString, title2);
        QFETCH(QString, lookup1);
        QFETCH(QString, lookup2);
        // The id option is set on both fields of the pair, because the lookup stands on the opened
        // field for kind 4 but on its counterpart for kind 3.
        fx.field(field)->optXListWithID = true;
        fx.field(field)->xRefCounterColumn->optXListWithID = true;
        auto d = open(6, field, table);
        QCOMPARE(w<QComboBox>(*d, "cmbSelectXType")->currentData().toInt(), kind);
        QVERIFY(!w<QComboBox>(*d, "cmbSelectXTable2")->isEnabled());
        QVERIFY(shown(*d, "fraXrefDetails"));
        QCOMPARE(w<QLineEdit>(*d, "txtXcolumnName1")->text(), title1);
        QCOMPARE(w<QLineEdit>(*d, "txtXcolumnName2")->text(), title2);
        if (kind == 4) {
            QCOMPARE(w<QComboBox>(*d, "cmbDisplayColumn1")->currentText(), lookup1);
            QVERIFY(w<QCheckBox>(*d, "chcShowXListWithID1")->isChecked());
        }
        if (kind == 3) {
            QCOMPARE(w<QComboBox>(*d, "cmbDisplayColumn2")->currentText(), lookup2);
            QVERIFY(w<QCheckBox>(*d, "chcShowXListWithID2")->isChecked());
            snap(d.get(), QStringLiteral("modify-relationship-1-to-many"));
            QCOMPARE(QvTest::cutCaptions(d.get()), QStringList());
        }
    }

    void showsFileField()
    {
        dbColumn *photo = fx.field(q(C, "KC_Photo"));
        photo->optStoreMode = 2;
        photo->optClickAction = 3;
        photo->optDisplayAsImage = true;
        photo->optAddToGallery = true;
        photo->optSaveLowResImage = true;
        // Installed before the dialog opens, so that a message raised while loading is recorded.
        // Showing stored settings is no user action and must not bring up the warning that ticking
        // the low-resolution box does.
        PromptResponder prompts;
        auto d = open(6, q(C, "KC_Photo"));
        QVERIFY(w<QRadioButton>(*d, "rdStorageMethod2")->isChecked());
        QVERIFY(w<QRadioButton>(*d, "rdClickAction3")->isChecked());
        QVERIFY(w<QCheckBox>(*d, "chcDisplayAsImage")->isChecked());
        QVERIFY(w<QCheckBox>(*d, "chcAddToGallery")->isChecked());
        // The box can be used only with storage method 3. The field is stored with method 2, so it
        // stays locked although its option is set.
        QVERIFY(!w<QCheckBox>(*d, "chcSaveLowRes")->isEnabled());
        QVERIFY(w<QLabel>(*d, "lblFileWarning")->text().startsWith(QLatin1String("The file is copied")));
        QVERIFY(prompts.asked().isEmpty());
        snap(d.get(), QStringLiteral("modify-file"));
    }

    // ---- data paths ------------------------------------------------------------------------------

    void dataPathsOfChainedCatalogs()
    {
        auto d = open(4, QString(), QStringLiteral("KT_A"));
        choose(w<QComboBox>(*d, "cmbDataType"), 16);
        auto *tasks = w<QComboBox>(*d, "cmbMathTaskType");
        auto *paths = w<QComboBox>(*d, "cmbMathDataPath");
        // Task 3 copies a value from one parent record, so its paths consist of many-to-one steps
        // only. From KT_A they follow the chain a, b, c, d down to KT_E.
        choose(tasks, 3);
        QStringList copies = rowTexts(paths);
        QCOMPARE(copies.mid(0, 4), (QStringList{QStringLiteral("a"), QStringLiteral("a > b"), QStringLiteral("a > b > c"),
                                                QStringLiteral("a > b > c > d")}));
        // Three limits on every path: the field pointing back at its own catalog is not repeated,
        // there are at most three separators and so four steps, and no path ends in a list. The
        // last one can be tested by the letter s because the fixture gives that ending to
        // one-to-many fields alone.
        for (const QString &path : copies) {
            QVERIFY2(!path.contains(QLatin1String("x > x")), qPrintable(path));
            QVERIFY2(path.count(QLatin1Char('>')) <= 3, qPrintable(path));
            QVERIFY2(!path.endsWith(QLatin1String("s")), qPrintable(path));   // no one-to-many end
        }
        QVERIFY(copies.contains(QStringLiteral("x")) && copies.contains(QStringLiteral("x > a")));
        // The ids of a longer path are joined with slashes in walking order: "a > b" holds the id
        // of a in KT_A, a slash, and the id of b in KT_B.
        QCOMPARE(paths->itemData(1).toString(), QStringLiteral("%1/%2").arg(fx.id(QStringLiteral("KT_A.KC_a"))).arg(fx.id(QStringLiteral("KT_B.KC_b"))));
        // The path list grows with its texts, but never gets narrower than the task list or wider
        // than 6000 twips.
        const int taskWidth = tasks->width();
        QVERIFY(paths->width() >= taskWidth);
        QVERIFY(paths->width() <= TwipsToPixels(6000));
        const int widthAfterCopies = paths->width();

        // The other tasks end at a one-to-many field, directly or after many-to-one steps.
        choose(tasks, 4);
        // The path "a > as" goes from KT_A to its parent in KT_B and from there to all records of
        // that parent. A path that stops at a single parent, like "a", has nothing to count and
        // must be absent.
        const QStringList counts = rowTexts(paths);
        QVERIFY(counts.contains(QStringLiteral("xs")));
        QVERIFY(counts.contains(QStringLiteral("a > as")));
        QVERIFY(!counts.contains(QStringLiteral("a")));
        for (const QString &path : counts)
            QVERIFY2(path.endsWith(QLatin1String("s")), qPrintable(path));
        QVERIFY(paths->width() >= widthAfterCopies);

        // Choosing paths back and forth leaves each field of the end catalog once.
        choose(tasks, 5);
        // Both paths end at KT_A, so the field list has the same content each time. Rows added
        // without clearing the old ones would show up as doubles when the first choice returns.
        paths->setCurrentIndex(rowTexts(paths).indexOf(QStringLiteral("xs")));
        const QStringList first = rowTexts(w<QComboBox>(*d, "cmbMathDataField"));
        paths->setCurrentIndex(rowTexts(paths).indexOf(QStringLiteral("a > as")));
        paths->setCurrentIndex(rowTexts(paths).indexOf(QStringLiteral("xs")));
        QCOMPARE(rowTexts(w<QComboBox>(*d, "cmbMathDataField")), first);
        // A sum takes number fields only: the text field Label is left out, and so is the record
        // id.
        QCOMPARE(first, QStringList{QStringLiteral("Amount")});
    }

    // ---- handlers ---------------------------------------------------------------------------------

    void dataTypeChangeResets()
    {
        auto d = open(4);
        auto *types = w<QComboBox>(*d, "cmbDataType");
        // Index and uniqueness are set away from their defaults first, so that the change of type
        // has something to reset.
        w<QCheckBox>(*d, "chcUseIndex")->setChecked(true);
        choose(w<QComboBox>(*d, "cmbUniqueness"), 2);
        choose(types, 11);
        QCOMPARE(w<QLineEdit>(*d, "txtDefaultValue")->text(), QStringLiteral("0"));
        QVERIFY(!w<QCheckBox>(*d, "chcUseIndex")->isChecked());
        QCOMPARE(w<QComboBox>(*d, "cmbUniqueness")->currentIndex(), 0);
        w<QLineEdit>(*d, "txtDecPreText")->setText(QStringLiteral("$"));
        // The way back matters as well: the 0 put in for the number type must not remain as the
        // default of a text field, and the prefix of the number format has to go too.
        choose(types, 1);
        QCOMPARE(w<QLineEdit>(*d, "txtDefaultValue")->text(), QString());
        QCOMPARE(w<QLineEdit>(*d, "txtDecPreText")->text(), QString());
        QCOMPARE(w<QComboBox>(*d, "cmbTextFilter")->currentIndex(), 0);
    }

    void nameFilterInUseIsRefused()
    {
        PromptResponder prompts;
        auto d = open(4);
        auto *filters = w<QComboBox>(*d, "cmbTextFilter");
        // Filter 1 is stored with the Name field of this catalog. The choice is taken back to row
        // 0 after the message, so a refused filter is never left standing in the list.
        choose(filters, 1);
        QCOMPARE(filters->currentIndex(), 0);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Filter in use"));
        QCOMPARE(prompts.asked().first().msgType, 2);
        QCOMPARE(prompts.asked().first().message,
                 QStringLiteral("\"FIRST NAME\" filter is already assigned to another field.\r\n"
                                "You may not use this type of filter more than once!"));
        choose(filters, 2);
        QCOMPARE(d->SelectedTextFilter(), 2);
        QCOMPARE(prompts.asked().size(), 1);

        // The shown field's own filter never counts against it.
        auto own = open(6, q(C, "KC_Name"));
        QCOMPARE(own->SelectedTextFilter(), 1);
        choose(w<QComboBox>(*own, "cmbTextFilter"), 0);
        choose(w<QComboBox>(*own, "cmbTextFilter"), 1);
        QCOMPARE(own->SelectedTextFilter(), 1);
        QCOMPARE(prompts.asked().size(), 1);

        // Numeric / Phone empties the default and shows the mask.
        w<QLineEdit>(*d, "txtDefaultValue")->setText(QStringLiteral("x"));
        choose(filters, 4);
        QCOMPARE(w<QLineEdit>(*d, "txtDefaultValue")->text(), QString());
        QVERIFY(shown(*d, "txtMaskString"));
    }

    void lowResolutionWarningOncePerOpening()
    {
        PromptResponder prompts;
        // The box is ticked twice in each opening but must warn only the first time, so the
        // message count equals the number of the opening: 1, then 2. The second pass proves that
        // the memory belongs to the dialog and not to the program.
        for (int opening = 1; opening <= 2; ++opening) {
            auto d = open(4);
            choose(w<QComboBox>(*d, "cmbDataType"), 60);
            auto *lowRes = w<QCheckBox>(*d, "chcSaveLowRes");
            w<QCheckBox>(*d, "chcDisplayAsImage")->setChecked(true);
            QVERIFY(!lowRes->isEnabled());
            // Showing the file as a picture is not enough to unlock the box; the storage method
            // has to be 3 as well. Leaving that method later unticks and locks it again.
            w<QRadioButton>(*d, "rdStorageMethod3")->setChecked(true);
            QVERIFY(lowRes->isEnabled());
            lowRes->setChecked(true);
            lowRes->setChecked(false);
            lowRes->setChecked(true);
            QCOMPARE(prompts.asked().size(), opening);
            QCOMPARE(prompts.asked().last().title, QStringLiteral("Warning"));
            w<QRadioButton>(*d, "rdStorageMethod1")->setChecked(true);
            QVERIFY(!lowRes->isChecked());
            QVERIFY(!lowRes->isEnabled());
            QVERIFY(w<QLabel>(*d, "lblFileWarning")->text().startsWith(QLatin1String("The path of the file")));
        }
    }

    void decimalCountNormalised_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The count is kept between 0 and 8. Text is read up to the first sign that is no digit,
        // so 3ab gives 3; text without a leading number and negative input give 0.
        QTest::newRow("12") << QStringLiteral("12") << QStringLiteral("8");
        QTest::newRow("3ab") << QStringLiteral("3ab") << QStringLiteral("3");
        QTest::newRow("ab") << QStringLiteral("ab") << QStringLiteral("0");
        QTest::newRow("-1") << QStringLiteral("-1") << QStringLiteral("0");
    }

    void decimalCountNormalised()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto d = open(4);
        choose(w<QComboBox>(*d, "cmbDataType"), 11);
        auto *count = w<QLineEdit>(*d, "txtDecimalCount");
        // Ticking fixed decimals puts in 0, and from then on each change of the text is corrected
        // at once. Unticking empties the box and ends the correction, so the same input then stays
        // as typed.
        w<QCheckBox>(*d, "chcDecFixed")->setChecked(true);
        QCOMPARE(count->text(), QStringLiteral("0"));
        QVERIFY(count->isEnabled());
        count->setText(typed);
        QCOMPARE(count->text(), shown);
        // Without fixed decimals the text stays as typed.
        w<QCheckBox>(*d, "chcDecFixed")->setChecked(false);
        QCOMPARE(count->text(), QString());
        count->setText(typed);
        QCOMPARE(count->text(), typed);
    }

    void decimalArrowsStopAtLimits()
    {
        auto d = open(4);
        choose(w<QComboBox>(*d, "cmbDataType"), 11);
        w<QCheckBox>(*d, "chcDecFixed")->setChecked(true);
        auto *count = w<QLineEdit>(*d, "txtDecimalCount");
        w<QToolButton>(*d, "updownDecimalCountDown")->click();
        QCOMPARE(count->text(), QStringLiteral("0"));
        // Ten clicks are more than the eight places allowed, so the count has to stop at 8. The
        // click down afterwards gives 7, which shows that the surplus clicks were not counted.
        for (int i = 0; i < 10; ++i)
            w<QToolButton>(*d, "updownDecimalCountUp")->click();
        QCOMPARE(count->text(), QStringLiteral("8"));
        w<QToolButton>(*d, "updownDecimalCountDown")->click();
        QCOMPARE(count->text(), QStringLiteral("7"));
    }

    void defaultNumberFollowsSettings()
    {
        auto d = open(4);
        choose(w<QComboBox>(*d, "cmbDataType"), 11);
        w<QCheckBox>(*d, "chcDecThousandSep")->setChecked(true);
        w<QCheckBox>(*d, "chcDecFixed")->setChecked(true);
        w<QLineEdit>(*d, "txtDecimalCount")->setText(QStringLiteral("2"));
        w<QLineEdit>(*d, "txtDecPreText")->setText(QStringLiteral("EUR "));
        w<QLineEdit>(*d, "txtDecAfterText")->setText(QStringLiteral(" net"));
        const QString dec = localeValues().localeDecimal, group = localeValues().localeThousands;
        auto *box = w<QLineEdit>(*d, "txtDefaultValue");
        // The default box never had the focus, yet it shows prefix, decimals and suffix: each
        // changed setting formats the default again, here the 0 that the number type put in.
        QCOMPARE(box->text(), QStringLiteral("EUR 0") + dec + QStringLiteral("00 net"));
        d->activateWindow();
        box->setFocus();
        QApplication::processEvents();
        // The rest depends on entering and leaving the box, so it is skipped where the platform
        // gives the window no focus.
        if (QApplication::focusWidget() != box)
            QSKIP("the offscreen window does not take the focus");
        QCOMPARE(box->text(), QStringLiteral("0") + dec + QStringLiteral("00"));
        box->selectAll();
        // The number is typed without group signs and with one decimal. Moving the focus away
        // formats it: 1234.5 becomes 1,234.50 with the signs of the locale, between prefix and
        // suffix.
        QTest::keyClicks(box, QStringLiteral("1234") + dec + QStringLiteral("5"));
        w<QLineEdit>(*d, "txtDecPreText")->setFocus();
        QApplication::processEvents();
        const QString number = QStringLiteral("1") + group + QStringLiteral("234") + dec + QStringLiteral("50");
        QCOMPARE(box->text(), QStringLiteral("EUR ") + number + QStringLiteral(" net"));
        box->setFocus();
        QApplication::processEvents();
        // On entering again the prefix and suffix go but the group sign stays, and the whole text
        // is selected so that typing replaces it.
        QCOMPARE(box->text(), number);
        QCOMPARE(box->selectedText(), box->text());
    }

    void ctrlASelectsTheExpression()
    {
        auto d = open(4);
        choose(w<QComboBox>(*d, "cmbDataType"), 16);
        auto *expression = w<QPlainTextEdit>(*d, "txtMathExpression");
        expression->setPlainText(QStringLiteral("nField(\"Price\") * 2"));
        // Sends the key combination to the editor itself; the text must be unchanged and fully
        // selected, so no letter may have been typed in its place.
        QTest::keyClick(expression, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(expression->toPlainText(), QStringLiteral("nField(\"Price\") * 2"));
        QCOMPARE(expression->textCursor().selectedText(), expression->toPlainText());
    }

    // ---- the relationship preset ------------------------------------------------------------------

    void relationshipPreset()
    {
        auto d = std::make_unique<frmDBColumnProperties>();
        d->currentTask = 4;
        d->setTargetTable(fx.catalog(C));
        // The preset works on filled controls, so the dialog is loaded first and shown only after
        // the preset is done.
        d->LoadDialog();
        d->InitiateCreateRelationShip(fx.catalog(T));
        QVERIFY(!d->isUnloaded());
        QCOMPARE(w<QLabel>(*d, "lblFormHeader")->text(),
                 QStringLiteral("Create New Relationship between \"Contacts\" and \"R&D Teams\""));
        QCOMPARE(d->SelectedDataType(), 40);
        QCOMPARE(w<QComboBox>(*d, "cmbSelectXType")->currentData().toInt(), 3);
        // The two catalogs are settled by the caller, so type, kind and partner are locked; only
        // titles and display fields remain open to the user. The kind is 3, with the first catalog
        // as the parent.
        for (const char *name : {"cmbDataType", "cmbSelectXType", "cmbSelectXTable2"})
            QVERIFY2(!w<QComboBox>(*d, name)->isEnabled(), name);
        QCOMPARE(w<QLineEdit>(*d, "txtXcolumnName1")->text(), QStringLiteral("Related R&D Teams"));
        QCOMPARE(w<QLineEdit>(*d, "txtXcolumnName2")->text(), QStringLiteral("Parent Contact"));
        QCOMPARE(w<QComboBox>(*d, "cmbDisplayColumn1")->currentText(), QStringLiteral("R&D Teams > Title"));
        d->show();
        snap(d.get(), QStringLiteral("create-relationship-preset"));
        QCOMPARE(QvTest::cutCaptions(d.get()), QStringList());

        // A partner that is no user catalog abandons the preset.
        auto other = std::make_unique<frmDBColumnProperties>();
        other->currentTask = 4;
        other->setTargetTable(fx.catalog(C));
        other->LoadDialog();
        other->InitiateCreateRelationShip(systemTableByCode(2));
        // The dialog reports itself unloaded, by which a caller can tell that there is nothing to
        // show.
        QVERIFY(other->isUnloaded());
    }

    // ---- opening by form name ---------------------------------------------------------------------

    void opensThroughTheRegistry()
    {
        QVERIFY(DialogRegistry::isRegistered(QStringLiteral("frmDBColumnProperties")));
        // The number of stored fields is kept as text and compared after the dialog has closed, to
        // prove that neither click added a field.
        const QString before = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns"));
        QString header;
        int task = 0;
        // The handler is set up before the dialog opens, because open() returns only once the
        // modal dialog has closed. For the same reason header and task can be captured by
        // reference.
        QvTest::whenModalShown(
            [](QWidget *w) { return w->objectName() == QLatin1String("frmDBColumnProperties"); },
            [&header, &task](QWidget *window) {
                // The cast relies on the object name checked by the filter above, which is why
                // that filter has to stay exact.
                auto *dialog = static_cast<frmDBColumnProperties *>(window);
                header = dialog->control<QLabel>(QStringLiteral("lblFormHeader"))->text();
                task = dialog->currentTask;
                snap(dialog, QStringLiteral("modify-through-registry"));
                // Create belongs to create mode; Update & Exit writes the unchanged field and closes.
                dialog->control<QPushButton>(QStringLiteral("cmdCreateNewUserColumn"))->click();
                dialog->control<QPushButton>(QStringLiteral("cmdUpdateToDBandExit"))->click();
            });
        // The table is handed over as a pointer but the field as its id; the dialog has to find
        // the column in the table by it.
        const DialogRegistry::Outcome outcome = DialogRegistry::open(
            QStringLiteral("frmDBColumnProperties"), nullptr,
            {{QStringLiteral("currentTask"), 6}, {QStringLiteral("targetTable"), fx.catalog(C)},
             {QStringLiteral("targetColumn"), fx.id(q(C, "KC_Note"))}});
        QVERIFY(outcome.opened);
        QCOMPARE(task, 6);
        QCOMPARE(header, QStringLiteral("Properties of Field \"Note\""));
        // The fallback of -1 tells a missing result from the real answer 0, which means that no
        // new field was created.
        QCOMPARE(DialogRegistry::value<int>(outcome.results, QStringLiteral("retNewFieldID"), -1), 0);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns")), before);
    }
};

// As the test class is defined in this source file, its moc output is included here, after the
// class is complete.
QV_TEST_MAIN(tst_fields_dialog)
#include "tst_fields_dialog.moc"
