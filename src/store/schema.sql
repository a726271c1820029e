-- The data file zaveve.mdb: every table the program and the business suite's
-- synchronisation read or write. The program never creates a table at run time;
-- the build runs this script once to make the delivered data file, whose only
-- rows are the starter set of common phrases at the end.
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

-- Sendings whose request left for the gateway without a confirmed answer:
-- their outcome is unknown until the mark goes (sauto of KSMS_F).
CREATE TABLE sms_pending (
  sauto         INTEGER PRIMARY KEY,
  request_time  REAL
);

-- Sendings of the daily birthday run (sauto of KSMS_F) and the day they
-- greeted: a number among their recipients is not greeted again that day.
CREATE TABLE sms_greeting (
  sauto  INTEGER PRIMARY KEY,
  day    REAL
);
-- Numbers that asked not to be sent to: no send reaches them. tel holds the
-- number as the sends compare it; optdate is when it joined the list.
CREATE TABLE sms_optout (
  auto     INTEGER PRIMARY KEY AUTOINCREMENT,
  tel      TEXT,    -- 50
  optdate  REAL,
  bz       TEXT     -- 100
);
CREATE UNIQUE INDEX sms_optout_tel ON sms_optout (tel);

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

-- The starter set of common phrases, delivered in every data file: holiday
-- and business greetings by category, each short enough for one SMS (70).
INSERT INTO ksmsbz (fl, content) VALUES ('春节', '新春佳节到，祝您和家人身体健康、万事如意、阖家欢乐！');
INSERT INTO ksmsbz (fl, content) VALUES ('春节', '辞旧迎新，感谢您一年来的支持与信任，恭祝新年大吉、生意兴隆！');
INSERT INTO ksmsbz (fl, content) VALUES ('春节', '春节将至，谨代表全体同事向您拜个早年，祝您新的一年事事顺心！');
INSERT INTO ksmsbz (fl, content) VALUES ('春节', '爆竹声声辞旧岁，欢欢喜喜过新年。祝您新春快乐，来年财源广进！');
INSERT INTO ksmsbz (fl, content) VALUES ('元旦', '元旦快乐！新的一年，愿您工作顺利、身体安康、心想事成。');
INSERT INTO ksmsbz (fl, content) VALUES ('元旦', '新年新气象，感谢您过去一年的关照，祝您元旦愉快、前程似锦！');
INSERT INTO ksmsbz (fl, content) VALUES ('元宵', '元宵佳节，月圆人团圆，祝您和家人幸福美满、甜甜蜜蜜！');
INSERT INTO ksmsbz (fl, content) VALUES ('元宵', '正月十五闹元宵，送上一碗热汤圆，愿您新年红红火火、团团圆圆。');
INSERT INTO ksmsbz (fl, content) VALUES ('端午', '端午安康！愿粽香带给您好运，龙舟载走您的烦恼。');
INSERT INTO ksmsbz (fl, content) VALUES ('端午', '又到端午，感谢您一直以来的支持，祝您节日愉快、身体健康！');
INSERT INTO ksmsbz (fl, content) VALUES ('中秋', '中秋月圆人团圆，祝您和家人中秋快乐、幸福安康！');
INSERT INTO ksmsbz (fl, content) VALUES ('中秋', '月到中秋分外明，感谢您长期的信任与合作，恭祝中秋佳节快乐！');
INSERT INTO ksmsbz (fl, content) VALUES ('中秋', '一轮明月寄相思，愿您中秋团圆美满，事业步步高升。');
INSERT INTO ksmsbz (fl, content) VALUES ('国庆', '国庆佳节，祝您假期愉快、出行平安，尽享美好时光！');
INSERT INTO ksmsbz (fl, content) VALUES ('国庆', '金秋十月，举国同庆，感谢您的支持，祝您国庆快乐、万事顺意！');
INSERT INTO ksmsbz (fl, content) VALUES ('教师节', '教师节到了，感谢您的辛勤付出，祝您节日快乐、桃李满天下！');
INSERT INTO ksmsbz (fl, content) VALUES ('生日', '祝您生日快乐！愿您在新的一岁里健康平安、笑口常开。');
INSERT INTO ksmsbz (fl, content) VALUES ('生日', '今天是您的生日，送上最真诚的祝福：身体健康，工作顺利，天天开心！');
INSERT INTO ksmsbz (fl, content) VALUES ('生日', '生日快乐！感谢您一直以来的支持，愿您岁岁有今朝，年年皆如意。');
INSERT INTO ksmsbz (fl, content) VALUES ('生日', '{姓名}，祝您生日快乐！愿新的一岁平安顺遂、笑口常开。');
INSERT INTO ksmsbz (fl, content) VALUES ('生日', '亲爱的{姓名}，今天是您的生日，祝您身体健康、万事如意！');
INSERT INTO ksmsbz (fl, content) VALUES ('生日', '{姓名}您好，感谢您一直以来的支持，祝您生日快乐、幸福安康！');
INSERT INTO ksmsbz (fl, content) VALUES ('通知', '您好，本公司定于__月__日召开会议，请准时参加。收到请回复，谢谢！');
INSERT INTO ksmsbz (fl, content) VALUES ('通知', '尊敬的客户，您订购的货物已发出，请注意查收。如有疑问请来电咨询。');
INSERT INTO ksmsbz (fl, content) VALUES ('通知', '温馨提示：因设备检修，明日暂停营业一天，给您带来不便，敬请谅解。');
INSERT INTO ksmsbz (fl, content) VALUES ('通知', '尊敬的客户，我公司电话号码已更改为________，原号码停用，请惠存。');
INSERT INTO ksmsbz (fl, content) VALUES ('通知', '您好，本店新品已到，欢迎您在方便的时候前来选购。');
INSERT INTO ksmsbz (fl, content) VALUES ('问候', '天气转凉，请注意添衣保暖，祝您身体健康、工作顺利！');
INSERT INTO ksmsbz (fl, content) VALUES ('问候', '近日天气炎热，请注意防暑降温，多喝水，保重身体。');
INSERT INTO ksmsbz (fl, content) VALUES ('问候', '好久没有联系了，最近一切都好吗？有空常联系，祝您开心每一天！');
INSERT INTO ksmsbz (fl, content) VALUES ('感谢', '感谢您对我们工作的支持与信任，我们将继续为您提供优质的服务！');
INSERT INTO ksmsbz (fl, content) VALUES ('感谢', '感谢您的惠顾，欢迎再次光临。如有任何意见和建议，请随时告诉我们。');
