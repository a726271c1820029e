#pragma once
#include <QString>

// An installed program keeps the operator's files in a folder of their own
// (AppPaths::programDir), which the package cannot fill. At every start the
// delivered files that are missing there are copied in from deliveredDir
// (AppPaths::deliveredDir(); nothing is done when it is empty):
//  - the empty data file, but only while the folder holds no backup either:
//    with a backup in bak/ the missing data file takes the restore road, as
//    an empty book put in its place would hide the operator's contacts;
//  - the forbidden-word list sys/wjztxt.txt.
// An existing file is never overwritten. Failures are left to the checks that
// follow (the data file's test takes the restore road).
void prepareProgramFolder(const QString& deliveredDir);
