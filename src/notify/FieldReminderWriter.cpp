/*
 * Keeps the process-wide pointer to the installed writer, which its installer still owns.
 */
#include "notify/FieldReminderWriter.h"

namespace {
FieldReminderWriter *installedWriter = nullptr;
}

FieldReminderWriter *fieldReminderWriter()
{
    return installedWriter;
}

void setFieldReminderWriter(FieldReminderWriter *writer)
{
    installedWriter = writer;
}
