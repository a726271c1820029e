#pragma once
#include <QString>

// busi.ini [busidata] path: the business suite's own file that holds its
// members (Hy_cust) and employees (Emploee) in the branch-store edition, set
// up beside the suite's own settings in that shared file; the program only
// reads it. Empty: the data file holds them. A relative path is taken from
// the program folder.
namespace Settings {
QString suiteDataFile();
void setSuiteDataFile(const QString& path);
} // namespace Settings
