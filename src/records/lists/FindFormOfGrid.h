#pragma once

class QWidget;
class RecordListForm;
class RecordListWindow;

// The form that holds a record grid: the nearest window around it that holds record lists (a
// separate record window before the main window); nullptr when none.
RecordListForm *FindFormOfGrid(const QWidget *grid);

// The record window (of a separate window or of the main window) whose record lists contain
// the grid; nullptr when none.
RecordListWindow *FindDataWindowOfGrid(const QWidget *grid);
