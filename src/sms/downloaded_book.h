#pragma once
#include <QString>

// Puts the records of a downloaded ADDRESSBOOKS text into the selection list
// sms_chose, replacing what it held, in one transaction. An empty text leaves
// the list as it is. Returns the number of rows stored.
int StoreDownloadedBook(const QString& addressBooks);
