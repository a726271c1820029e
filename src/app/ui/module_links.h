#pragma once

// Ties together the windows that open one another across the subsystems, so
// that neither side includes the other: the SMS and e-mail histories open the
// SMS groups manager, the SMS picker opens the history of one number. The
// program calls this once before its first window.
void LinkModules();
