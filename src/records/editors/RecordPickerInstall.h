#pragma once

// Makes the guided editor the record picker of the generic dialog: the dialog shown as a window
// embeds one (uctXrefItemList) over the catalog's display field, and a prompt answered without
// the window chooses among the records that editor would list for an empty text. Called once at
// start-up; tests call it where they need the picker.
void InstallRecordPicker();
