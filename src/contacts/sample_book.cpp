#include "contacts/sample_book.h"

#include "contacts/contact_import.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "store/ole_date.h"
#include "store/pinyin_code.h"
#include "store/text_utils.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {
const QStringList Surnames =
    QStringLiteral("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 "
                   "曾 肖 田 董 袁 潘 "
                   "于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 方 白 邹 "
                   "孟 熊 秦 邱 江 尹 "
                   "薛 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 武 戴 莫 孔 向 汤 欧阳 司马 诸葛")
        .split(u' ');
const QString GivenCharacters = QStringLiteral(
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华建国文辉玲红晓燕鹏飞宇浩然子轩梓涵欣怡思远志海波丹春梅"
    "雪松立新永德玉珍佳琪俊峰晨阳婷婷嘉欢颖慧鑫旭东凯瑞雅琳博文一鸣天佑");
const QStringList Cities = QStringLiteral("北京 上海 广州 深圳 杭州 南京 武汉 成都 西安 天津 苏州 青岛 厦门 长沙 "
                                          "郑州 济南 合肥 福州 昆明 大连")
                               .split(u' ');
const QStringList Brands =
    QStringLiteral("华信 宏远 金桥 新世纪 东方 恒通 盛达 天成 永安 嘉禾 瑞丰 鑫源 博远 中兴 "
                   "长城 友谊 前进 海天 四海 汇丰 TCL 联创 IBM")
        .split(u' ');
const QStringList Trades = QStringLiteral("科技 贸易 电子 建材 物流 食品 服装 医药 机械 印刷 软件 广告 装饰 化工 "
                                          "文化传播 投资咨询")
                               .split(u' ');
const QStringList CompanyForms = QStringLiteral("有限公司 股份有限公司 有限责任公司 集团 商行 经营部").split(u' ');
const QStringList Departments = QStringLiteral("销售部 财务部 人事部 技术部 采购部 办公室 市场部 生产部 客服部 "
                                               "研发部 IT部 总经办")
                                    .split(u' ');
const QStringList Posts = QStringLiteral("经理 总经理 副总经理 主管 会计 出纳 工程师 业务员 助理 总监 董事长 文员 "
                                         "CEO 采购员")
                              .split(u' ');
const QStringList Remarks = QStringLiteral("老客户 VIP 重要 已签合同 待回访 年底送礼 vip 朋友介绍").split(u' ');
const QStringList MobilePrefixes =
    QStringLiteral("130 131 132 133 134 135 136 137 138 139 150 151 152 153 155 "
                   "156 157 158 159 170 176 177 180 181 182 183 185 186 187 188 189")
        .split(u' ');
const QStringList AreaCodes = QStringLiteral("010 021 020 0755 0571 025 027 028 029 022").split(u' ');
const QStringList MailHosts =
    QStringLiteral("163.com 126.com qq.com sina.com sohu.com 139.com yahoo.com.cn").split(u' ');

// A group of the sample tree and the groups under it.
struct GroupOutline {
    const char16_t* name;
    std::vector<GroupOutline> children;
};

const std::vector<GroupOutline>& groupOutlines()
{
    static const std::vector<GroupOutline> tree = {
        {u"客户",
         {{u"华北区", {{u"重点客户", {}}, {u"一般客户", {}}, {u"潜在客户", {{u"展会", {{u"2025秋季", {}}}}}}}},
          {u"华东区", {{u"重点客户", {}}, {u"一般客户", {}}}},
          {u"华南区", {{u"重点客户", {}}, {u"一般客户", {}}}}}},
        {u"供应商", {{u"原材料", {}}, {u"设备", {}}, {u"物流", {}}}},
        {u"同事", {{u"销售部", {}}, {u"技术部", {}}, {u"财务部", {}}}},
        {u"朋友", {{u"同学", {{u"大学", {}}, {u"中学", {}}}}, {u"同乡", {}}}},
        {u"家人", {}},
        {u"VIP会员", {{u"金卡", {}}, {u"银卡", {}}}},
        {u"Partners", {}},
    };
    return tree;
}

class SampleMaker {
public:
    SampleMaker(quint32 seed, QString creator) : m_random(seed), m_creator(std::move(creator)) {}

    void insertGroups()
    {
        int topNumber = 0;
        for (const GroupOutline& top : groupOutlines())
            insertGroup(top, QString(), QString(), ++topNumber);
    }

    void insertContacts(int count)
    {
        const double today = OleDate::fromDate(Clock::current().today());
        const double now = OleDate::fromDateTime(Clock::current().now());
        // Fields are drawn in the order they always were, so a seed gives the same book.
        const ContactMarks marks{m_creator, now, false, 0};
        ContactTable::insertEach(count, [&](int i, Contact& c) {
            ContactInput in;
            in.name = personName();
            in.company = chance(8) ? QString() : companyName();
            if (chance(45))
                c.lastDate = today - m_random.bounded(400) - m_random.bounded(1000) / 1000.0;
            if (chance(5))
                in.birthday = 0.0; // the old "unrecorded" placeholder
            else if (!chance(20))
                in.birthday =
                    OleDate::fromDate(QDate(1950 + m_random.bounded(56), 1, 1).addDays(m_random.bounded(365)));
            in.mobile = mobileNumber(i);
            in.address = chance(40) ? address() : QString();
            in.remark = chance(15) ? pick(Remarks) : QString();
            in.groupPath = chance(15) ? QString() : pick(m_groupPaths);
            in.tel = chance(30) ? phoneNumber() : QString();
            in.department = chance(10) ? QString() : pick(Departments);
            in.post = chance(10) ? QString() : pick(Posts);
            in.email = chance(30) ? mailAddress(in.name, i) : QString();
            in.fax = chance(10) ? phoneNumber() : QString();
            in.qq = chance(35) ? QString::number(10000 + m_random.bounded(900000000)) : QString();
            in.msn = chance(5) ? QStringLiteral("user%1@hotmail.com").arg(i) : QString();
            in.other = chance(5) ? QStringLiteral("生日前一周提醒\r\n喜欢喝茶") : QString();
            fillContact(c, in, marks);
        });
    }

    int groupCount() const { return int(m_groupPaths.size()); }

private:
    void insertGroup(const GroupOutline& group, const QString& parentCode, const QString& parentPath, int number)
    {
        const QString code = parentCode + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
        const int level = int(code.size() / 3);
        const QString name = QString::fromUtf16(group.name);
        const QString path = parentPath + upperAscii(name) + u'\\';
        GroupTable::insert(QString(level - 1, u' ') + upperAscii(name), code, upperAscii(PinyinCode(name)));
        m_groupPaths.push_back(path);
        int child = 0;
        for (const GroupOutline& sub : group.children)
            insertGroup(sub, code, path, ++child);
    }

    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    const QString& pick(const QStringList& list) { return list[m_random.bounded(int(list.size()))]; }
    QString digits(int n)
    {
        QString out;
        for (int i = 0; i < n; ++i)
            out += QChar(u'0' + m_random.bounded(10));
        return out;
    }
    QString personName()
    {
        QString name = pick(Surnames);
        const int given = chance(30) ? 1 : 2;
        for (int i = 0; i < given; ++i)
            name += GivenCharacters[m_random.bounded(int(GivenCharacters.size()))];
        return name;
    }
    QString companyName() { return pick(Cities) + pick(Brands) + pick(Trades) + pick(CompanyForms); }
    QString address()
    {
        static const QStringList roads = {QStringLiteral("市中山路"), QStringLiteral("市人民路"),
                                          QStringLiteral("市解放大道"), QStringLiteral("市建设路")};
        return pick(Cities) + pick(roads) + QString::number(1 + m_random.bounded(300)) + QStringLiteral("号");
    }
    QString phoneNumber() { return pick(AreaCodes) + u'-' + digits(8); }
    // The name's search code, which the contact is written with, in lower case.
    QString mailAddress(const QString& name, int i)
    {
        const QString code = searchCodeOf(name);
        return lowerAscii(code.isEmpty() ? QStringLiteral("user") : code) + QString::number(i) + u'@' +
               pick(MailHosts);
    }
    // Unique in the book: the running number fills the last digits.
    QString mobileNumber(int i)
    {
        // Multiplying by a number prime to 10^6 spreads the running number over
        // every six-digit tail once, so numbers look random yet never repeat.
        const qint64 tail = (qint64(i) * 738457 + 12345) % 1000000;
        return pick(MobilePrefixes) + digits(2) + QStringLiteral("%1").arg(tail, 6, 10, QLatin1Char('0'));
    }

    QRandomGenerator m_random;
    QString m_creator;
    QStringList m_groupPaths;
};
} // namespace

SampleBookSummary makeSampleBook(int contacts, quint32 seed, const QString& creator)
{
    if (ContactTable::count() > 0 || !GroupTable::isEmpty())
        throw AppError(
            QStringLiteral("the data file already holds contacts or groups; a sample fills an empty book"));
    SampleMaker maker(seed, creator);
    // Every index of KSMS_lxr stays in memory until the commit.
    const SqlDialect::BulkWriteCache cache(std::clamp(contacts / 2000, 2, 512));
    Transaction transaction;
    maker.insertGroups();
    maker.insertContacts(contacts);
    transaction.commit();
    return {maker.groupCount(), contacts};
}
