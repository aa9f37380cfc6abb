#include "TestMain.h"
class tst_common : public QObject { Q_OBJECT };
QV_TEST_MAIN(tst_common)
#include "tst_common.moc"
