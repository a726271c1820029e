#pragma once

// Ties together the windows that open one another across the subsystems where
// the lower one may not include the upper: the SMS picker of the contact book
// opens the history of one number of the SMS module, the SMS groups window
// exports its members through the export module. The program calls this
// once before its first window.
void linkModules();
