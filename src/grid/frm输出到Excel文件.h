#pragma once
// The earlier form of the export window. No window opens it: nothing sets its grid, fills its
// chooser or calls its export.
#include "grid/exportdialog.h"
#include "shell/singleinstance.h"

class frm输出到Excel文件 : public grid::ExportDialog, public shell::SingleInstance<frm输出到Excel文件> {
public:
    explicit frm输出到Excel文件(QWidget *parent = nullptr);
};
