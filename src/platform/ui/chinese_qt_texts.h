#pragma once

class QCoreApplication;

// Qt's own texts in Simplified Chinese: the buttons of message boxes (是, 否,
// 确定, 取消), the file dialogs, the calendar. The translation is compiled into
// the program. False when it could not be loaded (Qt's English stays).
bool installChineseQtTexts(QCoreApplication& app);
