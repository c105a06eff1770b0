// Every message text the program shows, in one place (UTF-8; the UI shows
// them as they are, the core converts with sj() where it needs bytes).
#pragma once

namespace bq::msg {

inline constexpr const char* kNotBqnFormat = "BranchQuill形式ではありません";
inline constexpr const char* kBqnTooOld = "BranchQuillのデータ形式が古いため読み込めません";
inline constexpr const char* kBqnNoVersion =
    "BranchQuill形式のファイルですが、2行目のバージョンがないため読み込めません。ファイルが途中で切れている可能性があり"
    "ます";
inline constexpr const char* kSaveChanges = "メモが変更されています\r\n保存しますか？";
inline constexpr const char* kEmptyNoteCannotBeSaved = "空のノートは保存できません";
inline constexpr const char* kInvalidIndex = "不正なインデックス";

// Memo details (the byte count and the character count follow each label).
inline constexpr const char* kMemoDetailsSize = "メモサイズ   : ";
inline constexpr const char* kMemoDetailsSizeUnit = " byte";
inline constexpr const char* kMemoDetailsChars = "文字数       : ";
inline constexpr const char* kMemoDetailsCharsUnit = " 字";

// Note file problems (each shown with its line number) and linked files.
inline constexpr const char* kNoteFileNoActiveNote = "3行目（アクティブなノートの番号）がありません";
inline constexpr const char* kNoteFileActiveNoteNotNumber = "アクティブなノートの番号が数値ではありません";
inline constexpr const char* kNoteFileNoSeparator =
    "ノート番号とタイトルの区切り「-:::-」がないため、このメモは読み込みませんでした";
inline constexpr const char* kNoteFileNotNumber = "数値であるべき行が数値ではないため、このメモは読み込みませんでした";
inline constexpr const char* kNoteFileLevelNotNumber =
    "メモのレベルが数値ではないため、前のメモと同じレベルに置きました";
inline constexpr const char* kNoteFileNumberBecameZero = "数値であるべき行が数値ではないため、0として読み込みました";
inline constexpr const char* kNoteFileBlockTruncated =
    "ファイルがメモの途中で切れているため、このメモは読み込みませんでした";
inline constexpr const char* kNoteFileEndMissingAtEof =
    "ファイルがメモの本文の途中で切れています（「>>>EOM;"
    "」がありません）。ファイルの終わりまでをこのメモの本文としました";
inline constexpr const char* kNoteFileEndMissingBeforeNext =
    "前のメモの終わり「>>>EOM;"
    "」がないまま、この行から次のメモが始まっています。前のメモの本文はこの行の前までとしました";
inline constexpr const char* kNoteFileNoFinalLineBreak =
    "ファイルの最後の行に改行がありません。ファイルが途中で切れています";
inline constexpr const char* kNoteFileEndsEarly =
    "ファイルがメモの終わり「>>>EOM;」と空行で終わっていません。ファイルが途中で切れています";
// Followed by the number of bytes dropped.
inline constexpr const char* kNoteFileNulInText =
    "NUL文字（0x00）があるため、そこから本文の終わりまでを読み込みませんでした。読み込まなかったバイト数: ";
// The path and the reason follow; the memo keeps its link.
inline constexpr const char* kNoteFileLinkUnreadable =
    "リンク先のファイルを読み込めません（リンクは残し、保存してもリンク先には書き込みません）";
// The memo view's title strip while its editor takes no typing: the first
// text, then the reason; the tooltip says what to do.
inline constexpr const char* kViewReadOnly = "読み取り専用：";
inline constexpr const char* kViewNoMemo = "メモ未選択";
inline constexpr const char* kViewNoMemoTip =
    "メモが選択されていないため、入力できません。ノートのメモを選択してください。";
inline constexpr const char* kViewUnreadLink = "リンク先を読み込めません";
inline constexpr const char* kViewUnreadLinkTip =
    "リンク先のファイルを読み込めなかったため、このメモは表示・編集できません。";
inline constexpr const char* kViewMemoPad = "メモパッド";
inline constexpr const char* kViewMemoPadTip =
    "メモパッドのメモは読むだけで、入力できません。ゴミ箱のメモは「ノートに戻す」と編集できます。";
// The memo's linked file follows.
inline constexpr const char* kMemoLinkUnread =
    "このメモのリンク先のファイルは読み込めなかったため、本文を表示・編集できません: ";
inline constexpr const char* kLinkedFileUnreadNotWritten =
    "リンク先のファイルを読み込めなかったメモのため、リンク先には書き込みませんでした";
// Text lines a save writes but the next load cannot give back.
inline constexpr const char* kTextLinesNotKept =
    "次のメモには、保存しても次に開いたときに元どおりには読み込めない行があります";
inline constexpr const char* kTextLineEndsMemo =
    "「>>>EOM;」だけの行はメモの終わりとみなされ、それより後の本文は読み込まれません";
inline constexpr const char* kTextLineDropped = "「set Begin<<<」だけの行は読み込まれません";
inline constexpr const char* kTextLineStartsMemo =
    "メモの始まりと同じ形の行が続くため、この行から別のメモとして読み込まれます";
inline constexpr const char* kLinkedFileNotWritten = "リンク先のファイルに保存できませんでした";
inline constexpr const char* kLinkedFileIsNoteFile =
    "リンク先が保存するノートファイルそのものであるため、リンク先には書き込みませんでした";
// The memos' captions follow.
inline constexpr const char* kLinkedFileSharedConflict =
    "同じファイルにリンクしている複数のメモが異なる内容に変更されているため、どのメモもリンク先に書き込みませんでした";
inline constexpr const char* kLinkedFileChangedElsewhere =
    "リンク先のファイルが他のプログラムで変更されているため、上書きしませんでした";

// Note file commands: failures of a save or a load, and file names.
inline constexpr const char* kNoteFileNotSaved = "ファイルに保存できませんでした";
inline constexpr const char* kNoteFileNotRead = "ファイルを読み込めませんでした";
// The path follows each of these two.
inline constexpr const char* kReplaceExistingFile = "同じ名前のファイルが既にあります。上書きしますか？";
inline constexpr const char* kReplaceReadOnlyFile = "読み取り専用のファイルです。上書きしますか？";
inline constexpr const char* kNoteFileProblems = "ファイルの一部が正しくないため、読み込めなかった部分があります";
inline constexpr const char* kNoteFileProblemLine = "行目: ";
inline constexpr const char* kNoteFileMoreProblems = "ほかの問題の数: ";

// Reading and writing files (the path and the system's reason follow).
inline constexpr const char* kFileCannotOpen = "ファイルを開けません";
inline constexpr const char* kFileCannotRead = "ファイルを読み込めません";
inline constexpr const char* kFileTooLarge = "ファイルが大きすぎるため読み込めません（256MBまで）";
inline constexpr const char* kFileNotRegular = "通常のファイルではないため読み込めません";
inline constexpr const char* kFileNotRegularWrite = "通常のファイルではないため書き込めません";
inline constexpr const char* kFileIsFolder = "フォルダのため、ファイルとして書き込めません";
inline constexpr const char* kFileNoTempFile = "ファイルに書き込めません。同じフォルダに一時ファイルを作成できません";
inline constexpr const char* kFileCannotWrite = "ファイルに書き込めません";
inline constexpr const char* kFileCannotSetMode = "ファイルの属性を設定できません";
inline constexpr const char* kFileCannotFlush = "ファイルをディスクに書き出せません";
// The path of the copy follows.
inline constexpr const char* kFileOldContentKept = "元の内容のコピーが残っています: ";
inline constexpr const char* kFileCannotReplace = "ファイルを置き換えられません";

// Before the settings stream's problems (each problem's text follows).
inline constexpr const char* kSettingsFileProblems =
    "設定ファイル（outline.dat）の一部が正しくないため、読み込めなかった設定があります";

// At exit, when outline.dat or icon.ini could not be written (each file's
// reason follows).
inline constexpr const char* kSettingsNotSaved =
    "設定を保存できませんでした。次回の起動時には、前回保存した設定が使われます";

// The settings folder (the folder and the system's reason follow).
inline constexpr const char* kSettingsFolderNotCreated = "設定フォルダを作成できません";
inline constexpr const char* kSettingsFolderNotWritable = "設定フォルダに書き込めません";
inline constexpr const char* kSettingsFolderNone =
    "設定フォルダの代わりになる場所がありません（HOMEが設定されていません）";
// The per-user folder for temporary files (the folder and the reason follow).
inline constexpr const char* kTempFolderNotCreated = "一時ファイル用のフォルダを作成できません";
inline constexpr const char* kTempFolderNotOwn = "一時ファイル用のフォルダが他のユーザーのものです";
inline constexpr const char* kTempFolderNotPrivate = "一時ファイル用のフォルダのアクセス権を変更できません";
inline constexpr const char* kTempFolderNone =
    "一時ファイル用のフォルダを置く場所がありません（XDG_RUNTIME_DIRもHOMEも設定されていません）";
// An error nothing handled ends the program (the system's text may follow).
inline constexpr const char* kUnexpectedError = "予期しないエラーが発生したため、BranchQuillを終了します。";

// Path settings whose file names the settings file cannot hold unchanged
// (their names follow): they are left out rather than stored changed.
inline constexpr const char* kPathsNotStored =
    "次の設定のファイル名は設定ファイルにそのまま書けないため、保存しませんでした: ";
inline constexpr const char* kSettingsNotKept =
    "設定を保存できるフォルダがないため、標準の設定とキー割り当てで起動しました。設定の変更は保存されません。";

// A memo caption or a note title typed with characters CP932 cannot hold
// (the characters follow); it is left as it was.
inline constexpr const char* kCaptionUnmappable = "メモのタイトルに使えない文字があります: ";
inline constexpr const char* kNoteTitleUnmappable = "ノートのタイトルに使えない文字があります: ";

// The Search Pad.
inline constexpr const char* kEnterKeyword = "検索する文字列を入力";
inline constexpr const char* kKeywordUnmappable = "検索する文字列にShift_JISで表せない文字があるため、検索できません: ";

// OPML and Markdown. {line} is the line at fault.
inline constexpr const char* kOpmlMalformed = "OPMLファイルの{line}行目に誤りがあるため、読み込めませんでした";
inline constexpr const char* kNotOpml = "OPMLファイルではありません";
inline constexpr const char* kInterchangeExportUnmappable =
    "書き出せない文字は「?」として書き出しました。\r\n書き出せない文字: ";

// The rest of the program's message table.
inline constexpr const char* kNotLayeredText = "階層付きテキストではありません";
inline constexpr const char* kNotLayeredTextDropped = "階層付きテキストではありません。";
// "「" memo caption "」で使用されているファイルです"
inline constexpr const char* kFileLinkedByOpen = "「";
inline constexpr const char* kFileLinkedByClose = "」で使用されているファイルです";
inline constexpr const char* kPasteLayeredAtEnd =
    "階層付きテキストを貼り付けます。\r\n階層を維持したまま新規メモとして貼り付ける場合は「はい」を、\r\n"
    "階層を解除して選択メモの末尾に貼り付ける場合は「いいえ」を、\r\n貼り付けを取り消す場合は「取消」を選択してください"
    "。";
inline constexpr const char* kPasteLayeredNewMemo =
    "階層付きテキストを貼り付けます。\r\n階層を維持したまま新規メモとして貼り付ける場合は「はい」を、\r\n"
    "階層を解除して新規メモに貼り付ける場合は「いいえ」を、\r\n貼り付けを取り消す場合は「取消」を選択してください。";
inline constexpr const char* kPasteLayeredChild =
    "階層付きテキストを貼り付けます。\r\n階層を維持したまま貼り付ける場合は「はい」を、\r\n"
    "階層を解除して貼り付ける場合は「いいえ」を、\r\n貼り付けを取り消す場合は「取消」を選択してください。";
// Clipboard text with characters Shift_JIS cannot hold (the characters follow).
inline constexpr const char* kPasteUnmappable =
    "クリップボードのテキストにShift_JISで表せない文字があるため、貼り付けませんでした。\r\n"
    "表せない文字: ";
// The first line of the clipboard category when it holds only the beginning
// of a large clipboard text: {whole} is the clipboard text's size, {shown}
// the size of the part shown.
inline constexpr const char* kClipboardPartShown =
    "（クリップボードのテキストは約 {whole} あります。ここには先頭の {shown} だけを表示しています）";
// Layered text written in Shift_JIS lost characters (they follow).
inline constexpr const char* kLayeredExportUnmappable =
    "Shift_JISで表せない文字は「?」として書き出しました。\r\n表せない文字: ";
// Text entering a Shift_JIS document holds characters it cannot keep: asked
// once per document (button set 1). The characters follow the first line.
inline constexpr const char* kAskUtf8Open = "このドキュメント（Shift_JIS）では表せない文字があります: ";
inline constexpr const char* kAskUtf8Rest =
    "\r\n\r\nドキュメントをUTF-8に変換しますか？\r\n"
    "「はい」: UTF-8に変換し、すべての文字を保持します（ファイルはShift_JIS形式ではなくなり、"
    "UTF-8に対応していないプログラムでは読めなくなります）。\r\n"
    "「いいえ」: 表せない文字を「?」に置き換えます。";
// After the question was answered "no": the characters became '?'.
inline constexpr const char* kUnmappableReplaced = "Shift_JISで表せない文字を「?」に置き換えました: ";
// Menu paste: what was pasted and the characters that were not.
inline constexpr const char* kPastePartly =
    "クリップボードのテキストのうちShift_JISで表せない文字は「?」として貼り付けました。\r\n表せない文字: ";
inline constexpr const char* kClipboardUnmappable =
    "クリップボードのテキストのうちShift_JISで表せない文字は「?」として表示しています: ";
inline constexpr const char* kTempDirInvalid = "テンポラリフォルダが不正です。\r\n設定を見直してください。";
inline constexpr const char* kTempDirMissing = "テンポラリフォルダが存在しません。\r\n設定を見直してください。";
inline constexpr const char* kNoExternalEditor = "外部エディタが設定されていません。\r\n設定を見直してください。";
// note title "を削除しますか？"
inline constexpr const char* kDeleteNoteQuestion = "を削除しますか？";
// "”" key name "”で使用されているキーです"
inline constexpr const char* kKeyUsedByOpen = "”";
inline constexpr const char* kKeyUsedByClose = "”で使用されているキーです";
inline constexpr const char* kResetSettings = "設定を初期化してBranchQuillを終了します";
// "「" field name "」には" min "から" max "までの整数を入力してください"
inline constexpr const char* kNumberFieldOpen = "「";
inline constexpr const char* kNumberFieldMiddle = "」には";
inline constexpr const char* kNumberFieldTo = "から";
inline constexpr const char* kNumberFieldClose = "までの整数を入力してください";
// The default settings could not be read for a reset (the reason follows).
inline constexpr const char* kDefaultSettingsNotRead =
    "初期設定（outline.dat）を読み込めないため、組み込みの初期値にしました";
// key.ini could not be written on OK (the path and the reason follow).
// The key column of a binding whose key runs another command, which comes
// earlier in the menus: the key, then these around that command's name.
inline constexpr const char* kKeyShadowedOpen = "（「";
inline constexpr const char* kKeyShadowedClose = "」が優先）";
inline constexpr const char* kKeyIniNotWritten = "キー割り当て（key.ini）を保存できませんでした";

// Text files read into memos (file links, dropped files, layered text).
inline constexpr const char* kTextFileNotRead = "テキストファイルを読み込めませんでした";
inline constexpr const char* kTextFileTooLarge = "ファイルが大きすぎるため読み込めません（256MBまで）";
// Between the path and the file's size.
inline constexpr const char* kFileSizeIs = "、サイズ: ";
inline constexpr const char* kBytes = " バイト";

// The command catalogue "icon.dat" (problems are shown with their line).
inline constexpr const char* kCatalogueNotRead = "コマンド一覧（icon.dat）を読み込めませんでした";
inline constexpr const char* kCatalogueNoPeriod =
    "ピリオドで始まらない行があるため、ここから後を読み込みませんでした（ツールバーの一覧は空になります）";
inline constexpr const char* kCatalogueIncomplete = "6行そろっていない項目があるため、読み込みませんでした";
inline constexpr const char* kCatalogueNotNumber = "数値であるべき行が数値ではないため、この項目は読み込みませんでした";

// The drop menu's add commands, when the dropped file cannot be read (no
// memo is made; the system's reason follows).
inline constexpr const char* kDroppedFileUnreadable = "ドロップされたファイルを読み込めませんでした";
// A memo captioned with a file's name (the characters follow).
inline constexpr const char* kFileNameCaptionLost =
    "ファイル名にShift_JISで表せない文字があるため、メモのタイトルでは「?」にしました: ";

// The recovery copy of a document with unsaved changes.
inline constexpr const char* kRecoveryOffer =
    "前回は変更を保存しないまま終了しました\r\n残っていた変更を復元しますか？";
inline constexpr const char* kRecoveryOfferFile = "ファイル: ";
inline constexpr const char* kRecoveryOfferUntitled = "（まだ保存されていない文書）";
inline constexpr const char* kRecoveryOfferTime = "時刻: ";
inline constexpr const char* kRecoveryOfferDeclined = "復元しない場合、この変更は次の場所に移します: ";
inline constexpr const char* kRecoveryRestored = "前回の変更を復元しました。元のファイルにはまだ保存されていません";
inline constexpr const char* kRecoveryNotWritten = "復元用のコピーを書き込めませんでした";

// Written to standard error when a request to end the program could not
// wait for a long operation.
inline constexpr const char* kEndedDuringLongOperation =
    "終了の要求を受けましたが、処理中のため、保存せずに終了します（最後に書き込んだ復元用のコピーは次回の起動時に復元で"
    "きます）";

// Another running copy of the program, and another program's change to the
// document's file. The path, then who holds the file, follow the first.
inline constexpr const char* kFileHeldByOtherCopy = "このファイルは、ほかに起動しているBranchQuillで開かれています";
inline constexpr const char* kFileHolder = "開いているプログラム: ";
inline constexpr const char* kFileHolderHost = "ホスト ";
inline constexpr const char* kFileHolderProcess = "プロセス ";
inline constexpr const char* kFileHolderUser = "ユーザー ";
inline constexpr const char* kOpenHeldFile =
    "このまま開きますか？\r\n（保存するときは、ほかで変更されていないかを確かめてから保存します）";
// The path follows, then one of the questions.
inline constexpr const char* kFileChangedOnDisk =
    "このファイルは、読み込んだ後または保存した後に、ほかのプログラムで変更されています";
inline constexpr const char* kReplaceChangedFile =
    "上書きしますか？\r\nはい: 上書き保存する（ほかでの変更は失われます）\r\nいいえ: 別の名前で保存する\r\n取消: "
    "保存しない";
inline constexpr const char* kReplaceChangedFileAs = "上書きしますか？（ほかでの変更は失われます）";

// A window restored from the settings that would not have been on a screen
// (the place before and after follow).
inline constexpr const char* kMainWindowFitted = "ウィンドウが画面に収まるよう、位置と大きさを直しました: ";
inline constexpr const char* kMemoViewFitted = "メモビューが画面に収まるよう、位置と大きさを直しました: ";

// The external editor (the system's reason or the path follows where there
// is one).
inline constexpr const char* kEditTempNotWritten =
    "外部エディタに渡す一時ファイルを作れませんでした。\r\nメモのタイトルを変えるか、テンポラリフォルダの設定を見直して"
    "ください。";
inline constexpr const char* kEditTempNotRead =
    "外部エディタで編集したファイルを読み込めませんでした。メモは元のままです。";
inline constexpr const char* kEditorNotStarted = "外部エディタを起動できませんでした。\r\n設定を見直してください。";
inline constexpr const char* kEditorNoWindow =
    "外部エディタがウィンドウを出さずに終了したため、編集保護を解除しました。"
    "この後エディタで保存した内容は読み込まれません";
// The characters follow.
inline constexpr const char* kEditorTextUnmappable =
    "外部エディタで編集したテキストに、Shift_JISで表せない文字がありました。"
    "メモではそれらを「?」にしています。\r\n表せない文字: ";
inline constexpr const char* kEditorTextNotUtf8 =
    "外部エディタで保存されたファイルがUTF-8ではなかったため、Shift_JISとして読み込みました。\r\n"
    "エディタがShift_JISで保存する場合は、設定の「外部エディタ」で一時ファイルをShift_JISにしてください。";
// Closing the main window while the editor has the memo's file.
inline constexpr const char* kEditorStillOpen =
    "外部エディタで編集中です。\r\n"
    "「はい」: エディタが閉じるのを待ってから終了します\r\n"
    "「いいえ」: 今のファイルの内容をメモに読み込んで終了します（エディタとそのファイルはそのまま残ります）\r\n"
    "「取消」: 終了しません";
inline constexpr const char* kEditorAwaited = "外部エディタが閉じたら終了します";
inline constexpr const char* kEditorNotInFront =
    "外部エディタを前面に出せなかったため、保存と終了のキーを送りませんでした";
// The system-wide hot key (its shortcut follows).
inline constexpr const char* kHotKeyTaken = "ほかのプログラムが使っているため、ホットキーを登録できませんでした: ";
inline constexpr const char* kHotKeyUnavailable =
    "このウィンドウシステムではホットキーを使えません。テキスト編集はメニューやキーから実行してください: ";

}  // namespace bq::msg
