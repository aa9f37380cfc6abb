// Vespo, the background program that moves attachment contents between this machine's cache
// files and the database, one direction per process.

#include "transfer/bgModMain.h"

int main(int argc, char *argv[])
{
    return bgModMain::TransferProcessMain(argc, argv);
}
