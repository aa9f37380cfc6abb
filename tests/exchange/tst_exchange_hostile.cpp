/*
 * Makes damaged, oversized or deeply nested CSV, xlsx and template files and checks how the import
 * and the template loader answer them. The parent slot builds the file of its data row, starts
 * this same executable for one slot, and hands over the case name and the path in two environment
 * variables; it judges the child by its exit alone. The child lowers its own memory limit, builds
 * a contacts database, reads the file and compares result, messages and database with the expected
 * outcome. The case name is the key that the data rows, the file maker, the expectations and the
 * child share, so its spelling must agree in all of them.
 */
#include "../records/ContactsFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"

#include "common/AppRunning.h"
#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportOutcome.h"
#include "exchange/ImportRun.h"
#include "exchange/ImportTargetRules.h"
#include "templates/TemplateGallery.h"
#include "templates/xmlService.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <zip.h>

// Hostile files given to the import and to the template loader: each is refused with its
// message (or, where it holds no record, read as holding none), nothing is imported and the
// database stays whole. The large files are made here, a sparse one where the size alone
// matters. Every case runs in a child process (this program, its slot childCase, the case in
// QV_HOSTILE_CASE) under a 2 GiB address-space limit, so that a read that asks for more than a
// file can need fails there and not in the machine.
namespace {

// The cast comes before the shift because 2 << 30 is 2147483648, one more than a 32-bit int holds.
constexpr rlim_t childAddressSpace = rlim_t(2) << 30;

// Also tells the two roles apart: refusesHostileFiles skips itself when the variable is set,
// childCase when it is empty.
const char *const hostileCase = "QV_HOSTILE_CASE";
const char *const hostileFile = "QV_HOSTILE_FILE";

// A write that takes fewer bytes than given counts as a failure, so a full disk cannot pass off a
// cut file as the case's file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A zip of named parts; a part is its head, a piece repeated and its tail, made as the archive
// asks for it (so that a part of hundreds of megabytes is never held).
struct Part {
    QString name;
    QByteArray head;
    QByteArray piece;
    // With 0 the part is head and tail alone, which is how the small parts are written: a name and
    // a head.
    qint64 repeats = 0;
    QByteArray tail;

    // For the shared strings bomb this is 5 + 13 * 8388608 + 6 = 109051915 bytes, of which only 24
    // are held.
    qint64 size() const { return head.size() + piece.size() * repeats + tail.size(); }
    // The bytes from offset on into out, at most length of them.
    qint64 copy(qint64 offset, char *out, qint64 length) const
    {
        const qint64 body = piece.size() * repeats;
        // Stays 0 when the offset is at or past the end, which the caller takes as the end of the
        // part. Otherwise one call serves one region only, and within the body at most the rest of
        // one piece, so the caller has to loop.
        qint64 n = 0;
        if (offset < head.size()) {
            n = std::min<qint64>(head.size() - offset, length);
            memcpy(out, head.constData() + offset, size_t(n));
        } else if (offset < head.size() + body) {
            // Finds the place inside the repeated piece. With a head of 5 bytes and a piece of 13,
            // offset 20 gives 15 % 13 = 2, so the last 11 bytes of the second piece are copied. An
            // empty piece makes the body 0 long and this branch is not reached, so there is no
            // division by zero.
            const qint64 at = (offset - head.size()) % piece.size();
            n = std::min<qint64>(piece.size() - at, length);
            memcpy(out, piece.constData() + at, size_t(n));
        } else if (offset < size()) {
            const qint64 at = offset - head.size() - body;
            n = std::min<qint64>(tail.size() - at, length);
            memcpy(out, tail.constData() + at, size_t(n));
        }
        return n;
    }
};

// The read position of one part while libzip pulls its bytes. It borrows the Part, which must
// outlive the closing of the archive.
struct PartSource {
    const Part *part;
    qint64 offset = 0;
};

// The callback through which libzip asks for a part's content; userdata is the PartSource
// registered for it in writeZip.
zip_int64_t partSource(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t cmd)
{
    auto *source = static_cast<PartSource *>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Starting again at 0 lets the source be opened and read more than once.
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        qint64 written = 0;
        // Fills the whole buffer where it can, since copy stops at each piece; without the loop
        // every read would return a few bytes.
        while (written < qint64(length)) {
            const qint64 n = source->part->copy(source->offset, static_cast<char *>(data) + written,
                                                qint64(length) - written);
            if (n == 0)
                break;
            written += n;
            source->offset += n;
        }
        return written;
    }
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        // The size is known before a byte is made, and the valid flag marks it as the one field
        // filled in.
        st->size = zip_uint64_t(source->part->size());
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        // Nothing to release: the PartSource belongs to the vector in writeZip.
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list of commands is variadic and ends at the -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

bool writeZip(const QString &path, const QList<Part> &parts)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    // Sized once before the loop because libzip keeps pointers to the elements; growing the vector
    // later would move them. It must also live until zip_close.
    std::vector<PartSource> sources(size_t(parts.size()));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        sources[size_t(i)].part = &parts.at(i);
        zip_source_t *source = zip_source_function(zip, partSource, &sources[size_t(i)]);
        if (!source || zip_file_add(zip, parts.at(i).name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
            // A source belongs to the archive only once zip_file_add has succeeded, so after a
            // failure it is still ours to free.
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    // The parts are read through partSource and written out here, so a failure to make the content
    // shows up only in this result.
    return zip_close(zip) == 0;
}

// A workbook package whose first sheet has these rows and whose shared strings are these items.
QList<Part> workbookParts(const QByteArray &sheetRows, const Part &sharedStrings)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray type = rel + "/";
    const QByteArray relsHead = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // A reader follows these parts as a chain: the package relationships name the workbook, its
    // sheet entry carries rId1, and the workbook's relationships resolve rId1 to the sheet and
    // rId2 to the shared strings. The ids must match, and the part passed in must be named
    // xl/sharedStrings.xml.
    return {
        {QStringLiteral("_rels/.rels"),
         relsHead + "<Relationship Id=\"rId1\" Type=\"" + type + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
         "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         relsHead + "<Relationship Id=\"rId1\" Type=\"" + type + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + type + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheetRows + "</sheetData></worksheet>"},
        sharedStrings,
    };
}

QByteArray headerOf256Fields()
{
    // Gives "Name,F2,F3" and so on to F256, without a line end. The first field is called Name
    // because the child matches its column by that name.
    QByteArray line = "Name";
    for (int c = 2; c <= 256; ++c)
        line += ",F" + QByteArray::number(c);
    return line;
}

struct Expected {
    QString message;    // the first message shown
    int result = -1;    // of the import, or of the template load
};

Expected expectedOf(const QString &name)
{
    // A header followed by nothing but empty lines is a valid file without records, so this import
    // completes.
    if (name == QLatin1String("line ends"))
        return {QStringLiteral("Import completed."), 1};
    if (name == QLatin1String("short rows") || name == QLatin1String("2 GiB file"))
        return {QStringLiteral("The file is too large to read."), -1};
    if (name == QLatin1String("far row") || name == QLatin1String("shared strings bomb"))
        return {QStringLiteral("Could not read data from file!"), -1};
    if (name == QLatin1String("gallery"))
        return {QString(), 1};
    // Reached by the two template cases, and by any name not listed above; a new import case
    // therefore needs a branch of its own.
    return {QStringLiteral("Could not load application template.\r\nInvalid template data."), 0};
}

} // namespace

// Qt Test also runs initTestCase in the child, which so gets an m_root of its own. The file it
// reads lies in the parent's m_root, which lasts until the parent's test object is gone.
class tst_exchange_hostile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // Makes the case's file (or folder) and returns its path.
    QString makeFile(const QString &name)
    {
        // One folder for each case, which matters to the gallery: its folder is listed as a whole
        // and must hold just the three templates.
        const QString folder = m_root.filePath(QString(name).replace(u' ', u'_'));
        QDir().mkpath(folder);
        // The first of the 67108864 line ends closes the header, which leaves 67108863 empty
        // lines.
        if (name == QLatin1String("line ends"))
            return writeBytes(folder + QStringLiteral("/ends.csv"), headerOf256Fields() + QByteArray(64 << 20, '\n'))
                       ? folder + QStringLiteral("/ends.csv") : QString();
        if (name == QLatin1String("short rows")) {
            QByteArray text = headerOf256Fields() + "\r\n";
            // 4194304 rows of 3 bytes are exactly these 12 MiB. Padded to the 256 fields of the
            // header, the same rows would be 1073741824 cells, and that is what makes so small a
            // file costly.
            text.reserve(text.size() + (12 << 20));
            for (int i = 0; i < (4 << 20); ++i)
                text += "a\r\n";
            return writeBytes(folder + QStringLiteral("/short.csv"), text) ? folder + QStringLiteral("/short.csv") : QString();
        }
        if (name == QLatin1String("2 GiB file")) {
            // Only the two short lines are written; resize extends the file to 2147483648 bytes,
            // one past the largest signed 32-bit number.
            QFile file(folder + QStringLiteral("/huge.csv"));
            if (!file.open(QIODevice::WriteOnly) || file.write("Name\r\nAda\r\n") < 0 || !file.resize(qint64(2) << 30))
                return QString();
            return file.fileName();
        }
        if (name == QLatin1String("far row")) {
            const QString path = folder + QStringLiteral("/far.xlsx");
            // The second row's number, 2000000000, still fits a 32-bit int but lies far past the
            // 1048576 rows of a worksheet, so storage sized by the row number would be enormous
            // for two cells.
            const Part strings{QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>Name</t></si></sst>"};
            return writeZip(path, workbookParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                                "<row r=\"2000000000\"><c r=\"A2000000000\"><v>1</v></c></row>",
                                                strings))
                       ? path : QString();
        }
        if (name == QLatin1String("shared strings bomb")) {
            // 8 Mi empty strings (some 100 MB from 200 KB), and the sheet uses the last one.
            const QString path = folder + QStringLiteral("/bomb.xlsx");
            constexpr qint64 count = qint64(8) << 20;
            const Part strings{QStringLiteral("xl/sharedStrings.xml"), "<sst>", "<si><t/></si>", count, "</sst>"};
            // Shared strings are numbered from 0, so the last one is 8388607.
            const QList<Part> parts = workbookParts(
                "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + QByteArray::number(count - 1) + "</v></c></row>", strings);
            return writeZip(path, parts) ? path : QString();
        }
        if (name == QLatin1String("nesting depth")) {
            constexpr int depth = 200000;
            QByteArray text = "<?xml version='1.0'?><DBTemplate version=\"3.3.0\" title=\"Deep\">";
            // Every element is closed, so the text is well-formed and only its depth is unusual:
            // 200000 levels in about 4.2 MB.
            text += QByteArray("<Catalogs>").repeated(depth) + QByteArray("</Catalogs>").repeated(depth) + "</DBTemplate>";
            return writeBytes(folder + QStringLiteral("/deep.kstp"), text) ? folder + QStringLiteral("/deep.kstp") : QString();
        }
        if (name == QLatin1String("long attribute")) {
            const QByteArray text = "<?xml version='1.0'?><DBTemplate version=\"3.3.0\" title=\"Long\" description=\""
                                    + QByteArray(20 << 20, 'x') + "\"><Catalogs/></DBTemplate>";
            return writeBytes(folder + QStringLiteral("/long.kstp"), text) ? folder + QStringLiteral("/long.kstp") : QString();
        }
        if (name == QLatin1String("gallery")) {
            // The two hostile templates beside a good one.
            QString fixtures = qEnvironmentVariable("QV_SOURCE_DIR");
            fixtures = fixtures.isEmpty() ? QFINDTESTDATA("../../resources/dbtemplates")
                                          : fixtures + QStringLiteral("/resources/dbtemplates");
            if (!QFile::copy(fixtures + QStringLiteral("/contacts.kstp"), folder + QStringLiteral("/contacts.kstp")))
                return QString();
            // Makes both files anew in their own folders, so the gallery row also works when it is
            // run alone.
            for (const char *other : {"nesting depth", "long attribute"}) {
                const QString made = makeFile(QLatin1String(other));
                if (made.isEmpty() || !QFile::copy(made, folder + u'/' + QFileInfo(made).fileName()))
                    return QString();
            }
            return folder;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        setAppRunning(true);
    }

    void refusesHostileFiles_data()
    {
        QTest::addColumn<QString>("name");
        // A name added here needs a branch in makeFile, which otherwise returns an empty path and
        // fails the row.
        for (const char *name : {"line ends", "short rows", "2 GiB file", "far row", "shared strings bomb",
                                 "nesting depth", "long attribute", "gallery"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Each file in a child under the address-space limit; the child checks the outcome.
    void refusesHostileFiles()
    {
        QFETCH(QString, name);
        if (qEnvironmentVariableIsSet(hostileCase))
            QSKIP("Run by the parent only");
        const QString path = makeFile(name);
        QVERIFY2(!path.isEmpty(), "the file could not be made");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(hostileCase), name);
        environment.insert(QString::fromLatin1(hostileFile), path);
        environment.remove(QStringLiteral("QV_TEST_HOME"));
        child.setProcessEnvironment(environment);
        // Puts the child's error output in with its normal output, so that the failure messages
        // below can show both.
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childCase")});
        QVERIFY(child.waitForStarted());
        // A hang guard, not a speed target: the child takes seconds.
        const bool finished = child.waitForFinished(180000);
        // Read before the kill and the checks, so that a child that hangs still leaves its output
        // in the failure message.
        const QByteArray output = child.readAll();
        if (!finished)
            child.kill();
        QVERIFY2(finished, output.constData());
        // Both are needed: a crash under the limit is no normal exit, while a failed check in the
        // child ends normally with a code other than 0.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        qInfo("%s: %lld ms", qPrintable(name), qint64(timer.elapsed()));
    }

    // The child: the import (or the template load) of the file under the limit.
    void childCase()
    {
        const QString name = qEnvironmentVariable(hostileCase);
        if (name.isEmpty())
            QSKIP("Run as a child of refusesHostileFiles");
#if !defined(__SANITIZE_ADDRESS__)
        // Soft and hard limit are set alike, before the file is touched. Under AddressSanitizer
        // this is left out, as its shadow memory reserves far more address space than the limit
        // allows.
        const rlimit limit{childAddressSpace, childAddressSpace};
        QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
#endif
        const QString path = qEnvironmentVariable(hostileFile);
        const Expected expected = expectedOf(name);
        // Declared before the fixture, so the folder is removed only after the fixture is
        // destroyed.
        QTemporaryDir data;
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), data.path() + QStringLiteral("/data/")));
        PromptResponder prompts;

        if (name == QLatin1String("gallery")) {
            const QList<TemplateGallery::Entry> entries = TemplateGallery::ListAvailableTemplates(path);
            // The two bad templates are passed over silently: one entry is listed and no message
            // is shown.
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries.at(0).fileName, QStringLiteral("contacts.kstp"));
            QVERIFY(prompts.asked().isEmpty());
        } else if (path.endsWith(QLatin1String(".kstp"))) {
            xmlService service;
            QCOMPARE(service.LoadApplicationTemplate(path, false), expected.result);
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().at(0).message, expected.message);
            QVERIFY(service.document().isNull());
        } else {
            dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
            ImportSource::Settings settings;
            settings.filePath = path;
            settings.fieldSeparator = QStringLiteral(",");
            ImportSource sample;
            const int sampled = sample.LoadSourceSample(settings);
            // The sample may be read or refused, depending on the case; what counts is that it
            // returns one of these results under the limit.
            QVERIFY(sampled == 1 || sampled == -1);
            // Drops what the sample showed, so that the first message checked below comes from the
            // import.
            prompts.clear();
            ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
            // The source column is given by hand and not taken from the sample, which may have
            // been refused.
            matcher.Rebuild({}, {QStringLiteral("Name")}, true);
            ImportSource source;
            ImportRun run(contacts, source, matcher, ImportRun::Options{});
            const int result = run.ImportAllRows(settings, nullptr);
            QCOMPARE(result, expected.result);
            ShowImportOutcome(result, run.report());
            QVERIFY(!prompts.asked().isEmpty());
            // Only the start is compared, as the message may go on with details.
            QVERIFY2(prompts.asked().at(0).message.startsWith(expected.message),
                     qPrintable(prompts.asked().at(0).message));
            QCOMPARE(run.report().importedCount(), 0);
            // In the completed case the header is the one row counted; the empty lines after it
            // add none.
            QCOMPARE(source.sourceRowCount(), result == 1 ? 1 : 0);
        }
        // These two checks run after every case: the table still holds just the fixture's
        // contacts, and SQLite finds the file intact.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts")),
                 QString::number(ContactsFixture::contactCount));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
};

QV_TEST_MAIN(tst_exchange_hostile)
#include "tst_exchange_hostile.moc"
