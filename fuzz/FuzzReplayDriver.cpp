// Replays a fuzz target without libFuzzer: every file of the seed folder, then a number of
// mutations of them drawn from a fixed seed, so every run checks the same inputs.
//
//   fuzz_delimited_reader <seed folder> [mutations] [seed]

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <random>

// Calls the fuzz target in this process, once for each input, with its entry point declared here
// by hand. main reads all seed files into memory and runs them unchanged, then passes copies of
// picked seeds through mutate. One generator serves both the picking and the editing, so adding a
// draw anywhere changes all later mutations. The target's result is ignored: a failed check aborts
// the process, so the closing message is reached only if no input failed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

void runOne(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

// Bytes the format gives meaning to, so mutations reach the reader's branches.
const char interesting[] = {'"', ',', ';', '\t', '\r', '\n', ' ', '|', '\x01', '\x02', '\xEF', '\xBB',
                            '\xBF', '\xFF', '\xFE', 'a', '\0'};

QByteArray mutate(QByteArray input, std::mt19937 &random)
{
    const int edits = 1 + int(random() % 8);
    for (int e = 0; e < edits; ++e) {
        const qsizetype size = input.size();
        // Lies in 0 to size - 1, so insertions into a non-empty input land before its last byte;
        // an empty input uses 0.
        const qsizetype at = size > 0 ? qsizetype(random() % size) : 0;
        switch (random() % 6) {
        case 0:
            if (size > 0)
                input[at] = char(random());
            break;
        case 1:
            // The elements are single chars, so sizeof is their number, the closing zero byte
            // included.
            input.insert(at, interesting[random() % sizeof(interesting)]);
            break;
        case 2:
            if (size > 0)
                input.remove(at, 1 + qsizetype(random() % 4));
            break;
        case 3: {
            const qsizetype length = size > 0 ? 1 + qsizetype(random() % std::min<qsizetype>(size - at, 64)) : 0;
            input.insert(at, input.mid(at, length));
            break;
        }
        case 4:
            // The first byte gets its own case because the target reads its separators and flags
            // from it.
            if (size > 0)
                input[0] = char(random());
            break;
        default:
            input.insert(at, size > 0 && random() % 2 ? QByteArray("\"\"") : QByteArray("\r\n"));
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <seed folder> [mutations] [seed]\n", argv[0]);
        return 2;
    }
    const long mutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    const unsigned long seed = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1;

    QList<QByteArray> seeds;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Sorted by name, because a drawn index must mean the same file in each run.
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        seeds.append(file.readAll());
    }
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "no seed files in %s\n", argv[1]);
        return 2;
    }
    for (const QByteArray &input : seeds)
        runOne(input);
    std::mt19937 random(seed);
    for (long n = 0; n < mutations; ++n)
        runOne(mutate(seeds.at(qsizetype(random() % seeds.size())), random));
    std::printf("%lld seed files and %ld mutations passed\n", static_cast<long long>(seeds.size()), mutations);
    return 0;
}
