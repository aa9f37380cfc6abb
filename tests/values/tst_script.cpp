/*
 * Runs a Qt Test program whose one slot has an empty body.
 */
#include "TestMain.h"

class tst_script : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() {}
};

QV_TEST_MAIN(tst_script)
#include "tst_script.moc"
