#pragma once
#include "store/send_list_table.h"

#include <vector>

// The send list (sms_send) both composers fill from their pickers, from SMS
// groups and by hand. Which address of a contact joins is the composer's
// rule (a mobile number, an e-mail address); that each address stands in the
// list once is the list's own.

// Appends the candidates whose address (tel, as given) is neither in the list
// yet nor taken by an earlier candidate, in one transaction. Returns how many
// joined.
int joinSendList(const std::vector<SendListRow>& candidates);
