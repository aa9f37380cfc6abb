#pragma once

class dbColumn;
class dbFile;

// What storing a new file for a record's file field reads of the field's editor: the field,
// the record, the file the field held so far and the thumbnail area (in twips). The file field
// editor implements it; tests pass a stand-in.
class FileBoxTarget
{
public:
    virtual ~FileBoxTarget() = default;
    virtual dbColumn *targetColumn() const = 0;
    virtual int currentRecordID() const = 0;
    // The field's previous file; nullptr or one with ID 0 when it held none.
    virtual dbFile *currentFile() const = 0;
    virtual int lReservedImgWidth() const = 0;
    virtual int lReservedImgHeight() const = 0;
    // The record's file field was set to a stored file or cleared by this program, and that
    // is committed: the record's modification stamp moved by the box's own hand.
    virtual void referenceCommitted() = 0;
};
