#pragma once

// The proof at start-up that the data file is there and sound.
enum class DataFileState {
    Ready,      // open on the program's connection, ContactCount set
    CannotOpen, // missing, not a file, or held locked by another program
    Damaged,    // opens, but its contacts cannot be counted
};

// Builds currentSession().ConnectionString once from the program folder, opens the
// data file it names and counts the contacts into currentSession().ContactCount.
// Waits at most a second on a lock, so a locked file is reported at once. On
// anything but Ready the connection is closed again.
DataFileState proveDataFile();
