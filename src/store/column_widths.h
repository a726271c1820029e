#pragma once
#include <string_view>

// The widths of the text columns of the data file (characters), the one list
// every box that edits a column takes its limit from, so that nothing longer
// reaches the data file from a window. It follows the width comments of
// schema.sql; a test holds the two together.
struct TextColumnWidth {
    std::string_view table;
    std::string_view column;
    int width;
};

inline constexpr TextColumnWidth TextColumnWidths[] = {
    // KSMS_lxr
    {"KSMS_lxr", "name", 50},
    {"KSMS_lxr", "company", 60},
    {"KSMS_lxr", "Mobiletel", 50},
    {"KSMS_lxr", "Address", 80},
    {"KSMS_lxr", "bz", 80},
    {"KSMS_lxr", "fltext", 50},
    {"KSMS_lxr", "cxm", 10},
    {"KSMS_lxr", "companycxm", 50},
    {"KSMS_lxr", "tel", 50},
    {"KSMS_lxr", "cjr", 8},
    {"KSMS_lxr", "BM", 50},
    {"KSMS_lxr", "zw", 50},
    {"KSMS_lxr", "email", 50},
    {"KSMS_lxr", "fax", 50},
    {"KSMS_lxr", "QQ", 50},
    {"KSMS_lxr", "msn", 50},
    {"KSMS_lxr", "other", 200},
    {"KSMS_lxr", "PYM", 50},
    // kcategory
    {"kcategory", "text", 20},
    {"kcategory", "Mainid", 3},
    {"kcategory", "Subid", 6},
    {"kcategory", "Subsubid", 9},
    {"kcategory", "Zid", 15},
    {"kcategory", "Zjm", 20},
    {"kcategory", "wztext", 150},
    // KSMS_group
    {"KSMS_group", "groupname", 40},
    {"KSMS_group", "bz", 60},
    {"KSMS_group", "czr", 50},
    // ksmsgroup_c
    // KSMS_F
    {"KSMS_F", "USERNAME", 50},
    {"KSMS_F", "rcv_number", 50},
    {"KSMS_F", "rcv_name", 80},
    {"KSMS_F", "ID", 50},
    {"KSMS_F", "UNIT_ID", 50},
    // KSMS_C
    {"KSMS_C", "RECEIVE_NUMBER", 50},
    {"KSMS_C", "RECEIVE_USERNAME", 100},
    {"KSMS_C", "MESSAGE", 100},
    {"KSMS_C", "RECEIVE_UNIT_ID", 50},
    // sms_optout
    {"sms_optout", "tel", 50},
    {"sms_optout", "bz", 100},
    // sms_send
    {"sms_send", "lxr", 50},
    {"sms_send", "company", 80},
    {"sms_send", "tel", 50},
    // sms_chose
    {"sms_chose", "lxr", 50},
    {"sms_chose", "company", 80},
    {"sms_chose", "tel", 50},
    {"sms_chose", "bm", 50},
    {"sms_chose", "zw", 50},
    {"sms_chose", "zj", 50},
    {"sms_chose", "bz", 100},
    {"sms_chose", "by", 100},
    {"sms_chose", "fz", 150},
    {"sms_chose", "birthday", 20},
    {"sms_chose", "MSN", 50},
    {"sms_chose", "QQ", 50},
    {"sms_chose", "other", 300},
    {"sms_chose", "fax", 50},
    {"sms_chose", "address", 50},
    {"sms_chose", "email", 50},
    {"sms_chose", "sjb", 50},
    // SMS_fzdr
    {"SMS_fzdr", "fltext", 100},
    {"SMS_fzdr", "by1", 100},
    {"SMS_fzdr", "by2", 100},
    // Ksmsconfig
    {"Ksmsconfig", "name", 50},
    {"Ksmsconfig", "value", 100},
    // kemploee
    {"kemploee", "emp_name", 8},
    {"kemploee", "Cxm", 3},
    {"kemploee", "gz_zw", 20},
    {"kemploee", "address", 20},
    {"kemploee", "password", 10},
    {"kemploee", "phone", 16},
    {"kemploee", "birthday", 20},
    {"kemploee", "id_card", 20},
    {"kemploee", "Sfz", 30},
    {"kemploee", "Email", 20},
    {"kemploee", "Glid", 100},
    {"kemploee", "ksmzpass", 50},
    // ksmsbz
    {"ksmsbz", "fl", 50},
    {"ksmsbz", "content", 100},
    // kbz
    {"kbz", "Djlx", 20},
    {"kbz", "Bzyy", 60},
    // ksms_sendf
    {"ksms_sendf", "USERNAME", 50},
    // ksms_sendc
    {"ksms_sendc", "RECEIVE_NUMBER", 50},
    {"ksms_sendc", "RECEIVE_USERNAME", 100},
    // KTrademan
    {"KTrademan", "Name", 10},
    {"KTrademan", "Company", 60},
    {"KTrademan", "Tel", 14},
    {"KTrademan", "Handtel", 14},
    {"KTrademan", "addr", 50},
    // KCustomer
    {"KCustomer", "c_name", 8},
    {"KCustomer", "c_company", 60},
    {"KCustomer", "c_dz", 40},
    {"KCustomer", "c_tel", 20},
    {"KCustomer", "HANDTEL", 16},
    // KCust
    {"KCust", "c_name", 8},
    {"KCust", "c_company", 60},
    {"KCust", "c_dz", 40},
    {"KCust", "c_tel", 20},
    // KHy_cust
    {"KHy_cust", "Ck_name", 8},
    {"KHy_cust", "Tel", 13},
    {"KHy_cust", "Addr", 40},
    {"KHy_cust", "HYKLX", 12},
    // Hy_cust
    {"Hy_cust", "Ck_name", 8},
    {"Hy_cust", "Tel", 13},
    {"Hy_cust", "Addr", 40},
    {"Hy_cust", "HYKLX", 12},
    // Emploee
    {"Emploee", "emp_name", 8},
    {"Emploee", "address", 20},
    {"Emploee", "phone", 16},
    {"Emploee", "birthday", 20},
};

// The width of a text column; a name that is not in the list does not compile.
consteval int columnWidth(std::string_view table, std::string_view column)
{
    for (const TextColumnWidth& c : TextColumnWidths)
        if (c.table == table && c.column == column)
            return c.width;
    throw "no such text column";
}
