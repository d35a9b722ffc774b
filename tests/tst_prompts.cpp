/*
 * Drives Prompter and its Prompt rows by real clicks and key presses and watches the signals that
 * come out. addPrompt appends a prompt, shows the window and reports the pending count through
 * stat; a click on PromptOk removes that prompt, sends its type through ok and reports the new
 * count. The window hides once the list is empty, while closing it by hand leaves the list alone.
 * Signal spies are made before the action they watch, since they record nothing from before.
 */
#include "ui/Prompt.h"
#include "ui/Prompter.h"
#include "TestHarness.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

// The window of operator prompts and what it reports to the execution engine.
class TstPrompts : public QObject
{
    Q_OBJECT

private:
    static QStringList messages(const Prompter &prompter);
    static int rowOf(const Prompter &prompter, int index);

private slots:
    void promptForm();
    void confirmedOutOfOrder();
    void identicalMessagesKept();
    void closingKeepsPrompts();
    void foreignSenderIgnored();
    void raisedAboveAndReturnConfirms();
};

// The texts come in the order of prompts(), oldest first, so comparing the list checks order as
// well as content.
QStringList TstPrompts::messages(const Prompter &prompter)
{
    QStringList texts;
    for (const Prompt *prompt : prompter.prompts())
        texts << prompt->PromptMsg->text();
    return texts;
}

// The row of PrompterLayout that shows the pending prompt at index, -1 if none.
int TstPrompts::rowOf(const Prompter &prompter, int index)
{
    const int item = prompter.PrompterLayout->indexOf(prompter.prompts().at(index));
    // row keeps its -1 when the layout does not hold the prompt; the other three variables exist
    // because getItemPosition fills all four.
    int row = -1, column, rowSpan, columnSpan;
    if (item >= 0)
        prompter.PrompterLayout->getItemPosition(item, &row, &column, &rowSpan, &columnSpan);
    return row;
}

void TstPrompts::promptForm()
{
    Prompt prompt("Optics Mode Should be Mode M1.", PromptType::OpticsModePrompt);
    QSignalSpy ok(&prompt, &Prompt::ok);
    QCOMPARE(prompt.PromptMsg->text(), QString("Optics Mode Should be Mode M1."));
    QCOMPARE(prompt.PromptOk->text(), QString("OK"));
    QCOMPARE(prompt.pType(), PromptType::OpticsModePrompt);
    QTest::mouseClick(prompt.PromptOk, Qt::LeftButton);
    QCOMPARE(ok.count(), 1);
}

void TstPrompts::confirmedOutOfOrder()
{
    Prompter prompter;
    QSignalSpy ok(&prompter, &Prompter::ok);
    QSignalSpy stat(&prompter, &Prompter::stat);
    QVERIFY(!prompter.isVisible());

    prompter.addPrompt("gas first", PromptType::GasModePrompt);
    prompter.addPrompt("optics second", PromptType::OpticsModePrompt);
    QVERIFY(prompter.isVisible());
    QCOMPARE(messages(prompter), QStringList({"gas first", "optics second"}));
    QCOMPARE(stat.count(), 2);
    QCOMPARE(stat.last().at(0).toInt(), 2);
    // The rows get their positions when the layout is applied, which can be after addPrompt
    // returns, so this waits. The height taken next is the measure for the shrinking checked
    // below.
    WAIT_VERIFY(prompter.prompts().at(1)->y() > prompter.prompts().at(0)->y());
    const int twoRows = prompter.height();

    // QPointer becomes null when the prompt is destroyed, so the test can wait for that even if
    // the deletion comes after the click has been handled.
    QPointer<Prompt> second = prompter.prompts().at(1);
    QTest::mouseClick(second->PromptOk, Qt::LeftButton);
    QCOMPARE(ok.count(), 1);
    QCOMPARE(ok.at(0).at(0).value<PromptType>(), PromptType::OpticsModePrompt);
    QCOMPARE(messages(prompter), QStringList({"gas first"}));
    QCOMPARE(stat.last().at(0).toInt(), 1);
    QVERIFY(prompter.isVisible());
    QVERIFY(prompter.height() < twoRows);
    WAIT_VERIFY(second.isNull());

    QPointer<Prompt> first = prompter.prompts().at(0);
    QTest::mouseClick(first->PromptOk, Qt::LeftButton);
    QCOMPARE(ok.count(), 2);
    QCOMPARE(ok.at(1).at(0).value<PromptType>(), PromptType::GasModePrompt);
    QVERIFY(prompter.prompts().isEmpty());
    QVERIFY(!prompter.isVisible());
    QCOMPARE(stat.last().at(0).toInt(), 0);
    WAIT_VERIFY(first.isNull());

    // With nothing pending, askStat still has to answer, with 0.
    prompter.askStat();
    QCOMPARE(stat.last().at(0).toInt(), 0);
}

void TstPrompts::identicalMessagesKept()
{
    Prompter prompter;
    QSignalSpy ok(&prompter, &Prompter::ok);
    // Kinds the engine does not know pass through as they are.
    prompter.addPrompt("Same", PromptType(7));
    prompter.addPrompt("Same", PromptType(7));
    QCOMPARE(messages(prompter), QStringList({"Same", "Same"}));
    // Equal text and equal type do not merge: each prompt has a row of its own and needs its own
    // click.
    QCOMPARE(rowOf(prompter, 1), rowOf(prompter, 0) + 1);

    QTest::mouseClick(prompter.prompts().at(0)->PromptOk, Qt::LeftButton);
    QCOMPARE(messages(prompter), QStringList({"Same"}));
    QVERIFY(prompter.isVisible());
    QTest::mouseClick(prompter.prompts().at(0)->PromptOk, Qt::LeftButton);
    QVERIFY(!prompter.isVisible());
    QCOMPARE(ok.count(), 2);
    QCOMPARE(int(ok.at(0).at(0).value<PromptType>()), 7);
    QCOMPARE(int(ok.at(1).at(0).value<PromptType>()), 7);
}

void TstPrompts::closingKeepsPrompts()
{
    Prompter prompter;
    QSignalSpy stat(&prompter, &Prompter::stat);
    prompter.addPrompt("Do it.", PromptType::GasModePrompt);
    QPointer<Prompt> prompt = prompter.prompts().at(0);
    prompter.close();
    QVERIFY(!prompter.isVisible());
    // Carries out deletions already scheduled with deleteLater, so a prompt that close() had
    // marked for deletion would be gone before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!prompt.isNull());
    QCOMPARE(prompter.prompts().count(), 1);
    prompter.askStat();
    QCOMPARE(stat.last().at(0).toInt(), 1);

    prompter.addPrompt("Again.", PromptType::GasModePrompt);
    QVERIFY(prompter.isVisible());
    QCOMPARE(messages(prompter), QStringList({"Do it.", "Again."}));
}

void TstPrompts::foreignSenderIgnored()
{
    Prompter prompter;
    QSignalSpy ok(&prompter, &Prompter::ok);
    QSignalSpy stat(&prompter, &Prompter::stat);
    prompter.addPrompt("Pending", PromptType::OpticsModePrompt);

    // A prompt that is not in the list (or no sender at all) removes nothing.
    Prompt stray("Stray", PromptType::GasModePrompt);
    // The stray prompt's ok is wired to noticedOk by hand, because addPrompt was not called for
    // it.
    connect(&stray, &Prompt::ok, &prompter, [&] { prompter.noticedOk(&stray); });
    QTest::mouseClick(stray.PromptOk, Qt::LeftButton);
    prompter.noticedOk(nullptr);
    QCOMPARE(ok.count(), 0);
    QCOMPARE(messages(prompter), QStringList({"Pending"}));
    QVERIFY(prompter.isVisible());
    // One report from addPrompt and one from each of the two noticedOk calls: the count is sent
    // even when no prompt was removed.
    QCOMPARE(stat.count(), 3);
    QCOMPARE(stat.last().at(0).toInt(), 1);
}

// A prompt that comes while the operator works in the main window is brought
// to the front above it, and Return confirms the oldest prompt.
void TstPrompts::raisedAboveAndReturnConfirms()
{
    // main has to be declared before prompter, which becomes its child: locals are destroyed in
    // reverse order, so prompter goes first and main does not try to delete an object on the
    // stack.
    QWidget main;
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    Prompter prompter;
    prompter.stayAbove(&main);
    QSignalSpy ok(&prompter, &Prompter::ok);
    prompter.addPrompt("Gas Mode Should be for 8978.9 Cu 29 K 0.", PromptType::GasModePrompt);
    prompter.addPrompt("Optics Mode Should be Mode M1.", PromptType::OpticsModePrompt);
    QVERIFY(prompter.isVisible());
    QCOMPARE(prompter.parentWidget(), &main);
    // A widget with a parent is normally embedded in it, so being a window is checked apart.
    // Qt::Tool consists of several bits, some shared with other window types, hence the comparison
    // with the full value.
    QVERIFY(prompter.isWindow() && (prompter.windowFlags() & Qt::Tool) == Qt::Tool);
    QVERIFY(prompter.prompts().at(0)->PromptOk->isDefault());
    QVERIFY(!prompter.prompts().at(1)->PromptOk->isDefault());

    // The operator's click in the prompt window, then Return.
    QTest::keyClick(prompter.prompts().at(0)->PromptOk, Qt::Key_Return);
    QCOMPARE(ok.count(), 1);
    QCOMPARE(ok.at(0).at(0).value<PromptType>(), PromptType::GasModePrompt);
    QCOMPARE(messages(prompter), QStringList("Optics Mode Should be Mode M1."));
    // The default button moves on to the prompt that is now the oldest, so the next Return has a
    // target.
    QVERIFY(prompter.prompts().at(0)->PromptOk->isDefault());
}

QTEST_MAIN(TstPrompts)
#include "tst_prompts.moc"
