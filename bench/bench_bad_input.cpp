// Work bounded under hostile input: prints how long each input takes (milliseconds, the best of
// a few runs); each should stay well under a second.
//
//   - reading a number from a stored text of 320,000 and of 1,280,000 characters;
//   - an expression over nested computed fields: three references to a field of 2,000
//     references to a formula of 32,000 characters, and a formula set that builds texts of a
//     million characters over and over (both end with "Expression too complex");
//   - the text of a filter tree with 11 and 12 groups that share one item number.
//
//   bench_bad_input [--runs N]
//
// The exit status is 0.

#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/query/FilterTreeText.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "script/ScriptCatalog.h"
#include "script/ScriptDataSet.h"
#include "script/ScriptEngine.h"
#include "script/ScriptField.h"
#include "script/scriptMath.h"
#include "values/numericData.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A computed field reduced to what a formula needs: its name, its formula and the way back to its
// catalog. The other answers are constants, so no option lists or related data add to the measured
// time.
struct Field : ScriptField {
    int id = 0;
    QString name;
    QString formula;
    ScriptCatalog *catalog = nullptr;
    int ID() const override { return id; }
    QString colLocalName() const override { return name; }
    int dataType() const override { return 16; }
    int displayType() const override { return 2; }
    QString defaultValue() const override { return QString(); }
    int optMathTask() const override { return 0; }
    QString getMathExpression() const override { return formula; }
    double GetOptionNumericValue(const QVariant &) const override { return 0; }
    QString GetOptionNameFromOptionID(int) const override { return QString(); }
    QString CalculateComputedFieldForRelatedData(int) const override { return QString(); }
    ScriptCatalog *parentTable() const override { return catalog; }
};

// Owns the fields through pointers, so a field handed to the engine keeps its address when the
// vector grows.
struct Catalog : ScriptCatalog {
    std::vector<std::unique_ptr<Field>> fields;
    int ID() const override { return 1; }
    // Ignores case and gives null for an unknown name; the first match wins if a name is added
    // twice.
    ScriptField *GetColumnObjectFromLocalName(const QString &name) const override
    {
        for (const auto &f : fields) {
            if (f->name.compare(name, Qt::CaseInsensitive) == 0)
                return f.get();
        }
        return nullptr;
    }
    void computed(const QString &name, const QString &formula)
    {
        auto field = std::make_unique<Field>();
        field->id = int(fields.size()) + 1;
        field->name = name;
        field->formula = formula;
        field->catalog = this;
        fields.push_back(std::move(field));
    }
};

// A single row whose stored values are all empty, so any content in a result has to come from the
// formulas.
struct DataSet : ScriptDataSet {
    int currentRowID() const override { return 1; }
    QString columnValueByID(int) const override { return QString(); }
};

// The best time of the runs, in milliseconds.
double best(int runs, const std::function<void()> &work)
{
    // Larger than any real time, so the first run replaces it; with no runs it would be returned
    // as it is.
    double fastest = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        fastest = std::min(fastest, clock.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// Evaluates outer, which refers to field M, whose formula refers in turn to field I. Catalog,
// engine and math object are made anew at each call, so a repeated run cannot profit from values
// these objects kept from the one before. Gives "ok" or the engine's error description.
QString evaluateNested(const QString &inner, const QString &middle, const QString &outer)
{
    Catalog catalog;
    catalog.computed(QStringLiteral("I"), inner);
    catalog.computed(QStringLiteral("M"), middle);
    DataSet data;
    ScriptEngine engine;
    scriptMath math;
    // The math object is added and given its data source before Eval, since the formulas read the
    // fields through its functions.
    engine.AddObject(&math);
    math.Init(0);
    math.SetDataSourceInfo(&data, nullptr, catalog.fields.front().get());
    const ScriptEvalResult result = engine.Eval(outer);
    return result.ok ? QStringLiteral("ok") : result.description;
}

// Builds a root, a number of groups that all carry item number 2, and one condition below them,
// then times the making of the filter text. The list is built once, outside the measured work.
double filterTree(int runs, int groups)
{
    dbTable table;
    table.dbName = QStringLiteral("KT_Items");
    dbColumn field;
    field.colDBname = QStringLiteral("KC_Name");
    field.dataType = 1;
    field.parentTable = &table;
    QList<FilterTreeItem> items;
    FilterTreeItem root;
    root.itemIndex = 1;
    root.isLogicOperator = true;
    root.logicType = 1;
    items << root;
    for (int i = 0; i < groups; ++i) {
        FilterTreeItem group;
        group.itemIndex = 2;
        // The first group hangs below the root and each later one below number 2, its own number
        // as well. With 3 groups the parents are 1, 2 and 2, so a search for the children of 2
        // finds groups that are themselves numbered 2.
        group.parentIndex = i == 0 ? 1 : 2;
        group.isLogicOperator = true;
        group.logicType = 2;
        items << group;
    }
    FilterTreeItem leaf;
    leaf.itemIndex = 3;
    // Number 2 fits every group, so the condition is a child of each of them.
    leaf.parentIndex = 2;
    leaf.targetColumn[0] = &field;
    leaf.compType = 1;
    leaf.compValue = QStringLiteral("x");
    items << leaf;
    return best(runs, [&] {
        // The callbacks return fixed texts, which keeps the time to the walk through the tree. The
        // items point to the local field and table, which outlive the runs because best() finishes
        // before this function returns.
        FilterTreeText tree(
            items, 0, [](const dataStore &, const QString &, QString *) { return QStringLiteral("KC_Name='x'"); },
            [](int) { return QStringLiteral("a"); }, [](const QString &) {});
        tree.BuildFilterSql(0);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each input."), QStringLiteral("N"), QStringLiteral("3")});
    parser.process(app);
    // Text that is no number gives 0, which is raised to 1 because best() needs at least one run.
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    // The trace of failing procedures stays quiet: a reporter that does nothing.
    setTraceReporter([](int, int, int, const QString &, const QString &) {});

    // The second length is four times the first: linear reading takes about 4 times as long,
    // quadratic reading about 16 times.
    for (const int length : {320000, 1280000}) {
        // One digit, length - 3 zeros and the two characters of ".5" make exactly length
        // characters.
        const QString text = QStringLiteral("1") + QString(length - 3, QLatin1Char('0')) + QStringLiteral(".5");
        const double ms = best(runs, [&] {
            numericData number;
            number.dataType = 2;
            number.LoadLocalNumericData(text);
        });
        std::printf("number text of %7d characters:            %9.2f ms\n", length, ms);
    }

    const QString outer = QStringLiteral("nField(\"M\")+nField(\"M\")+nField(\"M\")");
    QString verdict;
    double ms = best(runs, [&] {
        // The inner formula adds 16,000 ones. Worked out anew at each of the 3 x 2,000 references,
        // it would mean reading some 192 million characters. The closing "0" completes the last
        // "+" of the middle formula.
        verdict = evaluateNested(QStringLiteral("1").append(QStringLiteral("+1").repeated(15999)),
                                 QStringLiteral("nField(\"I\")+").repeated(2000) + QStringLiteral("0"), outer);
    });
    std::printf("3 x 2,000 references to 32,000 characters:   %9.2f ms  (%s)\n", ms, qPrintable(verdict));
    ms = best(runs, [&] {
        // Here the formulas are short and their results large: 3 x 1,500 references to a text of a
        // million characters would build 4.5 billion characters if nothing stopped them, so a
        // limit on formula length alone would not help.
        verdict = evaluateNested(QStringLiteral("String(1000000, \"x\")"),
                                 QStringLiteral("Len(sField(\"I\"))+").repeated(1500) + QStringLiteral("0"), outer);
    });
    std::printf("texts of a million characters, rebuilt:      %9.2f ms  (%s)\n", ms, qPrintable(verdict));

    // The two sizes differ by one group, so their ratio shows what a further group costs.
    for (const int groups : {11, 12})
        std::printf("filter tree, %d groups sharing a number:     %9.2f ms\n", groups, filterTree(runs, groups));
    return 0;
}
