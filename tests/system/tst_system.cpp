/*
 * Tests how the program deals with the system: ciphers and protected settings, ini files, data
 * folders, the autostart entry, opening files and addresses, sounds, locale values, clocks and the
 * heap's large pages. main looks for the probe variable first, so a copy started by the
 * large-pages test prints its state and ends; otherwise it prepares the environment and runs the
 * slots of TestSystem, with rows from the matching _data slots. Recorders and manual clocks are
 * installed as globals for a scope. The slots share one settings file, so values saved by one are
 * still there for the next.
 */
#include "TestMain.h"

#include "common/LocaleValues.h"
#include "common/PathHelpers.h"
#include "PromptResponder.h"
#include "RecordingSoundPlayer.h"
#include "TraceReports.h"
#include "common/ManualClock.h"
#include "system/Cipher.h"
#include "system/Environment.h"
#include "system/IniFile.h"
#include "system/LargeMemoryPages.h"
#include "system/NotificationSound.h"
#include "system/Registry.h"
#include "system/RunAtLogon.h"
#include "system/ShellOpener.h"
#include "system/ShellServices.h"
#include "system/MediaSoundPlayer.h"
#include "system/SoundPlayer.h"
#include "system/SystemTime.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Takes the place of the desktop while it lives: the constructor makes it the global opener, and
// the destructor passes null so that the global pointer does not outlive the object. Two of them
// must not overlap, because the first one to end would uninstall the other.
class RecordingShellOpener : public ShellOpener
{
public:
    RecordingShellOpener() { setShellOpener(this); }
    ~RecordingShellOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        // The address is noted and success reported, so the calling code goes on as if a program
        // had opened it, while nothing is started.
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// Uninstalls the clock on every way out of a slot, also when a failed check returns early. Declare
// it after the clock: locals are destroyed in reverse order, so the global pointer is cleared
// before the clock is gone.
class ClockScope
{
public:
    explicit ClockScope(ManualClock &clock) { setClock(&clock); }
    ~ClockScope() { setClock(nullptr); }
};

// Qt also reports what the current user may do, in flags of their own (ReadUser and its kin).
// Masking them out leaves the nine bits of owner, group and others, so that a result can be
// compared for equality with mode0600 or mode0700.
QFileDevice::Permissions modeBits(const QString &path)
{
    return QFile::permissions(path)
           & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
              | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

const QFileDevice::Permissions mode0600 = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Built from mode0600, so it has to stay below it: constants of one source file are initialised in
// the order they are written.
const QFileDevice::Permissions mode0700 = mode0600 | QFileDevice::ExeOwner;

// Makes the folders above the file, replaces its content and sets the mode explicitly, so the
// result does not depend on the umask. A failed check returns from this helper only; the calling
// slot goes on with the failure already recorded.
void writeFile(const QString &path, const QByteArray &bytes,
               QFileDevice::Permissions mode = mode0600)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closing flushes the buffer, so whoever reads the path next finds all the bytes.
    file.close();
    QFile::setPermissions(path, mode);
}

// A file that is missing or cannot be opened gives empty bytes, just like an empty file. Slots
// that wait for a file or compare a removed one count on this.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The raw text a key has in the settings file.
QString storedSettingText(const QString &key)
{
    // Reads the file past the program's own settings functions, so that a test sees the stored
    // form of a protected value and not the deciphered one.
    const QString text = QString::fromUtf8(readFile(settingsFilePath()));
    // The (?m) option lets ^ and $ match at line ends, and the key is escaped so that its
    // characters count literally. Sections are not looked at: the first line with that key is
    // taken.
    const QRegularExpression line(QStringLiteral("(?m)^") + QRegularExpression::escape(key)
                                  + QStringLiteral("=(.*)$"));
    // Without a match the capture is empty, so a missing key looks like an empty value.
    return line.match(text).captured(1).trimmed();
}

// The material for iniValuesFollowTheFileRules: blanks around the equals sign, a commented-out key
// ahead of the real one, quotes, a second equals sign, an empty value, and a section name that
// comes twice in different case. The key Second stands in the repeated section alone, so finding
// it would mean that both were read.
const char *const sampleIni =
    "; settings of the program\r\n"
    "[Application]\r\n"
    "DelayOnStartUp = 5 \r\n"
    ";LogSQLerrors=1\r\n"
    "LogSQLerrors=0\r\n"
    "DisplayBugReports=true\r\n"
    "Quoted=\"  spaced value  \"\r\n"
    "Equation=a=b\r\n"
    "Empty=\r\n"
    "\r\n"
    "[other]\r\n"
    "DelayOnStartUp=99\r\n"
    "[application]\r\n"
    "Second=never read\r\n";

// The variable a started copy of this test reads to act as the probe of the large-page start.
const char *const largePagesProbe = "QV_TEST_LARGE_PAGES_PROBE";

// The probe: starts as the program does, takes some memory in small blocks and prints whether
// the heap is on large pages, then the environment it was left with.
int probeLargePages(char *argv[])
{
    // Comes first because it may start the program anew with the same arguments; work done before
    // it would be lost. The restarted copy passes through here again and then goes on.
    LargeMemoryPages::applyAtStart(argv);
    // Blocks of 64 bytes are far below the size at which the C library maps memory separately, so
    // 100000 of them, 6.4 MB before overhead, have to come from the heap. The vector keeps them
    // allocated until the map has been read.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 100000; ++i)
        blocks.emplace_back(new char[64]);
    QFile maps(QStringLiteral("/proc/self/smaps"));
    bool inHeap = false;
    bool heapAdvised = false;
    if (maps.open(QIODevice::ReadOnly)) {
        // Matches the head line of a mapping, such as "5581a000-5583b000 rw-p". The detail lines
        // under it have another form, so inHeap keeps its value until the next mapping begins.
        static const QRegularExpression mapping(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ "));
        for (const QByteArray &line : maps.readAll().split('\n')) {
            if (mapping.match(QString::fromLatin1(line)).hasMatch())
                inHeap = line.endsWith("[heap]");
            else if (inHeap && line.startsWith("VmFlags:") && line.contains(" hg"))
                heapAdvised = true;
        }
    }
    // Read after applyAtStart, so it shows the value that the rest of the program, and any process
    // it starts, would find.
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    // One line in a fixed form, which largePagesRestartKeepsTheCallersSetting compares as a whole.
    // An unset variable gets a text of its own, since %s must not be given a null pointer.
    std::printf("active=%d heap=%d tunables=%s marker=%d\n", LargeMemoryPages::active() ? 1 : 0,
                heapAdvised ? 1 : 0, tunables ? tunables : "(unset)", std::getenv("QV_LARGE_PAGES_RESTART") ? 1 : 0);
    return 0;
}

// The kernel marks the mode in force with brackets, as in "always [madvise] never". Both always
// and madvise will do for the tests; a file that cannot be read counts as no support.
bool kernelHasLargePages()
{
    QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return mode.open(QIODevice::ReadOnly) && !mode.readAll().contains("[never]");
}

} // namespace

// Qt Test runs the slots in the order declared here, in one process, and a failed check ends its
// own slot or row, not the run. The install key, web product id and sound level are process-wide,
// so the slots that set them return them to empty or 0.
class TestSystem : public QObject
{
    Q_OBJECT

private slots:
    void largePagesStepFollowsSettingKernelAndLibrary_data();
    void largePagesStepFollowsSettingKernelAndLibrary();
    void largePagesRestartKeepsTheCallersSetting_data();
    void largePagesRestartKeepsTheCallersSetting();
    void md5MatchesPublishedVectors_data();
    void md5MatchesPublishedVectors();
    void rc4MatchesPublishedVectors_data();
    void rc4MatchesPublishedVectors();
    void cipherKeyIsFortyBitsWithZeroSalt();
    void protectedValuesRoundTripAsHex_data();
    void protectedValuesRoundTripAsHex();
    void protectedValueRefusesOverlongAndUnreadableText();
    void passPhraseComesFromInstallKeyAndSeed();
    void settingsFallBackToDefaults();
    void iniValuesFollowTheFileRules_data();
    void iniValuesFollowTheFileRules();
    void iniSectionIsReadWhole();
    void iniWriteKeepsOtherLines_data();
    void iniWriteKeepsOtherLines();
    void iniWriteRefusesBrokenLines();
    void iniAnsiFileEndingInAHighLetterReadsWhole();
    void iniNamesWithoutFolderLieInProgramFolder();
    void dataFolderTreeIsOwnerOnly();
    void initializeEnvironmentReadsPreferences();
    void migrateWritesCurrentVersion();
    void autostartEntryIsWrittenOnce_data();
    void autostartEntryIsWrittenOnce();
    void autostartExecIsQuoted_data();
    void autostartExecIsQuoted();
    void autostartEntryIsWrittenAndRemoved();
    void autostartEntryStartsTheProgramInAnyFolder_data();
    void autostartEntryStartsTheProgramInAnyFolder();
    void openDocumentRefusesRunnableFiles_data();
    void openDocumentRefusesRunnableFiles();
    void openDocumentCopiesWithoutExecuteBit();
    void openFileWhenReadyWaitsAndTimesOut();
    void webAddressesAreLimitedToWebSchemes_data();
    void webAddressesAreLimitedToWebSchemes();
    void helpTopicUsesTheWebServiceSetting();
    void folderHelpers();
    void soundLevelDecidesWhatPlays_data();
    void soundLevelDecidesWhatPlays();
    void notificationSoundsAreBesideTheProgram_data();
    void notificationSoundsAreBesideTheProgram();
    void missingSoundFileIsTracedOnce();
    void datePatternsBecomeFormatterTokens_data();
    void datePatternsBecomeFormatterTokens();
    void localeValuesOfKnownLocales_data();
    void localeValuesOfKnownLocales();
    void timeCountersFollowTheClock();
};

// The length column is the number of hexadecimal digits asked for: "abc" cut to 20 gives the first
// 20 of the 32 digits, and a length of 40 gives all 32 with nothing added. The expected digests
// are in upper case, as GetMD5Hex returns them.
void TestSystem::md5MatchesPublishedVectors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << 32 << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("a") << "a" << 32 << "0CC175B9C0F1B6A831C399E269772661";
    QTest::newRow("abc") << "abc" << 32 << "900150983CD24FB0D6963F7D28E17F72";
    QTest::newRow("message digest") << "message digest" << 32 << "F96B697D7CB7938D525A2F31AAF161D0";
    QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz" << 32 << "C3FCD3D76192E4007DFB496CCA67E13B";
    QTest::newRow("alphanumeric")
        << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789" << 32
        << "D174AB98D277D9F5A5611C2C9F419D9F";
    // 80 bytes are more than MD5's block of 64, so the hash has to carry its state on into a
    // second block.
    QTest::newRow("digits x8") << QString("1234567890").repeated(8) << 32
                               << "57EDF4A22BE3C955AC49DA2E2107B67A";
    QTest::newRow("cut to 20") << "abc" << 20 << "900150983CD24FB0D696";
    QTest::newRow("longer than digest") << "abc" << 40 << "900150983CD24FB0D6963F7D28E17F72";
    // The expected digest is made by Qt from the two UTF-8 bytes of the letter, so hashing the
    // text as Latin-1 or UTF-16 would fail this row.
    QTest::newRow("utf-8 bytes") << QString::fromUtf8("\xC3\xA9") << 32
                                 << QString(QCryptographicHash::hash("\xC3\xA9", QCryptographicHash::Md5)
                                                .toHex().toUpper());
}

void TestSystem::md5MatchesPublishedVectors()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(GetMD5Hex(text, length), expected);
}

// The keys differ in length, from 3 to 6 bytes. The last row enciphers 32 zero bytes: RC4 combines
// its key stream with the text by exclusive or, so the result is the key stream itself, here its
// first two runs of 16 bytes.
void TestSystem::rc4MatchesPublishedVectors_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipherHex");
    QTest::newRow("Key") << QByteArray("Key") << QByteArray("Plaintext") << QByteArray("bbf316e8d940af0ad3");
    QTest::newRow("Wiki") << QByteArray("Wiki") << QByteArray("pedia") << QByteArray("1021bf0420");
    QTest::newRow("Secret") << QByteArray("Secret") << QByteArray("Attack at dawn")
                            << QByteArray("45a01f645fc35b383552544b9bf5");
    // RFC 6229, 40-bit key 0x0102030405, key stream at offsets 0 and 16.
    QTest::newRow("RFC 6229 40-bit") << QByteArray::fromHex("0102030405") << QByteArray(32, '\0')
                                     << QByteArray("b2396305f03dc027ccc3524a0a1118a8"
                                                   "6982944f18fc82d589c403a47a0d0919");
}

void TestSystem::rc4MatchesPublishedVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipherHex);
    const QByteArray cipher = Rc4Transform(key, plain);
    QCOMPARE(cipher.toHex(), cipherHex);
    // Applying the same key stream twice cancels it out, so one function both enciphers and
    // deciphers.
    QCOMPARE(Rc4Transform(key, cipher), plain);
}

void TestSystem::cipherKeyIsFortyBitsWithZeroSalt()
{
    // The key has 16 bytes, of which the first 5, or 40 bits, come from the MD5 digest of the
    // phrase and the other 11 are zero. All 16 go into the cipher, as the comparison with
    // Rc4Transform below shows; a key cut to 5 bytes would give other cipher text.
    const QByteArray key = DeriveRc4Key(QStringLiteral("phrase"));
    QCOMPARE(key.size(), 16);
    QCOMPARE(key.left(5), QCryptographicHash::hash("phrase", QCryptographicHash::Md5).left(5));
    QCOMPARE(key.mid(5), QByteArray(11, '\0'));

    // Holds letters of two and three UTF-8 bytes, so that a detour through a one-byte encoding
    // would lose some of them.
    const QString text = QString::fromUtf8("Ça\xC4\x9F\xC4\xB1 \xE2\x82\xAC 1");
    const QByteArray cipher = EncryptText(text, QStringLiteral("phrase"));
    QCOMPARE(cipher, Rc4Transform(key, text.toUtf8()));
    QCOMPARE(DecryptText(cipher, QStringLiteral("phrase")), text);
    // RC4 has no check value, so a wrong phrase is not reported as an error; it just gives
    // different text.
    QVERIFY(DecryptText(cipher, QStringLiteral("other")) != text);
}

// The pad length includes the character that holds the value's length. 15 letters therefore fill a
// pad of 16 exactly, 16 letters go one past it, and 31 letters fill a pad of 32.
void TestSystem::protectedValuesRoundTripAsHex_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("padLength");
    QTest::newRow("1 char, pad 16") << "x" << 16;
    QTest::newRow("15 chars, pad 16") << "abcdefghijklmno" << 16;
    QTest::newRow("16 chars, pad 16") << "abcdefghijklmnop" << 16;
    QTest::newRow("31 chars, pad 32") << "abcdefghijklmnopqrstuvwxyz01234" << 32;
    QTest::newRow("1 char, pad 32") << "7" << 32;
}

void TestSystem::protectedValuesRoundTripAsHex()
{
    QFETCH(QString, value);
    QFETCH(int, padLength);
    const QString phrase = QStringLiteral("install-key-phrase");

    QCOMPARE(SaveRegistrySetting(QStringLiteral("defaultPass"), value, QStringLiteral("Pref"), phrase,
                                 padLength),
             1);
    // Reading needs the same phrase, and true as the last argument so that the length character
    // and the fill are taken off again.
    QCOMPARE(GetRegistrySetting(QStringLiteral("defaultPass"), QString(), QStringLiteral("Pref"), phrase,
                                true),
             value);
    // Another installation's key deciphers the value to noise, which reads as the default.
    QCOMPARE(GetRegistrySetting(QStringLiteral("defaultPass"), QStringLiteral("dflt"), QStringLiteral("Pref"),
                                QStringLiteral("another-install-phrase"), true),
             QStringLiteral("dflt"));

    // Stored as upper-case hexadecimal of the length character, the value and the fill.
    const QString stored = storedSettingText(QStringLiteral("defaultPass"));
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(stored).hasMatch(), qPrintable(stored));
    // Two digits for each stored character: one letter with pad 16 gives 32 digits, while 16
    // letters with their length character make 17 and give 34. The pad is a minimum, not a limit.
    QCOMPARE(stored.size(), 2 * qMax(padLength, int(value.size()) + 1));
    if (value.size() >= 4)  // a short value may occur in any cipher text by chance
        QVERIFY(!QByteArray::fromHex(stored.toLatin1()).contains(value.toUtf8()));
    // Looked at after a save, because the save is what creates or rewrites the file; neither it
    // nor its folder may be open to the group or to others.
    QCOMPARE(modeBits(settingsFilePath()), mode0600);
    QCOMPARE(modeBits(QFileInfo(settingsFilePath()).absolutePath()), mode0700);

    // The fill is random: the same value stores differently each time.
    SaveRegistrySetting(QStringLiteral("defaultPass"), value, QStringLiteral("Pref"), phrase, padLength);
    const QString again = storedSettingText(QStringLiteral("defaultPass"));
    // A value that fills the pad leaves no room for random characters, so it is stored the same
    // way each time. 15 letters and the length character make 16, and such a row is left out here.
    if (value.size() + 1 < padLength)
        QVERIFY(again != stored);
}

// The length is kept in a single character, which puts the limit at 255: a value of 256 is refused
// with -1, and one of 255 has to come back whole even though it is far longer than the pad of 16.
void TestSystem::protectedValueRefusesOverlongAndUnreadableText()
{
    const QString phrase = QStringLiteral("p");
    QCOMPARE(SaveRegistrySetting(QStringLiteral("TooLong"), QString(256, QLatin1Char('a')), QString(),
                                 phrase, 16),
             -1);
    QCOMPARE(SaveRegistrySetting(QStringLiteral("Longest"), QString(255, QLatin1Char('a')), QString(),
                                 phrase, 16),
             1);
    QCOMPARE(GetRegistrySetting(QStringLiteral("Longest"), QString(), QString(), phrase, true),
             QString(255, QLatin1Char('a')));

    // Padding without a pass phrase keeps the length character in the plain text.
    QCOMPARE(SaveRegistrySetting(QStringLiteral("PaddedPlain"), QStringLiteral("abc"), QString(), QString(), 16), 1);
    QCOMPARE(GetRegistrySetting(QStringLiteral("PaddedPlain"), QString(), QString(), QString(), true),
             QStringLiteral("abc"));
    // Read without the last argument, the same entry shows its stored form: the length character,
    // the three letters and 12 characters of fill, 16 together.
    QCOMPARE(GetRegistrySetting(QStringLiteral("PaddedPlain")).size(), 16);

    // Saved without a phrase, so the text is stored as it stands. Read back as a protected value
    // it is not hexadecimal, and the caller must get the default instead of a fragment.
    QCOMPARE(SaveRegistrySetting(QStringLiteral("Damaged"), QStringLiteral("not hex"), QStringLiteral("Pref")), 1);
    QCOMPARE(GetRegistrySetting(QStringLiteral("Damaged"), QStringLiteral("dflt"), QStringLiteral("Pref"),
                                phrase, true),
             QStringLiteral("dflt"));
}

// The pass phrase is made from two inputs, the install key and the seed setting. The slot changes
// one at a time and expects another phrase after each change.
void TestSystem::passPhraseComesFromInstallKeyAndSeed()
{
    setInstallKey(QString());
    const QString emptyKeyPhrase = ProtectedValuePassPhrase();
    QVERIFY(!emptyKeyPhrase.isEmpty());  // protected values stay enciphered without a key

    setInstallKey(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    QCOMPARE(sInstallKey(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    const QString keyPhrase = ProtectedValuePassPhrase();
    QVERIFY(keyPhrase != emptyKeyPhrase);
    // The same inputs must give the same phrase again, or values saved earlier could no longer be
    // deciphered.
    QCOMPARE(ProtectedValuePassPhrase(), keyPhrase);

    // The seed is a setting with a built-in default.
    const QString builtInSeed = ProtectedValueSeed();
    QVERIFY(!builtInSeed.isEmpty());
    SaveRegistrySetting(QStringLiteral("ProtectedValueSeed"), QStringLiteral("site seed"), QStringLiteral("Security"));
    QCOMPARE(ProtectedValueSeed(), QStringLiteral("site seed"));
    QVERIFY(ProtectedValuePassPhrase() != keyPhrase);
    // Saving an empty text is the way back to the built-in seed, because an empty setting reads as
    // its default.
    SaveRegistrySetting(QStringLiteral("ProtectedValueSeed"), QString(), QStringLiteral("Security"));
    QCOMPARE(ProtectedValueSeed(), builtInSeed);
    QVERIFY(!TemplatePassPhraseSeed().isEmpty());
    QVERIFY(!LocalDatabasePasswordSeed().isEmpty());
    // The install key is process-wide; leaving this one set would change the pass phrase for later
    // slots.
    setInstallKey(QString());
}

void TestSystem::settingsFallBackToDefaults()
{
    QCOMPARE(GetPrefSetting(QStringLiteral("NeverWritten"), QStringLiteral("d")), QStringLiteral("d"));
    // An entry saved empty reads as if it had not been written, so a caller cannot store an empty
    // text to override a default that is not empty.
    SavePrefSetting(QStringLiteral("EmptyOne"), QString());
    QCOMPARE(GetPrefSetting(QStringLiteral("EmptyOne"), QStringLiteral("d")), QStringLiteral("d"));
    SavePrefSetting(QStringLiteral("Plain"), QString(300, QLatin1Char('z')));
    // A long value (a deep folder path) reads back whole, as it was saved.
    QCOMPARE(GetPrefSetting(QStringLiteral("Plain")), QString(300, QLatin1Char('z')));
    // The third argument puts the entry into a section of its own, and the blank inside the path
    // has to survive.
    QCOMPARE(SaveRegistrySetting(QStringLiteral("LocalDataFolder"), QStringLiteral("/srv/a b"),
                                 QStringLiteral("norbDatabase")),
             1);
    QCOMPARE(GetRegistrySetting(QStringLiteral("LocalDataFolder"), QString(), QStringLiteral("norbDatabase")),
             QStringLiteral("/srv/a b"));
    QCOMPARE(modeBits(settingsFilePath()), mode0600);
}

void TestSystem::iniValuesFollowTheFileRules_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trimmed") << "application" << "DelayOnStartUp" << "5";
    QTest::newRow("names without case") << "APPLICATION" << "delayonstartup" << "5";
    // In the sample the line ;LogSQLerrors=1 stands above the real one. A reader that did not skip
    // comments could return 1 here.
    QTest::newRow("comment line skipped") << "Application" << "LogSQLerrors" << "0";
    // The reader hands out the text as it stands and does not translate it, so a caller that
    // compares with 1 takes this value as off.
    QTest::newRow("true is text, not 1") << "Application" << "DisplayBugReports" << "true";
    // Quotes protect the blanks at both ends; the first row shows that they are trimmed from an
    // unquoted value.
    QTest::newRow("quotes removed") << "Application" << "Quoted" << "  spaced value  ";
    QTest::newRow("text after first =") << "Application" << "Equation" << "a=b";
    QTest::newRow("empty value") << "Application" << "Empty" << "";
    QTest::newRow("other section") << "Other" << "DelayOnStartUp" << "99";
    // The key stands only under the second [application]. Once the first section of a name has
    // been found, later ones with that name are not searched.
    QTest::newRow("only first section counts") << "application" << "Second" << "";
    // A missing key, a missing section and an empty value all read as empty text, so the result
    // does not tell them apart.
    QTest::newRow("missing key") << "Application" << "Nothing" << "";
    QTest::newRow("missing section") << "Nowhere" << "DelayOnStartUp" << "";
}

void TestSystem::iniValuesFollowTheFileRules()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("startup.ini"));
    writeFile(path, sampleIni);
    QCOMPARE(ReadIniValue(section, key, path), expected);
    // A missing file is no error for the reader either; it gives the same empty text as a missing
    // key.
    QCOMPARE(ReadIniValue(section, key, dir.filePath(QStringLiteral("missing.ini"))), QString());
}

void TestSystem::iniSectionIsReadWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("importmap.ini"));
    QByteArray text = "[map]\n; column map\n";
    // 1000 entries make more than 10000 characters, so a reader with a buffer of fixed size would
    // cut the section short.
    for (int i = 0; i < 1000; ++i)
        text += "Column" + QByteArray::number(i) + " = field number " + QByteArray::number(i) + "\n";
    text += "\n[next]\nx=1\n";
    writeFile(path, text);
    // MAP finds [map], as section names are compared without case. The comment and the blank line
    // are dropped, which leaves exactly 1000 lines, and the blanks around the equals sign are
    // removed, so the first reads "Column0=field number 0".
    const QStringList lines = ReadIniSection(QStringLiteral("MAP"), path);
    QCOMPARE(lines.size(), 1000);
    QVERIFY(lines.join(QString()).size() > 10000);
    QCOMPARE(lines.first(), QStringLiteral("Column0=field number 0"));
    QCOMPARE(lines.last(), QStringLiteral("Column999=field number 999"));
    QVERIFY(ReadIniSection(QStringLiteral("absent"), path).isEmpty());
    // An absent file gives an empty list just as an absent section does.
    QVERIFY(ReadIniSection(QStringLiteral("map"), dir.filePath(QStringLiteral("none.ini"))).isEmpty());
}

// Whole files are compared as bytes before and after the write, so a row also fails when a
// comment, a blank line, a line ending or the encoding changes on the way.
void TestSystem::iniWriteKeepsOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    const QByteArray base = "; comment\n[a]\nx=1\n; keep me\ny=2\n\n[b]\nz=3\n";
    // The entry takes the caller's spelling of the key, so x=1 becomes X=10, while the section
    // header keeps its own spelling [a].
    QTest::newRow("replace, other case") << base << "A" << "X" << "10"
                                         << QByteArray("; comment\n[a]\nX=10\n; keep me\ny=2\n\n[b]\nz=3\n");
    // An empty value takes the whole line out, so WriteIniValue cannot leave an entry of the form
    // "y=" behind.
    QTest::newRow("empty value removes") << base << "a" << "y" << ""
                                         << QByteArray("; comment\n[a]\nx=1\n; keep me\n\n[b]\nz=3\n");
    // The new entry follows the last one of its section and stays above the blank line; put below
    // that line it would seem to belong to [b].
    QTest::newRow("new key before blank line") << base << "a" << "w" << "4"
                                               << QByteArray("; comment\n[a]\nx=1\n; keep me\ny=2\nw=4\n\n[b]\nz=3\n");
    // A section that does not exist yet is added at the end of the file, directly after the last
    // line and without a blank line before it.
    QTest::newRow("new section at end") << base << "c" << "k" << "v" << base + "[c]\nk=v\n";
    QTest::newRow("removing a missing key") << base << "a" << "none" << "" << base;
    QTest::newRow("new file") << QByteArray() << "s" << "k" << "v" << QByteArray("[s]\nk=v\n");
    // The added line takes the line ending the file already uses, so the file does not end up with
    // a mixture.
    QTest::newRow("CRLF kept") << QByteArray("[s]\r\nk=1\r\n") << "s" << "j" << "2"
                               << QByteArray("[s]\r\nk=1\r\nj=2\r\n");
    // A file that is not UTF-8 is read and written in the ANSI code page, so its other lines keep
    // their bytes; a value the code page cannot hold turns the whole file into UTF-8.
    QTest::newRow("ANSI file keeps its bytes") << QByteArray("[s]\nname=Caf\xE9\nk=1\n") << "s" << "k"
                                               << QStringLiteral("Zo\u00EB")
                                               << QByteArray("[s]\nname=Caf\xE9\nk=Zo\xEB\n");
    // The last byte is a whole letter of the code page, not the start of a UTF-8 sequence cut
    // off by the end of the file.
    QTest::newRow("ANSI file ending in a high letter")
        << QByteArray("[s]\r\nname=Caf\xE9") << "s" << "k" << "1" << QByteArray("[s]\r\nname=Caf\xE9\r\nk=1");
    // Omega has no place in the code page, so the file changes its encoding: the accented letter
    // goes from the one byte E9 to the two bytes C3 A9, and Omega is written as CE A9.
    QTest::newRow("ANSI file becomes UTF-8") << QByteArray("[s]\nname=Caf\xE9\n") << "s" << "k"
                                             << QStringLiteral("\u03A9")
                                             << QByteArray("[s]\nname=Caf\xC3\xA9\nk=\xCE\xA9\n");
}

void TestSystem::iniWriteKeepsOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("importmap.ini"));
    // Empty bytes stand for a file that does not exist, so the row "new file" tests that the write
    // creates it.
    if (!before.isEmpty())
        writeFile(path, before);
    QVERIFY(WriteIniValue(section, key, value, path));
    QCOMPARE(readFile(path), after);
    // The value must also come back through the reader, which has to recognise the encoding the
    // write has chosen. An empty value is left out, as its line is gone.
    if (!value.isEmpty())
        QCOMPARE(ReadIniValue(section, key, path), value);
    // Only the file itself is left in the folder: the temporary file was renamed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("importmap.ini")});
}

void TestSystem::iniAnsiFileEndingInAHighLetterReadsWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    // In UTF-8 the byte E9 opens a sequence of three, and here the file ends right after it. A
    // decoder that waits for the other two bytes could take the file for UTF-8 and lose the
    // letter.
    writeFile(path, "[s]\r\nname=Caf\xE9");
    QCOMPARE(ReadIniValue(QStringLiteral("s"), QStringLiteral("name"), path), QStringLiteral("Caf\u00E9"));
}

// Each input here would break the form of the file: a line feed in the value would start a section
// of its own, an equals sign in the key would move the split, a bracket would end the section name
// early, and an empty key could not be found again. The write returns false, and the file keeps
// its bytes.
void TestSystem::iniWriteRefusesBrokenLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    writeFile(path, "[s]\nk=1\n");
    QVERIFY(!WriteIniValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1\n[t]\nevil=1"), path));
    QVERIFY(!WriteIniValue(QStringLiteral("s"), QStringLiteral("a=b"), QStringLiteral("1"), path));
    QVERIFY(!WriteIniValue(QStringLiteral("s]x"), QStringLiteral("k"), QStringLiteral("1"), path));
    QVERIFY(!WriteIniValue(QStringLiteral("s"), QString(), QStringLiteral("1"), path));
    QCOMPARE(readFile(path), QByteArray("[s]\nk=1\n"));
}

void TestSystem::iniNamesWithoutFolderLieInProgramFolder()
{
    // programFolder ends in a slash, so the name is joined to it directly.
    QCOMPARE(ResolveIniPath(QStringLiteral("startup.ini")), programFolder() + QStringLiteral("startup.ini"));
    // "\\" is a character of a name, no folder separator.
    QCOMPARE(ResolveIniPath(QStringLiteral("maps\\importmap.ini")), programFolder() + QStringLiteral("maps\\importmap.ini"));
    // A slash makes the name a path, which is returned unchanged. A relative one like this is then
    // looked up from the working directory, not from the program's folder.
    QCOMPARE(ResolveIniPath(QStringLiteral("maps/importmap.ini")), QStringLiteral("maps/importmap.ini"));
    QCOMPARE(ResolveIniPath(QStringLiteral("/etc/x.ini")), QStringLiteral("/etc/x.ini"));
}

void TestSystem::dataFolderTreeIsOwnerOnly()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Quorvel/data"));
    // The folder above root does not exist yet either, so the call has to make missing parents
    // too.
    QCOMPARE(CreateDataFolders(root), 1);
    QCOMPARE(modeBits(root), mode0700);
    // The mode is checked on the subfolders too, because a restricted root says nothing about the
    // modes of the folders made inside it.
    for (const char *sub : {"db", "bin", "cache", "backup"}) {
        QVERIFY2(QFileInfo(root + QLatin1Char('/') + QLatin1String(sub)).isDir(), sub);
        QCOMPARE(modeBits(root + QLatin1Char('/') + QLatin1String(sub)), mode0700);
    }
    QCOMPARE(CreateDataFolders(root), 1);  // again: nothing to do

    const QString temp = EnsureTempFolder();
    QCOMPARE(temp, tempFolderPath());
    // The path ends in a slash, so a file name can be appended to it directly.
    QVERIFY(temp.endsWith(QLatin1Char('/')));
    QCOMPARE(modeBits(temp), mode0700);

    // A file where a folder should be makes the tree fail.
    writeFile(dir.filePath(QStringLiteral("blocked")), "x");
    QCOMPARE(CreateDataFolders(dir.filePath(QStringLiteral("blocked"))), -1);
}

void TestSystem::initializeEnvironmentReadsPreferences()
{
    // The entry and the preference are both cleared, so that the next call counts as a first start
    // whatever an earlier slot left behind.
    QFile::remove(runAtLogonEntryPath(QStringLiteral("Quorvel")));
    SavePrefSetting(QStringLiteral("StartWithWindows"), QString());
    SavePrefSetting(QStringLiteral("initFormWidth"), QStringLiteral("12000"));
    SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));

    InitializeEnvironment();
    const EnvironmentValues &env = environmentValues();
    QVERIFY(QFileInfo(dataRootFolder() + QStringLiteral("db")).isDir());
    QCOMPARE(modeBits(dataRootFolder()), mode0700);
    QVERIFY(QFileInfo(commonAppDataFolder()).isDir());
    QVERIFY(QFileInfo(userAppDataFolder()).isDir());
    QCOMPARE(modeBits(tempFolderPath()), mode0700);
    // The width comes from the preference saved above. The height is not saved in this slot and
    // shows the built-in value.
    QCOMPARE(env.initFormWidth, 12000);
    QCOMPARE(env.initFormHeight, 9750);
    // Without a saved position the window is centred: on a screen 28800 units wide it starts at
    // (28800 - 12000) / 2 = 8400.
    QCOMPARE(env.initFormPosX, (env.screenWidth - 12000) / 2);
    QCOMPARE(env.initFormTVWidth, 3000);
    QVERIFY(env.RememberUID);
    QVERIFY(env.RememberPass);
    QCOMPARE(env.OneTimeTipHistory, QString(40, QLatin1Char('0')));
    QVERIFY(!env.workAreaRect.isEmpty());
    // Sizes are kept in units of which 15 make a pixel, while the rectangle is in pixels: 1920
    // pixels give 28800.
    QCOMPARE(env.workAreaWidth, env.workAreaRect.width() * 15);
    QCOMPARE(env.screenScaleFactor, 1.0);

    // Never set: the autostart entry is written and the flag is on.
    QVERIFY(env.StartWithWindows);
    const QString entry = QString::fromUtf8(readFile(runAtLogonEntryPath(QStringLiteral("Quorvel"))));
    // The argument ends the Exec line, so a start at logon passes /tray to the program.
    QVERIFY2(entry.contains(QStringLiteral(" /tray\n")), qPrintable(entry));

    QFile::remove(runAtLogonEntryPath(QStringLiteral("Quorvel")));
    // A stored 0 is a choice and not a missing value, so this start must leave the entry
    // unwritten, unlike the one above.
    SavePrefSetting(QStringLiteral("StartWithWindows"), QStringLiteral("0"));
    InitializeEnvironment();
    QVERIFY(!environmentValues().StartWithWindows);
    QVERIFY(!QFile::exists(runAtLogonEntryPath(QStringLiteral("Quorvel"))));
    // Any other stored text counts as on while the entry is there.
    SetRunAtLogon(QStringLiteral("Quorvel"), QCoreApplication::applicationFilePath(), QStringLiteral("/tray"));
    // The entry has to be there for this to count as on: the preference alone is not enough, as
    // autostartEntryIsWrittenOnce shows.
    SavePrefSetting(QStringLiteral("StartWithWindows"), QStringLiteral("yes"));
    InitializeEnvironment();
    QVERIFY(environmentValues().StartWithWindows);
}

// The text is what gets appended to the entry file; an empty text stands for deleting the file.
// The three rows are three ways to switch the autostart off outside the program.
void TestSystem::autostartEntryIsWrittenOnce_data()
{
    QTest::addColumn<QString>("userChange");
    QTest::newRow("removed") << "";
    // With this key the desktop treats the entry as deleted although the file is still there, so
    // looking for the file is not enough to tell whether the autostart is on.
    QTest::newRow("hidden") << "Hidden=true\n";
    QTest::newRow("switched off") << "X-GNOME-Autostart-enabled=false\n";
}

void TestSystem::autostartEntryIsWrittenOnce()
{
    QFETCH(QString, userChange);
    const QString path = runAtLogonEntryPath(QStringLiteral("Quorvel"));
    QFile::remove(path);
    SavePrefSetting(QStringLiteral("StartWithWindows"), QString());

    // The first start writes the entry for this program in the tray, and keeps the choice.
    InitializeEnvironment();
    QVERIFY(environmentValues().StartWithWindows);
    // The stored 1 marks that the entry has been written once. Without it, a later start could not
    // tell an entry the user took out from one that was not written yet.
    QCOMPARE(GetPrefSetting(QStringLiteral("StartWithWindows")), QStringLiteral("1"));
    const QString written = QString::fromUtf8(readFile(path));
    QVERIFY2(written.contains(QStringLiteral("\nExec=")
                              + DesktopEntryExecValue({QCoreApplication::applicationFilePath(), QStringLiteral("/tray")})
                              + QLatin1Char('\n')),
             qPrintable(written));

    // The user takes it out with the desktop's session settings: the next starts leave it so,
    // and the preference reads as off.
    if (userChange.isEmpty()) {
        QVERIFY(QFile::remove(path));
    } else {
        QFile entry(path);
        // Appending leaves the lines the program wrote as they are, so the added key is the only
        // difference.
        QVERIFY(entry.open(QIODevice::Append));
        entry.write(userChange.toUtf8());
    }
    // For the row in which the file was removed this is empty, and so is each later read, so the
    // comparison in the loop serves all three rows.
    const QByteArray changed = readFile(path);
    // Started twice, because the first start could store something that made the second one write
    // the entry again.
    for (int start = 0; start < 2; ++start) {
        InitializeEnvironment();
        QVERIFY(!environmentValues().StartWithWindows);
        QCOMPARE(QFile::exists(path), !userChange.isEmpty());
        QCOMPARE(readFile(path), changed);
    }
}

void TestSystem::migrateWritesCurrentVersion()
{
    QCOMPARE(MigrateOldSettings(), 1);
    // The same version number appears as ver in the expected web addresses further down, so these
    // places change together.
    QCOMPARE(GetRegistrySetting(QStringLiteral("CurrentVersion")), QStringLiteral("3.3.1"));
}

// Pairs an argument list with the Exec value it must become. Plain words stay bare; the other rows
// show what needs quotes, escapes, a doubled percent sign or another way to start the program.
void TestSystem::autostartExecIsQuoted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << QStringList{"/usr/bin/quorvel", "/tray"} << "/usr/bin/quorvel /tray";
    QTest::newRow("blank in path") << QStringList{"/opt/My Apps/quorvel", "/tray"}
                                   << "\"/opt/My Apps/quorvel\" /tray";
    // Two layers of escaping meet here. Inside the quotes a backslash goes before a dollar sign, a
    // backquote and a double quote, and the entry file then doubles each backslash, so the dollar
    // sign has two in front of it.
    QTest::newRow("shell characters") << QStringList{"/opt/a$b`c\"d/quorvel"}
                                      << "\"/opt/a\\\\$b\\\\`c\\\\\"d/quorvel\"";
    // One backslash in the path becomes two inside the quotes and four in the file, which the C++
    // literal doubles once more.
    QTest::newRow("backslash") << QStringList{"/opt/a\\b"} << "\"/opt/a\\\\\\\\b\"";
    // A percent sign opens a field code in an Exec line and is doubled for that reason. In the
    // program's own path this is not enough, so the program is started through env and its path
    // becomes an argument.
    QTest::newRow("percent in the program") << QStringList{"/opt/100%/q", "/tray"} << "/usr/bin/env /opt/100%%/q /tray";
    QTest::newRow("percent in an argument") << QStringList{"/opt/q", "/db:100%"} << "/opt/q /db:100%%";
    // env takes a word with an equals sign for a variable to set, so the way round the percent
    // sign is closed for this path. The empty result tells the caller that no value exists.
    QTest::newRow("percent and equals in the program") << QStringList{"/opt/a=100%/q"} << "";
    // An empty argument is written as a pair of quotes; without them it would disappear and the
    // program would get one argument fewer.
    QTest::newRow("empty argument") << QStringList{"/q", ""} << "/q \"\"";
}

void TestSystem::autostartExecIsQuoted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, exec);
    QCOMPARE(DesktopEntryExecValue(arguments), exec);
}

void TestSystem::autostartEntryIsWrittenAndRemoved()
{
    const QString path = runAtLogonEntryPath(QStringLiteral("QuorvelTest"));
    // The argument text is split as on a command line, where quotes may open in the middle of a
    // word: /db:"a b.ksdb" is one argument. In the Exec line that argument is then quoted as a
    // whole.
    QCOMPARE(SetRunAtLogon(QStringLiteral("QuorvelTest"), QStringLiteral("/opt/My Apps/quorvel"),
                           QStringLiteral("/tray /db:\"a b.ksdb\"")),
             1);
    const QString entry = QString::fromUtf8(readFile(path));
    QVERIFY2(entry.startsWith(QStringLiteral("[Desktop Entry]\n")), qPrintable(entry));
    QVERIFY2(entry.contains(QStringLiteral("\nExec=\"/opt/My Apps/quorvel\" /tray \"/db:a b.ksdb\"\n")),
             qPrintable(entry));
    QVERIFY(entry.contains(QStringLiteral("\nType=Application\n")));

    // An empty program path removes the entry. The same call below succeeds again with nothing
    // left to remove, so a caller need not look first.
    QCOMPARE(SetRunAtLogon(QStringLiteral("QuorvelTest"), QString(), QString()), 1);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(SetRunAtLogon(QStringLiteral("QuorvelTest"), QString(), QString()), 1);
    // The name becomes part of a file name, so one that leads out of the autostart folder is
    // refused with -1.
    QCOMPARE(SetRunAtLogon(QStringLiteral("../evil"), QStringLiteral("/bin/q"), QString()), -1);
    // No Exec value can start a program whose path holds "%" and "=": nothing is written.
    QCOMPARE(SetRunAtLogon(QStringLiteral("QuorvelTest"), QStringLiteral("/opt/a=100%/quorvel"), QStringLiteral("/tray")),
             -1);
    QVERIFY(!QFile::exists(path));
}

// Names that are allowed for a folder but have a meaning in an Exec line. The row with quotes and
// a percent sign needs the quoting, the doubled percent sign and the start through env all at
// once.
void TestSystem::autostartEntryStartsTheProgramInAnyFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("blanks") << "My Apps";
    QTest::newRow("blanks, quotes and percent") << "My \"100%\" Apps";
    QTest::newRow("single quote and percent") << "it's 50% off";
    // Read as field codes, %u and %f would be replaced by addresses or files or dropped, and %%
    // would shrink to one sign, so the launcher would look for a folder of another name.
    QTest::newRow("percent sign codes") << "%u %f %%";
}

// The entry for a program in a folder of that name, as the desktop's own tools read it: the
// validator finds nothing to say, GLib starts the program with its arguments, systemd's
// autostart generator makes a unit of it; once the program is removed, the desktop skips it.
void TestSystem::autostartEntryStartsTheProgramInAnyFolder()
{
    QFETCH(QString, folder);
    // Runs a tool of the desktop to its end: its exit code (-1 when it does not end) and what
    // it said.
    const auto run = [](const QString &tool, const QStringList &arguments, QString *said,
                        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
        QProcess process;
        process.setProcessEnvironment(env);
        // Error output goes into the same text, so an empty result means that the tool had no
        // remark on either channel.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, arguments);
        // A tool that does not start, runs longer than 30 s or crashes yields -1, which is no exit
        // code of a finished program. One that still runs is killed when process is destroyed.
        const bool ended = process.waitForFinished(30000);
        *said = QString::fromLocal8Bit(process.readAll());
        return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString program = root.filePath(folder + QStringLiteral("/quorvel"));
    const QString started = root.filePath(QStringLiteral("started.txt"));
    // The program is a shell script that writes its arguments to started.txt, one to a line. This
    // shows later that the launcher found it under the odd folder name and passed /tray and
    // nothing else.
    writeFile(program, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(started).toUtf8(), mode0700);
    const QString name = QStringLiteral("QuorvelFolderTest");
    const QString path = runAtLogonEntryPath(name);
    QCOMPARE(SetRunAtLogon(name, program, QStringLiteral("/tray")), 1);
    QVERIFY(IsRunAtLogonActive(name));
    const QString entry = QString::fromUtf8(readFile(path));
    // TryExec holds the bare path, without the quotes and the doubled percent signs that the Exec
    // line needs.
    QVERIFY2(entry.contains(QStringLiteral("\nTryExec=") + program + QLatin1Char('\n')), qPrintable(entry));

    QString said;
    // The tool is looked up on the search path. When it is absent, the skip ends the row here and
    // the steps below do not run.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (scripts/install-deps adds it)");
    // The exit code alone is not enough: a remark that the tool prints while still returning 0
    // fails the row as well.
    QVERIFY2(run(validator, {path}, &said) == 0 && said.isEmpty(), qPrintable(entry + said));

    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("gio is not installed (scripts/install-deps adds libglib2.0-bin)");
    QVERIFY2(run(gio, {QStringLiteral("launch"), path}, &said) == 0, qPrintable(entry + said));
    // The launcher may return before the script has written its file, so the content is polled for
    // up to 20 s. Until then readFile gives empty bytes, which simply do not match.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(started), QByteArray("/tray\n"), 20000);

    const QString generator = QStringLiteral("/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator");
    if (!QFileInfo(generator).isExecutable())
        QSKIP("systemd's autostart generator is not installed (scripts/install-deps adds systemd)");
    QTemporaryDir units;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The generator is pointed at the configuration folder this test writes to, and the
    // system-wide folders are replaced by one that does not exist, so entries installed on the
    // machine play no part.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), root.filePath(QStringLiteral("none")));
    // The exit code is not used: what counts is whether the unit file lies in the output folder
    // afterwards.
    run(generator, {units.path(), units.path(), units.path()}, &said, env);
    // The unit is named after the entry's file. The name has nothing but letters, so it appears
    // there without escapes.
    const QString unit = QString::fromUtf8(readFile(units.filePath(QStringLiteral("app-%1@autostart.service").arg(name))));
    QVERIFY2(unit.contains(QStringLiteral("\nExecStart=")), qPrintable(entry + said));

    // The program removed with its package: the desktop skips the entry, and so does the
    // preference.
    QVERIFY(QFile::remove(program));
    // The entry file itself is still there at this point; just the program it names is gone.
    QVERIFY(!IsRunAtLogonActive(name));
    QVERIFY(run(gio, {QStringLiteral("launch"), path}, &said) != 0);
    // The entry lies in the configuration folder and not under root, so it would not vanish with
    // the temporary folder.
    QCOMPARE(SetRunAtLogon(name, QString(), QString()), 1);
}

// One sign is enough to refuse a file: the execute bit, a runnable kind by its name in upper or
// lower case, or telling first bytes under a harmless name such as photo.jpg.
void TestSystem::openDocumentRefusesRunnableFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("refused");
    QTest::newRow("text") << "notes.txt" << QByteArray("hello") << false << false;
    QTest::newRow("execute bit") << "tool" << QByteArray("hello") << true << true;
    QTest::newRow("desktop entry") << "app.desktop" << QByteArray("[Desktop Entry]\n") << false << true;
    QTest::newRow("script by name") << "run.sh" << QByteArray("echo hi\n") << false << true;
    QTest::newRow("script by content") << "readme" << QByteArray("#!/bin/sh\nrm -rf ~\n") << false << true;
    // The literal is split after \x7F because a hexadecimal escape takes in all the hexadecimal
    // digits that follow, and the E of ELF is one.
    QTest::newRow("program by content") << "photo.jpg" << QByteArray("\x7F" "ELF\x02\x01") << false << true;
    QTest::newRow("upper-case suffix") << "SETUP.EXE" << QByteArray("MZ") << false << true;
    // Kinds the name list misses, told by the MIME database.
    QTest::newRow("old desktop link") << "app.kdelnk" << QByteArray("[KDE Desktop Entry]\nExec=x\n") << false << true;
    QTest::newRow("Java launch file") << "start.jnlp" << QByteArray("<?xml version=\"1.0\"?>\n<jnlp codebase=\"http://localhost/\">\n")
                                      << false << true;
    QTest::newRow("desktop entry by content") << "letter" << QByteArray("[Desktop Entry]\nType=Application\nExec=x\n")
                                              << false << true;
    QTest::newRow("picture") << "photo.png" << QByteArray("\x89PNG\r\n\x1a\n") << false << false;
    QTest::newRow("document") << "report.pdf" << QByteArray("%PDF-1.4\n") << false << false;
}

void TestSystem::openDocumentRefusesRunnableFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeFile(path, content, executable ? mode0700 : mode0600);
    QCOMPARE(IsUnsafeToOpen(path), refused);

    RecordingShellOpener opener;
    PromptResponder responder;
    // The answer is queued for all rows; in the rows that are not refused no question comes up and
    // it stays unused.
    responder.answer(ibrNo);
    // 1 means opened and 0 refused. The result stays 0 when the user says yes further down,
    // because then too the file itself is not opened.
    QCOMPARE(OpenDocument(nullptr, path, QString(), 0, 2), refused ? 0 : 1);
    if (!refused) {
        QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QCOMPARE(responder.asked().size(), 0);
        return;
    }
    QVERIFY(opener.opened.isEmpty());
    QCOMPARE(responder.asked().size(), 1);
    QCOMPARE(responder.asked().first().buttonSet, 2);
    QVERIFY(responder.asked().first().message.contains(name));

    // Yes opens the folder that holds it, never the file.
    responder.answer(ibrYes);
    QCOMPARE(OpenDocument(nullptr, path, QString(), 0, 2), 0);
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
}

void TestSystem::openDocumentCopiesWithoutExecuteBit()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("store/report.pdf"));
    // The source and the older copy both carry the execute bit, so the result has it if the mode
    // is taken over from either of them.
    writeFile(source, "%PDF-1.4", mode0700);
    const QString target = dir.filePath(QStringLiteral("temp/0001/report.pdf"));
    writeFile(target, "older copy", mode0700);

    RecordingShellOpener opener;
    PromptResponder responder;
    // With a target path given, the source is copied there and the copy is opened, so a program
    // that shows it does not work on the stored file.
    QCOMPARE(OpenDocument(nullptr, source, target, 0, 1), 1);
    QCOMPARE(readFile(target), QByteArray("%PDF-1.4"));
    QCOMPARE(modeBits(target), QFileDevice::ReadOwner);  // read-only, not executable
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(target)});
    // The execute bit of the source raises no question here, unlike in
    // openDocumentRefusesRunnableFiles, where the file is opened in place.
    QCOMPARE(responder.asked().size(), 0);

    // A missing source fails the copy and leaves the earlier copy alone.
    QFile::setPermissions(target, mode0600);
    // The failure is told by -1, and the earlier copy must still have its bytes: a target emptied
    // before the source was opened would lose them.
    QCOMPARE(OpenDocument(nullptr, dir.filePath(QStringLiteral("store/none.pdf")), target, 0, 2), -1);
    QCOMPARE(readFile(target), QByteArray("%PDF-1.4"));
}

// OpenFileWhenReady has two uses: with a path and a time-out it notes a request, and with an empty
// path it is the tick that looks for the noted file. The manual clock makes time-outs pass without
// waiting.
void TestSystem::openFileWhenReadyWaitsAndTimesOut()
{
    ManualClock clock;
    ClockScope scope(clock);
    RecordingShellOpener opener;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("download.txt"));

    // Not there yet: remembered, opened on the first tick that finds it.
    QCOMPARE(OpenDocument(nullptr, path, QString(), 10, 2), 1);
    OpenFileWhenReady(nullptr, QString());
    QVERIFY(opener.opened.isEmpty());
    // 5 of the 10 seconds have passed, so the request is still alive when the file appears.
    clock.advance(5);
    writeFile(path, "done");
    OpenFileWhenReady(nullptr, QString());
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    OpenFileWhenReady(nullptr, QString());
    QCOMPARE(opener.opened.size(), 1);  // forgotten once opened

    // A later request replaces the earlier one; past its time-out it is forgotten.
    const QString late = dir.filePath(QStringLiteral("late.txt"));
    // One request is kept, so late.txt replaces other.txt at once. Its time-out is 3 s and the
    // clock moves on by 4, which is why the tick opens neither file although both exist by then.
    OpenFileWhenReady(nullptr, dir.filePath(QStringLiteral("other.txt")), 10);
    OpenFileWhenReady(nullptr, late, 3);
    clock.advance(4);
    writeFile(late, "late");
    writeFile(dir.filePath(QStringLiteral("other.txt")), "other");
    OpenFileWhenReady(nullptr, QString());
    QCOMPARE(opener.opened.size(), 1);

    // A folder opens as soon as it holds a file.
    const QString folder = dir.filePath(QStringLiteral("export"));
    QDir().mkpath(folder);
    OpenFileWhenReady(nullptr, folder, 10);
    // The folder exists but is empty, which does not count as ready; the request stays noted for
    // the next tick.
    OpenFileWhenReady(nullptr, QString());
    QCOMPARE(opener.opened.size(), 1);
    writeFile(folder + QStringLiteral("/a.csv"), "1");
    OpenFileWhenReady(nullptr, QString());
    QCOMPARE(opener.opened.last(), QUrl::fromLocalFile(folder));
}

// The last column is the address that must reach the opener; an empty one means that the call
// returns -1 and opens nothing. The product keys are added when productInfo is true.
void TestSystem::webAddressesAreLimitedToWebSchemes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("productInfo");
    QTest::addColumn<QString>("opened");
    QTest::newRow("http") << "http://example.org/a" << false << "http://example.org/a";
    // The pid of 0 holds while no product id is set; helpTopicUsesTheWebServiceSetting sets 2 and
    // goes back to 0 at its end.
    QTest::newRow("https with info") << "https://example.org/a" << true
                                     << "https://example.org/a?pid=0&ver=3.3.1";
    // A query is already there, so the keys are joined on with an ampersand; a second question
    // mark would become part of the value of x.
    QTest::newRow("info after query") << "https://example.org/a?x=1" << true
                                      << "https://example.org/a?x=1&pid=0&ver=3.3.1";
    // A mail address has no host part, so the host that http must have is not asked for here.
    QTest::newRow("mailto") << "mailto:someone@example.org" << false << "mailto:someone@example.org";
    QTest::newRow("file refused") << "file:///etc/passwd" << false << "";
    QTest::newRow("script refused") << "javascript:alert(1)" << false << "";
    QTest::newRow("ftp refused") << "ftp://example.org/" << false << "";
    QTest::newRow("no scheme refused") << "/usr/bin/xterm" << false << "";
    // The scheme is allowed, but without a host there is nothing to open.
    QTest::newRow("no host refused") << "http://" << false << "";
}

void TestSystem::webAddressesAreLimitedToWebSchemes()
{
    QFETCH(QString, address);
    QFETCH(bool, productInfo);
    QFETCH(QString, opened);
    RecordingShellOpener opener;
    QCOMPARE(OpenWebAddress(nullptr, address, productInfo), opened.isEmpty() ? -1 : 1);
    if (opened.isEmpty())
        QVERIFY(opener.opened.isEmpty());
    else
        QCOMPARE(opener.opened, QList<QUrl>{QUrl(opened)});
}

void TestSystem::helpTopicUsesTheWebServiceSetting()
{
    RecordingShellOpener opener;
    SavePrefSetting(QStringLiteral("webServiceBase"), QString());
    {
        // Without an address the user is told so, once for each request.
        PromptResponder prompts;
        QCOMPARE(OpenHelpTopic(nullptr, QStringLiteral("records")), -1);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("No help address is set; see the README at ") + readmePath());
        // The README it names lies there (beside the program in a build folder).
        QCOMPARE(readmePath(), programFolder() + QStringLiteral("README.md"));
        // The message sends the user to this file, so it is not enough that the path is put
        // together correctly.
        QVERIFY(QFileInfo(readmePath()).isFile());
        QCOMPARE(OpenWebServicePage(nullptr, QStringLiteral("helpcenter"), false), -1);
        QCOMPARE(prompts.asked().size(), 2);
    }
    QVERIFY(opener.opened.isEmpty());

    // The base is saved with a slash at its end, and the page name follows without a second one.
    SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://help.example.org/"));
    setWebProductId(2);
    QCOMPARE(OpenHelpTopic(nullptr, QStringLiteral("a&b c")), 1);
    QCOMPARE(opener.opened.size(), 1);
    // The ampersand in the topic has to arrive as %26, or it would begin a new key of the query.
    // The fully encoded form is compared because the usual text form shows the blank decoded.
    QCOMPARE(opener.opened.first().toString(QUrl::FullyEncoded),
             QStringLiteral("https://help.example.org/appredirect.php?page=helpdoc&hkey=a%26b%20c&pid=2&ver=3.3.1"));
    // An empty topic leaves the hkey out altogether and opens the help page without one.
    QCOMPARE(OpenHelpTopic(nullptr, QString()), 1);
    QCOMPARE(opener.opened.last().toString(),
             QStringLiteral("https://help.example.org/appredirect.php?page=helpdoc&pid=2&ver=3.3.1"));
    // The help centre, as F1 and the main window's help button open it, without product keys.
    QCOMPARE(OpenWebServicePage(nullptr, QStringLiteral("helpcenter"), false), 1);
    QCOMPARE(opener.opened.last().toString(), QStringLiteral("https://help.example.org/appredirect.php?page=helpcenter"));
    // The product id and the address outlive this slot, so both go back to their unset state.
    setWebProductId(0);
    SavePrefSetting(QStringLiteral("webServiceBase"), QString());
}

void TestSystem::folderHelpers()
{
    RecordingShellOpener opener;
    QTemporaryDir dir;
    QVERIFY(IsFolderWritable(dir.path()));
    // A check for write access may have to create a file. Hidden files are listed too, so a
    // leftover of either kind would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(!IsFolderWritable(dir.filePath(QStringLiteral("missing"))));
    QCOMPARE(ExploreFolder(dir.path()), 1);
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
    // A missing folder gives -1 and does not reach the opener: the count below stays at one.
    QCOMPARE(ExploreFolder(dir.filePath(QStringLiteral("missing"))), -1);
    QCOMPARE(opener.opened.size(), 1);
}

// Builds 21 rows from 3 levels and 7 kinds. Kinds 0 to 3 beep at level 0, kinds 4 and 5 play their
// wave at levels 0 and 1, and kind 6 plays nothing; at level 2 all are silent.
void TestSystem::soundLevelDecidesWhatPlays_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("played");
    for (int level = 0; level <= 2; ++level) {
        for (int kind = 0; kind <= 6; ++kind) {
            QString played;
            if (kind <= 3 && level == 0)
                played = QStringLiteral("beep");
            else if (kind == 4 && level <= 1)
                played = QStringLiteral("notify.wav");
            else if (kind == 5 && level <= 1)
                played = QStringLiteral("ding.wav");
            QTest::addRow("level %d kind %d", level, kind) << level << kind << played;
        }
    }
}

void TestSystem::soundLevelDecidesWhatPlays()
{
    QFETCH(int, level);
    QFETCH(int, kind);
    QFETCH(QString, played);
    RecordingSoundPlayer player;
    setSystemSoundLevel(level);
    PlayNotificationSound(kind, QStringLiteral("ignored"));
    // Set back before the comparison, because a failed comparison returns from the slot and would
    // leave the level in force for the slots after it.
    setSystemSoundLevel(0);
    // An empty name in the row means silence, so it is compared with an empty list and not with a
    // list that holds an empty name.
    QCOMPARE(player.played, played.isEmpty() ? QStringList() : QStringList{played});
}

void TestSystem::notificationSoundsAreBesideTheProgram_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("notify") << int(nsNotify);
    QTest::newRow("ding") << int(nsDing);
}

// The build makes the sounds where the program looks for them: Media/ beside it, each a short
// wave of 16-bit PCM.
void TestSystem::notificationSoundsAreBesideTheProgram()
{
    QFETCH(int, kind);
    RecordingSoundPlayer player;
    // Needs a sound level of 0 or 1: at level 2 neither of the two kinds would play.
    PlayNotificationSound(kind, QVariant());
    QCOMPARE(player.waves.size(), 1);
    const QString path = player.waves.first();
    QVERIFY(path.startsWith(programFolder() + QStringLiteral("Media/")));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray wave = file.readAll();
    // The header takes 44 bytes: 12 for the RIFF head, 24 for the format chunk and 8 for the head
    // of the data chunk. Anything beyond that is sound. The check also keeps the fixed offsets
    // below within the array.
    QVERIFY(wave.size() > 44);
    // Wave files store the low byte first. Each byte goes through quint8, since char may be signed
    // and a byte above 127 would otherwise fill the upper bits with ones.
    const auto word = [&wave](int at) { return quint16(quint8(wave.at(at)) | quint8(wave.at(at + 1)) << 8); };
    const auto longWord = [&](int at) { return quint32(word(at)) | quint32(word(at + 2)) << 16; };
    QCOMPARE(wave.left(4), QByteArray("RIFF"));
    // Bytes 4 to 7, the length in the RIFF head, are passed over here; the length of the data
    // chunk is checked instead.
    QCOMPARE(wave.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(word(20), quint16(1));   // PCM
    QCOMPARE(word(34), quint16(16));  // bits a sample
    QCOMPARE(wave.mid(36, 4), QByteArray("data"));
    // The data chunk has to reach exactly to the end of the file, so a cut file fails and so does
    // one with a further chunk.
    QCOMPARE(qint64(longWord(40)), qint64(wave.size() - 44));
    // The value at offset 28 is the number of bytes played in a second: 44100 bytes at 88200 a
    // second last 0.5 s.
    const double seconds = double(longWord(40)) / longWord(28);
    QVERIFY2(seconds >= 0.1 && seconds <= 2.0, qPrintable(QString::number(seconds)));
}

void TestSystem::missingSoundFileIsTracedOnce()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Media/notify.wav"));
    TraceReports reports;
    MediaSoundPlayer player;
    player.playWave(missing);
    // The second request for the same missing file must add no report, while a different missing
    // file further down is reported on its own.
    player.playWave(missing);
    QCOMPARE(reports.count(), 1);
    QVERIFY(reports.descriptions.first().contains(missing));
    player.playWave(dir.filePath(QStringLiteral("Media/ding.wav")));
    QCOMPARE(reports.count(), 2);
}

// Qt writes months with M and minutes with m; the program's formatter has m for months and n for
// minutes, so MM becomes mm and mm becomes nn. The hour HH goes to lower case, AP turns into
// am/pm, and quoted words change from single to double quotes.
void TestSystem::datePatternsBecomeFormatterTokens_data()
{
    QTest::addColumn<QString>("qtFormat");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("order");
    QTest::newRow("US long") << "dddd, MMMM d, yyyy" << "dddd, mmmm d, yyyy" << "MDY";
    QTest::newRow("German short") << "dd.MM.yy" << "dd.mm.yy" << "DMY";
    QTest::newRow("ISO") << "yyyy-MM-dd" << "yyyy-mm-dd" << "YMD";
    QTest::newRow("quoted literal") << "d 'de' MMMM 'de' yyyy" << "d \"de\" mmmm \"de\" yyyy" << "DMY";
    // A pattern without day, month and year has no order to read, and DMY is the result.
    QTest::newRow("12-hour time") << "h:mm AP" << "h:nn am/pm" << "DMY";
    QTest::newRow("24-hour time") << "HH:mm:ss" << "hh:nn:ss" << "DMY";
    // The weekday ddd does not count as the day of the month. The month is the first part that
    // matters here, hence MDY.
    QTest::newRow("weekday first") << "ddd MMM d yyyy" << "ddd mmm d yyyy" << "MDY";
}

void TestSystem::datePatternsBecomeFormatterTokens()
{
    QFETCH(QString, qtFormat);
    QFETCH(QString, pattern);
    QFETCH(QString, order);
    QCOMPARE(ConvertLocaleDatePattern(qtFormat), pattern);
    QCOMPARE(LocaleDateOrderOf(qtFormat), order);
}

void TestSystem::localeValuesOfKnownLocales_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("listSeparator");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("twelveHour");
    // In this count 1 is Sunday and 2 is Monday. The value read singly below starts with Monday as
    // 0, so the test converts it: Monday gives (0 + 1) % 7 + 1 = 2, and Sunday gives (6 + 1) % 7 +
    // 1 = 1.
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<bool>("inches");
    QTest::addColumn<int>("charset");
    QTest::newRow("en_US") << "en_US" << "." << "," << "MDY" << true << 1 << true << 0;
    QTest::newRow("de_DE") << "de_DE" << "," << ";" << "DMY" << false << 2 << false << 0;
    QTest::newRow("tr_TR") << "tr_TR" << "," << ";" << "DMY" << false << 2 << false << 162;
}

void TestSystem::localeValuesOfKnownLocales()
{
    QFETCH(QString, name);
    QFETCH(QString, decimal);
    QFETCH(QString, listSeparator);
    QFETCH(QString, order);
    QFETCH(bool, twelveHour);
    QFETCH(int, firstDay);
    QFETCH(bool, inches);
    QFETCH(int, charset);
    const QLocale locale(name);
    const LocaleValues values = ReadLocaleValues(locale);
    QCOMPARE(values.localeDecimal, decimal);
    QCOMPARE(values.localeListSeparator, listSeparator);
    QCOMPARE(values.localeDateOrder, order);
    QCOMPARE(values.locale12Hour, twelveHour);
    QCOMPARE(values.localeFirstDayOfWeek, firstDay);
    QCOMPARE(values.bUseInches, inches);
    QCOMPARE(values.interfaceCharset, charset);
    // A capital M would mean that Qt's own pattern had been stored without the change to the
    // formatter's letters.
    QVERIFY(!values.localeShortDate.contains(QLatin1Char('M')));
    QCOMPARE(GetLocaleValue(lvDecimal, locale), decimal);
    QCOMPARE(GetLocaleValue(lvMeasurement, locale), inches ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(GetLocaleValue(lvTimeFormat, locale), twelveHour ? QStringLiteral("0") : QStringLiteral("1"));
    // Windows counts 0 Monday ... 6 Sunday; the program 1 Sunday ... 7 Saturday.
    QCOMPARE((GetLocaleValue(lvFirstDayOfWeek, locale).toInt() + 1) % 7 + 1, firstDay);
    // An id that is not known gives empty text.
    QCOMPARE(GetLocaleValue(9999, locale), QString());
}

void TestSystem::timeCountersFollowTheClock()
{
    ManualClock clock(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 50)), 500.0);
    ClockScope scope(clock);
    QCOMPARE(GetTickSeconds(), 500.0);
    MarkProgramStart();
    clock.advance(2.5);
    QCOMPARE(GetSecondsSinceStart(), 2.5);

    ResetDayRolloverTimer();
    // The timer starts from the time of day: 23:59:50 is second 86390, and with the 2.5 s that
    // have passed it is 86392.5.
    QCOMPARE(GetDayRolloverTimer(), 86392.5);
    clock.advance(20);  // past midnight
    // The clock now shows 00:00:12.5 of the next day. The timer adds 86400 for the midnight it has
    // passed, so it does not jump back and differences taken across midnight stay right.
    QCOMPARE(GetDayRolloverTimer(), 12.5 + 86400);
    clock.advance(86400);
    // A second midnight adds another 86400, so the days add up.
    QCOMPARE(GetDayRolloverTimer(), 12.5 + 86400 * 2);
    ResetDayRolloverTimer();

    QTemporaryDir dir;
    // A missing file is given the clock's current time, so a caller cannot tell from the result
    // that the file is absent.
    QCOMPARE(GetFileLocalTime(dir.filePath(QStringLiteral("missing"))), clock.now());
    const QString path = dir.filePath(QStringLiteral("f"));
    writeFile(path, "x");
    const QDateTime stamp(QDate(2020, 5, 6), QTime(7, 8, 9));
    QFile file(path);
    // Qt can set a file's time only while the file is open, so it is opened although nothing is
    // written.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    QDateTime read;
    GetFileLocalTime(path, read);
    QCOMPARE(read, stamp);
}

// The C library's version is passed as 2 and minor: with 36 it knows the tunable, with 34 it does
// not. The kernel mode is the text of the kernel's own file, with the mode in force in brackets.
void TestSystem::largePagesStepFollowsSettingKernelAndLibrary_data()
{
    QTest::addColumn<QByteArray>("tunables");  // "-": unset
    QTest::addColumn<bool>("restarted");
    QTest::addColumn<QByteArray>("kernelMode");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("step");
    const QByteArray advised("always [madvise] never");
    const int nothing = int(LargeMemoryPages::Step::Nothing);
    const int restart = int(LargeMemoryPages::Step::Restart);
    QTest::newRow("unset, advised") << QByteArray("-") << false << advised << 36 << restart;
    QTest::newRow("kernel always") << QByteArray("-") << false << QByteArray("[always] madvise never") << 36 << restart;
    QTest::newRow("other settings") << QByteArray("glibc.malloc.check=0") << false << advised << 36 << restart;
    // A caller who has set the tunable, whether off or on as in the next row, has decided, and the
    // program does not restart. Other tunables, as in the row above, are no such decision.
    QTest::newRow("caller chose off") << QByteArray("glibc.malloc.hugetlb=0") << false << advised << 36 << nothing;
    QTest::newRow("caller chose on") << QByteArray("x=1:glibc.malloc.hugetlb=1") << false << advised << 36 << nothing;
    QTest::newRow("kernel never") << QByteArray("-") << false << QByteArray("always madvise [never]") << 36 << nothing;
    QTest::newRow("no kernel mode") << QByteArray("-") << false << QByteArray() << 36 << nothing;
    QTest::newRow("library without it") << QByteArray("-") << false << advised << 34 << nothing;
    // The mark of the second start comes before the other tests: the tunable is set and the kernel
    // mode is empty, and on a first start either would give Nothing.
    QTest::newRow("second start") << QByteArray("glibc.malloc.hugetlb=1") << true << QByteArray() << 36
                                  << int(LargeMemoryPages::Step::Restore);
}

void TestSystem::largePagesStepFollowsSettingKernelAndLibrary()
{
    QFETCH(QByteArray, tunables);
    QFETCH(bool, restarted);
    QFETCH(QByteArray, kernelMode);
    QFETCH(int, minor);
    QFETCH(int, step);
    // A dash in the row stands for a variable that is not set, which stepFor gets as a null
    // pointer, as getenv would return it.
    const char *value = tunables == "-" ? nullptr : tunables.constData();
    QCOMPARE(int(LargeMemoryPages::stepFor(value, restarted, kernelMode, 2, minor)), step);
    // The setting goes behind what the caller had, after a colon: glibc.malloc.check=0 becomes
    // glibc.malloc.check=0:glibc.malloc.hugetlb=1. Without an earlier value it stands alone.
    if (step == int(LargeMemoryPages::Step::Restart))
        QVERIFY(LargeMemoryPages::withLargePages(value).endsWith(value ? QByteArray(":glibc.malloc.hugetlb=1")
                                                                      : QByteArray("glibc.malloc.hugetlb=1")));
}

// The real start: this test started again as the probe, which restarts itself onto large pages
// and gives the environment back as the caller set it.
void TestSystem::largePagesRestartKeepsTheCallersSetting_data()
{
    QTest::addColumn<QString>("tunables");  // "-": unset
    QTest::addColumn<bool>("large");
    QTest::newRow("unset") << QStringLiteral("-") << true;
    QTest::newRow("other settings kept") << QStringLiteral("glibc.malloc.check=0") << true;
    QTest::newRow("caller chose off") << QStringLiteral("glibc.malloc.hugetlb=0") << false;
}

void TestSystem::largePagesRestartKeepsTheCallersSetting()
{
    QFETCH(QString, tunables);
    QFETCH(bool, large);
    // Rows that expect large pages need the kernel's support. The row in which the caller switched
    // them off runs on any kernel.
    if (large && !kernelHasLargePages())
        QSKIP("The kernel gives no large pages here");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // main finds this variable and acts as the probe; without it, the copy would run the whole
    // test program again.
    environment.insert(QString::fromLatin1(largePagesProbe), QStringLiteral("1"));
    // A mark inherited from this process would make the probe take its first start for the second
    // one.
    environment.remove(QStringLiteral("QV_LARGE_PAGES_RESTART"));
    if (tunables == QLatin1String("-"))
        environment.remove(QStringLiteral("GLIBC_TUNABLES"));
    else
        environment.insert(QStringLiteral("GLIBC_TUNABLES"), tunables);
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(probe.waitForFinished(30000));
    const QString said = QString::fromLatin1(probe.readAllStandardOutput()).trimmed();
#if defined(__SANITIZE_ADDRESS__)
    const bool heapAdvised = false;  // the sanitizer's allocator stands in for the C library's
#else
    const bool heapAdvised = large;
#endif
    // The comparison covers the whole line. marker=0 says that the restart mark is gone from the
    // environment, and the tunables must be those of the caller, without the setting that was
    // added for the restart.
    const QString expected = QStringLiteral("active=%1 heap=%2 tunables=%3 marker=0")
                                 .arg(large ? 1 : 0)
                                 .arg(heapAdvised ? 1 : 0)
                                 .arg(tunables == QLatin1String("-") ? QStringLiteral("(unset)") : tunables);
    QCOMPARE(said, expected);
}

// A main of its own, because the probe has to be told apart before anything else is set up.
int main(int argc, char *argv[])
{
    // Stands ahead of the test environment and of QApplication, so that the probe calls
    // applyAtStart as the first step of its process.
    if (std::getenv(largePagesProbe))
        return probeLargePages(argv);
    // Done before QApplication is built, so that Qt starts up in the prepared environment.
    QvTest::prepareEnvironment();
    InstallStartupHooks();
    QApplication app(argc, argv);
    // Fixes the resolution at 96 dots an inch, so that sizes do not depend on the screen the tests
    // run on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSystem tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_system.moc"
