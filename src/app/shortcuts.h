#pragma once
#include <QString>

// Where the first-run shortcuts go: the user's desktop folder and the folder
// of the applications menu (the menu entry lives in a "青禾短讯通" folder there).
struct ShortcutPlaces {
    QString desktopDir;
    QString applicationsDir;
    QString program;    // the executable the shortcuts start
    QString workingDir; // the program folder
    // An installed program's own menu entry (<prefix>/share/applications/...):
    // where it exists, it is the menu entry and the shortcuts are not made.
    QString installedEntry;

    // The user's own folders and this program.
    static ShortcutPlaces standard();
};

inline constexpr const char* ShortcutFileName = "青禾短讯通单机版.desktop";
inline constexpr const char* MenuFolderName = "青禾短讯通";

// Runs at every start. Once the menu entry (or the installation's) exists nothing is done, even when
// the operator has deleted the desktop shortcut: that was their choice. An
// existing file is never overwritten. Failures are ignored; start-up goes on.
void CreateShortcuts(const ShortcutPlaces& places);

// The text of the desktop entry that starts the program.
QByteArray shortcutContent(const ShortcutPlaces& places);
