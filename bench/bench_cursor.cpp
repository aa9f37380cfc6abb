// Reading a large result through the cursor, and appending to the value holder's buffer.
//
// Builds a matrix of 100,000 rows and 20 fields in memory, as the statement builder hands one
// to the cursor (every cell a text), and reads every cell once by field database name, once by
// field identifier and once by position. Then appends a text of 20 characters to one value
// holder 1,000,000 times and 2,000,000 times: the second run should take about twice as long.
// Prints the best of the runs of each.
//
//   bench_cursor [--rows N] [--appends N] [--runs N]
//
// The exit status is always 0.

#include "BenchSupport.h"

#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using BenchSupport::bestOf;
using BenchSupport::say;

constexpr int fieldCount = 20;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows of the matrix."), QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption appendsOption(QStringLiteral("appends"), QStringLiteral("Appends of the first buffer run."), QStringLiteral("N"), QStringLiteral("1000000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each measure."), QStringLiteral("N"), QStringLiteral("3"));
    parser.addOptions({rowsOption, appendsOption, runsOption});
    parser.process(app);
    const int rowCount = std::max(1, parser.value(rowsOption).toInt());
    const int appends = std::max(1, parser.value(appendsOption).toInt());
    const int runs = std::max(1, parser.value(runsOption).toInt());

    dbTable catalog;
    catalog.ID = 1;
    catalog.dbName = QStringLiteral("KT_Bench");
    std::vector<std::unique_ptr<dbColumn>> fields;
    QList<dbColumn *> selected;
    QStringList names;
    QList<int> ids;
    for (int c = 0; c < fieldCount; ++c) {
        auto field = std::make_unique<dbColumn>();
        field->ID = 100 + c;
        field->parentTable = &catalog;
        field->colDBname = c == 0 ? QStringLiteral("ID") : QStringLiteral("KC_Field%1").arg(c);
        field->dataType = c == 0 ? 10 : 1;
        selected << field.get();
        names << field->colDBname;
        ids << field->ID;
        fields.push_back(std::move(field));
    }
    QList<QVariantList> matrix;
    for (int c = 0; c < fieldCount; ++c) {
        QVariantList column;
        column.reserve(rowCount);
        for (int r = 0; r < rowCount; ++r)
            column << (c == 0 ? QString::number(r + 1) : QStringLiteral("value %1/%2").arg(r).arg(c));
        matrix << column;
    }
    dbDataSet set;
    set.LoadDataMatrix(&catalog, matrix, selected, true);

    qsizetype characters = 0;
    const auto readAll = [&](const std::function<QString(int)> &readCell) {
        return [&, readCell] {
            characters = 0;
            for (set.moveFirst(); !set.eofStatus; set.moveNext()) {
                for (int c = 0; c < fieldCount; ++c)
                    characters += readCell(c).size();
            }
        };
    };
    const double byName = bestOf(runs, readAll([&](int c) { return set.columnValueByName(names.at(c)); }));
    const double byID = bestOf(runs, readAll([&](int c) { return set.columnValueByID(ids.at(c)); }));
    const double byOrder = bestOf(runs, readAll([&](int c) { return set.columnValueByOrder(c + 1); }));
    const double cells = double(rowCount) * fieldCount;
    say(QStringLiteral("Cursor: %1 rows x %2 fields (%3 characters read per pass)").arg(rowCount).arg(fieldCount).arg(characters));
    for (const auto &[label, ms] : {std::pair{QStringLiteral("by name      "), byName},
                                    std::pair{QStringLiteral("by identifier"), byID},
                                    std::pair{QStringLiteral("by position  "), byOrder}})
        say(QStringLiteral("  %1 %2 ms  (%3 ns a cell)").arg(label).arg(ms, 8, 'f', 1).arg(ms * 1e6 / cells, 6, 'f', 1));

    const QString piece(20, QLatin1Char('x'));
    const auto append = [&piece](int count) {
        return [&piece, count] {
            dataStore buffer;
            for (int i = 0; i < count; ++i)
                buffer.AddData(piece);
            if (buffer.GetData().size() != qsizetype(count) * piece.size())
                say(QStringLiteral("  the buffer lost text"));
        };
    };
    const double once = bestOf(runs, append(appends));
    const double twice = bestOf(runs, append(appends * 2));
    say(QStringLiteral("Buffer: appends of %1 characters").arg(piece.size()));
    say(QStringLiteral("  %1 appends %2 ms").arg(appends, 9).arg(once, 8, 'f', 1));
    say(QStringLiteral("  %1 appends %2 ms  (%3 times the first)").arg(appends * 2, 9).arg(twice, 8, 'f', 1).arg(twice / once, 0, 'f', 2));
    return 0;
}
