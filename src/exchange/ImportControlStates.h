#pragma once

// Which controls of the import dialog can be used, from what the dialog holds: a loaded source
// (with at least one column and a catalog selected) enables the task, header, key, relationship,
// list and command controls; the separator group shows whenever a delimited text file is chosen,
// loaded or not (a separator that reads nothing must stay changeable); "IMPORT" needs
// a match, a catalog and a source file that still exists; IDs in relationship fields rule out
// creating related records; the key field is for updates.
struct ImportControlInput {
    bool sourceReady = false;       // matching columns exist and a catalog is selected
    bool textSource = false;        // a file is chosen and its kind is "2" or "0"
    bool catalogSelected = false;
    bool sourceFileExists = false;
    bool rowSelected = false;       // a row of the matched field list is selected
    int matchedColumns = 0;
    bool customSeparator = false;   // "Custom" is the chosen field separator
    bool relationsAsIdentifiers = false;
    bool updateTask = false;
};

struct ImportControlStates {
    bool sourceControls = false;    // task, header, relationship options, list and their captions
    bool separatorGroupVisible = false;
    bool customSeparatorVisible = false;
    bool matchEnabled = false;
    bool importEnabled = false;
    bool autoCreateEnabled = false;
    bool autoCreateCleared = false; // the auto-create option is unchecked
    bool keyFieldEnabled = false;
};

ImportControlStates ComputeImportControlStates(const ImportControlInput &input);
