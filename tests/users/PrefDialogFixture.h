#pragma once

#include "common/PromptInterface.h"
#include "users/PreferenceStore.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QTreeWidgetItem;
class QWidget;
class dbTable;
class frmHiddenTools;
class frmSysOptionsGlobal;

// What the tests of the preferences dialog share: a database with two user catalogs and a
// logged-on user, fresh settings for each test, a store that records the save's writes, and
// readers of the stored values.

// Records every write of the save in order ("global key=value", "user ...", "pref ...",
// "run=command arguments") and passes it on to the program's stores. A key can be made to fail
// as the database would (nothing written, -3) or to raise an unexpected error.
class RecordingStore : public PreferenceStore
{
public:
    QStringList writes;
    QString failAt;     // "global devMessagesDisplay"
    QString throwAt;

    int WriteGlobalPref(const QString &key, const QString &value) override;
    int WriteUserPref(const QString &key, const QString &value) override;
    int SavePref(const QString &name, const QString &value) override;
    int SetRunAtLogon(const QString &command, const QString &arguments) override;
    // The keys written, without values.
    QStringList keys() const;
    // The value written last under the key; "<none>" when it was not written.
    QString valueOf(const QString &key) const;

private:
    bool record(const QString &key, const QString &value);
};

namespace PrefTest {

// The keys of the global part of a full save, in their order.
extern const QStringList globalKeys;
// The last writes of a save while the password is not remembered.
extern const QStringList forgotten;
// The keys of the personal part, in their order, for a user with or without the settings right.
QStringList personalKeys(bool settingsRight);

void setGlobalRow(const QString &key, const QString &value);
void setUserRow(int userID, const QString &key, const QString &value);
// The stored text of a global or a current user's key ("" without a row).
QString globalRow(const QString &key);
QString userRow(const QString &key);
int globalRowCount();
// A value of the settings branch "Pref" as the settings file holds it; "<none>" when missing.
QString prefValue(const QString &name);

QTreeWidgetItem *node(const frmSysOptionsGlobal &dialog, int key);
QStringList nodeTexts(const frmSysOptionsGlobal &dialog);
QStringList visibleFrames(const frmSysOptionsGlobal &dialog);
// Saves a review copy under build/screenshots/preferences/.
void snap(QWidget *widget, const QString &name);
PromptAnswer folderAnswer(const QString &folder);

} // namespace PrefTest

// The database, settings and hooks of a test run; the test object calls the four members from
// its slots of the same names.
class PrefDialogFixture
{
public:
    PrefDialogFixture();
    ~PrefDialogFixture();
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The database of the engine with the two user catalogs "Tasks" and "Notes" (shown on the
    // desktop, readable) and a logged-on user "ann", without any settings row. Made once per
    // engine and emptied of its settings for each further test.
    bool openAs(bool settingsRight, const QString &engine = QStringLiteral("sqlite"));
    static dbTable *catalog(const QString &title);
    QString rootPath() const { return m_root.path(); }

    int reloads = 0;    // toolbar refreshes seen

private:
    QTemporaryDir m_root;
    QString m_dataRoot;
    std::unique_ptr<frmHiddenTools> m_tools;
    QString m_openEngine;
    int m_userID = 0;
};
