// Pinyin codes of a million generated Chinese names, against a plain pass over
// the same text, in characters per second.
#include "contacts/pinyin_match.h"
#include "platform/gbk.h"
#include "store/pinyin_code.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <cstdio>
#include <random>

namespace {
// Each surname is a single UTF-16 unit, so one index picks a whole one. A two-character surname
// would need a change in makeNames.
const QString Surnames =
    QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡"
                   "余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷");
// The last row holds characters with several readings, such as 长 (chang, zhang) and 重 (zhong,
// chong). A character listed twice, such as 秀, is drawn twice as often.
const QString Given =
    QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉萍红娥玲芬燕彬鹏辉斌建国"
                   "志文海波宇浩然子涵欣怡梓轩雨萱思远嘉俊晨阳佳琪博文天佑一诺若曦铭泽瑞睿"
                   "长重行朝单乐朴");

// The length of 2 to 4 includes the surname: a length of 3 runs the inner loop for n = 3 and n =
// 2, adding two given characters.
QList<QString> makeNames(int count)
{
    // The fixed seed repeats the same names on each run with one standard library, so figures and
    // check values can be compared.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> length(2, 4);
    // Both bounds are inclusive, hence the size minus one.
    std::uniform_int_distribution<qsizetype> surname(0, Surnames.size() - 1);
    std::uniform_int_distribution<qsizetype> given(0, Given.size() - 1);
    QList<QString> names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name(Surnames[surname(random)]);
        for (int n = length(random); n > 1; --n)
            name += Given[given(random)];
        names.append(name);
    }
    return names;
}

// Printing check keeps the optimiser from dropping the timed loop. As an example, 3,000,000
// characters in 1.5e9 ns give 1.5 s and 2,000,000 characters/s.
void report(const char* what, qint64 characters, qint64 nanoseconds, quint64 check)
{
    const double seconds = double(nanoseconds) / 1e9;
    std::printf("%-28s %10.3f s  %12.0f characters/s  (check %llu)\n", what, seconds, double(characters) / seconds,
                static_cast<unsigned long long>(check));
}
} // namespace

int main()
{
    QElapsedTimer timer;
    timer.start();
    // Timed apart, so that the loading done on first use stays out of the PinyinCode figure below.
    const QString first = PinyinCode(QStringLiteral("张三"));
    std::printf("dictionary loaded and indexed in %.1f ms (张三 -> %s)\n", double(timer.nsecsElapsed()) / 1e6,
                qPrintable(first));

    const QList<QString> names = makeNames(1000000);
    qint64 characters = 0;
    for (const QString& name : names)
        characters += name.size();
    std::printf("%lld names, %lld characters\n", static_cast<long long>(names.size()),
                static_cast<long long>(characters));

    // 64 bits are needed: about three million units, each worth tens of thousands, overflow 32.
    quint64 sum = 0;
    timer.restart();
    for (const QString& name : names)
        for (QChar c : name)
            sum += c.unicode();
    report("plain scan (sum of units)", characters, timer.nsecsElapsed(), sum);

    quint64 codeLength = 0;
    timer.restart();
    for (const QString& name : names)
        codeLength += PinyinCode(name).size();
    report("PinyinCode", characters, timer.nsecsElapsed(), codeLength);

    // The byte walk on text already in GBK, for comparison with the
    // UTF-16 path PinyinCode takes.
    QList<QByteArray> gbk;
    // Encoding finishes before the timer restarts, so the figure covers the walk alone.
    gbk.reserve(names.size());
    for (const QString& name : names)
        gbk.append(Gbk::encode(name));
    codeLength = 0;
    timer.restart();
    for (const QByteArray& name : gbk)
        codeLength += codeOfGbk(name, 3).size();
    // Still divided by UTF-16 characters, not bytes, which keeps the rate comparable with the two
    // above.
    report("codeOfGbk on GBK bytes", characters, timer.nsecsElapsed(), codeLength);

    // The search side: the table of syllables per character (once per
    // process), one typed code's tables (once per Enter), then the match.
    timer.restart();
    // Fetched before the printf because argument evaluation order is unspecified, and the elapsed
    // time must be read after the table exists.
    const int syllables = TypedSyllables::instance().count();
    std::printf("syllable table built in %.1f ms (%d syllables, %d characters typed by letters)\n",
                double(timer.nsecsElapsed()) / 1e6, syllables, TypedSyllables::instance().letterUnitCount());
    for (const char* typed : {"ZS", "ZHANGS", "CHONGQ"}) {
        timer.restart();
        const PinyinMatch match{QString::fromLatin1(typed)};
        // Saved before the restart below, which would discard it.
        const qint64 built = timer.nsecsElapsed();
        quint64 found = 0;
        timer.restart();
        for (const QString& name : names)
            found += match.matchesNameStart(name) ? 1 : 0;
        const qint64 fromStart = timer.nsecsElapsed();
        quint64 within = 0;
        timer.restart();
        for (const QString& name : names)
            within += match.matchesWithin(name) ? 1 : 0;
        const qint64 anywhere = timer.nsecsElapsed();
        std::printf("%-8s tables %.2f ms; name from its start %.1f ms (%llu found), anywhere %.1f ms (%llu found)\n",
                    typed, double(built) / 1e6, double(fromStart) / 1e6, static_cast<unsigned long long>(found),
                    double(anywhere) / 1e6, static_cast<unsigned long long>(within));
    }
    return 0;
}
