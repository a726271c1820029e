-- The data file zaveve.mdb: every table the program and the business suite's
-- synchronisation read or write. The program never creates a table at run time;
-- the build runs this script once to make the delivered (empty) data file.
--
-- Types: AutoNumber = INTEGER PRIMARY KEY AUTOINCREMENT, Long and Yes/No = INTEGER,
-- Text(n) and Memo = TEXT (widths in comments), Date/Time and Double = REAL
-- (dates are OLE day numbers: days since 1899-12-30, fraction = time of day).
-- Table and column names compare without regard to letter case, as in SQLite.

PRAGMA journal_mode = DELETE;

-- Contacts.
CREATE TABLE KSMS_lxr (
  auto        INTEGER PRIMARY KEY AUTOINCREMENT,
  name        TEXT,    -- 50
  company     TEXT,    -- 60
  Mobiletel   TEXT,    -- 50
  Address     TEXT,    -- 80
  bz          TEXT,    -- 80
  fltext      TEXT,    -- 50, group path
  cate        INTEGER, -- origin: 0/NULL own, 1..4 from the business suite
  scbj        INTEGER, -- delete mark of the synchronisation
  lastdate    REAL,    -- day of the last SMS
  birthday    REAL,
  cxm         TEXT,    -- 10
  companycxm  TEXT,    -- 50
  tel         TEXT,    -- 50
  cjr         TEXT,    -- 8
  private     INTEGER,
  BM          TEXT,    -- 50
  zw          TEXT,    -- 50
  email       TEXT,    -- 50
  fax         TEXT,    -- 50
  QQ          TEXT,    -- 50
  msn         TEXT,    -- 50
  other       TEXT,    -- 200
  sjbj        REAL,    -- change mark (date-time)
  groupid     INTEGER,
  PYM         TEXT     -- 50
);
CREATE INDEX KSMS_lxr_Mobiletel ON KSMS_lxr (Mobiletel, cjr);
CREATE INDEX KSMS_lxr_Mobiletel_private ON KSMS_lxr (Mobiletel, private);
CREATE INDEX KSMS_lxr_name ON KSMS_lxr (name);
CREATE INDEX KSMS_lxr_tel ON KSMS_lxr (tel);
CREATE INDEX KSMS_lxr_email ON KSMS_lxr (email);
CREATE INDEX KSMS_lxr_fltext ON KSMS_lxr (fltext);
CREATE INDEX KSMS_lxr_cate ON KSMS_lxr (cate);

-- Contact group tree.
CREATE TABLE kcategory (
  id        INTEGER PRIMARY KEY AUTOINCREMENT,
  text      TEXT,  -- 20
  Mainid    TEXT,  -- 3
  Subid     TEXT,  -- 6
  Subsubid  TEXT,  -- 9
  Zid       TEXT,  -- 15
  Zjm       TEXT,  -- 20
  wztext    TEXT   -- 150
);
CREATE INDEX kcategory_text ON kcategory (text);
CREATE INDEX kcategory_Mainid ON kcategory (Mainid);
CREATE INDEX kcategory_Subid ON kcategory (Subid);
CREATE INDEX kcategory_Subsubid ON kcategory (Subsubid);
CREATE INDEX kcategory_Zid ON kcategory (Zid);
CREATE INDEX kcategory_Zjm ON kcategory (Zjm COLLATE NOCASE);
CREATE INDEX kcategory_wztext ON kcategory (wztext);

-- SMS groups and their members.
CREATE TABLE KSMS_group (
  auto       INTEGER PRIMARY KEY AUTOINCREMENT,
  date       REAL,
  groupname  TEXT,    -- 40
  bz         TEXT,    -- 60
  czr        TEXT,    -- 50
  private    INTEGER
);
CREATE TABLE ksmsgroup_c (
  auto      INTEGER PRIMARY KEY AUTOINCREMENT,
  group_id  INTEGER,
  lxr_id    INTEGER
);
CREATE UNIQUE INDEX ksmsgroup_c_member ON ksmsgroup_c (group_id, lxr_id);

-- Sent messages (SMS and e-mail) and their recipients.
CREATE TABLE KSMS_F (
  sauto       INTEGER PRIMARY KEY AUTOINCREMENT,
  TIME        REAL,
  USERNAME    TEXT,    -- 50
  rcv_number  TEXT,    -- 50
  rcv_name    TEXT,    -- 80
  CONTENT     TEXT,    -- memo, enciphered
  ID          TEXT,    -- 50
  UNIT_ID     TEXT,    -- 50
  KIND        INTEGER
);
CREATE INDEX KSMS_F_TIME ON KSMS_F (USERNAME, TIME);
CREATE INDEX KSMS_F_ID ON KSMS_F (ID);

CREATE TABLE KSMS_C (
  auto              INTEGER PRIMARY KEY AUTOINCREMENT,
  ID                INTEGER,
  MAIN_ID           INTEGER,
  RECEIVE_NUMBER    TEXT,    -- 50
  RECEIVE_USERNAME  TEXT,    -- 100
  STATUS            INTEGER,
  MESSAGE           TEXT,    -- 100
  RECEIVE_UNIT_ID   TEXT     -- 50
);
CREATE INDEX KSMS_C_ID ON KSMS_C (ID);
CREATE INDEX KSMS_C_MAIN_ID ON KSMS_C (MAIN_ID);
CREATE INDEX KSMS_C_RECEIVE_NUMBER ON KSMS_C (RECEIVE_NUMBER);

-- Work tables: the send list and the selection list.
CREATE TABLE sms_send (
  auto     INTEGER PRIMARY KEY AUTOINCREMENT,
  lxr      TEXT,    -- 50
  company  TEXT,    -- 80
  tel      TEXT,    -- 50
  id       INTEGER
);
CREATE INDEX sms_send_tel ON sms_send (tel);

CREATE TABLE sms_chose (
  auto      INTEGER PRIMARY KEY AUTOINCREMENT,
  lxr       TEXT,    -- 50
  company   TEXT,    -- 80
  tel       TEXT,    -- 50
  id        INTEGER,
  bm        TEXT,    -- 50
  zw        TEXT,    -- 50
  zj        TEXT,    -- 50
  bz        TEXT,    -- 100
  "by"      TEXT,    -- 100
  fz        TEXT,    -- 150
  birthday  TEXT,    -- 20
  MSN       TEXT,    -- 50
  QQ        TEXT,    -- 50
  other     TEXT,    -- 300
  fax       TEXT,    -- 50
  address   TEXT,    -- 50
  email     TEXT,    -- 50
  sjb       TEXT     -- 50
);
CREATE INDEX sms_chose_tel ON sms_chose (tel);
CREATE INDEX sms_chose_lxr ON sms_chose (lxr);

-- Group paths met during an import or a download.
CREATE TABLE SMS_fzdr (
  auto    INTEGER PRIMARY KEY AUTOINCREMENT,
  fltext  TEXT,    -- 100
  by1     TEXT,    -- 100
  by2     TEXT     -- 100
);
CREATE INDEX SMS_fzdr_fltext ON SMS_fzdr (fltext);

-- Name/value settings that belong to the data.
CREATE TABLE Ksmsconfig (
  auto   INTEGER PRIMARY KEY AUTOINCREMENT,
  name   TEXT,    -- 50
  value  TEXT     -- 100
);
CREATE INDEX Ksmsconfig_name ON Ksmsconfig (name);

-- Operators (login users); the layout of the business suite's employee table.
CREATE TABLE kemploee (
  sauto     INTEGER PRIMARY KEY AUTOINCREMENT,
  emp_id    INTEGER,
  emp_name  TEXT,    -- 8
  Cxm       TEXT,    -- 3
  gz_bm     INTEGER,
  gz_zw     TEXT,    -- 20
  address   TEXT,    -- 20
  password  TEXT,    -- 10
  phone     TEXT,    -- 16
  birthday  TEXT,    -- 20
  id_card   TEXT,    -- 20
  qx        INTEGER,
  bool      INTEGER,
  SHQX      INTEGER,
  HDQX      INTEGER,
  Sfz       TEXT,    -- 30
  Shlr      INTEGER,
  Email     TEXT,    -- 20
  Dcqx      INTEGER,
  Dyqx      INTEGER,
  gxdate    REAL,
  czkcz     REAL,
  Glid      TEXT,    -- 100
  ksmzpass  TEXT     -- 50, enciphered login password
);
CREATE INDEX kemploee_emp_name ON kemploee (emp_name);

-- Common SMS phrases.
CREATE TABLE ksmsbz (
  auto     INTEGER PRIMARY KEY AUTOINCREMENT,
  fl       TEXT,    -- 50
  content  TEXT     -- 100
);

-- Category list read by the main window.
CREATE TABLE kbz (
  Auto  INTEGER PRIMARY KEY AUTOINCREMENT,
  Djlx  TEXT,    -- 20
  Bzyy  TEXT,    -- 60
  Xh    INTEGER,
  BH    INTEGER
);

-- Opened by the SMS composer after a send; keeps no data.
CREATE TABLE ksms_sendf (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  TIME      REAL,
  USERNAME  TEXT,    -- 50
  sendok    INTEGER
);
CREATE TABLE ksms_sendc (
  auto              INTEGER PRIMARY KEY AUTOINCREMENT,
  ID                INTEGER,
  RECEIVE_NUMBER    TEXT,    -- 50
  RECEIVE_USERNAME  TEXT     -- 100
);

-- Source tables of the business suite, read by the synchronisation.
CREATE TABLE KTrademan (
  auto     INTEGER PRIMARY KEY AUTOINCREMENT,
  Name     TEXT,    -- 10
  Company  TEXT,    -- 60
  Tel      TEXT,    -- 14
  Handtel  TEXT,    -- 14
  addr     TEXT     -- 50
);
CREATE TABLE KCustomer (
  auto       INTEGER PRIMARY KEY AUTOINCREMENT,
  c_name     TEXT,    -- 8
  c_company  TEXT,    -- 60
  c_dz       TEXT,    -- 40
  c_tel      TEXT,    -- 20
  HANDTEL    TEXT     -- 16
);
CREATE TABLE KCust (
  auto       INTEGER PRIMARY KEY AUTOINCREMENT,
  c_name     TEXT,    -- 8
  c_company  TEXT,    -- 60
  c_dz       TEXT,    -- 40
  c_tel      TEXT     -- 20
);
CREATE TABLE KHy_cust (
  auto      INTEGER PRIMARY KEY AUTOINCREMENT,
  Ck_name   TEXT,    -- 8
  Tel       TEXT,    -- 13
  Addr      TEXT,    -- 40
  HYKLX     TEXT,    -- 12
  BIRTHDAY  REAL
);
CREATE TABLE Hy_cust (
  auto      INTEGER PRIMARY KEY AUTOINCREMENT,
  Ck_name   TEXT,    -- 8
  Tel       TEXT,    -- 13
  Addr      TEXT,    -- 40
  HYKLX     TEXT,    -- 12
  BIRTHDAY  REAL
);
CREATE TABLE Emploee (
  auto      INTEGER PRIMARY KEY AUTOINCREMENT,
  emp_name  TEXT,    -- 8
  address   TEXT,    -- 20
  phone     TEXT,    -- 16
  gz_bm     INTEGER,
  birthday  TEXT     -- 20
);
