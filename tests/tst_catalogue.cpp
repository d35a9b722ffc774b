/*
 * Checks the Japanese texts in two ways: texts() looks up source strings by context through
 * QCoreApplication::translate, and shownTexts() builds real widgets and reads what one child of
 * each displays. Both rest on one translator that initTestCase installs for the whole run, so a
 * function that takes it out must put it back before it ends. Each pair of functions works as
 * QtTest asks: the one ending in _data fills a table, and the other runs once for each row.
 */
#include "app/Config.h"
#include "app/Startup.h"
#include "exec/RunFlags.h"
#include "ui/LogArea.h"
#include "ui/MChangerCtrl.h"
#include "ui/Prompt.h"
#include "ui/TargetCtrl.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>
#include <QTranslator>

#include <memory>

// The Japanese catalogue compiled into the program: a sample of every
// context, the prompts with their line breaks and placeholders, and the texts
// that read the same in both languages.
class TstCatalogue : public QObject
{
    Q_OBJECT

private:
    // QCoreApplication keeps a pointer to an installed translator, not a copy, so it has to live
    // as long as it is installed. As a member it outlasts every row.
    QTranslator m_japanese;

private slots:
    void initTestCase();
    void cleanupTestCase();

    void texts_data();
    void texts();
    void shownTexts_data();
    void shownTexts();
};

// Runs once before the first test. If the catalogue can't be installed, QtTest runs none of the
// tests, which saves a long list of rows that all fail for the same cause.
void TstCatalogue::initTestCase()
{
    config.clear();
    QVERIFY(installTranslation(*QCoreApplication::instance(), m_japanese));
}

// Takes the translator out while the test object, and so the member, still exists.
void TstCatalogue::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_japanese);
}

void TstCatalogue::texts_data()
{
    // Context and source are byte arrays because translate() takes plain C strings. The args fill
    // the placeholders of the translated text in order, and shown is the complete text expected
    // after that.
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("shown");

    // For rows without placeholders: the loop over the arguments in texts() then does nothing.
    const QStringList none;
    // Qt's own catalogue, installed with the program's: its file dialogs.
    QTest::newRow("Qt's file dialog: Open") << QByteArray("QFileDialog") << QByteArray("&Open")
                                            << none << QString::fromUtf8("開く(&O)");
    QTest::newRow("overview: its find field")
        << QByteArray("ScheduleOverview") << QByteArray("Find a sample, holder or data file")
        << none << QString::fromUtf8("試料ID・ホルダ番号・データファイルで検索");
    QTest::newRow("main window: Start button")
        << QByteArray("Body") << QByteArray("Start") << none << QString::fromUtf8("開始");
    QTest::newRow("main window: resume choice")
        << QByteArray("Body") << QByteArray("This(Begin)") << none
        << QString::fromUtf8("現在のスケジュールの最初から");
    QTest::newRow("main window: start refused")
        << QByteArray("Body") << QByteArray("Kivrel is not connected.") << none
        << QString::fromUtf8("Kivrel が Varlo に接続していません。");
    QTest::newRow("stage: Initialize")
        << QByteArray("Exec") << QByteArray("Initialize") << none << QString::fromUtf8("前準備中");
    QTest::newRow("stage: quick/step mode, as written")
        << QByteArray("Exec") << QByteArray("Selecting Quick/Step Mode") << none
        << QString::fromUtf8("Step?Quickモード選択中");
    // The source is the lookup key, so it must match the program's text to the letter, line breaks
    // included. If either changes alone, the lookup finds nothing and the English text comes back.
    QTest::newRow("optics prompt: first line, changer present")
        << QByteArray("Exec")
        << QByteArray("Optics Mode Should be Mode %1.\nSupport Mode Changer if any action is "
                      "needed.\nThen Click Ok.")
        << QStringList({"M1"})
        << QString::fromUtf8("光学系変更\n光学系をモード: M1 にする必要があります。\n"
                             "人間が行うべき操作があれば実行し、終了したら「OK」を押して下さい。");
    // The order of the arguments matters: M1 goes to %1, the mode left, and M2 to %2, the mode
    // wanted.
    QTest::newRow("optics prompt: change by hand")
        << QByteArray("Exec")
        << QByteArray("Optics Mode Should Change\nfrom Mode %1 to Mode %2.\nDo any action for "
                      "that.\nThen Click Ok.")
        << QStringList({"M1", "M2"})
        << QString::fromUtf8(
               "光学系変更\n光学系をモード: M1 からモード: M2 に変更する必要があります。\n"
               "必要な操作を行い、終了したら「OK」を押して下さい。");
    QTest::newRow("schedule line: field caption")
        << QByteArray("ScheduleEdit") << QByteArray("Holder No.") << none
        << QString::fromUtf8("ホルダ番号");
    QTest::newRow("schedule line: error, as written")
        << QByteArray("ScheduleEdit") << QByteArray("Holder No. must be specified.") << none
        << QString::fromUtf8("・ホルダー番号は必ずしてして下さい。");
    QTest::newRow("block: caption")
        << QByteArray("OneBlock") << QByteArray("Start Pos.") << none << QString::fromUtf8("始点");
    QTest::newRow("target panel: label")
        << QByteArray("TargetCtrl") << QByteArray("Target is Ready") << none
        << QString::fromUtf8("コントロール対象正常");
    QTest::newRow("changer panel: selected mode")
        << QByteArray("MChangerCtrl") << QByteArray("Selected Mode : %1(%2)")
        << QStringList({"3", "M2"}) << QString::fromUtf8("選択モード : 3(M2)");
    QTest::newRow("client panel: node name") << QByteArray("Varlo") << QByteArray("Name on Varlo")
                                             << none << QString::fromUtf8("VARLO上の名前");
    QTest::newRow("log window: check box") << QByteArray("LogArea") << QByteArray("Keep at End")
                                           << none << QString::fromUtf8("最終行維持");
    QTest::newRow("prompt: title")
        << QByteArray("Prompt") << QByteArray("Prompt") << none << QString::fromUtf8("作業依頼");
    QTest::newRow("file selection: title") << QByteArray("FileSelect") << QByteArray("File Select")
                                           << none << QString::fromUtf8("ファイル選択");
    QTest::newRow("QObject: Stopping")
        << QByteArray("QObject") << QByteArray("Stopping") << none << QString::fromUtf8("停止中");

    // The same in both languages.
    QTest::newRow("English: window title")
        << QByteArray("Body") << QByteArray("Orvidian") << none << QString("Orvidian");
    // translate() returns the source itself when no installed translator has an entry. A row like
    // this therefore passes with an entry that equals the source as well as with none, and fails
    // only when some other text is found.
    QTest::newRow("English: cut-buffer title")
        << QByteArray("Body") << QByteArray("Orvidian / Cut Buffer") << none
        << QString("Orvidian / Cut Buffer");
    // The state is part of the row name so that a failure tells which of the five it was.
    for (const char *state : {"Disconnected", "Connect", "Connecting", "Connected", "Disconnect"})
        QTest::newRow(qPrintable(QString("English: connect state %1").arg(state)))
            << QByteArray("ConnectStat") << QByteArray(state) << none << QString(state);
    QTest::newRow("English: client panel button")
        << QByteArray("Varlo") << QByteArray("Connect") << none << QString("Connect");
    // A single argument although it contains spaces: the whole string replaces %1.
    const QStringList gas({"7113.26 Fe 26 K 0"});
    // Two arguments: the Cu string replaces %1 and the Fe string %2, as the expected texts of both
    // change prompts show.
    const QStringList gasChange({"8978.9 Cu 29 K 0", "7113.26 Fe 26 K 0"});
    QTest::newRow("English: gas prompt, first line, changer present")
        << QByteArray("Exec")
        << QByteArray("Gas Mode Should be for %1.\nSupport Mode Changer if any action is "
                      "needed.\nThen Click Ok.")
        << gas
        << QString("Gas Mode Should be for 7113.26 Fe 26 K 0.\nSupport Mode Changer if any action "
                   "is needed.\nThen Click Ok.");
    QTest::newRow("English: gas prompt, change, changer present")
        << QByteArray("Exec")
        << QByteArray("Gas Mode Should Change\nfrom Mode %1\nto Mode %2.\nSupport Mode Changer "
                      "if any action is needed.\nThen Click Ok.")
        << gasChange
        << QString("Gas Mode Should Change\nfrom Mode 8978.9 Cu 29 K 0\nto Mode 7113.26 Fe 26 K "
                   "0.\nSupport Mode Changer if any action is needed.\nThen Click Ok.");
    QTest::newRow("English: gas prompt, first line, by hand")
        << QByteArray("Exec")
        << QByteArray("Gas Mode Should be for %1.\nDo any action for that.\nThen Click Ok.") << gas
        << QString("Gas Mode Should be for 7113.26 Fe 26 K 0.\nDo any action for that.\nThen "
                   "Click Ok.");
    QTest::newRow("English: gas prompt, change by hand")
        << QByteArray("Exec")
        << QByteArray("Gas Mode Should Change\nfrom Mode %1\nto Mode %2.\nDo any action for "
                      "that.\nThen Click Ok.")
        << gasChange
        << QString("Gas Mode Should Change\nfrom Mode 8978.9 Cu 29 K 0\nto Mode 7113.26 Fe 26 K "
                   "0.\nDo any action for that.\nThen Click Ok.");
}

void TstCatalogue::texts()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QStringList, args);
    QFETCH(QString, shown);

    // Contexts that begin with Q, here QFileDialog and QObject, are skipped where Qt's own
    // Japanese file is not in its translations directory. The other rows run everywhere.
    if (context.startsWith('Q')
        && !QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm"))
        QSKIP("Qt's Japanese catalogue (qt6-translations-l10n) is not installed");
    QString text = QCoreApplication::translate(context.constData(), source.constData());
    // Each call of arg() replaces the lowest-numbered placeholder still in the text. With "3" and
    // "M2", "%1(%2)" becomes "3(%2)" and then "3(M2)". An argument must not contain a placeholder
    // of its own, or the next round would fill that one.
    for (const QString &arg : std::as_const(args))
        text = text.arg(arg);
    QCOMPARE(text, shown);
}

namespace {

// Builds the widget named in a row, in whichever language is installed at that moment; the caller
// chooses the language by when it calls. An unknown name gives null, which the caller checks. A
// new kind of row needs its branch here.
std::unique_ptr<QWidget> makeWidget(const QString &kind)
{
    if (kind == "TargetCtrl")
        return std::make_unique<TargetCtrl>(new RunFlags(qApp));
    if (kind == "MChangerCtrl")
        return std::make_unique<MChangerCtrl>(new ChangerFlags(qApp));
    if (kind == "LogArea")
        return std::make_unique<LogArea>(nullptr, 10);
    if (kind == "Prompt")
        return std::make_unique<Prompt>(QString("x"), PromptType::OpticsModePrompt);
    return nullptr;
}

} // namespace

// Forms built after the catalogue is installed show it; without the catalogue
// (what "-e" leaves) they show English.
void TstCatalogue::shownTexts_data()
{
    QTest::addColumn<QString>("kind");
    // The object name of the child to look at, not its text or its class.
    QTest::addColumn<QString>("child");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("shown");

    QTest::newRow("target panel label")
        << "TargetCtrl"
        << "TargetReady_" << true << QString::fromUtf8("コントロール対象正常");
    // The same child as in the row before, built without the translator. The pair shows that the
    // text comes from the catalogue and is not fixed in the form.
    QTest::newRow("target panel label, English") << "TargetCtrl"
                                                 << "TargetReady_" << false << "Target is Ready";
    QTest::newRow("changer panel, no mode")
        << "MChangerCtrl"
        << "SelectedMode_" << true << QString::fromUtf8("選択モード : --(--)");
    QTest::newRow("changer panel, no mode, English")
        << "MChangerCtrl"
        << "SelectedMode_" << false << "Selected Mode : --(--)";
    QTest::newRow("log window check box") << "LogArea"
                                          << "Verbose" << true << QString::fromUtf8("詳細も表示");
    QTest::newRow("prompt button stays English") << "Prompt"
                                                 << "PromptOk" << true << "OK";
}

// Removing the translator, building and installing it again come before the first check. A failed
// QVERIFY returns from the function at once, and would otherwise leave the later rows without
// Japanese.
void TstCatalogue::shownTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, child);
    QFETCH(bool, japanese);
    QFETCH(QString, shown);

    if (!japanese)
        QCoreApplication::removeTranslator(&m_japanese);
    const std::unique_ptr<QWidget> widget = makeWidget(kind);
    if (!japanese)
        QCoreApplication::installTranslator(&m_japanese);
    QVERIFY(widget);
    // Searches the whole tree below the widget, so the child may sit inside layouts and nested
    // frames.
    auto *shownBy = widget->findChild<QWidget *>(child);
    QVERIFY(shownBy);
    // Reading "text" as a property works for labels, buttons and check boxes alike, with no cast
    // to the class. A child without such a property gives an empty string and fails the
    // comparison.
    QCOMPARE(shownBy->property("text").toString(), shown);
}

// Creates the application object before the tests run; the widgets and the translator both need
// it. The moc output is included below because the class with Q_OBJECT is defined in a source
// file.
QTEST_MAIN(TstCatalogue)
#include "tst_catalogue.moc"
