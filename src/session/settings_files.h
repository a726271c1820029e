#pragma once
#include "platform/profile_file.h"

#include <QString>

// The five settings files and where each lies. SMS.ini, busi.ini and smzinidjb
// lie in the system folder, shared by every copy of the program; config.ini and
// Mail.ini in the program folder (AppPaths). Each subsystem keeps the typed
// accessors of its own keys beside its logic and opens its file through here;
// each accessor opens the file, reads or writes its one key and closes it
// again, so nothing is cached. Writes throw AppError ("Unable to write to ...")
// when the file cannot be written.
namespace Settings {

QString smsIniPath();
QString busiIniPath();
QString loginMemoryPath(); // smzinidjb
QString configIniPath();
QString mailIniPath();

ProfileFile smsIni();
ProfileFile busiIni();
ProfileFile loginMemory();
ProfileFile configIni();
ProfileFile mailIni();

} // namespace Settings
