<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>RunInfo</name>
    <message>
        <source>Manual steps ahead:</source>
        <translation>今後の手作業:</translation>
    </message>
    <message>
        <source>History</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>ほか %1 件</translation>
    </message>
</context>
<context>
    <name>AutoRun</name>
    <message>
        <source>The schedule saved automatically during the last session differs from the one loaded now.
Restore the saved schedule? (The loaded lines go to the cut buffer.)</source>
        <translation>前回のセッション中に自動保存されたスケジュールが、今読み込まれているものと異なります。
自動保存されたスケジュールを復元しますか? (読み込まれている行はカットバッファに移ります。)</translation>
    </message>
    <message>
        <source>-autostart-timeout takes whole seconds from 0 to %1, not &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-autostart-timeout takes whole seconds from 0 to %1; none was given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-log takes the path of the log file; none was given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to measure: the schedule has no checked line from where the run begins.</source>
        <translation>測定するものがありません: 実行の開始位置から後に、チェックされた行がありません。</translation>
    </message>
    <message>
        <source>Usage: orvidian [options]
  -c FILE, -config FILE   configuration file (default: the first that stands of
                          config.cfg in the working directory,
                          $XDG_CONFIG_HOME/orvidian/orvidian.cfg, ~/.config when
                          unset, and /etc/orvidian/orvidian.cfg)
  -e                      English interface
  -root DIR               root directory of the schedule files
  -schedule FILE          load this schedule at start-up (as Load with Clear on Load)
  -autostart              press Start once the message server, the measurement
                          program and the mode changers that manage all are ready
  -autostart-timeout S    wait at most S seconds for that, 0 to 86400 (default 60;
                          0 gives up unless they are ready at the first check)
  -restore                restore the schedule saved automatically by a last
                          session that did not end (killed, a crash) without asking
                          (with -autostart it is restored only when this is given;
                          the run then resumes This(here))
  -log FILE               append every log line to FILE with its time and level,
                          a new file each day (run.log is written as
                          run-2026-12-31.log)
  -exit-when-done         end the program when the run finishes, with one summary
                          line on standard output and the exit status:
                            0  every checked line measured
                            1  ended early by a fault (a program or the server went
                               away, an error stopped the run)
                            2  not started (autostart timed out, start checks failed,
                               schedule unreadable, bad command line)
                            3  reached its end, but some lines were not measured
                               (start or holder errors skipped; nothing to measure)
                            4  stopped by the operator
  -v, -version            print the version
  -h, -help, --help       show this text
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; %1 not written: %2</source>
        <translation>; %1 未保存: %2</translation>
    </message>
    <message>
        <source>The configuration file %1 could not be read (%2); the run is not started.</source>
        <translation>設定ファイル %1 を読み込めませんでした (%2)。測定を開始しません。</translation>
    </message>
    <message>
        <source>The configuration file %1 could not be read (%2); every setting has its default.</source>
        <translation>設定ファイル %1 を読み込めませんでした (%2)。すべての設定は既定値になります。</translation>
    </message>
    <message>
        <source>Orvidian</source>
        <translation>Orvidian</translation>
    </message>
    <message>
        <source>Autostart: the schedule file %1 could not be read (%2); the run is not started.</source>
        <translation>自動開始: スケジュールファイル %1 を読み込めませんでした (%2)。測定を開始しません。</translation>
    </message>
</context>
<context>
    <name>ConfigLookup</name>
    <message>
        <source>Settings read from %1.</source>
        <translation>設定を %1 から読み込みました。</translation>
    </message>
    <message>
        <source>No configuration file found (looked for %1, %2 and %3); every setting has its default.</source>
        <translation>設定ファイルが見つかりません (%1、%2、%3 を探しました)。すべての設定は既定値になります。</translation>
    </message>
</context>
<context>
    <name>Body</name>
    <message>
        <source>Can&apos;t read schedule file [%1]: %2</source>
        <translation>スケジュールファイル [%1] を読み込めません: %2</translation>
    </message>
    <message>
        <source>Can&apos;t load schedule file [%1]: another schedule is still loading.</source>
        <translation>スケジュールファイル [%1] を読み込めません: 別のスケジュールを読み込み中です。</translation>
    </message>
    <message>
        <source>another schedule is still loading</source>
        <translation>別のスケジュールを読み込み中です</translation>
    </message>
    <message>
        <source>The schedule is still loading; it can start once all its lines are in.</source>
        <translation>スケジュールを読み込み中です。すべての行が読み込まれてから開始できます。</translation>
    </message>
    <message>
        <source>loading line %1 of %2</source>
        <translation>%2 行中 %1 行目を読み込み中</translation>
    </message>
    <message>
        <source>Orvidian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>This(here)</source>
        <translation>進行時点から</translation>
    </message>
    <message>
        <source>This(Begin)</source>
        <translation>現在のスケジュールの最初から</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次のスケジュールから</translation>
    </message>
    <message>
        <source>-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Err Exec Next</source>
        <translation>測定開始エラー時次を試みる</translation>
    </message>
    <message>
        <source>Select Schedule (CSV)</source>
        <translation>スケジュールファイル(csv)選択</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>読込</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Clear on Load</source>
        <translation>読込時にクリア</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>チェック</translation>
    </message>
    <message>
        <source>Edit Line</source>
        <translation>スケジュール編集</translation>
    </message>
    <message>
        <source>New Top</source>
        <translation>最初に追加</translation>
    </message>
    <message>
        <source>New Bottom</source>
        <translation>末尾に追加</translation>
    </message>
    <message>
        <source>Show Cut Buffer</source>
        <translation>カットバッファ表示</translation>
    </message>
    <message>
        <source>Come Back at Bottom</source>
        <translation>末尾に戻す</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>ログ表示</translation>
    </message>
    <message>
        <source>Show Varlo Stat</source>
        <translation>VARLO状態表示</translation>
    </message>
    <message>
        <source>Show Varlo Log.</source>
        <translation>VARLOログ表示</translation>
    </message>
    <message>
        <source>Show Target Stat.</source>
        <translation>リモート実行結果ログ表示</translation>
    </message>
    <message>
        <source>Select Meas. Schedule</source>
        <translation>測定計画ファイル選択</translation>
    </message>
    <message>
        <source>A schedule is running. Stop it and close Orvidian?</source>
        <translation>スケジュールを実行中です。停止して Orvidian を終了しますか?</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>実行中</translation>
    </message>
    <message>
        <source>Not connected to Varlo.</source>
        <translation>Varlo に接続されていません。</translation>
    </message>
    <message>
        <source>Kivrel is not connected.</source>
        <translation>Kivrel が Varlo に接続していません。</translation>
    </message>
    <message>
        <source>Some invalid values are in the Schedule.</source>
        <translation>測定スケジュールの指定に問題があります。</translation>
    </message>
    <message>
        <source>About Orvidian</source>
        <translation>Orvidian について</translation>
    </message>
    <message>
        <source>Orvidian %1

Runs an X-ray absorption beamline unattended: the schedule&apos;s lines one after another, through the message server, asking the operator when a change needs a human.</source>
        <translation>Orvidian %1

X 線吸収ビームラインを無人で運転します: スケジュールの行を順に、メッセージサーバーを通じて実行し、人手が必要な変更ではオペレーターに確認を求めます。</translation>
    </message>
    <message>
        <source>Resume: line %1 again from its start</source>
        <translation>再開: %1 行目を最初からやり直し</translation>
    </message>
    <message>
        <source>Resume: continue with line %1</source>
        <translation>再開: %1 行目から続行</translation>
    </message>
    <message>
        <source>Resume: no checked line after line %1</source>
        <translation>再開: %1 行目の後に実行対象の行がありません</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Resume: the schedule again from line %1</source>
        <translation>再開: スケジュールを %1 行目から再実行</translation>
    </message>
    <message>
        <source>gas change</source>
        <translation>ガス変更</translation>
    </message>
    <message>
        <source>optics change</source>
        <translation>光学系変更</translation>
    </message>
    <message>
        <source>%1 for line %2 (%3 %4), sample %5</source>
        <translation>%2 行目の%1 (%3 %4)、試料 %5</translation>
    </message>
    <message>
        <source>No errors, no warnings</source>
        <translation>エラー・警告なし</translation>
    </message>
    <message>
        <source>%1 errors, %2 warnings — lines %3</source>
        <translation>エラー %1 件、警告 %2 件 — %3 行目</translation>
    </message>
    <message>
        <source>New data file %1 for line %2: %3 was measured at %4.</source>
        <translation>ライン %2 の新しいデータファイル %1: %3 は %4 に測定済みです。</translation>
    </message>
    <message>
        <source>data file %1 was measured at %2</source>
        <translation>データファイル %1 は %2 に測定済みです</translation>
    </message>
</context>
<context>
    <name>ScheduleList</name>
    <message>
        <source>Orvidian / Cut Buffer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlanPresenter</name>
    <message>
        <source>Expected: %1 for %2 lines</source>
        <translation>予定: %2 行で %1</translation>
    </message>
    <message>
        <source>finish at about %1</source>
        <translation>終了予定 %1 頃</translation>
    </message>
    <message>
        <source>line %1 of %2</source>
        <translation>%2 行中 %1 行目</translation>
    </message>
    <message>
        <source>finish at about %1 (waiting for you)</source>
        <translation>%1 頃終了予定 (オペレーター待ち)</translation>
    </message>
    <message>
        <source>manual step now: line %1 waits for you</source>
        <translation>手作業: %1 行目がオペレーターを待っています</translation>
    </message>
    <message>
        <source>finish at about %1, remaining %2 (waiting for you)</source>
        <translation>%1 頃終了予定、残り %2 (オペレーター待ち)</translation>
    </message>
    <message>
        <source>finish at about %1, remaining %2</source>
        <translation>%1 頃終了予定、残り %2</translation>
    </message>
</context>
<context>
    <name>Autosave</name>
    <message>
        <source>Can&apos;t read the autosave file [%1]: %2</source>
        <translation>自動保存ファイル [%1] を読み込めません: %2</translation>
    </message>
    <message>
        <source>Can&apos;t write the autosave file [%1]: %2</source>
        <translation>自動保存ファイル [%1] に書き込めません: %2</translation>
    </message>
    <message>
        <source>Can&apos;t write the run point file [%1]: %2</source>
        <translation>再開位置ファイル [%1] に書き込めません: %2</translation>
    </message>
</context>
<context>
    <name>ConnectStat</name>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Exec</name>
    <message>
        <source>Line %1 measured.</source>
        <translation>スケジュール %1 の測定が終わりました。</translation>
    </message>
    <message>
        <source>Line %1 was stopped before its measurement ended.</source>
        <translation>スケジュール %1 は測定の終了前に停止されました。</translation>
    </message>
    <message>
        <source>Line %1: %2; the run stops.</source>
        <translation>スケジュール %1: %2。実行を停止します。</translation>
    </message>
    <message>
        <source>Line %1: the measurement did not start (%2).</source>
        <translation>スケジュール %1: 測定が開始されませんでした (%2)。</translation>
    </message>
    <message>
        <source>Line %1: the sample holder did not reach its position (%2).</source>
        <translation>スケジュール %1: 試料ホルダが指定位置に到達しませんでした (%2)。</translation>
    </message>
    <message>
        <source>the connection to the message server was lost</source>
        <translation>メッセージサーバーとの接続が切れました</translation>
    </message>
    <message>
        <source>the gas mode changer went away during its change</source>
        <translation>ガスのモード変更プログラムが変更中に切断されました</translation>
    </message>
    <message>
        <source>the measurement program went away</source>
        <translation>測定プログラムが切断されました</translation>
    </message>
    <message>
        <source>the optics mode changer went away during its change</source>
        <translation>光学系のモード変更プログラムが変更中に切断されました</translation>
    </message>
    <message>
        <source>Schedule line %1 no longer exists; the run stops.</source>
        <translation>スケジュール %1 がなくなったため、実行を停止します。</translation>
    </message>
    <message>
        <source>Optics Mode Should be Mode %1.
Support Mode Changer if any action is needed.
Then Click Ok.</source>
        <translation>光学系変更
光学系をモード: %1 にする必要があります。
人間が行うべき操作があれば実行し、終了したら「OK」を押して下さい。</translation>
    </message>
    <message>
        <source>Optics Mode Should Change
from Mode %1 to Mode %2.
Support Mode Changer if any action is needed.
Then Click Ok.</source>
        <translation>光学系変更
光学系をモード: %1 からモード: %2 に変更する必要があります。
人間が行うべき操作があれば実行し、終了したら「OK」を押して下さい。</translation>
    </message>
    <message>
        <source>Optics Mode Should be Mode %1.
Do any action for that.
Then Click Ok.</source>
        <translation>光学系変更
光学系をモード: %1 にする必要があります。
必要な操作を行い、終了したら「OK」を押して下さい。</translation>
    </message>
    <message>
        <source>Optics Mode Should Change
from Mode %1 to Mode %2.
Do any action for that.
Then Click Ok.</source>
        <translation>光学系変更
光学系をモード: %1 からモード: %2 に変更する必要があります。
必要な操作を行い、終了したら「OK」を押して下さい。</translation>
    </message>
    <message>
        <source>Gas Mode Should be for %1.
Support Mode Changer if any action is needed.
Then Click Ok.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gas Mode Should Change
from Mode %1
to Mode %2.
Support Mode Changer if any action is needed.
Then Click Ok.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gas Mode Should be for %1.
Do any action for that.
Then Click Ok.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gas Mode Should Change
from Mode %1
to Mode %2.
Do any action for that.
Then Click Ok.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No optics mode is defined in the configuration, so the optics mode is not changed.</source>
        <translation>設定ファイルに光学系モードが定義されていないため、光学系は変更しません。</translation>
    </message>
    <message>
        <source>Schedule line %1 has no valid block setup (%2); the run waits here until it is stopped.</source>
        <translation>スケジュール %1 のブロック設定法 (%2) が正しくありません。停止されるまでここで待機します。</translation>
    </message>
    <message>
        <source>Initialize</source>
        <translation>前準備中</translation>
    </message>
    <message>
        <source>Selecting Edge</source>
        <translation>吸収端選択中</translation>
    </message>
    <message>
        <source>Move Mono. and S. Holder</source>
        <translation>分光器/試料移動中</translation>
    </message>
    <message>
        <source>Selecting Quick/Step Mode</source>
        <translation>Step?Quickモード選択中</translation>
    </message>
    <message>
        <source>Setting File-Name / Comments</source>
        <translation>ファイル名/コメント設定中</translation>
    </message>
    <message>
        <source>Setting Block Params</source>
        <translation>ブロックパラメータ設定中</translation>
    </message>
    <message>
        <source>Setting Meas. Time</source>
        <translation>計測時間設定中</translation>
    </message>
    <message>
        <source>Measuring Dark</source>
        <translation>バックグラウンド計測中</translation>
    </message>
    <message>
        <source>In Meas.</source>
        <translation>XAFS測定中</translation>
    </message>
    <message>
        <source>One Meas. End</source>
        <translation>一測定終了</translation>
    </message>
    <message>
        <source>Not In Exec</source>
        <translation>待機中(非実行中)</translation>
    </message>
    <message>
        <source>Line %1 was taken out of the schedule while it ran; it is finished as begun, and the run goes on with the line that took its place.</source>
        <translation>実行中の %1 行目がスケジュールから外されました。この行は始めたとおりに最後まで実行し、その後はこの行の位置に来た行から続けます。</translation>
    </message>
    <message>
        <source>Line %1: %2; the line is not measured.</source>
        <translation>%1 行目: %2。この行は測定しません。</translation>
    </message>
    <message>
        <source>The line the run was on is no longer in the schedule; the run begins at line %1, which took its place.</source>
        <translation>実行していた行はもうスケジュールにありません。その位置に来た %1 行目から始めます。</translation>
    </message>
    <message>
        <source>block file [%1]: %2</source>
        <translation>ブロックファイル [%1]: %2</translation>
    </message>
    <message>
        <source>the gas mode changer did not begin its change within %1 s</source>
        <translation>ガスのモード変更プログラムが %1 秒以内に変更を始めませんでした</translation>
    </message>
    <message>
        <source>the optics mode changer did not begin its change within %1 s</source>
        <translation>光学系のモード変更プログラムが %1 秒以内に変更を始めませんでした</translation>
    </message>
    <message>
        <source>stopped by the operator</source>
        <translation>オペレータが停止</translation>
    </message>
    <message>
        <source>the run ended by a fault</source>
        <translation>障害により実行が終了</translation>
    </message>
</context>
<context>
    <name>FileSelect</name>
    <message>
        <source>File Select</source>
        <translation>ファイル選択</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>Start</source>
        <translation>開始時刻</translation>
    </message>
    <message>
        <source>End</source>
        <translation>終了時刻</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>スケジュール</translation>
    </message>
    <message>
        <source>Holder</source>
        <translation>ホルダ</translation>
    </message>
    <message>
        <source>Sample ID</source>
        <translation>試料ID</translation>
    </message>
    <message>
        <source>Data File</source>
        <translation>データファイル</translation>
    </message>
    <message>
        <source>Element</source>
        <translation>元素</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>エッジ</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>所要時間</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>理由</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>Run History</source>
        <translation>実行履歴</translation>
    </message>
    <message>
        <source>Last run only</source>
        <translation>最後の実行のみ</translation>
    </message>
    <message>
        <source>Load Older Records</source>
        <translation>古い記録を読み込む</translation>
    </message>
</context>
<context>
    <name>LayoutFrame</name>
    <message>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogArea</name>
    <message>
        <source>Log Area</source>
        <translation>ログ表示</translation>
    </message>
    <message>
        <source>Write To</source>
        <translation>記録する</translation>
    </message>
    <message>
        <source>Keep at End</source>
        <translation>最終行維持</translation>
    </message>
    <message>
        <source>Verbose</source>
        <translation>詳細も表示</translation>
    </message>
    <message>
        <source>Problems only</source>
        <translation>問題のみ</translation>
    </message>
    <message>
        <source>Show only the red and orange lines, the engine&apos;s routine position trace left out</source>
        <translation>赤とオレンジの行だけを表示します (エンジンの定常の位置記録は除く)</translation>
    </message>
    <message>
        <source>Find (Return: next)</source>
        <translation>検索 (Return: 次へ)</translation>
    </message>
</context>
<context>
    <name>MChangerCtrl</name>
    <message>
        <source>Mode Changer Ctrl</source>
        <translation>Mode Change Ctrl</translation>
    </message>
    <message>
        <source>Mode Changer is Ready</source>
        <translation>モード変更プログラム正常</translation>
    </message>
    <message>
        <source>Selected Mode : --</source>
        <translation>選択モード : --</translation>
    </message>
    <message>
        <source>Mode Changing</source>
        <translation>モード変更作業中</translation>
    </message>
    <message>
        <source>Mode Changer Busy</source>
        <translation>モード変更エージェント稼働中</translation>
    </message>
    <message>
        <source>Selected Mode : %1(%2)</source>
        <translation>選択モード : %1(%2)</translation>
    </message>
</context>
<context>
    <name>NoticeRunner</name>
    <message>
        <source>Too many notices wait: the notice &quot;%1&quot; (%2) is dropped.</source>
        <translation>待機中の通知が多すぎます: 通知「%1」(%2) を破棄します。</translation>
    </message>
    <message>
        <source>The notice command %1 could not be started: %2.</source>
        <translation>通知コマンド %1 を起動できません: %2。</translation>
    </message>
    <message>
        <source>The notice command %1 did not end within %2 s and was killed (notice &quot;%3&quot;).</source>
        <translation>通知コマンド %1 が %2 秒以内に終了しなかったため強制終了しました (通知「%3」)。</translation>
    </message>
    <message>
        <source>The notice command %1 crashed (notice &quot;%2&quot;).</source>
        <translation>通知コマンド %1 が異常終了しました (通知「%2」)。</translation>
    </message>
    <message>
        <source>The notice command %1 ended with status %2 (notice &quot;%3&quot;).</source>
        <translation>通知コマンド %1 が終了ステータス %2 で終了しました (通知「%3」)。</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>The connection to the message server was lost and is not back after %1 s.</source>
        <translation>メッセージサーバとの接続が切れ、%1 秒たっても回復しません。</translation>
    </message>
    <message>
        <source>Line %1: %2 (%3)</source>
        <translation>%1 行目: %2 (%3)</translation>
    </message>
    <message>
        <source>Manual step due: %1</source>
        <translation>手動作業が近づいています: %1</translation>
    </message>
</context>
<context>
    <name>OneBlock</name>
    <message>
        <source>One Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Pos.</source>
        <translation>始点</translation>
    </message>
    <message>
        <source>Start (End) position of the block, absolute or relative to the absorption edge.
Relative values are written with &quot;R&quot;, as in R-100, R+100 or R1000 (&quot;R+&quot; and &quot;R&quot; mean the same).</source>
        <translation>ブロックの始点(終点)。絶対値か、吸収端からの相対値で指定します。
相対値は R-100、R+100、R1000 のように &quot;R&quot; を付けて書きます(&quot;R+&quot; と &quot;R&quot; は同じ意味です)。</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>刻み数</translation>
    </message>
    <message>
        <source>Steps (Points) and Delta cannot be chosen independently: choosing one decides the other by
Delta = (End - Start) / Steps or Steps = (End - Start) / Delta.</source>
        <translation>刻み数(Points)と刻み幅(Delta)は独立には選べません。一方を決めると他方は
Delta = (End - Start) / Steps または Steps = (End - Start) / Delta で決まります。</translation>
    </message>
    <message>
        <source>delta</source>
        <translation>刻み幅</translation>
    </message>
</context>
<context>
    <name>BlockPoints</name>
    <message>
        <source>The line has no block.</source>
        <translation>この行にはブロックがありません。</translation>
    </message>
    <message>
        <source>Block %1 has no point.</source>
        <translation>ブロック %1 に測定点がありません。</translation>
    </message>
    <message>
        <source>Block %1 reaches %2 %3, which is no energy.</source>
        <translation>ブロック %1 は %2 %3 に達しますが、これはエネルギーになりません。</translation>
    </message>
</context>
<context>
    <name>BlockPreview</name>
    <message>
        <source>point index</source>
        <translation>測定点の番号</translation>
    </message>
    <message>
        <source>block file [%1]: %2</source>
        <translation>ブロックファイル [%1]: %2</translation>
    </message>
    <message>
        <source>The line is no longer in the schedule.</source>
        <translation>この行はもうスケジュールにありません。</translation>
    </message>
    <message>
        <source>Orvidian / Points of line %1 (%2)</source>
        <translation>Orvidian / 行 %1 (%2) の測定点</translation>
    </message>
    <message>
        <source>The points of this line cannot be computed: %1</source>
        <translation>この行の測定点は計算できません: %1</translation>
    </message>
    <message>
        <source>block %1: %2 s</source>
        <translation>ブロック %1: %2 秒</translation>
    </message>
    <message>
        <source>%1 edge %2 eV</source>
        <translation>%1 吸収端 %2 eV</translation>
    </message>
    <message>
        <source>next edge %1 %2 eV</source>
        <translation>次の吸収端 %1 %2 eV</translation>
    </message>
    <message>
        <source>%1 points, measurement about %2</source>
        <translation>%1 点、測定 約 %2</translation>
    </message>
    <message>
        <source>above the edge, k = sqrt(0.2625 (E - E0))</source>
        <translation>吸収端より上、k = sqrt(0.2625 (E - E0))</translation>
    </message>
    <message>
        <source>energy (eV)</source>
        <translation>エネルギー (eV)</translation>
    </message>
    <message>
        <source>k (1/Å)</source>
        <translation>波数 k (1/Å)</translation>
    </message>
</context>
<context>
    <name>PhysicsChecks</name>
    <message>
        <source>The scan from %1 to %2 keV does not contain the %3 %4 edge (%5 keV).</source>
        <translation>%1〜%2 keV のスキャン範囲に %3 の %4 エッジ (%5 keV) が含まれていません。</translation>
    </message>
    <message>
        <source>The scan ends at %1 keV, past the %2 %3 edge at %4 keV.</source>
        <translation>スキャンの終点 %1 keV が %2 の %3 エッジ (%4 keV) を越えています。</translation>
    </message>
    <message>
        <source>The %1 %2 edge (%3 keV) is above the range of %4 (up to %5 keV).</source>
        <translation>%1 の %2 エッジ (%3 keV) が %4 の範囲 (%5 keV まで) を超えています。</translation>
    </message>
    <message>
        <source>Data file %1 is also used by line %2.</source>
        <translation>データファイル %1 はスケジュール %2 でも使われています。</translation>
    </message>
    <message>
        <source>Holder %1 also holds sample %2 in line %3.</source>
        <translation>ホルダ %1 はスケジュール %3 で別の試料 %2 にも使われています。</translation>
    </message>
    <message>
        <source>%1 measurement times are given for %2 blocks; those beyond the blocks are not used.</source>
        <translation>%2 ブロックに対して測定時間が %1 個指定されています。ブロックを超える分は使われません。</translation>
    </message>
    <message>
        <source>%1 measurement times are given for a quick scan, which takes one.</source>
        <translation>クイックスキャンに測定時間が %1 個指定されています (1 個だけ使われます)。</translation>
    </message>
    <message>
        <source>The %1 %2 edge (%3 keV) is below the range of %4 (from %5 keV).</source>
        <translation>%1 %2 吸収端 (%3 keV) は %4 の範囲 (%5 keV 以上) より下です。</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Prompt</source>
        <translation>作業依頼</translation>
    </message>
    <message>
        <source>Prompt Msg.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Prompter</name>
    <message>
        <source>Prompter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Stopping</source>
        <translation>停止中</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>it does not exist</source>
        <translation>存在しません</translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation>ディレクトリです</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>読み込めません</translation>
    </message>
    <message>
        <source>it is larger than %1</source>
        <translation>%1 を超えています</translation>
    </message>
    <message>
        <source>line %1 is longer than %2</source>
        <translation>%1 行目が %2 を超えています</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 バイト</translation>
    </message>
</context>
<context>
    <name>RunHistory</name>
    <message>
        <source>measured</source>
        <translation>測定完了</translation>
    </message>
    <message>
        <source>start error</source>
        <translation>開始エラー</translation>
    </message>
    <message>
        <source>holder error</source>
        <translation>ホルダエラー</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>program gone</source>
        <translation>プログラム切断</translation>
    </message>
    <message>
        <source>Can&apos;t write the run history [%1]: %2</source>
        <translation>実行履歴 [%1] に書き込めません: %2</translation>
    </message>
</context>
<context>
    <name>RunSummary</name>
    <message>
        <source>run ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>run ended by a fault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>run stopped by the operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>run not started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 of %3 lines measured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; line %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; 1 line not begun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; %1 lines not begun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; nothing to measure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RunTimeline</name>
    <message>
        <source>Line %1, sample %2: %3 to %4</source>
        <translation>行 %1、試料 %2: %3 から %4</translation>
    </message>
</context>
<context>
    <name>RunPlanner</name>
    <message>
        <source>gas change for line %1 at about %2</source>
        <translation>%2 頃 スケジュール %1 のガス変更</translation>
    </message>
    <message>
        <source>optics change for line %1 at about %2</source>
        <translation>%2 頃 スケジュール %1 の光学系変更</translation>
    </message>
    <message>
        <source>no manual step ahead</source>
        <translation>今後の手作業はありません</translation>
    </message>
    <message>
        <source>next manual step: %1</source>
        <translation>次の手作業: %1</translation>
    </message>
</context>
<context>
    <name>RunWatch</name>
    <message>
        <source>The log file %1 cannot be written: %2; the lines are not kept in it until it can.</source>
        <translation>ログファイル %1 に書き込めません: %2。書き込めるようになるまで、ログの行はファイルに残りません。</translation>
    </message>
</context>
<context>
    <name>ScheduleEdit</name>
    <message>
        <source>Expected duration of the line</source>
        <translation>このスケジュールの予定所要時間</translation>
    </message>
    <message>
        <source>Click: where the line&apos;s points fall</source>
        <translation>クリック: この行の測定点の位置</translation>
    </message>
    <message>
        <source>Schedule Editor</source>
        <translation>測定計画</translation>
    </message>
    <message>
        <source>In.U.</source>
        <translation>挿入(上)</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In.D.</source>
        <translation>挿入(下)</translation>
    </message>
    <message>
        <source>Exec</source>
        <translation>実行対象</translation>
    </message>
    <message>
        <source>E.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Either the holder number or the sample ID is necessary.</source>
        <translation>ホルダ番号と試料IDのどちらかが必要です。</translation>
    </message>
    <message>
        <source>Holder No.</source>
        <translation>ホルダ番号</translation>
    </message>
    <message>
        <source>Sample ID</source>
        <translation>試料ID</translation>
    </message>
    <message>
        <source>The sample ID identifies the sample to the beamline staff.</source>
        <translation>試料IDは、ビームラインスタッフが試料を見分けるためのものです。</translation>
    </message>
    <message>
        <source>S001</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Req. (Eiter)</source>
        <translation>どちらか必須</translation>
    </message>
    <message>
        <source>The target element is necessary; a proper edge is chosen when the edge is left blank.
Give the element by name (Cu) or number (29), the edge by name (K, L1, L2, L3) or number (0 to 3).</source>
        <translation>対象元素は必須です。エッジを空欄にすると適切なエッジが選ばれます。
元素は名前(Cu)か原子番号(29)で、エッジは名前(K, L1, L2, L3)か番号(0〜3)で指定します。</translation>
    </message>
    <message>
        <source>Target Elm.</source>
        <translation>対象元素</translation>
    </message>
    <message>
        <source>Target Edge</source>
        <translation>対象エッジ</translation>
    </message>
    <message>
        <source>Cu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Req.</source>
        <translation>必須</translation>
    </message>
    <message>
        <source>Opt.</source>
        <translation>任意</translation>
    </message>
    <message>
        <source>A series of file names is generated automatically when this is left blank.</source>
        <translation>空欄にすると、一連のファイル名が自動で生成されます。</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>Cu-0001.dat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opt. (Gen. Auto)</source>
        <translation>任意(自動生成)</translation>
    </message>
    <message>
        <source>This text is written into the measurement file as a comment.</source>
        <translation>この文字列はコメントとして測定ファイルに書き込まれます。</translation>
    </message>
    <message>
        <source>Sample Description/Comment</source>
        <translation>試料覚書/コメント</translation>
    </message>
    <message>
        <source>Cu Reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a reference sample by name or ID if necessary.</source>
        <translation>必要なら参照試料を名前かIDで選びます。</translation>
    </message>
    <message>
        <source>Ref. Sample</source>
        <translation>参照試料</translation>
    </message>
    <message>
        <source>Opt. (Foil)</source>
        <translation>任意(対応フォイル)</translation>
    </message>
    <message>
        <source>Dark-current measurement before the scan.
&quot;-&quot;: measured when the situation needs it, &quot;Y&quot;: measured in any case, &quot;N&quot;: never measured.</source>
        <translation>スキャン前のダーク(暗電流)測定。
&quot;-&quot;: 状況に応じて測定、&quot;Y&quot;: 必ず測定、&quot;N&quot;: 測定しない。</translation>
    </message>
    <message>
        <source>M. Dark</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>Tuning of the monochromator before the scan.
&quot;-&quot;: tuned when the situation needs it, &quot;Y&quot;: tuned in any case, &quot;N&quot;: never tuned.</source>
        <translation>スキャン前の分光器のチューニング。
&quot;-&quot;: 状況に応じて行う、&quot;Y&quot;: 必ず行う、&quot;N&quot;: 行わない。</translation>
    </message>
    <message>
        <source>Tuning</source>
        <translation>チューニング</translation>
    </message>
    <message>
        <source>By default a proper crystal is selected for the target (&quot;-&quot;).</source>
        <translation>既定(&quot;-&quot;)では、測定対象に適した分光結晶が選ばれます。</translation>
    </message>
    <message>
        <source>Mono. Cryst.</source>
        <translation>分光結晶</translation>
    </message>
    <message>
        <source>By default the scan type is Quick and the measurement mode Trans.
The measurement mode can be chosen for step scans only.</source>
        <translation>既定ではスキャンタイプは Quick、測定モードは Trans です。
測定モードを選べるのはステップスキャンの時だけです。</translation>
    </message>
    <message>
        <source>Scan Type</source>
        <translation>スキャンタイプ</translation>
    </message>
    <message>
        <source>Meas. Mode</source>
        <translation>測定モード</translation>
    </message>
    <message>
        <source>Opt. (Q.)</source>
        <translation>任意(Quick)</translation>
    </message>
    <message>
        <source>Opt. (T.)</source>
        <translation>任意(透過)</translation>
    </message>
    <message>
        <source>Three ways to set up the measurement blocks:
1. Standard: choose XAFS, XANES or EXAFS.
2. Def. File: choose a block-definition file (Sel.).
3. Def. User: set up the block parameters here.</source>
        <translation>測定ブロックの設定法は三通りです:
1. Standard: XAFS、XANES、EXAFS から選びます。
2. Def. File: ブロック定義ファイルを選びます(選択)。
3. Def. User: ここでブロックパラメータを設定します。</translation>
    </message>
    <message>
        <source>Block Def. Type</source>
        <translation>ブロック設定法</translation>
    </message>
    <message>
        <source>Opt. (S.)</source>
        <translation>任意(標準)</translation>
    </message>
    <message>
        <source>XAFS: as wide as EXAFS, with fine steps in the XANES region.
XANES: the XANES region only.
EXAFS: as wide as EXAFS, without fine steps around the edge.</source>
        <translation>XAFS: EXAFS 領域まで広く測り、XANES 領域は細かく刻みます。
XANES: XANES 領域だけを測ります。
EXAFS: EXAFS 領域まで広く測り、吸収端付近も細かくは刻みません。</translation>
    </message>
    <message>
        <source>Std. Type</source>
        <translation>標準タイプ</translation>
    </message>
    <message>
        <source>Opt.(XAFS)</source>
        <translation>任意(XAFS)</translation>
    </message>
    <message>
        <source>Def. File</source>
        <translation>定義ファイル</translation>
    </message>
    <message>
        <source>MyBlock.prm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sel.</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Opt./Req.</source>
        <translation>選択時必須</translation>
    </message>
    <message>
        <source>Writes the block parameters set up here (Def. User) to a block-definition file.</source>
        <translation>ここで設定したブロックパラメータ(Def. User)をブロック定義ファイルに書き出します。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Measurement time in seconds.
For several blocks give several numbers, such as 1, 1, 5, 10 (one per block;
later blocks take the last one).</source>
        <translation>計測時間(秒)。
複数のブロックには 1, 1, 5, 10 のように複数の数を指定します(ブロックごとに一つ。
足りないブロックには最後の数が使われます)。</translation>
    </message>
    <message>
        <source>Meas. Time(s)</source>
        <translation>計測時間(複数可)</translation>
    </message>
    <message>
        <source>1,1,1,1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opt. (1/300)</source>
        <translation>任意(1/300)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Blocks</source>
        <translation>ブロック数</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>単位</translation>
    </message>
    <message>
        <source>to Rel.</source>
        <translation>相対表示</translation>
    </message>
    <message>
        <source>to Abs.</source>
        <translation>絶対表示</translation>
    </message>
    <message>
        <source>No. Erros</source>
        <translation>エラー無し</translation>
    </message>
    <message>
        <source>No. Warnings</source>
        <translation>警告無し</translation>
    </message>
    <message>
        <source>Holder No. must be specified.</source>
        <translation>・ホルダー番号は必ずしてして下さい。</translation>
    </message>
    <message>
        <source>Sample ID is not specified.</source>
        <translation>・試料IDが指定されていません。</translation>
    </message>
    <message>
        <source>Target Element must be specified.</source>
        <translation>・対象元素は必ず指定する必要が有ります。</translation>
    </message>
    <message>
        <source>Target Edge is not specified.</source>
        <translation>・測定対象のエッジ(K, L1, L2, L3)が指定されていません。</translation>
    </message>
    <message>
        <source>Data File Nmae is not specified.</source>
        <translation>・データファイル名が指定されていません。</translation>
    </message>
    <message>
        <source>Schedule %1: Target (%2) Edge Name is Unknown (%3). Guess %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule %1 Erro: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule %1 Warn: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t write block file [%1]</source>
        <translation>ブロック定義ファイル [%1] に書き込めません</translation>
    </message>
    <message>
        <source>Can&apos;t read block file [%1]: %2</source>
        <translation>ブロック定義ファイル [%1] を読み込めません: %2</translation>
    </message>
    <message>
        <source>Block %1 needs at least one point.</source>
        <translation>・ブロック%1の点数は1以上にして下さい。</translation>
    </message>
    <message>
        <source>Block %1 does not end above its start.</source>
        <translation>・ブロック%1の終点が始点より高いエネルギーになっていません。</translation>
    </message>
    <message>
        <source>Block file [%1]: record [%2] is out of range; the blocks are kept.</source>
        <translation>ブロック定義ファイル [%1] のレコード [%2] が範囲外のため、ブロックは変更しません。</translation>
    </message>
    <message>
        <source>it is a measurement data file, not a block file</source>
        <translation>ブロックファイルではなく測定データファイルです</translation>
    </message>
    <message>
        <source>record [%1] is out of range</source>
        <translation>レコード [%1] が範囲外です</translation>
    </message>
    <message>
        <source>Meas. times must be numbers of seconds above 0 and at most %1 per point (%2).</source>
        <translation>測定時間は 0 より大きく 1 点あたり %1 秒以下の秒数で指定してください (%2)。</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>カット済</translation>
    </message>
</context>
<context>
    <name>TargetCtrl</name>
    <message>
        <source>Frame</source>
        <translation>実行状況</translation>
    </message>
    <message>
        <source>Target is Ready</source>
        <translation>コントロール対象正常</translation>
    </message>
    <message>
        <source>In XAFS Meas</source>
        <translation>XAFS測定中</translation>
    </message>
    <message>
        <source>IC Gases Changing</source>
        <translation>ICガス変更中</translation>
    </message>
    <message>
        <source>Sample Holder is Moving</source>
        <translation>試料ホルダ移動中</translation>
    </message>
    <message>
        <source>Dark is in Meas</source>
        <translation>バックグラウンド測定中</translation>
    </message>
    <message>
        <source>Busy Asking Block Num</source>
        <translation>ブロック数確認中</translation>
    </message>
    <message>
        <source>Err Remote</source>
        <translation>リモートエラー</translation>
    </message>
    <message>
        <source>Main Th is Moving</source>
        <translation>分光器θ回転中</translation>
    </message>
    <message>
        <source>Err In Starting XAFS Meas</source>
        <translation>XAFS測定開始エラー</translation>
    </message>
    <message>
        <source>Err Sample Holder Move</source>
        <translation>試料ホルダ移動エラー</translation>
    </message>
    <message>
        <source>Err Starting XAFS Meas Msg will be here</source>
        <translation>XAFS測定エラー内容表示</translation>
    </message>
    <message>
        <source>Err Remote Msg will be here.</source>
        <translation>リモートコマンドエラー表示</translation>
    </message>
</context>
<context>
    <name>Varlo</name>
    <message>
        <source>Can&apos;t open key file [%1]: %2</source>
        <translation>キーファイル [%1] を開けません: %2</translation>
    </message>
    <message>
        <source>Varlo Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name on Varlo</source>
        <translation>VARLO上の名前</translation>
    </message>
    <message>
        <source>Key File Name</source>
        <translation>キーファイル名</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>接続先</translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action</source>
        <translation>動作</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Varlo:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dunvalore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dunvalore.key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>localhost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6057</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Varlo did not accept the login</source>
        <translation>Varlo がログインを受け付けませんでした</translation>
    </message>
    <message>
        <source>Varlo did not answer the login within %1 s</source>
        <translation>Varlo が %1 秒以内にログインに応答しませんでした</translation>
    </message>
</context>
<context>
    <name>StatusPage</name>
    <message>
        <source>en</source>
        <comment>the page&apos;s language code</comment>
        <translation>ja</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>実行中</translation>
    </message>
    <message>
        <source>Waiting for the operator</source>
        <translation>オペレーター待ち</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Stopped by a fault</source>
        <translation>異常で停止</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>No answer from Orvidian</source>
        <translation>Orvidian から応答がありません</translation>
    </message>
    <message>
        <source>Line %1 of %2</source>
        <translation>%2 行中 %1 行目</translation>
    </message>
    <message>
        <source>%1 lines</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <source>No. %1 %2 (%3 %4)</source>
        <translation>No. %1 %2 (%3 %4)</translation>
    </message>
    <message>
        <source>Expected finish at %1 (%2 left)</source>
        <translation>終了予定 %1 (残り %2)</translation>
    </message>
    <message>
        <source>Waiting for: %1 (since %2)</source>
        <translation>待機中の操作: %1 (%2 から)</translation>
    </message>
    <message>
        <source>Message server</source>
        <translation>メッセージサーバー</translation>
    </message>
    <message>
        <source>Measurement program</source>
        <translation>測定プログラム</translation>
    </message>
    <message>
        <source>Optics changer</source>
        <translation>光学系モードチェンジャー</translation>
    </message>
    <message>
        <source>Gas changer</source>
        <translation>ガスモードチェンジャー</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>接続中</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>接続処理中</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>未接続</translation>
    </message>
    <message>
        <source>running</source>
        <translation>実行中</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Exec</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Holder</source>
        <translation>ホルダー</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>試料</translation>
    </message>
    <message>
        <source>Element</source>
        <translation>元素</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>吸収端</translation>
    </message>
    <message>
        <source>Data file</source>
        <translation>データファイル</translation>
    </message>
    <message>
        <source>Expected</source>
        <translation>予定時間</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Orvidian status</source>
        <translation>Orvidian の状態</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>スケジュール</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>ログ</translation>
    </message>
</context>
<context>
    <name>StatusService</name>
    <message>
        <source>Status page not served on %1 port %2: %3</source>
        <translation>状態ページを %1 のポート %2 で公開できません: %3</translation>
    </message>
    <message>
        <source>Status page not served: %1 is not a loopback address, and no STATUS_HTTP_TOKEN_FILE is given.</source>
        <translation>状態ページを公開しません: %1 はループバックアドレスではなく、STATUS_HTTP_TOKEN_FILE が指定されていません。</translation>
    </message>
    <message>
        <source>Status page not served: STATUS_HTTP_ADDRESS %1 is not an address.</source>
        <translation>状態ページを公開しません: STATUS_HTTP_ADDRESS %1 はアドレスではありません。</translation>
    </message>
    <message>
        <source>Status page not served: STATUS_HTTP_PORT %1 is not a port number.</source>
        <translation>状態ページを公開しません: STATUS_HTTP_PORT %1 はポート番号ではありません。</translation>
    </message>
    <message>
        <source>Status page not served: can&apos;t take the token of [%1]: %2</source>
        <translation>状態ページを公開しません: [%1] からトークンを取れません: %2</translation>
    </message>
    <message>
        <source>Status page served at http://%1:%2/</source>
        <translation>状態ページを http://%1:%2/ で公開しています</translation>
    </message>
    <message>
        <source>Status page served at http://%1:%2/ (with a token)</source>
        <translation>状態ページを http://%1:%2/ で公開しています (トークンあり)</translation>
    </message>
    <message>
        <source>it holds no token</source>
        <translation>トークンが書かれていません</translation>
    </message>
</context>
<context>
    <name>WaitBanner</name>
    <message>
        <source>Show the prompt</source>
        <translation>確認画面を表示</translation>
    </message>
    <message>
        <source>Waiting for you: %1 — since %2</source>
        <translation>オペレーター待ち: %1 — %2 から</translation>
    </message>
</context>
<context>
    <name>OverviewModel</name>
    <message>
        <source>Blocks</source>
        <translation>ブロック</translation>
    </message>
    <message>
        <source>Data file</source>
        <translation>データファイル</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>元素 エッジ</translation>
    </message>
    <message>
        <source>Exec</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Expected</source>
        <translation>予定時間</translation>
    </message>
    <message>
        <source>Holder</source>
        <translation>ホルダ</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>試料ID</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>スキャン</translation>
    </message>
    <message>
        <source>off</source>
        <translation>－</translation>
    </message>
    <message>
        <source>on</source>
        <translation>実行</translation>
    </message>
</context>
<context>
    <name>ScheduleOverview</name>
    <message>
        <source>Find a sample, holder or data file</source>
        <translation>試料ID・ホルダ番号・データファイルで検索</translation>
    </message>
    <message>
        <source>Go to Line</source>
        <translation>行へ移動</translation>
    </message>
    <message>
        <source>Line number:</source>
        <translation>行番号:</translation>
    </message>
</context>
<context>
    <name>Shortcuts</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
</context>
</TS>
