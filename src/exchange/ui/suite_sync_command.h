#pragma once

class QWidget;

// The steps behind both synchronisation buttons (the contact book's
// "同步员工客户供应商到通讯录" and the SMS composer's "同步通讯录"): the
// information message, the run of the session's edition with a progress box
// per source, and the error box naming the source when one failed (the
// contacts then stay as they were). The contact book held in memory stops
// reading meanwhile; the caller reads it again afterwards, whatever the
// outcome. Returns true when the run completed.
bool runSuiteSyncCommand(QWidget* owner);
