#pragma once

class QFont;
class QWidget;

// Copies font name, size, bold and italic from the source to the target control; a part the
// source lacks is skipped and the target's other font settings stay. The character set of the
// original program has no meaning for Qt fonts: the flag is accepted and changes nothing.
void CopyFont(const QWidget *source, QWidget *target, bool bCopyCharset = false);
void CopyFont(const QFont &source, QWidget *target, bool bCopyCharset = false);
