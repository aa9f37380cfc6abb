#include "files/FileDeletionSteps.h"

#include "common/StatusCode.h"
#include "data/model/DeletionSteps.h"
#include "files/dbFile.h"

namespace {

// A file that cannot be loaded, or that is shared, is left alone.
int deleteUnsharedFile(int fileID)
{
    dbFile file;
    if (fileID < 1 || file.LoadPropertiesFromDB(fileID) != statusDone || file.isShared)
        return statusDone;
    return file.DeleteFileData();
}

} // namespace

void RegisterFileDeletionSteps()
{
    RegisterDeletionStep(DeletedObject::FieldFile, DeletionStep::FieldFileData, deleteUnsharedFile);
}
