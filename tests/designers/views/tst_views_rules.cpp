// The rules of views and filters without a database or a window: the condition's operators,
// value editors and stored values, the filter tree, the view editor's lists and the view list's
// buttons.

#include "LanguageOrderRows.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "UserLocale.h"

#include "app/InitGlobals.h"
#include "data/query/FilterConditionRules.h"
#include "data/query/FilterTreeRules.h"
#include "data/query/ViewEditorLists.h"
#include "data/query/ViewListRules.h"
#include "data/query/dbView.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QTest>

#include <memory>

namespace {

// Keeps the entries' own order, so comparing the result with an expected list checks the order of
// the offered codes as well as their presence.
QList<int> codesOf(const QList<FilterChoice> &entries)
{
    QList<int> codes;
    for (const FilterChoice &entry : entries)
        codes.append(int(entry.value));
    return codes;
}

// Both ends are included: range(1, 6) gives 1, 2, 3, 4, 5, 6. A `from` above `to` gives an empty
// list.
QList<int> range(int from, int to)
{
    QList<int> codes;
    for (int code = from; code <= to; ++code)
        codes.append(code);
    return codes;
}

QString captionOf(const QList<FilterChoice> &entries, int code)
{
    for (const FilterChoice &entry : entries) {
        if (entry.value == code)
            return entry.text;
    }
    return QStringLiteral("<none>");
}

// A field of a catalog that lives as long as the test.
struct Field {
    // The column points at the table beside it, so a Field must stay where it was built: a copy's
    // column would still point at the table of the original.
    dbTable table;
    dbColumn column;
    // `resultType` matters for the computed rows, which pass 16 as the data type and the type of
    // the result here, for example Field(16, 20) for a computed date.
    Field(int dataType, int resultType = 0, bool protection = false)
    {
        table.ID = 1;
        table.localName = QStringLiteral("Item");
        table.optAllowProtection = protection;
        column.ID = 11;
        column.parentTable = &table;
        column.dataType = dataType;
        column.optMathDataType = resultType;
        column.colLocalName = QStringLiteral("Field");
    }
};

// Writes each node as number<parent, with & after a container of logic 1 and | after a container
// of other logic. A root AND numbered 2 that holds condition 1 reads "1<2 2<0&"; parent 0 marks
// the root. One string thus checks numbers, parents, logic and node order together.
QString treeText(const FilterTreeRules &tree)
{
    QStringList parts;
    for (const FilterTreeNode &node : tree.nodes())
        parts << QStringLiteral("%1<%2%3").arg(node.itemIndex).arg(node.parentIndex).arg(
                     node.isContainer ? (node.logic == 1 ? QStringLiteral("&") : QStringLiteral("|")) : QString());
    return parts.join(QLatin1Char(' '));
}

// The two-digit padding makes alphabetical order equal to numeric order; without it "Field 10"
// would sort before "Field 2" and the row numbers in the tests would no longer match the IDs.
// Field 3 becomes ID 3, "Field 03", width 1003.
QList<ViewOfferedField> namedFields(int count)
{
    QList<ViewOfferedField> fields;
    for (int i = 1; i <= count; ++i)
        fields.append({i, QStringLiteral("Field %1").arg(i, 2, 10, QLatin1Char('0')), 1000 + i, true});
    return fields;
}

QStringList texts(const QList<ViewListEntry> &entries)
{
    QStringList out;
    for (const ViewListEntry &entry : entries)
        out << entry.text;
    return out;
}

} // namespace

// Each test builds its own tables, trees and lists in memory and passes them straight to the rule
// classes; what they share is the global state set up once in initTestCase. A slot ending in _data
// fills the rows for the slot of the same name, which Qt Test then runs once per row. The column
// names and types there must match the QFETCH calls in the slot.
class tst_views_rules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test. It fixes the date order to year, month, day
    // with dashes, so that a text such as "2024-01-05" is read the same way whatever the machine's
    // regional settings are.
    void initTestCase()
    {
        FillGlobalTables();
        // Changes a local copy and hands it back, so the settings not named here keep their
        // values. Nothing takes effect before setDateSettings.
        DateSettings settings = dateSettings();
        settings.dateDisplayOrder = QStringLiteral("YMD");
        settings.numericDatePattern = BuildNumericDatePattern(QStringLiteral("YMD"), QStringLiteral("-"));
        setDateSettings(settings);
    }

    // ---- condition row ------------------------------------------------------------------

    void operatorsFollowTheActualDataType_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("resultType");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("captions");   // "code=caption"
        // The order of the parts counts, because the codes are compared as a list: 35 and 37 stand
        // between the 20s and the 46 to 57 block. A date-time field has the same codes plus 29 to
        // 32 and 40 to 45.
        const QList<int> dateCodes = range(1, 6) + range(21, 28) + QList<int>{35, 37} + range(46, 57);
        const QList<int> momentCodes = range(1, 6) + range(21, 32) + QList<int>{35, 37} + range(40, 57);
        QTest::newRow("small text") << 1 << 0 << range(1, 11) << QStringList{"1=is exactly", "10=contains (word)"};
        // Numbers and times offer the text operators except code 10, "contains (word)", hence 1 to
        // 9 and then 11.
        QTest::newRow("integer") << 10 << 0 << range(1, 9) + QList<int>{11}
                                 << QStringList{"1=is equal to", "2=is less than", "5=is equal or greater than"};
        QTest::newRow("decimal") << 11 << 0 << range(1, 9) + QList<int>{11} << QStringList{"3=is equal or less than"};
        QTest::newRow("time") << 21 << 0 << range(1, 9) + QList<int>{11} << QStringList{"1=is exactly", "2=is before"};
        // Several codes are shared with date-time but read differently: 28 is "is yesterday" for a
        // date and "within yesterday" for a date-time, 35 is "before today" against "before now".
        QTest::newRow("date") << 20 << 0 << dateCodes
                              << QStringList{"28=is yesterday", "35=before today", "37=after today", "46=is today",
                                             "47=is tomorrow", "27=within last X days"};
        QTest::newRow("date-time") << 22 << 0 << momentCodes
                                   << QStringList{"28=within yesterday", "35=before now", "37=after now",
                                                  "46=within today", "47=within tomorrow"};
        QTest::newRow("check box") << 25 << 0 << QList<int>{1, 6} << QStringList{"1=is exactly", "6=is not equal to"};
        // An empty caption list means that only the codes are checked in this row.
        QTest::newRow("option list") << 30 << 0 << QList<int>{1, 6} << QStringList{};
        QTest::newRow("user") << 35 << 0 << QList<int>{1, 6} << QStringList{};
        QTest::newRow("activity") << 50 << 0 << QList<int>{1, 6} << QStringList{};
        // A computed field has data type 16, but its operators follow the result type: 20 gives
        // the date list, 11 the number list.
        QTest::newRow("computed date") << 16 << 20 << dateCodes << QStringList{"46=is today"};
        QTest::newRow("computed number") << 16 << 11 << range(1, 9) + QList<int>{11} << QStringList{"1=is equal to"};
    }
    void operatorsFollowTheActualDataType()
    {
        QFETCH(int, dataType);
        QFETCH(int, resultType);
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, captions);
        Field field(dataType, resultType);
        // A date-time list first rewrites the shared captions; the date list must still read as days.
        Field other(dataType == 20 ? 22 : 20);
        // Called for its effect on the captions, so the result is dropped. The date row is
        // preceded by a date-time list and each other row by a date list, which means the
        // date-time row is also checked right after the opposite list.
        FilterConditionRules::OperatorEntries(&other.column);
        const QList<FilterChoice> entries = FilterConditionRules::OperatorEntries(&field.column);
        QCOMPARE(codesOf(entries), codes);
        // Splits "28=is yesterday" at the first equals sign: the part before it is the code to
        // look up, all that follows is the caption expected for it.
        for (const QString &expected : captions)
            QCOMPARE(captionOf(entries, expected.section(QLatin1Char('='), 0, 0).toInt()), expected.section(QLatin1Char('='), 1));
    }

    // The rows fall into groups: counts such as "within last X days", operators that need no
    // value, dates and times that must be readable, numbers, plain text, and computed fields.
    void valueEditorAndStoredValue_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("resultType");
        QTest::addColumn<int>("compType");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("stored");
        const QString days = QStringLiteral("within last X days");
        // The limit of a count is four characters, so "12abc" is first cut to "12ab" and then read
        // up to the first letter, which gives 12. A count is never refused in these rows: text
        // without a leading number and zero both become 1, and "2.7" becomes 2.
        QTest::newRow("count digits then letters") << 20 << 0 << 27 << days << "12abc" << 1 << 4 << true << "12";
        QTest::newRow("count no number") << 20 << 0 << 27 << days << "abc" << 1 << 4 << true << "1";
        QTest::newRow("count zero") << 20 << 0 << 27 << days << "0" << 1 << 4 << true << "1";
        QTest::newRow("count decimal") << 20 << 0 << 27 << days << "2.7" << 1 << 4 << true << "2";
        QTest::newRow("count of hours") << 22 << 0 << 29 << "within last X hours" << "9999" << 1 << 4 << true << "9999";
        // The operator says everything, so no text is shown and the condition is complete with an
        // empty value, whatever the text still holds.
        QTest::newRow("is today") << 20 << 0 << 46 << "is today" << "ignored" << 0 << 100 << true << "";
        QTest::newRow("date empty") << 20 << 0 << 1 << "is exactly" << "" << 1 << 100 << false << "";
        QTest::newRow("date unreadable") << 20 << 0 << 1 << "is exactly" << "next friday" << 1 << 100 << false << "";
        // The stored form is year, month and day without separators, independent of the display
        // pattern. Reading the text does depend on the pattern set in initTestCase.
        QTest::newRow("date readable") << 20 << 0 << 1 << "is exactly" << "2024-01-05" << 1 << 100 << true << "20240105";
        // A time is stored as hours and minutes run together without the leading zero: 09:30
        // becomes 930.
        QTest::newRow("time readable") << 21 << 0 << 2 << "is before" << "09:30" << 1 << 100 << true << "930";
        QTest::newRow("number letters") << 10 << 0 << 1 << "is equal to" << "abc" << 1 << 100 << false << "abc";
        // 1E400 has the form of a number but lies beyond the range of a double, which ends near
        // 1.8E308, so the condition counts as incomplete.
        QTest::newRow("number too large") << 11 << 0 << 4 << "is greater than" << "1E400" << 1 << 100 << false << "1E400";
        QTest::newRow("number") << 10 << 0 << 1 << "is equal to" << " 12 " << 1 << 100 << true << "12";
        // Operator 9 compares text, so letters are accepted even for a numeric field, unlike the
        // "is equal to" row with the same text.
        QTest::newRow("number contains text") << 10 << 0 << 9 << "contains" << "abc" << 1 << 100 << true << "abc";
        // Only the outer spaces go; the inner text is stored exactly as typed.
        QTest::newRow("text trimmed") << 1 << 0 << 1 << "is exactly" << "  1 OR 1=1 " << 1 << 100 << true << "1 OR 1=1";
        // EditorFor receives the 16 and not the result type, so a computed date gets the plain
        // text box. Its text is trimmed but not converted, and the next row shows that even "is
        // today" keeps the box and its text.
        QTest::newRow("computed date text box") << 16 << 20 << 1 << "is exactly" << " 20240105 " << 1 << 100 << true
                                                << "20240105";
        QTest::newRow("computed date is today") << 16 << 20 << 46 << "is today" << " x " << 1 << 100 << true << "x";
    }
    // Runs a row in two steps: EditorFor gives the kind of editor and its character limit, then a
    // hand-built state with that editor goes through Content, which tells whether the condition is
    // complete and fills in what is stored.
    void valueEditorAndStoredValue()
    {
        QFETCH(int, dataType);
        QFETCH(int, resultType);
        QFETCH(int, compType);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(int, editor);
        QFETCH(int, maxLength);
        QFETCH(bool, complete);
        QFETCH(QString, stored);
        Field field(dataType, resultType);
        int limit = 0;
        QCOMPARE(int(FilterConditionRules::EditorFor(dataType, compType, caption, &limit)), editor);
        QCOMPARE(limit, maxLength);
        FilterConditionState state;
        // One chosen level: the chain holds the single field, and lastLevelChosen together with
        // lastColumn marks it as the field to be compared.
        state.chain = {field.column.ID};
        state.lastLevelChosen = true;
        state.lastColumn = &field.column;
        state.compType = compType;
        state.operatorCaption = caption;
        state.textShown = editor == FilterConditionRules::TextEditor;
        // The text box takes no more characters than its limit.
        state.text = text.left(maxLength);
        FilterConditionContent content;
        QCOMPARE(FilterConditionRules::Content(state, &content), complete);
        // For an incomplete condition only the refusal is checked; the row's `stored` text is
        // compared for complete ones alone.
        if (complete) {
            QCOMPARE(content.value, stored);
            QCOMPARE(content.compType, compType);
            QCOMPARE(content.columnIDs[0], field.column.ID);
        }
    }

    // An entry is written as caption=value. The preselected result is -1 for lists that start
    // without a choice; the user list expects 0.
    void choiceValuesAndTheirStoredForm_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<bool>("protection");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("preselected");
        QTest::newRow("check box") << 25 << false << QStringList{"FALSE=0", "TRUE=1"} << -1;
        QTest::newRow("activity") << 50 << false << QStringList{"Inactive=0", "Active=1"} << -1;
        // The same data type offers two more states, 2 and 3, once the table of the field allows
        // protection.
        QTest::newRow("activity with protection")
            << 50 << true << QStringList{"Inactive=0", "Active=1", "Protected=2", "Discarded=3"} << -1;
        QTest::newRow("user") << 35 << false << QStringList{"Not Assigned=0", "<<CURRENT USER>>=-1"} << 0;
    }
    void choiceValuesAndTheirStoredForm()
    {
        QFETCH(int, dataType);
        QFETCH(bool, protection);
        QFETCH(QStringList, entries);
        QFETCH(int, preselected);
        Field field(dataType, 0, protection);
        // Starts at -2, a result no row expects, so a call that leaves it untouched cannot pass by
        // accident.
        int first = -2;
        const QList<FilterChoice> choices = FilterConditionRules::ValueChoices(&field.column, &first);
        QStringList shown;
        for (const FilterChoice &choice : choices)
            shown << QStringLiteral("%1=%2").arg(choice.text).arg(choice.value);
        // Compares only as many leading entries as the row names; further entries may follow. It
        // also guards choices.at(1) below, because a failed QCOMPARE leaves the function and each
        // row names at least two entries.
        QCOMPARE(shown.mid(0, entries.size()), entries);
        QCOMPARE(first, preselected);

        FilterConditionState state;
        state.chain = {field.column.ID};
        state.lastLevelChosen = true;
        state.lastColumn = &field.column;
        state.compType = 1;
        FilterConditionContent content;
        QVERIFY(FilterConditionRules::Content(state, &content));
        QCOMPARE(content.value, QStringLiteral("0"));   // nothing chosen
        // Until choiceMade is set the stored value is "0". After it, the value of the second entry
        // is stored, which for the user list is the negative "-1" and not a row number.
        state.choiceMade = true;
        state.choiceValue = choices.at(1).value;
        QVERIFY(FilterConditionRules::Content(state, &content));
        QCOMPARE(content.value, QString::number(choices.at(1).value));
    }

    // Covers which fields may be picked at each level of a chain, when the current item is
    // offered, and how a chain that ends in the current item is told from an unfinished one.
    void fieldLevelsAndTheCurrentItem()
    {
        dbTable host, other;
        host.ID = 1;
        host.localName = QStringLiteral("Project");
        other.ID = 2;
        other.localName = QStringLiteral("Task");
        // Owns the columns while the tables hold plain pointers to them. Through unique_ptr the
        // columns keep their addresses when the vector grows.
        std::vector<std::unique_ptr<dbColumn>> fields;
        const auto add = [&fields](dbTable &table, int id, int dataType, int kind, const char *name) {
            auto column = std::make_unique<dbColumn>();
            column->ID = id;
            column->dataType = dataType;
            column->columnType = kind;
            column->parentTable = &table;
            column->colLocalName = QLatin1String(name);
            table.dbColsByID.Add(column.get(), QString::number(id));
            fields.push_back(std::move(column));
        };
        // The expected lists below follow the IDs and not the alphabet: Due, with ID 6, comes
        // last. System has the same data type as Name, so only its column kind 4 can keep it out.
        add(host, 1, 1, 0, "Name");
        add(host, 2, 40, 0, "Tasks");
        add(host, 3, 60, 0, "Picture");
        add(host, 4, 61, 0, "Blob");
        add(host, 5, 1, 4, "System");
        add(host, 6, 20, 0, "Due");
        // Hides the file's own texts() inside this test, since that one takes view list entries
        // and not filter choices.
        const auto texts = [](const QList<FilterChoice> &entries) {
            QStringList out;
            for (const FilterChoice &entry : entries)
                out << entry.text;
            return out;
        };
        // No file, binary or system-table field; relationship fields up to level 3.
        QCOMPARE(texts(FilterConditionRules::FieldEntries(&host, 1, &host, 1)),
                 (QStringList{"Project > Name", "Project > Tasks", "Project > Due"}));
        // At level 4 the relationship field Tasks is dropped. The current item is missing too,
        // because the view lists another table.
        QCOMPARE(texts(FilterConditionRules::FieldEntries(&host, 4, &other, 7)),
                 (QStringList{"Project > Name", "Project > Due"}));
        // "<<CURRENT ITEM>>" leads levels 2 to 4 of a field's or menu's view listing the host.
        for (int owner : {1, 2})
            QCOMPARE(FilterConditionRules::FieldEntries(&host, 2, &host, owner).first(),
                     (FilterChoice{QStringLiteral("<<CURRENT ITEM>>"), 0}));
        // Each of the three refusals has one cause: level 1 is too early, owner 7 is neither a
        // field nor a menu, and in the last the view lists another table than the one at that
        // level.
        QVERIFY(!FilterConditionRules::OffersCurrentItem(&host, 1, &host, 1));
        QVERIFY(!FilterConditionRules::OffersCurrentItem(&host, 2, &host, 7));
        QVERIFY(!FilterConditionRules::OffersCurrentItem(&host, 3, &other, 2));

        // A relationship at level 1 is incomplete until level 2 is chosen.
        FilterConditionState state;
        // The chain {2, 0} is the same in both cases, because the current item also has the value
        // 0. Only lastLevelChosen tells a level left open from a chosen current item.
        state.chain = {2, 0};
        state.lastLevelChosen = false;
        FilterConditionContent content;
        QVERIFY(!FilterConditionRules::Content(state, &content));
        state.chain = {2, 0};
        state.lastLevelChosen = true;  // "<<CURRENT ITEM>>"
        // There is no column behind the current item, so Content has to accept a null lastColumn
        // here.
        state.lastColumn = nullptr;
        state.compType = 1;
        QVERIFY(FilterConditionRules::Content(state, &content));
        QCOMPARE(content.columnIDs[0], 2);
        QCOMPARE(content.columnIDs[1], 0);
    }

    // ---- filter tree --------------------------------------------------------------------

    void insertAndWrap()
    {
        FilterTreeRules tree;
        // Number 0 stands for the place above the root, where a condition can be inserted only
        // while the tree is empty.
        QVERIFY(tree.buttons(0, false).insertCondition);
        const int first = tree.insertCondition(0);
        QCOMPARE(first, 1);
        FilterTreeButtons b = tree.buttons(first, false);
        QVERIFY(b.insertOperator && b.invert && b.deleteBranch && !b.insertCondition);
        QCOMPARE(tree.insertCondition(0), 0);       // a second root is refused
        QCOMPARE(tree.insertCondition(first), 0);   // a condition has no members

        // At the root: AND; the wrapped condition first, the new one second.
        const int andBox = tree.insertOperator(first);
        // Wrapping condition 1 created container 2, so this condition gets number 3.
        const int second = tree.insertCondition(andBox);
        QCOMPARE(treeText(tree), QStringLiteral("1<2 2<0& 3<2"));
        QVERIFY(tree.buttons(andBox, false).insertCondition && !tree.buttons(andBox, false).insertOperator);
        // Below an AND: OR, drawn as the last member of the outer container.
        const int orBox = tree.insertOperator(first);
        tree.insertCondition(orBox);
        QCOMPARE(treeText(tree), QStringLiteral("1<4 2<0& 3<2 4<2| 5<4"));
        // Condition 1 was the first member, but its new container 4 comes after condition 3:
        // wrapping moves the branch to the end.
        QCOMPARE(tree.members(andBox), (QList<int>{second, orBox}));
        // Below an OR: AND again.
        const int innerAnd = tree.insertOperator(5);
        QCOMPARE(tree.node(innerAnd).logic, 1);
        // Inverting turns AND into OR and back through the tree, so doing it twice restores the
        // first state.
        tree.invert();
        QCOMPARE(tree.node(andBox).logic, 2);
        QCOMPARE(tree.node(orBox).logic, 1);
        tree.invert();
        QCOMPARE(tree.node(andBox).logic, 1);
        QCOMPARE(tree.node(orBox).logic, 2);
    }

    // The returned list names the numbers removed, the deleted node first and then each container
    // it emptied, from the inside out.
    void deleteRemovesEmptyContainersUpwards()
    {
        FilterTreeRules tree;
        // A node is listed as number, parent, container flag and logic, with logic 0 for
        // conditions. The tree is an AND (1) with condition 2 and an OR (3), which holds condition
        // 4 and an AND (5) with condition 6.
        tree.load({{1, 0, true, 1}, {2, 1, false, 0}, {3, 1, true, 2}, {4, 3, false, 0}, {5, 3, true, 1},
                   {6, 5, false, 0}});
        // Deleting one of two members leaves a container with one member.
        QCOMPARE(tree.deleteBranch(2), (QList<int>{2}));
        // Container 1 stays although it has only one member left. Lifting a lone member is the
        // work of cleanUp, not of a deletion.
        QCOMPARE(tree.members(1), (QList<int>{3}));
        // The last member of 5 goes, then 5; 3 keeps 4.
        QCOMPARE(tree.deleteBranch(6), (QList<int>{6, 5}));
        // Condition 4 was the last member of 3, and 3 the last of 1, so the deletion climbs to the
        // root and empties the tree. Numbering then starts again at 1.
        QCOMPARE(tree.deleteBranch(4), (QList<int>{4, 3, 1}));
        QVERIFY(tree.isEmpty());
        QCOMPARE(tree.lastItemIndex(), 0);
        QCOMPARE(tree.insertCondition(0), 1);
    }

    void cleanUpLiftsAndMerges()
    {
        FilterTreeRules tree;
        // An AND root with one OR member that holds a condition and an OR with two conditions,
        // and an empty AND.
        tree.load({{1, 0, true, 1}, {2, 1, true, 2}, {3, 2, false, 0}, {4, 2, true, 2}, {5, 4, false, 0},
                   {6, 4, false, 0}, {7, 2, true, 1}});
        // AND 1 has a single member, so OR 2 takes its place as the root. OR 4 lies inside an OR,
        // so it dissolves and its conditions 5 and 6 move up to 2. The empty container 7 is left
        // alone at this stage.
        const QList<int> removed = tree.cleanUp();
        QCOMPARE(removed, (QList<int>{1, 4}));
        QCOMPARE(treeText(tree), QStringLiteral("2<0| 3<2 5<2 6<2 7<2&"));
        // Save also drops the empty container: the stored-filter repair has nothing left to do.
        tree.cleanUpForSave();
        QCOMPARE(treeText(tree), QStringLiteral("2<0| 3<2 5<2 6<2"));
        // After the clean-up for saving, each container that is left joins at least two members.
        for (const FilterTreeNode &node : tree.nodes()) {
            if (node.isContainer)
                QVERIFY(tree.members(node.itemIndex).size() >= 2);
        }
        // A root container with one condition gives way to it.
        FilterTreeRules single;
        single.load({{4, 0, true, 1}, {9, 4, false, 0}});
        single.cleanUp();
        QCOMPARE(treeText(single), QStringLiteral("9<0"));
    }

    // The numbers follow from a few steps: each level moves 900 to the right from 120, and each
    // condition takes a row 600 high. A container begins at the top of its first condition and
    // spans all conditions below it.
    void layoutCoordinates()
    {
        FilterTreeRules tree;
        tree.load({{1, 0, true, 1}, {2, 1, false, 0}, {3, 1, true, 2}, {4, 3, false, 0}, {5, 3, false, 0}});
        const QHash<int, FilterTreePlacement> p = tree.layout(12000);
        QCOMPARE(p.value(1).left, 120);
        QCOMPARE(p.value(2).left, 1020);
        QCOMPARE(p.value(4).left, 1920);
        QCOMPARE(p.value(2).top, 120);
        QCOMPARE(p.value(4).top, 720);
        QCOMPARE(p.value(5).top, 1320);
        QCOMPARE(p.value(1).top, 120);
        // Three conditions lie below the root, 3 x 600 = 1800; container 3 has two, which gives
        // 1200.
        QCOMPARE(p.value(1).height, 1800);
        QCOMPARE(p.value(1).width, 750);
        QCOMPARE(p.value(3).top, 720);
        QCOMPARE(p.value(3).height, 1200);
        // A condition fills the width from its left edge up to 200 before the right end, here
        // 9880; containers have the fixed width 750.
        QCOMPARE(p.value(5).width, 12000 - 1920 - 200);
        QVERIFY(!p.value(1).lineVisible);
        QVERIFY(p.value(3).lineVisible);
        // The connecting line starts 300 to the left of the box and sits at half its height, less
        // 15: 720 + 600 - 15 = 1305 for container 3. The root has no parent to connect to and
        // shows no line.
        QCOMPARE(p.value(3).lineLeft, 1020 - 300);
        QCOMPARE(p.value(3).lineTop, 720 + 600 - 15);
        QCOMPARE(p.value(5).lineTop, 1320 + 300 - 15);
    }

    void numberingKeepsGapsAndRenumbersAtTheTop()
    {
        FilterTreeRules tree;
        // Numbering continues from the highest loaded, gaps stay.
        tree.load({{3, 0, true, 1}, {7, 3, false, 0}, {12, 3, false, 0}});
        QCOMPARE(tree.lastItemIndex(), 12);
        QCOMPARE(tree.insertCondition(3), 13);
        QCOMPARE(treeText(tree), QStringLiteral("3<0& 7<3 12<3 13<3"));

        // With 32767 in use there is no higher number to give, so the insertion first renumbers
        // the whole tree from 1: 100, 200 and 32767 become 1, 2 and 3, and the new condition gets
        // 4.
        FilterTreeRules full;
        full.load({{100, 0, true, 2}, {200, 100, false, 0}, {32767, 100, false, 0}});
        // Maps old numbers to new ones. A caller that still holds numbers from before the
        // insertion must translate them through it; the parent passed as 100 is now 1.
        QHash<int, int> moved;
        const int index = full.insertCondition(100, &moved);
        QCOMPARE(moved.value(100), 1);
        QCOMPARE(moved.value(32767), 3);
        QCOMPARE(index, 4);
        QCOMPARE(treeText(full), QStringLiteral("1<0| 2<1 3<1 4<1"));
    }

    void malformedStoredTreeLoadsItsReachablePart()
    {
        // Loading keeps the first root and what can be reached from it, and returns the numbers
        // left out: 5 is a second root, 6 names the missing parent 99, 7 hangs below condition 3,
        // and 8 and 9 name each other. The node -1 is dropped for its number, although its parent
        // 2 exists.
        FilterTreeRules tree;
        // Two roots, a member of a missing container, a member of a condition, a ring and a
        // number out of range.
        const QList<int> leftOut = tree.load({{2, 0, true, 1}, {3, 2, false, 0}, {4, 2, false, 0}, {5, 0, false, 0},
                                              {6, 99, false, 0}, {7, 3, false, 0}, {8, 9, true, 1}, {9, 8, true, 2},
                                              {-1, 2, false, 0}});
        QCOMPARE(treeText(tree), QStringLiteral("2<0& 3<2 4<2"));
        // Sorted before comparing, so the test does not depend on the order in which the left-out
        // nodes are reported.
        QList<int> sorted = leftOut;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, (QList<int>{-1, 5, 6, 7, 8, 9}));
    }

    // ---- view editor lists --------------------------------------------------------------

    void displayLimit()
    {
        // Collects the messages the lists raise, so the test can count them and read their text.
        PromptResponder prompts;
        ViewEditorLists lists;
        lists.setOfferedFields(namedFields(60));
        QList<int> first48;
        for (int i = 0; i < 48; ++i)
            first48.append(i);
        // Row -1 as the target appends at the end of the displayed fields.
        QVERIFY(lists.addToView(first48, -1));
        QCOMPARE(lists.displayed().size(), 48);
        // 48 + 3 would be 51, so the whole selection is refused and nothing is added, not even the
        // two that would fit. The two alone then reach exactly 50.
        QVERIFY(!lists.addToView({0, 1, 2}, -1));
        QCOMPARE(prompts.asked().size(), 1);
        QVERIFY(prompts.asked().first().message.startsWith(QStringLiteral("You may add a maximum of 50 fields to display")));
        QCOMPARE(lists.displayed().size(), 48);
        QVERIFY(lists.addToView({0, 1}, -1));
        QCOMPARE(lists.displayed().size(), 50);

        // Unlike a selection that is too large, addAll fills the view up to the limit: 50 fields
        // move, 10 stay available, and one message is shown.
        ViewEditorLists all;
        all.setOfferedFields(namedFields(60));
        prompts.clear();
        all.addAll();
        QCOMPARE(all.displayed().size(), 50);
        QCOMPARE(all.available().size(), 10);
        QCOMPARE(all.displayed().first().text, QStringLiteral("Field 01"));
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("You may add a maximum of 50 fields to display in a view!"));
    }

    // The rows come from a shared helper; the slot below reads their columns locale, names and
    // sorted.
    void availableFieldsSortByTheLanguage_data() { addLanguageOrderRows(); }

    // The available fields are in the language's order, as the other alphabetical lists, and a
    // field taken out of the view goes back to its place in it.
    void availableFieldsSortByTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        // Named, so that it lives to the end of the test: the field put back by removeFromView has
        // to be placed under the same locale as the first sort.
        const UserLocale user(locale);
        QList<ViewOfferedField> fields;
        for (int i = 0; i < names.size(); ++i)
            fields.append({i + 1, names.at(i), 1000, true});
        ViewEditorLists lists;
        lists.setOfferedFields(fields);
        QCOMPARE(texts(lists.available()), sorted);
        QVERIFY(lists.addToView({1}, -1));
        QCOMPARE(lists.removeFromView(0), -1);  // nothing left displayed to select
        QCOMPARE(texts(lists.available()), sorted);
    }

    void insertionRemovalAndWidths()
    {
        ViewEditorLists lists;
        // Mixed upper and lower case shows that the order ignores case, and the IDs differ from
        // the alphabetical rows, so a mix-up of row and ID shows. Each field is given as ID,
        // caption, default width and a flag.
        lists.setOfferedFields({{1, "delta", 900, true}, {2, "Alpha", 1000, true}, {3, "charlie", 1100, true},
                                {4, "Bravo", 1200, true}, {5, "echo", 1300, true}, {6, "Foxtrot", 1400, true}});
        QCOMPARE(texts(lists.available()), (QStringList{"Alpha", "Bravo", "charlie", "delta", "echo", "Foxtrot"}));
        QVERIFY(lists.addToView({4, 5, 0}, -1));   // echo, Foxtrot, Alpha -> in list order
        QCOMPARE(texts(lists.displayed()), (QStringList{"Alpha", "echo", "Foxtrot"}));
        // Several rows below the third displayed row, in alphabetical order.
        int availableRow = -2, displayedRow = -2;
        // Target row 1 is echo, so the new fields land on rows 2 and 3. The out parameters give
        // the rows to select next: 3 is the last field inserted, 0 is delta, the only one still
        // available.
        QVERIFY(lists.addToView({1, 0}, 1, &availableRow, &displayedRow));
        QCOMPARE(texts(lists.displayed()), (QStringList{"Alpha", "echo", "Bravo", "charlie", "Foxtrot"}));
        QCOMPARE(displayedRow, 3);
        QCOMPARE(availableRow, 0);
        // A removed field returns to its alphabetical place; its width and sort key stay.
        lists.setWidth(3, 2500);
        // The argument is a displayed row, here charlie on row 3; the result is the row of the new
        // sort key. Widths, in contrast, are looked up by field ID, which for charlie is also 3.
        QCOMPARE(lists.addToSort(3), 0);
        // Returns the row to select afterwards: Foxtrot has moved up to row 3.
        QCOMPARE(lists.removeFromView(3), 3);
        QCOMPARE(texts(lists.available()), (QStringList{"charlie", "delta"}));
        QCOMPARE(texts(lists.sortKeys()), (QStringList{"charlie (Ascending)"}));
        QVERIFY(lists.addToView({0}, -1));
        QCOMPARE(lists.width(3), 2500);
        // The IDs stand in display order, and the width list matches them place by place: charlie,
        // appended last, brings back its changed width 2500.
        QCOMPARE(lists.displayColumnList(), QStringLiteral("2,5,4,6,3"));
        QCOMPARE(lists.colWidthList(), QStringLiteral("1000,1300,1200,1400,2500"));
        // Moving the top row up changes nothing and returns its row; moving it down returns the
        // new row 1.
        QCOMPARE(lists.moveDisplayed(0, true), 0);
        QCOMPARE(lists.moveDisplayed(0, false), 1);
        QCOMPARE(lists.displayColumnList(), QStringLiteral("5,2,4,6,3"));
        lists.removeAll();
        QCOMPARE(lists.displayColumnList(), QString());
        QCOMPARE(lists.colWidthList(), QString());
        // Emptying the view does not touch the sort keys: a field can sort the records without
        // being displayed.
        QCOMPARE(lists.sortColumnList(), QStringLiteral("3"));
    }

    void sortKeys()
    {
        PromptResponder prompts;
        ViewEditorLists lists;
        lists.setOfferedFields(namedFields(12));
        lists.addAll();
        // Each call takes a displayed row and returns the row of its key, so the first ten fields
        // fill the sort list in order.
        for (int row = 0; row < 10; ++row)
            QCOMPARE(lists.addToSort(row), row);
        QCOMPARE(lists.addToSort(10), -1);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("You may add a maximum of 10 fields to sort records!"));
        // A field already a key, either way, is ignored without a word.
        lists.invertSort(2);
        // The last key goes and the selection falls back to row 8. With nine keys left the limit
        // is out of play, so the refusals that follow can only come from the duplicates.
        QCOMPARE(lists.removeFromSort(9), 8);
        prompts.clear();
        QCOMPARE(lists.addToSort(2), -1);
        QCOMPARE(lists.addToSort(0), -1);
        QCOMPARE(prompts.asked().size(), 0);
        QCOMPARE(lists.sortKeys().at(2).text, QStringLiteral("Field 03 (Descending)"));
        // The sign of the ID carries the direction: -3 is field 3 descending. The stored sort list
        // uses the same form.
        QCOMPARE(lists.sortKeys().at(2).id, -3);
        lists.invertSort(2);
        QCOMPARE(lists.sortKeys().at(2).text, QStringLiteral("Field 03 (Ascending)"));
        QCOMPARE(lists.sortKeys().at(2).id, 3);
        lists.invertSort(1);
        QCOMPARE(lists.sortColumnList(), QStringLiteral("1,-2,3,4,5,6,7,8,9"));
    }

    // A field whose flag is false appears in none of the lists shown, but its stored place, width
    // and sort key must survive loading and saving. Here that is Salary, with ID 7.
    void loadKeepsUnreadableFieldsAside()
    {
        ViewEditorLists lists;
        lists.setOfferedFields({{12, "Name", 1500, true}, {7, "Salary", 900, false}, {31, "Due", 1100, true},
                                {40, "City", 1000, true}});
        // 99 names no offered field; 31 is listed twice; the width list is short.
        lists.loadStored(QStringLiteral("12,7,99,31,31"), QStringLiteral("7,-31,99"), QStringLiteral("1600,800,5"));
        QCOMPARE(texts(lists.displayed()), (QStringList{"Name", "Due"}));
        QCOMPARE(texts(lists.available()), (QStringList{"City"}));
        QCOMPARE(texts(lists.sortKeys()), (QStringList{"Due (Descending)"}));
        // Widths belong to places in the stored list: 1600 to 12, 800 to 7 and 5 to 99. Field 31
        // stands fourth and has none, so its default applies; the 5 is dropped together with 99.
        QCOMPARE(lists.width(31), 1100);   // no stored width at its place: the default
        // Salary is written back between its old neighbours although it was not shown; 99 and the
        // second 31 are gone.
        QCOMPARE(lists.displayColumnList(), QStringLiteral("12,7,31"));
        QCOMPARE(lists.colWidthList(), QStringLiteral("1600,800,1100"));
        QCOMPARE(lists.sortColumnList(), QStringLiteral("7,-31"));
        // Changes around it keep the field in its place.
        lists.addToView({0}, 0);
        lists.removeFromView(0);
        // City was inserted after Name and before the hidden 7; with Name removed, 7 still stands
        // between City and Due.
        QCOMPARE(lists.displayColumnList(), QStringLiteral("40,7,31"));
        QCOMPARE(lists.colWidthList(), QStringLiteral("1000,800,1100"));
    }

    // ---- view list ----------------------------------------------------------------------

    void viewListButtons_data()
    {
        // Each row sets the place of the view list, the number of its rows, the selected view and
        // the user's right to public views. The expected text then lists the state of every
        // button.
        QTest::addColumn<int>("ownerLoc");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("viewType");     // -1: no selection
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("publicRight");
        QTest::addColumn<QString>("expected");  // new modify caption filters toggle caption convert caption delete
        // Without a selection only creating is possible, and the captions fall back to their
        // neutral wording.
        QTest::newRow("nothing selected") << 7 << 0 << -1 << false << false << true
                                          << "N1 M0:Modify F0 T0:Set As Default C0:Convert D0";
        QTest::newRow("system view") << 7 << 2 << 0 << true << false << true
                                     << "N1 M1:Customize F0 T1:Set As Default C0:Convert to Private D0";
        // The default mark of a public view cannot be taken away with the button, though its
        // caption changes; the private default view below has the button enabled.
        QTest::newRow("system default view") << 7 << 2 << 0 << true << true << true
                                             << "N1 M1:Customize F0 T0:Unset Default C0:Convert to Private D0";
        QTest::newRow("default public view") << 7 << 2 << 0 << false << true << true
                                             << "N1 M1:Modify F1 T0:Unset Default C1:Convert to Private D1";
        // A public view without the right behaves like a system view for changing: it can only be
        // customized. Its default mark cannot be set either, which a system view allows a user
        // with the right.
        QTest::newRow("public view without the right") << 7 << 2 << 0 << false << false << false
                                                       << "N1 M1:Customize F0 T0:Set As Default C0:Convert to Private D0";
        // A private view stays fully editable without the public right; only its conversion to a
        // public one is blocked.
        QTest::newRow("private view without the public right")
            << 7 << 2 << 2 << false << false << false << "N1 M1:Modify F1 T1:Set As Default C0:Convert to Public D1";
        QTest::newRow("private default view") << 7 << 2 << 2 << false << true << true
                                              << "N1 M1:Modify F1 T1:Unset Default C1:Convert to Public D1";
        // At place 1 a single existing view is enough to disable creating; the next row, with no
        // views, enables it again.
        QTest::newRow("relationship field with one view")
            << 1 << 1 << 0 << false << false << true << "N0 M1:Modify F1 T1:Set As Default C1:Convert to Private D1";
        QTest::newRow("relationship field without views")
            << 1 << 0 << -1 << false << false << true << "N1 M0:Modify F0 T0:Set As Default C0:Convert D0";
    }
    void viewListButtons()
    {
        QFETCH(int, ownerLoc);
        QFETCH(int, rows);
        QFETCH(int, viewType);
        QFETCH(bool, system);
        QFETCH(bool, isDefault);
        QFETCH(bool, publicRight);
        QFETCH(QString, expected);
        dbUser user;
        // Constant over all rows, so the results differ only through the public right.
        user.allowPrivateViews = true;
        user.allowPublicViews = publicRight;
        dbView view;
        view.ID = 5;
        view.vwType = viewType;
        view.isProtected = system;
        view.isDefault = isDefault;
        // A view type of -1 stands for no selection, which the rules receive as a null view.
        const ViewListButtons b = ViewListRules::ButtonStates(ownerLoc, rows, viewType < 0 ? nullptr : &view, user);
        // Joins all nine results into one text, so a failed row shows the complete set of buttons
        // at once and not just the first difference.
        const QString actual = QStringLiteral("N%1 M%2:%3 F%4 T%5:%6 C%7:%8 D%9")
                                   .arg(int(b.createNew))
                                   .arg(int(b.modify))
                                   .arg(b.modifyCaption)
                                   .arg(int(b.filters))
                                   .arg(int(b.toggleDefault))
                                   .arg(b.toggleCaption)
                                   .arg(int(b.convert))
                                   .arg(b.convertCaption)
                                   .arg(int(b.deleteView));
        QCOMPARE(actual, expected);
        // The task depends on the view and the right: 12 for a private view, 10 for a system view
        // or a public one without the right, the cases captioned "Customize", and 9 for a public
        // view the user may change.
        if (viewType >= 0)
            QCOMPARE(ViewListRules::ModifyTask(view, user), viewType == 2 ? 12 : (system || !publicRight ? 10 : 9));
    }
};

QV_TEST_MAIN(tst_views_rules)
#include "tst_views_rules.moc"
