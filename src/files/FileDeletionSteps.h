#pragma once

// Registers what stored files add to the deletion of other objects (data/model/DeletionSteps):
// a file that a dropped file field referred to goes with its row, tasks and local files, unless
// it is shared in the file gallery.
void RegisterFileDeletionSteps();
