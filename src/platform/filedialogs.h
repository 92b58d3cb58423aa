#pragma once
// Where the program's file dialogs start: what the program writes (workbooks, reports, exported
// files) is saved in the program folder's "output" folder; what the user brings in (attachments,
// pictures, templates) is looked for in his documents folder (his home folder where he has none).
// A dialog that has a folder of its own (a path the window shows) starts there while it exists.
#include <QString>

class QFileDialog;

namespace platform {

enum class FileDialogStart { Output, Documents };

// The folder a dialog of that kind starts in.
QString fileDialogFolder(FileDialogStart start);
// Points the dialog at `preferred` where that is an absolute path of a folder that exists, otherwise at the folder of its kind.
void startFileDialog(QFileDialog &dialog, FileDialogStart start, const QString &preferred = {});

} // namespace platform
