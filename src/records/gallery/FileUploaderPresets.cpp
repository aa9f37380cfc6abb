#include "records/gallery/FileUploaderPresets.h"

#include "files/dbFile.h"
#include "schema/dbColumn.h"

namespace {

// A store mode with a radio button of its own; any other mode leaves the link selected.
bool hasMethodButton(int storeMode)
{
    return storeMode >= 1 && storeMode <= 3;
}

} // namespace

FileUploaderPresets FileUploaderPresets::forTask(int currentTask, const dbColumn *field, const dbFile *file,
                                                 int dbProvider)
{
    FileUploaderPresets p;
    switch (currentTask) {
    case 4:
        p.addToGallery = true;
        p.galleryEnabled = false;
        break;
    case 5:
        if (field) {
            p.addToGallery = field->optAddToGallery;
            if (hasMethodButton(field->optStoreMode))
                p.storeMethod = field->optStoreMode;
            p.saveLowRes = field->optSaveLowResImage;
        }
        break;
    case 6:
        p.addToGallery = true;
        p.galleryEnabled = false;
        if (file) {
            p.description = file->sDescription;
            if (hasMethodButton(file->storeMode))
                p.storeMethod = file->storeMode;
        }
        break;
    default:
        break;
    }
    p.serverMethodEnabled = dbProvider != 1;
    // The reduced copy belongs to the server method only.
    if (p.storeMethod != 3)
        p.saveLowRes = false;
    return p;
}
