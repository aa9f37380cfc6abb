#pragma once

// What must hold before an import run starts: something matched, the user's consent to leave
// unmatched columns out, and for updates a key column that is matched to a text or number
// field. Each refusal is told to the user (or asked) here.
struct ImportStartState {
    int matchedColumns = 0;
    int unmatchedColumns = 0;
    int importTask = 0;         // ImportTask
    int keyColumn = 0;          // the key's source column (from 1), 0 when none is chosen
    bool keyColumnMatched = false;
    int keyFieldDataType = 0;   // the data type of the key column's field
};

// The outcome: the run may start, or not; focusKeyField when the key-field list should take
// the focus.
struct ImportStartDecision {
    bool start = false;
    bool focusKeyField = false;
};

ImportStartDecision CheckImportStart(const ImportStartState &state);
