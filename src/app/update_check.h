#pragma once
#include "sms/gateway.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// A check is due when the last one lies more than five days away from today
// (either way, so a clock set back does not stop checks for good).
bool isUpdateCheckDue(QDate lastCheck, QDate today);

// Whether the server's version (trimmed, lower case) is newer than the one the
// local version file records. No file or an empty one: yes. A first line
// without "version": no. Otherwise the line from its ninth character on (after
// a prefix such as "version=") is compared with the server's text.
bool isNewerVersionPublished(const QString& versionFilePath, const QString& serverVersion);

QString updaterPath(); // the updater in the program folder
// The updater's arguments: its window title, the program file and the version
// file on the update server.
QStringList updaterArguments();
// The whole command line as the updater receives it.
QString updaterCommandLine();

// The version check of the main window's creation. Writes today as the day of
// the last check before asking the gateway for the newest version (with the
// session's account), so a failing gateway is asked again only after five
// more days; an empty answer counts as a failed query. When a newer version
// is published and the updater is there, asks whether to update; on Yes
// starts the updater, waits a second, calls closeWindow and ends the process.
// Answers whether a check was due.
bool CheckForUpdate(Gateway& gateway, const std::function<void()>& closeWindow);
