#pragma once
#include "session/session_state.h" // editionFor

#include <QString>
#include <QStringList>

// The first steps of every start, before any window exists.

// Records the first command-line argument (arguments[0] is the program) in
// SMS.ini [sms] dxbb, reads it back and sets currentSession().Edition from what was
// read, so a start with no argument clears the edition of the last one.
// Throws AppError when SMS.ini cannot be written.
void recordStartArgument(const QStringList& arguments);

// The operator's message when the GBK converter is missing.
inline const QString MissingGbkMessage =
    QStringLiteral("系统缺少GBK汉字编码转换组件，程序无法保存和发送中文内容，不能运行。\r请重新安装青禾短信通。");
// False, after telling the operator in an error box, when the GBK converter
// is missing: settings, cipher texts and messages would all come out empty.
// The program must not go on then.
bool textConversionReady();
